/*
 * Turns dataset rows into tables. Each entry point opens a statement and leaves the shaping of
 * titles, cells and footers to tableOf(). Reports, ledgers and the register totals read through a
 * short-lived dataset from openRows(), and tree lists through a local one. Registers and plain
 * lists borrow a dataset of the shared data module, so they close it before setting its statement
 * and again once the rows are copied out.
 */
#include "client/batch/batchtables.h"

#include "client/basedata/liststatements.h"
#include "client/data/clientdataset.h"
#include "client/data/tdata.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqlroutines.h"

#include <memory>

namespace batch {

using catalogue::FooterKind;
using catalogue::GridColumn;
using clientdata::ClientDataSet;
using clientdata::Field;
using schema::FieldType;

namespace {

QVariant cellValue(ClientDataSet &ds, const Field &f, int row)
{
    // A text handler comes before the type and even before the null test, so such a field can show
    // words for a null value.
    if (f.onGetText())
        return ds.displayTextAt(row, f.index());
    const QVariant v = ds.valueAt(row, f.index());
    if (v.isNull())
        return {};
    switch (f.dataType()) {
    case FieldType::Integer:
    case FieldType::SmallInt: return v.toLongLong();
    case FieldType::Float:
    case FieldType::Decimal: return v.toDouble();
    // The stored variant can be a date or a date and time, whatever the field's type. 2024-03-05
    // 14:30 in a Date field gives 2024-03-05; a bare date in a DateTime field becomes the start of
    // that day.
    case FieldType::Date:
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : QVariant(v.toDate());
    case FieldType::DateTime:
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().startOfDay()) : QVariant(v.toDateTime());
    case FieldType::Boolean: return v.toBool();
    default: return v.toString();
    }
}

// A statement's rows on a free-SQL dataset of the main connection.
std::unique_ptr<ClientDataSet> openRows(const QString &statement)
{
    auto ds = std::make_unique<ClientDataSet>(QStringLiteral("Report"));
    ds->setConnection(&shell::Data().cn());
    ds->setProviderName(QStringLiteral("pQryPub"));
    ds->setPacketRecords(-1);
    ds->setCommandText(statement);
    ds->open();
    return ds;
}

} // namespace

tables::Table tableOf(ClientDataSet &ds, const QList<GridColumn> &columns)
{
    // The loop and the footer below use recordCount() and sum(), so the rows still on the server
    // have to be fetched first.
    ds.fetchAll();
    tables::Table t;
    QList<std::pair<const GridColumn *, const Field *>> shown;
    bool footer = false;
    for (const GridColumn &c : columns) {
        if (!c.visible)
            continue;
        // The field may be missing: its cells are then empty, and its heading is the column's
        // title or, without one, the field name.
        const Field *f = ds.findField(c.fieldName);
        shown.append({&c, f});
        t.columns.append({c.title.isEmpty() ? (f ? f->displayLabel() : c.fieldName) : c.title,
                          c.displayFormat.isEmpty() && f ? f->displayFormat() : c.displayFormat, c.width});
        footer = footer || c.footer != FooterKind::None;
    }
    for (int row = 0; row < ds.recordCount(); ++row) {
        QVariantList cells;
        for (const auto &[c, f] : shown)
            cells.append(f ? cellValue(ds, *f, row) : QVariant());
        t.rows.append(cells);
    }
    if (footer)
        for (const auto &[c, f] : shown) {
            // A footer may sum another field than the one its column shows, and that field needs
            // no column of its own.
            const QString &summed = c->footerField.isEmpty() ? c->fieldName : c->footerField;
            switch (c->footer) {
            case FooterKind::None: t.footer.append(QVariant()); break;
            case FooterKind::Text: t.footer.append(c->footerText); break;
            case FooterKind::Count: t.footer.append(qint64(ds.recordCount())); break;
            case FooterKind::Sum:
                t.footer.append(ds.findField(summed) ? QVariant(ds.sum(summed)) : QVariant());
                break;
            }
        }
    return t;
}

tables::Table reportTable(const reports::ReportDefinition &report, const reports::ReportInput &input)
{
    const auto ds = openRows(report.statement(input));
    return tableOf(*ds, reports::reportColumns(report.columns));
}

