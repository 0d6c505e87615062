#pragma once

#include "server/posting/documentposting.h"

namespace posting {

// The total `JE` of a document whose lines give it must be the sum of its lines' amounts,
// rounded to the cent: checked once every row of a save is written (lines and header come in
// either order), so a header whose total disagrees with its stored lines is never stored.
class DocumentTotals
{
public:
    static void install(module::PostingRegistry &registry, const QList<DocumentSettings> &families);

    // The Jet expression of one line's amount over line alias `D`; empty for LineAmount::None.
    static QString lineAmount(LineAmount rule);
};

} // namespace posting
