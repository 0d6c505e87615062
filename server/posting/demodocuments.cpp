/*
 * Turns a table of sample documents into saved ones. For each entry it works out a bill number,
 * builds the line rows and the header row, saves them with applyDeltas and then runs AuditDocument
 * once per audit level wanted. Entries are saved in table order, and later ones name the numbers
 * of earlier ones. Numbering starts at 0001 without looking at the database, so the account set
 * must not hold documents or counters of this month yet. The counters are written at the end, once
 * every document is in.
 */
#include "server/posting/demodocuments.h"

#include "common/error.h"
#include "common/wire.h"
#include "server/module/accountdb.h"
#include "server/module/apply.h"
#include "server/module/posting.h"
#include "server/module/servercontext.h"
#include "server/posting/numbers.h"

#include <QCborArray>
#include <QCborMap>
#include <QDate>

#include <optional>

namespace posting {

namespace {

using Fields = QList<std::pair<const char *, QVariant>>;

// One goods line: item becomes HPID, quantity SL and price DJ. A line with a book quantity is
// saved with F1 in place of the tax rate NSL.
struct DemoLine {
    int item;
    double quantity, price;
    std::optional<double> book = {}; // a count's book quantity (F1)
};

// The table below fills these members by position, so a new one belongs at the end with a default.
// The prefix starts the bill number, while the counter is the key that numbers are counted under:
// "XS" and "XSKD" for a sales issue. An entry may use lines or cashLines; both would share one run
// of line numbers.
struct DemoDocument {
    const char *headerProvider, *lineProvider, *prefix, *counter;
    int day;
    QList<std::pair<const char *, QVariant>> header;
    QList<DemoLine> lines;
    double tax = 0;               // NSL of the lines
    int audits = 0;               // audit levels taken
    QList<Fields> cashLines = {}; // lines given field by field instead (a cash voucher's, a bill's)
    bool headerTotal = true;      // the header has a JE: the lines' amounts (JE, or SL × DJ)
};

// Inserting a name that is already in the map replaces its value, so of two fields with the same
// name the later one wins. The header relies on this.
QCborMap values(const Fields &fields)
{
    QCborMap m;
    for (const auto &[name, v] : fields)
        m.insert(QString::fromLatin1(name), wire::toCbor(v));
    return m;
}

// Wraps a row in the form applyDeltas takes for a new record. The audit step further down takes
// the row out again from under "new".
QCborMap insertOf(const QCborMap &row)
{
    QCborMap r;
    r.insert(QStringLiteral("change"), QStringLiteral("insert"));
    r.insert(QStringLiteral("new"), row);
    return r;
}

} // namespace

void addDemoDocuments(module::AccountDb &db, const module::PostingRegistry &postings)
{
    // A month of trade that has begun: receipts into the warehouses, issues out of them, some of
    // them audited.
    const QDate today = QDate::currentDate();
    // Caps the day at today's, so that no document is dated ahead: on the 4th, an entry for day 6
    // is dated the 4th. Delivery dates are counted on from the capped day and may lie in the
    // future.
    const auto date = [&](int day) { return QDate(today.year(), today.month(), std::min(day, today.day())); };
    // the first receipt of the month, on account: the payment below settles part of it
    const qint64 firstReceipt =
        QString(today.toString(QStringLiteral("yyyyMM")) + QStringLiteral("0001")).toLongLong();
    // the first sales order and the first production plan of the month, which later plans take from
    const QString salesOrder =
        QStringLiteral("XD") + today.toString(QStringLiteral("yyyyMM")) + QStringLiteral("0001");
    // These numbers are foretold, not read back, so they have to match what the loop builds:
    // prefix, year and month, then 0001. They hold only while the entry meant is the first of its
    // counter in the table.
    const QString plan =
        QStringLiteral("SCJH") + today.toString(QStringLiteral("yyyyMM")) + QStringLiteral("0001");
    // The order of the entries matters twice. Entries with the same counter are numbered as they
    // stand, so putting another CGSH entry in front would make the payment's DDID point to that
    // one. An entry that takes from another must also come after it, as the production plan does
    // after the sales order; its SRCSEQ 1 and 2 are that order's line numbers. The first receipt
    // comes to 71580 plus 17% tax, 83748.60, of which the payment settles 30000.
    const QList<DemoDocument> documents{
        {"pCgshzb",
         "pCgsh",
         "CS",
         "CGSH",
         1,
         {{"GYSID", 1},
          {"CKID", 1},
          {"CGLX", 2},
          {"FPLX", 3},
          {"YWY", QStringLiteral("王强")},
          {"BZ", QStringLiteral("月初备货")}},
         {{1, 10, 3150}, {4, 6, 4280}, {6, 20, 720}},
         17,
         1},
        {"pCgshzb",
         "pCgsh",
         "CS",
         "CGSH",
         3,
         {{"GYSID", 2},
          {"CKID", 2},
          {"CGLX", 1},
          {"FPLX", 1},
          {"SFKFSID", 4},
          {"ZHID", 2},
          {"YWY", QStringLiteral("王强")}},
         {{8, 30, 265}, {9, 40, 168}, {7, 25, 88}},
         0,
         1},
        {"pCgshzb",
         "pCgsh",
         "CS",
         "CGSH",
         5,
         {{"GYSID", 3}, {"CKID", 3}, {"CGLX", 2}, {"FPLX", 2}, {"YWY", QStringLiteral("李红")}},
         {{16, 100, 22}, {18, 200, 1.2}, {19, 150, 3.5}},
         3,
         0},
        {"pXskdzb",
         "pXskd",
         "XS",
         "XSKD",
         6,
         {{"KHID", 3},
          {"CKID", 1},
          {"XSLX", 2},
          {"FPLX", 3},
          {"YWY", QStringLiteral("李红")},
          {"JHDD", QStringLiteral("广州市天河区天河路385号")}},
         {{1, 3, 3999}, {6, 3, 999}},
         17,
         1},
        {"pXskdzb",
         "pXskd",
         "XS",
         "XSKD",
         8,
         {{"KHID", 5},
          {"CKID", 2},
          {"XSLX", 1},
          {"FPLX", 1},
          {"SFKFSID", 1},
          {"ZHID", 1},
          {"YWY", QStringLiteral("李红")}},
         {{8, 5, 399}, {9, 8, 259}},
         0,
         0},
        // orders agreed and audited, their goods still to come or to go
        {"pCgddzb",
         "pCgdd",
         "CD",
         "CGDD",
         7,
         {{"GYSID", 1},
          {"JHRQ", date(7).addDays(10)},
          {"JHDD", QStringLiteral("本公司门市部仓库")},
          {"YWY", QStringLiteral("王强")},
          {"BZ", QStringLiteral("年底备货")}},
         {{1, 20, 3150}, {4, 10, 4280}, {6, 30, 720}},
         17,
         1},
        {"pCgddzb",
         "pCgdd",
         "CD",
         "CGDD",
         8,
         {{"GYSID", 3}, {"JHRQ", date(8).addDays(5)}, {"YWY", QStringLiteral("李红")}},
         {{16, 200, 22}, {19, 100, 3.5}},
         3,
         1},
        {"pXsddzb",
         "pXsdd",
         "XD",
         "XSDD",
         8,
         {{"KHID", 1},
          {"JHRQ", date(8).addDays(3)},
          {"JHDD", QStringLiteral("广州市天河区体育西路101号")},
          {"YWY", QStringLiteral("李红")}},
         {{1, 5, 3999}, {4, 2, 4999}},
         17,
         1},
        // a desktop computer's bill of material, and the plans of the sales order above
        {"pSC_Bomzb",
         "pSC_Bom",
         "BOM",
         "SC_BOM",
         2,
         {{"HPID", 1}, {"BZ", QStringLiteral("台式电脑标准配置")}},
         {},
         0,
         1,
         {{{"HPID", 8}, {"SL", 1}, {"PARENTID", 1}},
          {{"HPID", 9}, {"SL", 2}, {"PARENTID", 1}},
          {{"HPID", 7}, {"SL", 1}, {"PARENTID", 1}}},
         false},
        {"pSC_scjhZB",
         "pSC_scjh",
         "SCJH",
         "SC_SCJH",
         9,
         {{"JSR", QStringLiteral("李红")}, {"BZ", QStringLiteral("按销售订单安排生产")}},
         {},
         0,
         1,
         {{{"HPID", 1}, {"SL", 5}, {"DJ", 3999}, {"SRCNO", salesOrder}, {"SRCSEQ", 1}},
          {{"HPID", 4}, {"SL", 2}, {"DJ", 4999}, {"SRCNO", salesOrder}, {"SRCSEQ", 2}}}},
        {"pSC_wlxqjhZB",
         "pSC_wlxqjh",
         "WLXQ",
         "SC_WLXQJH",
         10,
         {{"JSR", QStringLiteral("李红")}},
         {},
         0,
         0,
         {{{"HPID", 8}, {"SL", 5}, {"DJ", 265}},
          {{"HPID", 9}, {"SL", 10}, {"DJ", 168}},
          {{"HPID", 7}, {"SL", 5}, {"DJ", 88}, {"SRCNO", plan}, {"SRCSEQ", 1}},
          {{"HPID", 4}, {"SL", 2}, {"DJ", 4999}, {"SRCNO", plan}, {"SRCSEQ", 2}}}},
        // the month's count of the shop's warehouse: two short, one over
        {"pKcpdzb",
         "pKcpd",
         "PD",
         "KCPD",
         9,
         {{"CKID", 1}, {"CZY", QStringLiteral("KCPD")}, {"BZ", QStringLiteral("月中盘点")}},
         {{1, 6, 3150, 7}, {6, 16, 36, 17}, {4, 6, 4280, 6}},
         0,
         0},
        {"pFykzzb",
         "pFykz",
         "KZ",
         "FYKZ",
         10,
         {{"SFKFSID", 1}, {"ZHID", 1}, {"JSR", QStringLiteral("王强")}, {"BZ", QStringLiteral("本月杂费")}},
         {},
         0,
         0,
         {{{"SRZCLBID", 1}, {"ZY", QStringLiteral("打印纸、墨盒")}, {"JE", 386.5}},
          {{"SRZCLBID", 4}, {"ZY", QStringLiteral("办公室水电")}, {"JE", 1264.8}},
          {{"SRZCLBID", 6}, {"ZY", QStringLiteral("客户送货快递费")}, {"JE", 218}}}},
        {"pCgfkzb",
         "pCgfk",
         "CF",
         "CGFK",
         12,
         {{"GYSID", 1}, {"FKLX", 1}, {"SFKFSID", 4}, {"ZHID", 2}, {"PH", QStringLiteral("ZZ20261201")}},
         {},
         0,
         0,
         {{{"DDID", firstReceipt}, {"JE", 30000}}}},
    };
    // A counter not seen yet starts from 0, so its first document gets 1. The closing loop stores
    // the last number plus one under the counter's name with year and month: three CGSH receipts
    // leave MaxNo at 4.
    QHash<QString, int> numbers; // the last number of each counter this month
    for (const DemoDocument &d : documents) {
        const QString yearMonth = today.toString(QStringLiteral("yyyyMM"));
        const int n = ++numbers[QLatin1String(d.counter)];
        const QString billNo =
            QLatin1String(d.prefix) + yearMonth + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        // The last ten characters are the four-digit year, the month and the four-digit number,
        // whatever the length of the prefix. Documents of different kinds can therefore share an
        // ID, each in its own header table. firstReceipt is built from the same ten digits.
        const qint64 id = billNo.right(10).toLongLong(); // year, month and number
        const QString rq = date(d.day).toString(Qt::ISODate);
        // The lines repeat the header's warehouse, so it is looked up here once. It stays invalid
        // when the header has no CKID.
        QVariant warehouse;
        for (const auto &[name, v] : d.header)
            if (QLatin1String(name) == QLatin1String("CKID"))
                warehouse = v;
        QCborArray lines;
        double total = 0;
        int hh = 0;
        for (const DemoLine &l : d.lines) {
            // The price is without tax and the total includes it. The sales issue of 3 at 3999 and
            // 3 at 999 with 17% gives 14994 × 1.17 = 17542.98.
            total += l.quantity * l.price * (d.tax / 100 + 1);
            Fields line{{"ZBID", id},    {"HH", ++hh}, {"HPID", l.item}, {"SL", l.quantity},
                        {"DJ", l.price}, {"RQ", rq},   {"DJBH", billNo}};
            if (warehouse.isValid())
                line.append({"CKID", warehouse}); // orders name no warehouse
            if (l.book)
                line.append({"F1", *l.book});
            else
                line.append({"NSL", d.tax});
            lines.append(insertOf(values(line)));
        }
        // Each line is copied because the common fields are added to it; the table itself is
        // constant.
        for (Fields line : d.cashLines) {
            double sl = 0, dj = 0, je = 0;
            for (const auto &[name, v] : line) {
                const QLatin1String n(name);
                if (n == QLatin1String("JE"))
                    je = v.toDouble();
                else if (n == QLatin1String("SL"))
                    sl = v.toDouble();
                else if (n == QLatin1String("DJ"))
                    dj = v.toDouble();
            }
            // An amount given outright wins over quantity times price, and no tax is added here.
            // The production plan has no JE, so it totals 5 × 3999 + 2 × 4999 = 29993; the expense
            // voucher adds up its three JE to 1869.30.
            total += je != 0 ? je : sl * dj;
            line += Fields{{"ZBID", id}, {"HH", ++hh}, {"RQ", rq}};
            if (sl != 0) // lines of goods carry their bill number, which later documents name
                line += Fields{{"DJBH", billNo}};
            lines.append(insertOf(values(line)));
        }
        Fields header{{"ID", id},
                      {"DJBH", billNo},
                      {"RQ", rq},
                      {"CZY", QStringLiteral("系统管理员")},
                      {"uFlag", 0}};
        if (d.headerTotal)
            header.append({"JE", roundDecimals(total, 2)});
        // Added after the common fields so that an entry can override them: the stock count's own
        // CZY replaces the one set above.
        header += d.header;
        QCborMap lineDelta, headerDelta;
        lineDelta.insert(QStringLiteral("provider"), QLatin1String(d.lineProvider));
        lineDelta.insert(QStringLiteral("rows"), lines);
        headerDelta.insert(QStringLiteral("provider"), QLatin1String(d.headerProvider));
        headerDelta.insert(QStringLiteral("rows"), QCborArray{insertOf(values(header))});
        QCborMap apply;
        apply.insert(QStringLiteral("maxErrors"), 0);
        apply.insert(QStringLiteral("deltas"), QCborArray{lineDelta, headerDelta});
        const QCborMap result = module::applyDeltas(db, postings, apply);
        // A document that is not applied ends the whole run with its number in the message, before
        // any counter has been written.
        if (!result.value(QStringLiteral("applied")).toBool())
            throw common::Error(QStringLiteral("演示单据 %1 未能保存。").arg(billNo));

        const module::Operator sys{1, QStringLiteral("SYS"), QStringLiteral("系统管理员"), QString()};
        // Each pass raises the document by one level. The header was saved with uFlag 0 and the
        // audit compares the uFlag sent with the stored one, so the pass number has to equal the
        // level already reached. AuditDocument must be registered in postings before this function
        // is called, since the operation found is used without a test.
        for (int level = 0; level < d.audits; ++level) {
            QCborMap p;
            p.insert(QStringLiteral("provider"), QLatin1String(d.headerProvider));
            // Two columns are enough, because the audit compares only the columns it is sent.
            QCborMap row;
            row.insert(QStringLiteral("ID"), id);
            row.insert(QStringLiteral("uFlag"), level);
            p.insert(QStringLiteral("row"), row);
            // The audit wants the lines as a client would have read them, as plain rows in the
            // order of HH. The rows were built with rising HH, so their order can be kept.
            QCborArray asRead;
            for (const QCborValue &l : lines)
                asRead.append(l.toMap().value(QStringLiteral("new")));
            p.insert(QStringLiteral("lines"), asRead);
            (*postings.operation(QStringLiteral("AuditDocument")))(db, sys, p);
        }
    }
    // The counters go on after the demo's numbers.
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        db.exec(QStringLiteral("insert into MaxBillNo(TableName, MaxNo) values ('%1%2', %3)")
                    .arg(it.key(), today.toString(QStringLiteral("yyyyMM")))
                    .arg(it.value() + 1));
}

} // namespace posting
