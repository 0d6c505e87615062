#pragma once

#include "server/posting/documentposting.h"

namespace posting {

// Audit and unaudit of a document, each one server operation in one transaction:
//
//   AuditDocument   {provider, row, lines} → {uFlag}: one audit level up; the level that makes the
//                   document fully audited (CompanyInfo.fAuditNum) writes its stock-journal rows.
//   UnauditDocument {provider, row, lines} → {uFlag}: back to draft (0) in one step; the document's
//                   stock-journal rows go.
//
// `provider` is the header's provider, `row` the header and `lines` the document's lines as the
// client read them (stored columns only are compared). A document that another user changed,
// audited or deleted since it was read is refused, and nothing is written.
class DocumentAudit
{
public:
    static void install(module::PostingRegistry &registry, const QList<DocumentSettings> &families);
};

} // namespace posting
