#pragma once

#include <QtGlobal>

namespace module {
class PostingContext;
}

namespace posting {

// Which way a receipt line moves the moving average cost.
enum class CostDirection { Add, TakeBack };

// The moving average cost after a receipt line of quantity q at price p is added to (or taken
// back from) a stock s held at cost c, all products and the result rounded to 3 decimals; a
// stock that becomes 0 has cost 0.
double movingAverageCost(double s, double c, CostDirection direction, double q, double p);

// Reads the item's stock over all warehouses and its cost, and writes the new cost into HP.JQJ.
// Runs before the stock statement of the same line, so that the stock read is the one before it.
void updateAverageCost(module::PostingContext &ctx, qint64 item, CostDirection direction, double q, double p);

} // namespace posting
