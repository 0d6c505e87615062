/*
 * Creates a month's payroll table and clears up after one is deleted. make writes a header row
 * first, whose ID ties the lines to it, then the lines, then the month's copy of the item
 * formulas, which is keyed by year and month instead. Lines and formulas come either from the
 * previous month or from the staff list and the current item definitions. make does not test
 * whether the month already exists, so callers ask refusal first.
 */
#include "client/hr/payrollmonth.h"

#include "client/data/clientdataset.h"
#include "client/hr/payrollsheet.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "common/error.h"

#include <QDate>

#include <memory>

namespace hr {

namespace {

// Starts with a space because callers append it directly after "where".
QString monthCondition(PayrollMonth::Month m)
{
    return QStringLiteral(" F_Year = %1 and F_Month = %2").arg(m.year).arg(m.month);
}

} // namespace

PayrollMonth::Month PayrollMonth::previous(Month m)
{
    // January 2008 gives December 2007; other months only step back by one.
    return m.month <= 1 ? Month{m.year - 1, 12} : Month{m.year, m.month - 1};
}

QString PayrollMonth::tableName(Month m) { return QStringLiteral("%1年%2月").arg(m.year).arg(m.month); }

bool PayrollMonth::exists(Month m)
{
    return shell::HasRecords(QStringLiteral(" select ID from Gz_MonthZb where") + monthCondition(m));
}

// The missing previous month is reported ahead of the existing table when both apply. An empty
// string means the month can be made.
QString PayrollMonth::refusal(Month m, bool carryOver)
{
    if (carryOver && !exists(previous(m)))
        return QStringLiteral("上月没有工资记录！");
    if (exists(m))
        return QStringLiteral("该月度工资表已经存在！");
    return {};
}

qint64 PayrollMonth::make(Month m, bool carryOver)
{
    clientdata::TData &data = shell::Data();
    const QString today = data.cn().serverDate();
    const QDate date = QDate::fromString(today, Qt::ISODate);
    const QString billNo = shell::NewBillNo(QStringLiteral("GZ"), today, QStringLiteral("GZ"));
    // The header ID is the bill number without its two-letter prefix. Text that is not a number
    // converts to 0 and is refused here, before the header or any line is inserted.
    const qint64 id = billNo.mid(2).toLongLong();
    if (id <= 0)
        throw common::Error(QStringLiteral("工资表编号“%1”不对。").arg(billNo));

    qint64 previousId = 0;
    if (carryOver) {
        // Looked up before the header is inserted, so a missing previous month throws without
        // leaving an empty table behind.
        previousId = shell::GetSQLValue(QStringLiteral(" select ID from Gz_MonthZb where")
                                        + monthCondition(previous(m)))
                         .toLongLong();
        if (previousId == 0)
            throw common::Error(QStringLiteral("上月没有工资记录！"));
    }

    // The operator's name goes in with the last arg call, so a percent sign and digit inside it
    // cannot be taken for a placeholder.
    shell::ExecSQLText(
        QStringLiteral("insert into Gz_MonthZb (ID,DJBH,RQ,F_Year,F_Month,F_TableName,F_Creater,uFlag) "
                       "values (%1,%2,%3,%4,%5,%6,%7,0)")
            .arg(id)
            .arg(shell::sqlText(billNo), shell::sqlDate(date))
            .arg(m.year)
            .arg(m.month)
            .arg(shell::sqlText(tableName(m)), shell::sqlText(shell::loginState().operatorName)));

    if (carryOver) {
        // The server copies the lines in one statement, giving them the new header ID and date but
        // the old line numbers. A column added to Gz_Month has to be added to both lists, in the
        // same position, to be carried over.
        shell::ExecSQLText(
            QStringLiteral(
                "insert into Gz_Month (ZBID,HH,RQ,YGID,F01,F02,F03,F04,F05,F06,F07,F08,F09,F10,F11,F12,"
                "F13,F14,F15,F16,F17,F18,F19,F20,F30,F32,F33,F34) select %1,HH,%2,YGID,F01,F02,F03,F04,F05,"
                "F06,F07,F08,F09,F10,F11,F12,F13,F14,F15,F16,F17,F18,F19,F20,F30,F32,F33,F34 from Gz_Month "
                "where ZBID = %3")
                .arg(id)
                .arg(shell::sqlDate(date))
                .arg(previousId));
        const Month p = previous(m);
        // Takes the formulas from the previous month's copy, not from Gz_Item, so item definitions
        // changed since then do not reach a carried-over month.
        shell::ExecSQLText(
            QStringLiteral("insert into Gz_ItemConfig (F_Year,F_Month,F_Name,F_function,F_Gs) select "
                           "%1,%2,F_Name,F_function,F_Gs from Gz_ItemConfig where F_Year = %3 and "
                           "F_Month = %4")
                .arg(m.year)
                .arg(m.month)
                .arg(p.year)
                .arg(p.month));
        return id;
    }

    // Fresh: one line per staff row in the order the rows come, sent in one apply.
    std::unique_ptr<clientdata::ClientDataSet> staff(shell::GetPoolDataSet()->clone());
    staff->setCommandText(QStringLiteral(" Select id from Yg "));
    staff->setPacketRecords(-1);
    staff->open();
    std::unique_ptr<clientdata::ClientDataSet> lines(data.dataSet(u"Gz_Month")->clone());
    // Header IDs made here are above zero, so -1 matches no table: the set opens empty, with just
    // the columns needed to append lines.
    lines->setCommandText(PayrollSheet::linesStatement(-1));
    lines->open();
    int hh = 0;
    for (staff->first(); !staff->eof(); staff->next()) {
        lines->append();
        lines->field(u"ZBID")->setValue(id);
        // Counts up before use, so numbering starts at 1.
        lines->field(u"HH")->setValue(++hh);
        lines->field(u"RQ")->setValue(date);
        lines->field(u"YGID")->setValue(staff->fieldAt(0)->asInteger());
        lines->post();
    }
    staff->close();
    if (lines->changeCount() > 0)
        lines->applyUpdates(0);
    // Only items that have a formula are copied; later edits of Gz_Item then leave this month's
    // formulas alone.
    shell::ExecSQLText(
        QStringLiteral("insert into Gz_ItemConfig (F_Year,F_Month,F_Name,F_function,F_Gs) select "
                       "%1,%2,F_Name,F_function,F_Gs from Gz_Item where F_function <> ''")
            .arg(m.year)
            .arg(m.month));
    return id;
}

// Needs both arguments because the lines hang on the header ID while the formula copy is found by
// year and month.
void PayrollMonth::removeRest(qint64 tableId, Month m)
{
    shell::ExecSQLText(QStringLiteral("delete from Gz_Month where ZBID = %1").arg(tableId));
    shell::ExecSQLText(QStringLiteral("delete from Gz_ItemConfig where") + monthCondition(m));
}

} // namespace hr
