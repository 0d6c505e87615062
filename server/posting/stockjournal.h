#pragma once

#include "server/posting/documentposting.h"

#include <QString>

namespace posting {

// The stock journal (Inv_Itemlist) of fully audited documents: one row per line and stock leg.
class StockJournal
{
public:
    // The columns a journal row is written with, in the order of select().
    static QString columns();
    // The Jet statement that selects the journal rows of stock leg `leg` of the documents that
    // `condition` picks (the header is M, the lines D). Audit writes it, the check reads it.
    static QString select(const DocumentSettings &s, int leg, const QString &condition);
    // Whether column `i` of columns() holds a number (stored as 0 when written as null).
    static bool isNumber(int i);
    // Whether documents of this kind write the journal.
    static bool kept(const DocumentSettings &s) { return !s.stock.isEmpty() && s.lines; }
};

} // namespace posting
