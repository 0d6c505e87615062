#pragma once

#include <QDate>
#include <QString>

namespace store {
class AccountStore;
}

// A large account set for the report benches, the same on every run (fixed seed): two years of
// purchase receipts and returns, payments to suppliers, sales issues and returns and money received
// from customers over a few hundred items, customers and suppliers, almost all of them audited, and
// the stock journal their audited lines wrote.
struct ReportDataSize {
    int documents = 100000;
    int journalRows = 1000000; // lines of the audited receipts, issues and returns
    int items = 400, customers = 300, suppliers = 120, warehouses = 4;
};

struct ReportDataMade {
    int documents = 0, lines = 0, journalRows = 0;
    QDate first, last;  // the documents' dates
    qint64 topCustomer; // the customer with the most documents
};

// Creates account set `code` through the server's own creation, then writes the rows straight into
// its file in one transaction, with the figures the server keeps (stock, balances, settled amounts)
// summed from them. Throws common::Error.
ReportDataMade makeReportData(store::AccountStore &accounts, const QString &code,
                              const ReportDataSize &size = {});
