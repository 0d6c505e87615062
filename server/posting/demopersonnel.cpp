/*
 * Fills the personnel tables and one payroll table with direct SQL, without going through the
 * apply that documents take. The personnel records stand alone, but the payroll is built in steps
 * that depend on each other: the table's head, the copy of the item definitions, one line per
 * staff member with gross and net at 0, then gross and finally net. The IDs are fixed, so a second
 * run on the same tables would insert the same ones again.
 */
#include "server/posting/demopersonnel.h"

#include "server/module/accountdb.h"
#include "server/posting/numbers.h"

#include <QDate>

namespace posting {

namespace {

// One insert per row: the server's statements take a single row of values.
void insertRows(module::AccountDb &db, const QString &head, const QStringList &rows)
{
    // The text of a row goes into the statement as it stands, so each caller has to quote its
    // strings and put dates between # signs itself.
    for (const QString &row : rows)
        db.exec(head + QStringLiteral(" values (") + row + u')');
}

} // namespace

void addDemoPersonnel(module::AccountDb &db)
{
    const QDate today = QDate::currentDate();
    // a day of this month that has come already
    const auto day = [&](int d) {
        // The day is capped at today's: on the 3rd, day(9) gives the 3rd. Two capped days never
        // change places, so a training that runs from day 2 to day 3 cannot end before it begins.
        return QStringLiteral("#%1#").arg(
            QDate(today.year(), today.month(), std::min(d, today.day())).toString(Qt::ISODate));
    };
    // Counts from today, not from the capped days above. When today is 29 February and the target
    // year has none, addYears gives the 28th.
    const auto years = [&](int n) {
        return QStringLiteral("#%1#").arg(today.addYears(n).toString(Qt::ISODate));
    };

    const QString ym = today.toString(QStringLiteral("yyyyMM"));
    // All three values go to one arg call, which fills the places in a single pass. %2 appears
    // twice because the contract is signed and begins on the same day.
    insertRows(
        db,
        QStringLiteral("insert into Rs_Contract (ID, F_code, F_name, F_dept, F_HTcode, F_HTname, F_HTdate, "
                       "F_HTtype, F_beginDate, F_endDate, F_Memo1, F_HTstatus, F_PZemp, F_useFlag)"),
        {QStringLiteral(
             "1, 'Y006', '黄晓敏', '销售部', 'HT-%1-01', '劳动合同（续签）', %2, '劳务合同', %2, %3, "
             "'销售代表，试用期满续签三年', '执行中', '张建国', 0")
             .arg(ym, day(1), years(3)),
         QStringLiteral("2, 'Y010', '孙小红', '生产部', 'HT-%1-02', '劳动合同', %2, '劳务合同', %2, %3, "
                        "'操作工，三年期', '执行中', '张建国', 0")
             .arg(ym, day(2), years(3)),
         QStringLiteral("3, 'Y009', '郑伟', '生产部', 'BM-%1-01', '保密协议', %2, '保密合同', %2, %3, "
                        "'生产工艺资料保密', '执行中', '张建国', 0")
             .arg(ym, day(3), years(5))});
    // The second training lasts one day, so the same date fills both its from and its to column.
    insertRows(
        db,
        QStringLiteral(
            "insert into Rs_PX (ID, F_EmpCode, F_EmpName, F_EmpDept, F_fromDate, F_toDate, F_name, "
            "F_address, F_kecheng, F_zhengshu, F_mem)"),
        {QStringLiteral("1, 'Y006', '黄晓敏', '销售部', %1, %2, '广州市职业培训中心', '天河区中山大道', "
                        "'销售技巧课程', '毕业证', '两天脱产培训'")
             .arg(day(2), day(3)),
         QStringLiteral("2, 'Y003', '王丽', '财务部', %1, %1, '公司财务部', '公司会议室', '基础课程', '', "
                        "'新版报销流程'")
             .arg(day(4))});
    insertRows(
        db,
        QStringLiteral("insert into Rs_KH (ID, F_KHdate, F_code, F_name, F_dept, F_KHtype, F_KHqixian, "
                       "F_KHtime, F_KHcj, F_KHdj, F_Memo1, F_PJemp)"),
        {QStringLiteral("1, %1, 'Y005', '刘洋', '销售部', '季度考核', '三个月', '上季度', 92, '优秀', "
                        "'销售目标超额完成', '张建国'")
             .arg(day(5)),
         QStringLiteral("2, %1, 'Y008', '吴海涛', '仓储部', '季度考核', '三个月', '上季度', 78, '良好', "
                        "'盘点准确，出入库及时', '张建国'")
             .arg(day(5))});
    insertRows(
        db,
        QStringLiteral("insert into Rs_DD (ID, F_code, F_name, F_DDdate, F_OLDdept, F_NewDept, F_NewDuty, "
                       "F_DAcode, F_PZemp, F_Memo1)"),
        {QStringLiteral("1, 'Y007', '周杰', %1, '销售部', '门市部', '门市店长', 'DA2019007', '张建国', "
                        "'门市部扩大营业'")
             .arg(day(6))});
    insertRows(
        db,
        QStringLiteral("insert into Rs_JC (ID, F_code, F_name, F_dept, F_JCdate, F_Xm, F_Lx, F_PZemp, "
                       "F_Memo1, F_Memo2)"),
        {QStringLiteral("1, 'Y005', '刘洋', '销售部', %1, '销售冠军', '奖励', '张建国', '月销售额第一', "
                        "'奖金 1000 元'")
             .arg(day(7)),
         QStringLiteral("2, 'Y008', '吴海涛', '仓储部', %1, '迟到', '处罚', '张建国', '本月迟到三次', "
                        "'扣款 50 元'")
             .arg(day(8))});
    insertRows(
        db,
        QStringLiteral("insert into Rs_TX (ID, F_code, F_name, F_dept, F_TXdate, F_reason, F_beginPrice, "
                       "F_endPrice, F_PZemp)"),
        {QStringLiteral("1, 'Y003', '王丽', '财务部', %1, '年度调薪', 4500, 5000, '张建国'").arg(day(9)),
         QStringLiteral("2, 'Y006', '黄晓敏', '销售部', %1, '续签合同调薪', 5000, 5500, '张建国'")
             .arg(day(9))});

    // This month's payroll table: a line per staff member with the base pay of the staff record.
    const QString month = ym;
    // Year, month and 0001, as for a document. The same value is the head's ID, the digits after
    // GZ in its DJBH and the ZBID of the lines, and it ties the later updates to this table.
    const qint64 id = QString(month + QStringLiteral("0001")).toLongLong();
    // Each arg call fills the lowest place number still left, so the calls have to stay in the
    // order of the numbers. The month goes in without a leading zero.
    db.exec(QStringLiteral(
                "insert into Gz_MonthZb (ID, DJBH, RQ, F_Year, F_Month, F_TableName, F_Creater, uFlag) "
                "values (%1, 'GZ%1', %2, %3, %4, '%3年%4月', '系统管理员', 0)")
                .arg(id)
                .arg(day(1))
                .arg(today.year())
                .arg(today.month()));
    // Copies the definitions under this year and month, so that a later change in Gz_Item leaves
    // this month's set as it was. Items with an empty F_function are left out.
    db.exec(
        QStringLiteral("insert into Gz_ItemConfig (F_Year, F_Month, F_Name, F_function, F_Gs) select %1, %2, "
                       "F_Name, F_function, F_Gs from Gz_Item where F_function <> '' order by HH")
            .arg(today.year())
            .arg(today.month()));
    // base pay from the staff record, post pay by duty, 10% of base as pension and 2% as medical
    // insurance, the monthly allowance; gross and net by the items' formulas
    db.exec(QStringLiteral(
                "insert into Gz_Month (ZBID, HH, RQ, YGID, F01, F03, F08, F09, F14, F15, F17, F18, F19, "
                "F20, F04, F05, F06, F07, F10, F11, F12, F13, F02, F16) select %1, ID, %2, ID, 0, 0, 0, 0, "
                "0, 0, 0, 0, 0, 0, JBGZ, iif(YGLBID = 1, 3000, iif(YGLBID = 2, 1000, 500)), "
                "GL * 20, iif(YWYBZ, 800, 300), 200, iif(ID = 8, 50, 0), round(JBGZ * 0.1, 2), "
                "round(JBGZ * 0.02, 2), iif(JBGZ > 5000, round((JBGZ - 5000) * 0.03, 2), 0), 0 "
                "from YG where LZ = 0 order by ID")
                .arg(id)
                .arg(day(1)));
    // The insert left F01 at 0 because it depends on the other columns. Base pay 6000, YGLBID 2,
    // GL 5 and YWYBZ set give 6000 + 1000 + 100 + 800 + 200 = 8100, with nothing taken off in F11
    // unless the ID is 8.
    db.exec(
        QStringLiteral("update Gz_Month set F01 = F04+F05+F06+F07+F08+F09+F10-F11 where ZBID = %1").arg(id));
    // Needs its own statement after the one above, because an update reads the values from before
    // it began. The same example gives 8100 - 600 - 120 - 30 = 7350, where 30 is 3% of the base
    // pay above 5000; with F01 still 0 it would come out as -750.
    db.exec(QStringLiteral("update Gz_Month set F03 = F01-F12-F13-F14-F15-F02-F16 where ZBID = %1").arg(id));
    // the payroll counter goes on after the demo's table
    db.exec(QStringLiteral("insert into MaxBillNo(TableName, MaxNo) values ('GZ%1', 2)").arg(month));
}

} // namespace posting
