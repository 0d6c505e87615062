/*
 * Loads one payroll table into a dataset of its own and changes it in bulk: by formulas, by one
 * operation on a column, or from piece-work wages. The three changing methods post only to the
 * local dataset, round to cents, and report whether any line was written. Nothing reaches the
 * database until save is called. Columns F30 and up hold text, so recalculate and bulkChange read
 * those through a string conversion.
 */
#include "client/hr/payrollsheet.h"

#include "client/data/clientdataset.h"
#include "client/hr/payrollformula.h"
#include "client/hr/payrollrecalc.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "common/error.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace hr {

namespace {

// Amounts are kept in cents: what a formula gives is rounded before the next formula reads it.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

// A null field counts as different from any number, even 0, so a computed 0 is still stored. The
// small tolerance keeps binary rounding noise from marking a line as changed.
bool differs(const QVariant &old, double v) { return old.isNull() || std::abs(old.toDouble() - v) > 1e-9; }

} // namespace

QStringList bulkOperationNames()
{
    return {QStringLiteral("置数"), QStringLiteral("统加"), QStringLiteral("统减"), QStringLiteral("统乘"),
            QStringLiteral("统除")};
}

// The position in the name list is cast straight to the enum, so both must keep the same order. An
// unknown name leaves *op as it was.
bool bulkOperationByName(const QString &name, BulkOperation *op)
{
    const int i = bulkOperationNames().indexOf(name);
    if (i < 0)
        return false;
    *op = BulkOperation(i);
    return true;
}

// The joins drop a line whose staff member or department row is missing. deptCondition is appended
// right after the table ID, so it has to be empty or begin with a space and "and".
QString PayrollSheet::linesStatement(qint64 tableId, const QString &deptCondition)
{
    return QStringLiteral(
               " select B.BH,B.XM,C.MC as BMMC,A.*   from Gz_Month A,YG B,BM C   where A.ygid=B.id   "
               "and B.bmid=C.id    and ZBID = %1%2 order by B.BH")
        .arg(tableId)
        .arg(deptCondition);
}

PayrollSheet::PayrollSheet(qint64 tableId)
{
    m_lines.reset(shell::Data().dataSet(u"Gz_Month")->clone());
    m_lines->setCommandText(linesStatement(tableId));
    m_lines->setPacketRecords(-1);
    m_lines->open();
}

PayrollSheet::~PayrollSheet() = default;

int PayrollSheet::lineCount() const { return m_lines->recordCount(); }

SheetChange PayrollSheet::recalculate(const QList<TGzItemInfor> &items)
{
    SheetChange result;
    const PayrollRecalc recalc(items);
    result.notes = recalc.planNotes();
    // With no formula to apply the lines are not even read, but the notes on skipped formulas
    // still go back to the caller.
    if (!recalc.hasFormula() || recalc.appliedCount() == 0)
        return result;

    clientdata::ClientDataSet &ds = *m_lines;
    // the column fields by number; a column the result lacks reads as 0
    std::vector<clientdata::Field *> fields(PayrollFormula::kColumns + 1, nullptr);
    for (int c = 1; c <= PayrollFormula::kColumns; ++c)
        fields[size_t(c)] = ds.findField(PayrollFormula::columnCode(c));
    clientdata::Field *bh = ds.findField(u"BH"), *xm = ds.findField(u"XM");

    std::vector<PayrollLine> lines(size_t(ds.recordCount()));
    ds.disableControls();
    // Record numbers start at 1 and the vector at 0, so record r + 1 fills lines[r]. The write
    // loop below relies on the same pairing, so the row order must not change in between.
    for (int r = 0; r < ds.recordCount(); ++r) {
        ds.setRecNo(r + 1);
        PayrollLine &l = lines[size_t(r)];
        l.label = (bh ? bh->asString() : QString()) + u' ' + (xm ? xm->asString() : QString());
        for (int c = 1; c <= PayrollFormula::kColumns; ++c)
            if (fields[size_t(c)])
                l.values[size_t(c)] = c >= PayrollRecalc::kFirstText
                    ? fields[size_t(c)]->asString().toDouble()
                    : fields[size_t(c)]->asFloat();
    }
    result.notes += recalc.run(lines);
    const std::vector<int> targets = recalc.targetColumns();
    for (int r = 0; r < ds.recordCount(); ++r) {
        ds.setRecNo(r + 1);
        bool editing = false;
        for (int c : targets) {
            clientdata::Field *f = fields[size_t(c)];
            const double v = cents(lines[size_t(r)].values[size_t(c)]);
            if (!f || !differs(f->value(), v))
                continue;
            // The row enters edit state at its first changed column and is posted once after the
            // last. Rows where nothing differs are never edited, which keeps them out of the
            // changes to save.
            if (!editing)
                ds.edit();
            editing = true;
            f->setValue(v);
        }
        if (editing) {
            ds.post();
            result.changed = true;
        }
    }
    ds.enableControls();
    return result;
}

