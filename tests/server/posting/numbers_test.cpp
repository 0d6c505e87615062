// The arithmetic under every posting: 3-decimal rounding, the statement text of numbers and the
// moving average cost.
#include "server/posting/averagecost.h"
#include "server/posting/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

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

// numberValue and roundDecimals read the digits of a number without building its text; they must
// come out as the text would. Numbers of every size, amounts at a half cent, and halves past 1e15.
TEST(PostingNumbers, ValuesAreThoseOfTheirDigits)
{
    std::mt19937_64 random(20261216);
    QList<double> values{0.5,
                         2.0005,
                         1.0004999,
                         0.1 + 0.2,
                         1e-7,
                         123456789012.5,
                         1000000000000000.5,
                         4503599627370495.5,
                         -7.125,
                         1e-300,
                         1.7976931348623157e308,
                         5e-324};
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, int(random() % 40) - 20);
        values << (unit(random) - 0.5) * magnitude;
        values << std::round(unit(random) * 1e6) / 1000 + 0.0005; // amounts at a half
    }
    for (const double x : std::as_const(values)) {
        EXPECT_EQ(posting::numberValue(x).toDouble(), posting::numberText(x).toDouble()) << x;
        char printed[48], written[48];
        std::snprintf(printed, sizeof printed, "%.14e", std::fabs(x));
        *std::to_chars(written, written + sizeof written - 1, std::fabs(x), std::chars_format::scientific, 14)
             .ptr = 0;
        ASSERT_STREQ(written, printed) << "roundDecimals reads the digits printf writes";
    }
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
