#include "postings.h"

#include "families.h"
#include "posting.h"
#include "stockbasedata.h"

namespace posting {

void registerAll(module::PostingRegistry &registry)
{
    for (const DocumentSettings &s : documentFamilies())
        DocumentPosting::install(registry, s);
    for (const PartnerSettings &s : partnerFamilies())
        PartnerPosting::install(registry, s);
    StockBaseData::install(registry);
}

} // namespace posting
