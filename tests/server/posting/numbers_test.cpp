// The arithmetic under every posting: 3-decimal rounding, the statement text of numbers and the
// moving average cost.
#include "server/posting/averagecost.h"
#include "server/posting/numbers.h"

#include <gtest/gtest.h>

namespace {

using posting::CostDirection;

TEST(PostingNumbers, RoundToThreeDecimalsHalfAwayFromZero)
{
    const struct {
        double x, rounded;
    } cases[] = {
        {1.23456, 1.235},
        {-1.23456, -1.235},
        {2.0005, 2.001},
        {-2.0005, -2.001},
        {1.0004999, 1.0},
        {0.0005, 0.001},
        {0.00049, 0},
        {5.3333333, 5.333},
        {179.99 / 30, 6.0},
        {1234567.8915, 1234567.892},
        {0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(posting::roundDecimals(c.x), c.rounded) << c.x;
}

TEST(PostingNumbers, NumbersAsStatementTextReadBackAsTheSameValue)
{
    const struct {
        double x;
        const char *text;
    } cases[] = {
        {0, "0"},
        {5, "5"},
        {-2, "-2"},
        {5.5, "5.5"},
        {0.1 + 0.2, "0.3"},
        {1e-7, "0.0000001"},
        {123456789012.5, "123456789012.5"},
        {1e20, "100000000000000000000"},
        {-0.0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(posting::numberText(c.x), QLatin1String(c.text)) << c.x;
    EXPECT_EQ(posting::textToFloat(QStringLiteral("1,234.5")), 1234.5);
    EXPECT_EQ(posting::textToFloat(QString()), 0);
}

TEST(PostingNumbers, MovingAverageCost)
{
    const struct {
        double s, c;
        CostDirection d;
        double q, p, cost;
    } cases[] = {
        {0, 0, CostDirection::Add, 10, 5, 5},    // first receipt of an item
        {0, 3200, CostDirection::Add, 10, 5, 5}, // a cost without stock weighs nothing
        {10, 4, CostDirection::Add, 10, 6, 5},   // 10 @ 4 plus 10 @ 6
        {10, 5, CostDirection::Add, 10, 6, 5.5},
        {20, 5.5, CostDirection::TakeBack, 10, 6, 5}, // and taken back again
        {10, 5, CostDirection::TakeBack, 10, 5, 0},   // the receipt held the whole stock
        {-10, 5, CostDirection::Add, 10, 6, 0},       // stock back to 0
        {3, 1, CostDirection::Add, 0, 0, 1},
        {30, 5.333, CostDirection::TakeBack, 20, 6, 3.999},
    };
    for (const auto &c : cases)
        EXPECT_EQ(posting::movingAverageCost(c.s, c.c, c.d, c.q, c.p), c.cost)
            << c.s << " " << c.c << " " << c.q << " @ " << c.p;
}

} // namespace
