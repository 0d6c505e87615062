/*
 * Keeps an item's average cost in step with its receipt lines. updateAverageCost reads the stock
 * and the present cost, has movingAverageCost work out the new one without touching the database,
 * and stores it.
 */
#include "server/posting/averagecost.h"

#include "server/module/posting.h"
#include "server/posting/numbers.h"

namespace posting {

double movingAverageCost(double s, double c, CostDirection direction, double q, double p)
{
    const double value = roundDecimals(s * c);
    const double line = roundDecimals(q * p);
    // Stock 10 at cost 5 plus 10 at 7 gives (70 + 50) / 20 = 6; taking the same line back gives
    // (120 - 70) / 10 = 5. The zero test keeps the division from failing.
    if (direction == CostDirection::Add) {
        const double stock = s + q;
        return sameAmount(stock, 0) ? 0 : roundDecimals((line + value) / stock);
    }
    const double stock = s - q;
    return sameAmount(stock, 0) ? 0 : roundDecimals((value - line) / stock);
}

void updateAverageCost(module::PostingContext &ctx, qint64 item, CostDirection direction, double q, double p)
{
    const double s = number(ctx.value(QStringLiteral("select sum(JCS) from HPKC where HPID = ?"), {item}));
    const double c = number(ctx.value(QStringLiteral("select JQJ from HP where ID = ?"), {item}));
    const double cost = movingAverageCost(s, c, direction, q, p);
    // The write lock taken at the start of the apply keeps S and C from changing until here.
    ctx.exec(QStringLiteral("update HP set JQJ = ? where ID = ?"), {numberValue(cost), item});
}

} // namespace posting
