#pragma once

#include "documentposting.h"
#include "partnerposting.h"

#include <QList>

namespace posting {

// The posting settings of every document kind and of the partners and accounts.
const QList<DocumentSettings> &documentFamilies();
const QList<PartnerSettings> &partnerFamilies();

} // namespace posting
