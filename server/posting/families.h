#pragma once

#include "server/posting/documentposting.h"
#include "server/posting/partnerposting.h"

#include <QList>

namespace posting {

// The posting settings of every document kind and of the partners and accounts.
const QList<DocumentSettings> &documentFamilies();
const QList<PartnerSettings> &partnerFamilies();

} // namespace posting