SheetChange PayrollSheet::bulkChange(const QString &columnCode, BulkOperation op, double value)
{
    SheetChange result;
    // Division by zero changes nothing and raises no error; this is tested even before the column
    // is looked up.
    if (op == BulkOperation::Divide && value == 0)
        return result;
    clientdata::ClientDataSet &ds = *m_lines;
    clientdata::Field *f = ds.findField(columnCode);
    if (!f)
        throw common::Error(QStringLiteral("工资表没有%1栏目。").arg(columnCode));
    const bool text = PayrollFormula::columnNumber(columnCode) >= PayrollRecalc::kFirstText;
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        const double old = text ? f->asString().toDouble() : f->asFloat();
        // Set keeps this value as it is, while the other operations replace it with a result based
        // on the old one. Dividing 100 by 3 gives 33.333..., stored as 33.33.
        double v = value;
        switch (op) {
        case BulkOperation::Set: break;
        case BulkOperation::Add: v = old + value; break;
        case BulkOperation::Subtract: v = old - value; break;
        case BulkOperation::Multiply: v = old * value; break;
        case BulkOperation::Divide: v = old / value; break;
        }
        v = cents(v);
        // A text column is written even if the numbers agree, because its text may not: "abc"
        // reads as 0, and setting 0 must still replace it.
        if (!differs(f->value(), v) && !text)
            continue;
        ds.edit();
        if (text)
            f->setValue(shell::sqlNumber(v));
        else
            f->setValue(v);
        ds.post();
        result.changed = true;
    }
    ds.enableControls();
    return result;
}

// A row with price 2, quantity 10 and an extra 5 adds 25 to its employee's sum. SQL's between
// includes both bounds.
QString PayrollSheet::pieceWorkStatement(QDate from, QDate to)
{
    return QStringLiteral(
               " select F_empID,sum((F_DJ*F_SL +F_JBGZ)) as JE from GZ_JJGZ  where   F_BillDate between %1 "
               "and %2 group by F_empID ")
        .arg(shell::sqlDate(from), shell::sqlDate(to));
}

SheetChange PayrollSheet::importPieceWork(const QString &columnCode, QDate from, QDate to)
{
    SheetChange result;
    clientdata::ClientDataSet &ds = *m_lines;
    clientdata::Field *f = ds.findField(columnCode), *yg = ds.findField(u"YGID");
    if (!f || !yg)
        throw common::Error(QStringLiteral("工资表没有%1栏目。").arg(columnCode));
    // The wages are read completely and the pool dataset closed before any line is edited; each
    // line then needs just a hash lookup by staff ID.
    QHash<qint64, double> wages;
    clientdata::ClientDataSet *q = shell::GetPoolDataSet();
    q->setCommandText(pieceWorkStatement(from, to));
    q->open();
    for (q->first(); !q->eof(); q->next())
        wages.insert(q->fieldAt(0)->asInteger(), q->fieldAt(1)->asFloat());
    q->close();
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        const auto it = wages.constFind(yg->asInteger());
        // A staff member without piece work in the period keeps the present value; it is not reset
        // to 0.
        if (it == wages.constEnd() || !differs(f->value(), cents(it.value())))
            continue;
        ds.edit();
        f->setValue(cents(it.value()));
        ds.post();
        result.changed = true;
    }
    ds.enableControls();
    return result;
}

// With no pending changes nothing is sent, so calling this after an operation that altered no line
// costs nothing.
void PayrollSheet::save()
{
    if (m_lines->changeCount() > 0)
        m_lines->applyUpdates(0);
}

} // namespace hr