tables::Table ledgerTable(const reports::LedgerDefinition &ledger, qint64 id, const QDate &from,
                          const QDate &to)
{
    const auto ds = openRows(ledger.statement(id, from, to));
    if (!ledger.opening)
        return tableOf(*ds, reports::ledgerColumns(ledger));
    // The running balance needs every movement first, so the rows are walked twice: once to
    // collect JEA and JEB, once to write the result into JYJE. Both walks must keep the same row
    // order, as balances are matched by position.
    QList<reports::Movement> movements;
    for (ds->first(); !ds->eof(); ds->next())
        movements.append({ds->field(u"JEA")->asFloat(), ds->field(u"JEB")->asFloat()});
    const reports::LedgerBalances balances = reports::ledgerBalances(
        reports::ledgerOpening(ledger, id, from, [](const QString &sql) { return shell::GetSQLValue(sql); }),
        movements);
    int row = 0;
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->field(u"JYJE")->setValue(balances.running.value(row++));
        ds->post();
    }
    tables::Table t = tableOf(*ds, reports::ledgerColumns(ledger));
    t.notes = {{ledger.openingLabel, balances.opening}, {ledger.closingLabel, balances.closing}};
    return t;
}

tables::Table registerTable(const catalogue::WindowKind &kind, const reports::RegisterQuery &query)
{
    ClientDataSet *ds = shell::Data().dataSet(kind.dataSet);
    ds->close();
    const QString statement = reports::registerStatement(kind, query);
    ds->setCommandText(statement);
    ds->open();
    QList<GridColumn> columns = kind.columns;
    catalogue::addSumFooters(columns, QStringLiteral("JE"), QStringLiteral("合计"));
    // The sums under the amounts are the server's, over every row of the range.
    QStringList fields;
    // Hidden columns are asked for too. The position in this list is also the position of the sum
    // in the totals row.
    for (const GridColumn &c : columns)
        if (c.footer == FooterKind::Sum && ds->findField(c.fieldName))
            fields << c.fieldName;
    // Cleared so that tableOf() does not add up the sums itself; their footer cells stay empty
    // until the server's figures are put in.
    for (GridColumn &c : columns)
        if (c.footer == FooterKind::Sum)
            c.footer = FooterKind::None;
    tables::Table t = tableOf(*ds, columns);
    if (!fields.isEmpty()) {
        const auto sums = openRows(reports::registerTotalsStatement(statement, fields));
        int shown = 0;
        for (const GridColumn &c : std::as_const(columns)) {
            if (!c.visible)
                continue;
            // shown counts visible columns only, as tableOf() adds one footer cell for each of
            // them. With columns A, hidden B and JE, the sum of JE goes to cell 1, not 2. Without
            // a totals row the cells stay empty.
            if (const qsizetype i = fields.indexOf(c.fieldName); i >= 0 && !sums->isEmpty())
                t.footer[shown] = sums->fieldAt(int(i))->asFloat();
            ++shown;
        }
    }
    ds->close();
    return t;
}

tables::Table listTable(const catalogue::WindowKind &kind)
{
    QList<GridColumn> columns = kind.columns;
    catalogue::addSumFooters(columns, QStringLiteral("JE"), QStringLiteral("合计"));
    if (kind.family == catalogue::Family::TreeList) {
        // A tree window reads through a dataset of its own, as its data module's dataset reads.
        ClientDataSet ds(QStringLiteral("TreeRows"));
        ds.setConnection(&shell::Data().cn());
        ds.setProviderName(kind.provider);
        ds.setPacketRecords(-1);
        // Only the statement is taken from the module's dataset, which is neither opened nor
        // closed here.
        if (!kind.dataSet.isEmpty())
            ds.setCommandText(shell::Data().dataSet(kind.dataSet)->commandText());
        else
            ds.setCommandText(kind.commandText);
        ds.open();
        return tableOf(ds, columns);
    }
    ClientDataSet *ds = shell::Data().dataSet(kind.dataSet);
    ds->close();
    // An empty statement means the dataset keeps the command text it already has.
    if (const QString statement = basedata::listStatement(kind); !statement.isEmpty())
        ds->setCommandText(statement);
    ds->open();
    tables::Table t = tableOf(*ds, columns);
    ds->close();
    return t;
}

} // namespace batch
