#pragma once

#include "client/catalogue/gridcolumn.h"
#include "client/catalogue/windowkind.h"
#include "client/reports/registerquery.h"
#include "client/reports/reportdefinitions.h"
#include "client/tables/table.h"

#include <QDate>

namespace clientdata {
class ClientDataSet;
}

// The rows the windows show, as tables for files, read through the logged-in data modules
// (shell::Data()): the same statements, columns and totals as the report, ledger, register and
// list windows, without the windows.
namespace batch {

// The dataset's rows under the visible columns: titles as the grid shows them (the column's, or
// the field's label), values typed (a field with a text handler as its words), and a footer row
// when a column has a footer (sums and counts over every row, texts as they stand).
tables::Table tableOf(clientdata::ClientDataSet &ds, const QList<catalogue::GridColumn> &columns);

tables::Table reportTable(const reports::ReportDefinition &report, const reports::ReportInput &input);
// One partner's, account's or category's movements (id 0: every one) with the running balance,
// and the balances before and after the range as notes.
tables::Table ledgerTable(const reports::LedgerDefinition &ledger, qint64 id, const QDate &from,
                          const QDate &to);
// A register's documents with the server's sums of the amounts over the range.
tables::Table registerTable(const catalogue::WindowKind &kind, const reports::RegisterQuery &query);
// Every row of a base-data list.
tables::Table listTable(const catalogue::WindowKind &kind);

} // namespace batch
