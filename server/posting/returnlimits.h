#pragma once

#include "server/module/posting.h"

namespace posting {

// A return (of goods bought, of goods sold, of material drawn) that names the line it returns
// (SRCNO = that document's bill number, SRCSEQ = its line number) never gives back more than that
// line moved: the lines naming it sum to at most its quantity. Checked once every row of a save
// is written, inside its transaction, so two clerks returning the same line at once cannot both
// pass; a link to a line that does not exist is refused too.
class ReturnLimits
{
public:
    static void install(module::PostingRegistry &registry);
};

} // namespace posting
