#pragma once

#include "server/posting/documentposting.h"

namespace posting {

// What a payment's or receipt's lines settle of a document (the paid amount of a receipt, the
// received amount of an issue) never passes the document's own amount: checked once every row of
// a save is written, inside its transaction, so of two clerks settling the same receipt at once
// the second is refused instead of both winning.
class SettlementLimits
{
public:
    static void install(module::PostingRegistry &registry, const QList<DocumentSettings> &families);
};

} // namespace posting
