/*
 * Connects every posting handler and check of this namespace to one registry, which the installers
 * share as their only link here.
 */
#include "server/posting/postings.h"

#include "server/module/posting.h"
#include "server/posting/documentaudit.h"
#include "server/posting/documenttotals.h"
#include "server/posting/families.h"
#include "server/posting/figurecheck.h"
#include "server/posting/referencechecks.h"
#include "server/posting/returnlimits.h"
#include "server/posting/settlementlimits.h"
#include "server/posting/stockbasedata.h"

namespace posting {

void registerAll(module::PostingRegistry &registry)
{
    // The same family list also feeds the totals, settlement limits and audit below, so a family
    // added to it reaches all four installers.
    for (const DocumentSettings &s : documentFamilies())
        DocumentPosting::install(registry, s);
    DocumentTotals::install(registry, documentFamilies());
    SettlementLimits::install(registry, documentFamilies());
    ReturnLimits::install(registry);
    DocumentAudit::install(registry, documentFamilies());
    for (const PartnerSettings &s : partnerFamilies())
        PartnerPosting::install(registry, s);
    StockBaseData::install(registry);
    ReferenceChecks::install(registry);
    FigureCheck::install(registry);
}

} // namespace posting
