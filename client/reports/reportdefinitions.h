#pragma once

#include "client/catalogue/gridcolumn.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The reports and detail ledgers as data, without windows: their conditions, the statement each
// builds from the values chosen, their columns and where a row leads. The report windows, the
// ledgers and the command-line client all run these same statements.
namespace clientdata {
class ClientDataSet;
}

namespace reports {

// What a report runs with.
struct ReportInput {
    QDate from, to;
    int auditLevels = 1; // the company's audit levels: only documents audited that far count
    // The texts chosen in the condition controls, by control name ("CombVendor"); an empty text
    // or "所有" means no condition.
    QHash<QString, QString> conditions;
    // Runs a one-value query on the account set (names looked up as IDs); null for no row.
    std::function<QVariant(const QString &jetSql)> value;

    QString condition(const QString &control) const; // the text, empty for "所有"
};

// A drop-down condition of a report: the control's name, its caption, and the statement its list
// is filled from (empty: the framework's list for that name).
struct ConditionControl {
    QString name;  // "CombVendor"
    QString label; // "供应商："
    QString fill = {};
};

// Where a double click on a report row leads.
enum class Drill {
    None,
    Document, // the document of the row: its id in idField, its kind text in kindField
    Ledger,   // the detail ledger `ledger` for the row's id over the report's dates
};

struct ReportDefinition {
    QString className; // "TFrmRptCGMX"
    QString caption;   // "采购明细表"
    QList<ConditionControl> conditions = {};
    bool dated = true; // the date range is a condition
    std::function<QString(const ReportInput &)> statement = {};
    QList<catalogue::GridColumn> columns = {};
    Drill drill = Drill::None;
    QString idField = {};   // ZBID, ID, DJBH
    QString kindField = {}; // LX
    QString kindText = {};  // a fixed kind when the rows carry none ("领料")
    QString ledger = {};    // the ledger class of Drill::Ledger
};

const QList<ReportDefinition> &reportDefinitions();
const ReportDefinition *reportDefinition(QStringView className);

// The company's audit levels (CompanyInfo.fAuditNum, at least 1), read from the account set.
int companyAuditLevels();
// What a report runs with: the dates, the levels, the condition texts by control name, and names
// looked up on the account set through shell::GetSQLValue.
ReportInput makeReportInput(const QDate &from, const QDate &to, const QHash<QString, QString> &conditions,
                            int auditLevels);

// The columns of a report or ledger as shown: prices and amounts (names with DJ or JE, titles with
// 价 or 金额) "#,0.00", quantities (SL) "#,0.###", titles centred and clickable, amounts (JE) summed
// under "合计". The windows and the files written without them show the same columns and totals.
QList<catalogue::GridColumn> reportColumns(QList<catalogue::GridColumn> columns);

// A detail ledger: one supplier's, customer's, account's or category's movements over a range,
// with the balance before it, after each movement and at its end.
struct LedgerDefinition {
    QString className; // "TfrmArapSalmx"
    QString caption;   // "应付款明细帐"
    // the information labels: caption and the column of the info statement shown
    QList<QPair<QString, QString>> labels;
    QString infoStatement;              // "select BH, MC from GYS where ID = " (the id follows)
    QString openingLabel, closingLabel; // "期初余额:" / "期末余额:"; empty: no balances
    bool openingFromAccount = false;    // the cash ledger adds the account's own opening amount
    QString idField;                    // ZBID / ID
    QList<catalogue::GridColumn> columns;
    // The movements of `id` (0 or below: every one) from `from` to `to`, in date order.
    std::function<QString(qint64 id, const QDate &from, const QDate &to)> statement;
    // The balance before `from`: one value (null for none); empty for a ledger without balances.
    std::function<QString(qint64 id, const QDate &from)> opening = {};
};

const QList<LedgerDefinition> &ledgerDefinitions();
const LedgerDefinition *ledgerDefinition(QStringView className);
// The reports whose rows open the ledger (its way in from the menu).
QList<const ReportDefinition *> reportsOpening(QStringView ledgerClassName);

// A ledger's columns as shown: the report columns, except that a partner's running balances add up
// to nothing, so JYJE has no sum under it (an account's has).
QList<catalogue::GridColumn> ledgerColumns(const LedgerDefinition &ledger);

// The balance before a ledger's range: the account's own opening amount for the cash ledger of one
// account, plus what the movements before `from` left. `value` runs a one-value query.
double ledgerOpening(const LedgerDefinition &ledger, qint64 id, const QDate &from,
                     const std::function<QVariant(const QString &jetSql)> &value);

// Opens a ledger's movements of `id` from `from` to `to` in `movements`, every one in its first
// reply, and returns the opening balance (0 for a ledger without balances). The movements are read
// on the report connection while `meanwhile` (the partner's row) and the balance, through `value`,
// are read on the main one, so the server works on both at once.
double openLedger(const LedgerDefinition &ledger, qint64 id, const QDate &from, const QDate &to,
                  clientdata::ClientDataSet &movements, const std::function<void()> &meanwhile,
                  const std::function<QVariant(const QString &jetSql)> &value);

// The balances of a ledger's movements in the order shown, each amount taken to the cent: the
// running balance after each movement, and the balance at the end.
struct LedgerBalances {
    double opening = 0, closing = 0;
    QList<double> running;
};
struct Movement {
    double in = 0, out = 0; // JEA, JEB
};
LedgerBalances ledgerBalances(double opening, const QList<Movement> &movements);

} // namespace reports
