/*
 * Fills a new account set with two years of reproducible trade. A plan comes first: each document
 * gets a kind, a day, an audit mark and a line count, and the line counts are tuned until the
 * audited stock lines add up to the journal size asked for. The documents are then written in date
 * order over one SQLite connection in one transaction, while stock, balances, accounts and settled
 * amounts add up in memory and are stored at the end. One generator feeds the random choices, so
 * adding, dropping or moving a draw changes what is generated after it.
 */
#include "bench/reportdata.h"

#include "common/error.h"
#include "server/store/accountstore.h"

#include <QHash>
#include <QList>

#include <cmath>
#include <deque>
#include <sqlite3.h>
#include <vector>

namespace {

// splitmix64: the same numbers on every platform and compiler, unlike the standard distributions.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    { }
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // n must be above zero. The result runs from 0 to n - 1; the modulo's slight bias does not
    // matter for the small ranges drawn here.
    int below(int n) { return int(next() % quint64(n)); }
    // Dropping 11 of the 64 bits leaves the 53 that a double holds exactly, so the result is at
    // least 0 and stays below 1.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    // 1..n, the low numbers far more often: a few customers and items carry most of the trade.
    int skewed(int n)
    {
        // Squaring pulls the draw towards zero: with n = 400, half the draws have u below 0.5, so
        // n * u * u is below 100 and the result falls in 1..100. The min keeps the result at n at
        // most, should the product round up to n itself.
        const double u = unit();
        return 1 + std::min(n - 1, int(n * u * u));
    }

private:
    quint64 m_state;
};

// Amounts are doubles, so they are rounded to two decimals wherever they are stored or compared;
// without it a fully settled document could keep a tiny remainder and never count as closed.
double cents(double v) { return std::round(v * 100) / 100; }

// Owns the SQLite connection and the statements prepared on it. Each failed open, prepare, exec or
// step goes through fail(), which throws, so callers need no checks of their own. If that happens
// inside the transaction, closing the connection rolls the rows back.
class Db
{
public:
    explicit Db(const QString &path)
    {
        // Without the create flag a wrong path is an error instead of a new empty database; the
        // file must already have been made by the account store.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
    }
    ~Db()
    {
        // Statements are finalized before the connection closes, because an unfinalized one would
        // keep the closed connection alive.
        for (sqlite3_stmt *st : m_statements)
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    // The statement belongs to this object and lives as long as it does; callers reuse the pointer
    // for many rows and must not finalize it.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            fail();
        m_statements.push_back(st);
        return st;
    }
    // Runs a statement that returns no rows, once per call. The values are bound from left to
    // right to placeholders 1, 2, 3 and so on, so their number and order must match the question
    // marks in the SQL.
    template <typename... Values> void run(sqlite3_stmt *st, const Values &...values)
    {
        int i = 0;
        (bind(st, ++i, values), ...);
        if (sqlite3_step(st) != SQLITE_DONE)
            fail();
        // The reset makes the statement ready for its next row. The old bindings stay in place,
        // but the next call binds over them.
        sqlite3_reset(st);
    }
    [[noreturn]] void fail() const
    {
        throw common::Error(QStringLiteral("report data: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    // The overload is chosen by the C++ type of the argument, and that decides how SQLite receives
    // the value: an int goes in as an integer, a double as a real.
    static void bind(sqlite3_stmt *st, int i, int v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, qint64 v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, double v) { sqlite3_bind_double(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, const QByteArray &v)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, as many of the texts passed in are
        // temporaries.
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static void bind(sqlite3_stmt *st, int i, const char *v)
    {
        sqlite3_bind_text(st, i, v, -1, SQLITE_TRANSIENT);
    }

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// The values index kKinds and the statement arrays, so their order must match the rows of that
// table. KindCount stays last, as it gives the size.
enum Kind { Receipt, PurchaseReturn, Payment, Issue, SalesReturn, Received, KindCount };

// What sets one kind of document apart, so that one loop can write all six. The two kinds with no
// stock movement take the payment path there, the other four the path with item lines.
struct KindSettings {
    // The prefix starts the printed document number. The counter, together with the month, selects
    // the number sequence; two kinds share the prefix XS but count separately.
    const char *prefix, *counter;
    // The weights must add up to 1,000: the choice of kind subtracts them one by one from a number
    // below 1,000 and would otherwise run past the table.
    int weight;    // documents per 1,000
    int stock;     // +1 into stock, -1 out of it, 0 no stock
    bool customer; // the partner is a customer (else a supplier)
    const char *header, *lines;
};

// clang-format off
const KindSettings kKinds[KindCount] = {
    {"CS", "CGSH", 250, +1, false,
     "insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, SFKFSID, ZHID, YWY, JE, uFlag, FPLX, FKQX, CZY) "
     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 30, 'SYS')",
     "insert into CGSH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {"CT", "CGTH", 15, -1, false,
     "insert into CGTHZB(ID, DJBH, RQ, GYSID, CKID, THLX, SFKFSID, ZHID, YWY, JE, uFlag, CZY) "
     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SYS')",
     "insert into CGTH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {"CF", "CGFK", 85, 0, false,
     "insert into CGFKZB(ID, DJBH, RQ, GYSID, SFKFSID, ZHID, JE, uFlag, FKLX, JEA, JEB, CZY) "
     "values (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 'SYS')",
     "insert into CGFK(ZBID, HH, RQ, DDID, JE, DJBH) values (?, ?, ?, ?, ?, ?)"},
    {"XS", "XSKD", 450, -1, true,
     "insert into XSKDZB(ID, DJBH, RQ, KHID, CKID, XSLX, SFKFSID, ZHID, YWY, JE, uFlag, FPLX, SKQX, CZY) "
     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 30, 'SYS')",
     "insert into XSKD(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH, CBDJ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {"XT", "XSTH", 30, +1, true,
     "insert into XSTHZB(ID, DJBH, RQ, KHID, CKID, THLX, SFKFSID, ZHID, YWY, JE, uFlag, CZY) "
     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SYS')",
     "insert into XSTH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH, CBDJ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {"XS", "XSSK", 170, 0, true,
     "insert into XSSKZB(ID, DJBH, RQ, KHID, SFKFSID, ZHID, JE, uFlag, FKLX, JEA, JEB, CZY) "
     "values (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 'SYS')",
     "insert into XSSK(ZBID, HH, RQ, DDID, JE, DJBH) values (?, ?, ?, ?, ?, ?)"},
};

const char *const kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "武汉", "成都", "西安", "天津"};
const char *const kTrades[] = {"华信", "恒达", "宏远", "金桥", "东方", "新世纪", "永盛", "天成", "博雅", "嘉禾",
                               "瑞丰", "鼎盛", "长城", "中联", "万通", "正泰", "海纳", "明辉", "安信", "德润",
                               "盛世", "百川", "启航", "汇通", "康达", "凯旋", "联创", "荣昌", "同心", "新源"};
const char *const kWords[] = {"办公", "电脑", "打印", "文具", "纸张", "墨盒", "显示", "键盘", "鼠标",
                              "桌椅", "书柜", "台灯", "白板", "投影", "硬盘", "内存", "网线", "路由",
                              "音箱", "耳机", "相机", "电池", "插座", "风扇", "保险", "档案", "笔记"};
const char *const kShapes[] = {"桌", "椅", "器", "机", "套装", "组件", "柜", "架"};
const char *const kUnits[] = {"个", "台", "箱", "件", "套"};
const char *const kTypes[] = {"办公家具", "电脑整机", "电脑配件", "打印耗材", "纸品", "文具", "网络设备",
                              "影音设备", "数码产品", "电工电料", "档案用品", "日用杂品"};
const char *const kStaff[] = {"王强", "李红", "张伟", "刘洋", "陈静", "杨帆", "赵磊", "周敏"};
// clang-format on

constexpr int kTypeCount = int(std::size(kTypes));
constexpr int kAccounts = 3; // cash and two bank accounts; the payment methods match them

QByteArray utf8(const QString &s) { return s.toUtf8(); }

// One planned document. The plan is complete before anything is written, since the line counts
// have to be adjusted across the whole set.
struct Doc {
    Kind kind;
    int day;
    bool audited;
    // Stays 0 for payments and money received, whose lines depend on what is open when they are
    // written.
    int lines = 0;
};

// A sale or purchase on account that is not fully settled yet: its ID and the amount still owed on
// it.
struct OpenDocument {
    qint64 id;
    double open;
};

} // namespace

ReportDataMade makeReportData(store::AccountStore &accounts, const QString &code, const ReportDataSize &size)
{
    // The store creates the set and its file first; the Db below only opens that file and expects
    // the tables to exist.
    accounts.create(code, QStringLiteral("报表测试帐套"), QStringLiteral("报表测试公司"));
    Random random(20261215);
    ReportDataMade made;
    made.first = QDate(2025, 1, 1);
    made.last = QDate(2026, 12, 31);
    // Both end dates count: 729 days lie between them, which makes 730.
    const int days = int(made.first.daysTo(made.last)) + 1;

    // Which document falls on which day, whether it is audited, and how many lines it has: the
    // lines of the audited stock documents add up to the journal rows asked for.
    std::vector<Doc> docs;
    docs.reserve(size.documents);
    std::vector<int> auditedStock;
    for (int i = 0; i < size.documents; ++i) {
        // Walks the weights to pick a kind: 300 is past the 250 receipts, leaving 50, past the 15
        // returns, leaving 35, and 35 is below 85, so it becomes a payment.
        int pick = random.below(1000), k = 0;
        while (pick >= kKinds[k].weight)
            pick -= kKinds[k++].weight;
        // Spreads the documents evenly and in rising date order, which the numbering and the
        // oldest-first settlement rely on. With 100,000 documents, number 50,000 falls on day 365,
        // which is 2026-01-01. The 64-bit product keeps larger sizes from overflowing.
        const int day = int(qint64(i) * days / size.documents);
        // the last ten days' documents wait for their audit, one in two; elsewhere one in 200
        const bool audited = day >= days - 10 ? random.below(2) == 0 : random.below(200) != 0;
        docs.push_back({Kind(k), day, audited});
        if (kKinds[k].stock != 0) {
            docs.back().lines = 1 + random.below(25);
            if (audited)
                auditedStock.push_back(i);
        }
    }
    qint64 journal = 0;
    for (int i : auditedStock)
        journal += docs[i].lines;
    // Adds or removes one line at a time on random audited documents until the total is exact,
    // keeping each between 1 and 40 lines. The size asked for must therefore lie between 1 and 40
    // times the number of audited stock documents. Only audited ones are touched, as the others
    // write no journal rows.
    while (journal != size.journalRows && !auditedStock.empty()) {
        Doc &d = docs[auditedStock[random.below(int(auditedStock.size()))]];
        if (journal < size.journalRows && d.lines < 40)
            ++d.lines, ++journal;
        else if (journal > size.journalRows && d.lines > 1)
            --d.lines, --journal;
    }

    Db db(accounts.accountSetPath(code));
    // one big transaction: the journal kept in memory and a cache that holds the indexes being built
    // (nothing is lost but the set being made); WAL again at the end, as the server keeps it
    db.exec("PRAGMA journal_mode=MEMORY");
    // These settings come before BEGIN, because SQLite does not change the journal mode or the
    // synchronous setting inside a transaction.
    db.exec("PRAGMA synchronous=OFF");
    // A negative size is in KiB, so this allows 256 MiB of cache.
    db.exec("PRAGMA cache_size=-262144");
    db.exec("BEGIN IMMEDIATE");
    // indexes built once over the rows, not kept up row by row: several times faster
    std::vector<std::pair<QByteArray, QByteArray>> indexes; // name and statement
    // Indexes without SQL text are the ones SQLite makes itself for primary keys and unique
    // constraints. They cannot be dropped, so they stay and keep checking the rows as they go in.
    sqlite3_stmt *list =
        db.prepare("select name, sql from sqlite_master where type = 'index' and sql is not null");
    while (sqlite3_step(list) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)),
                             reinterpret_cast<const char *>(sqlite3_column_text(list, 1)));
    // The query must be finished before the drops, as SQLite refuses to drop an index while a
    // statement is still reading on the connection.
    sqlite3_reset(list);
    for (const auto &index : indexes)
        db.exec(QByteArray("drop index \"" + index.first + "\"").constData());
    // The same day as made.first above; the two have to be changed together.
    db.exec("update CompanyInfo set fBeginDate = '2025-01-01 00:00:00'");

    // base data
    sqlite3_stmt *st = db.prepare("insert into CK(ID, XH, MC) values (?, ?, ?)");
    // Warehouse 1 is the main store and, through the skewed draw, the busiest; the others are
    // named one below their ID, so ID 2 is 1号仓.
    for (int i = 1; i <= size.warehouses; ++i)
        db.run(st, i, i, i == 1 ? QByteArray("总仓") : utf8(QStringLiteral("%1号仓").arg(i - 1)));
    st = db.prepare("insert into Pub_ItemType(ItemType, TypeName, ParentCode, ZT) values (?, ?, 0, 1)");
    for (int i = 0; i < kTypeCount; ++i)
        db.run(st, i + 1, kTypes[i]);
    st = db.prepare("insert into DQ(ID, MC) values (?, ?)");
    for (int i = 0; i < int(std::size(kCities)); ++i)
        db.run(st, i + 1, kCities[i]);
    st = db.prepare("insert into ZH(ID, MC, YHL, YHZH) values (?, ?, ?, ?)");
    db.run(st, 1, "现金", 0, "");
    db.run(st, 2, "工商银行", 1, "6222020200112233");
    db.run(st, 3, "建设银行", 1, "6227000011223344");
    // Method 1 points to account 1, and likewise for 2 and 3, so a single random number can later
    // serve as both.
    st = db.prepare("insert into SFKFS(ID, MC, ZHID) values (?, ?, ?)");
    db.run(st, 1, "现金", 1);
    db.run(st, 2, "转帐", 2);
    db.run(st, 3, "支票", 3);

    // Indexed by item ID from 1, so element 0 is unused. The partner and account lists below
    // follow the same rule.
    std::vector<double> price(size.items + 1);
    st = db.prepare(
        "insert into HP(ID, BH, HPLBID, PM, DW, GG, HPHSFFID, HPSXID, JJ, JJJ, JQJ, ZT, IsMaterial, "
        "IsProduct) values (?, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, 1, 1, 0)");
    constexpr int words = int(std::size(kWords)), shapes = int(std::size(kShapes));
    for (int i = 1; i <= size.items; ++i) {
        const int n = i - 1;
        // Computed from the item number without a random draw. For item 28, n is 27: 5 + 499 + 6 *
        // 0.35 gives 506.10, the highest price possible; the lowest is 5.00.
        price[i] = cents(5 + (n * 37 % 500) + (n % 7) * 0.35);
        // Item 28 takes word 0, word (1 + 27) % 27 = 1 and shape 9 % 8 = 1, which makes 办公电脑椅.
        const QString name = QString::fromUtf8(kWords[n % words])
            + QString::fromUtf8(kWords[(n / words + n) % words])
            + QString::fromUtf8(kShapes[(n / 3) % shapes]);
        db.run(st, i, utf8(QStringLiteral("HP%1").arg(i, 5, 10, QLatin1Char('0'))), 1 + n % kTypeCount,
               utf8(name), kUnits[n % std::size(kUnits)],
               utf8(QStringLiteral("%1-%2").arg(QLatin1Char('A' + n % 26)).arg(100 + n)), price[i],
               cents(price[i] * 1.35), price[i]);
    }
    // The city changes with each n and the trade name every ten, which gives 300 different names;
    // from n = 300 on a number is added to keep them apart. For n = 38 the name starts with city 8
    // and trade 3, 西安金桥.
    const auto partnerName = [](int n, const char *tail) {
        const int cities = int(std::size(kCities)), trades = int(std::size(kTrades));
        return utf8(QString::fromUtf8(kCities[n % cities]) + QString::fromUtf8(kTrades[(n / cities) % trades])
                    + (n >= cities * trades ? QString::number(n / (cities * trades)) : QString())
                    + QString::fromUtf8(tail));
    };
    st = db.prepare("insert into KH(ID, BH, MC, DQID, ZT) values (?, ?, ?, ?, 1)");
    // The region uses the same remainder as the city in the name, so a customer named after 上海
    // also lies in that region.
    for (int i = 1; i <= size.customers; ++i)
        db.run(st, i, utf8(QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0'))),
               partnerName(i - 1, "商贸公司"), 1 + (i - 1) % int(std::size(kCities)));
    st = db.prepare("insert into GYS(ID, BH, MC, ZT) values (?, ?, ?, 1)");
    for (int i = 1; i <= size.suppliers; ++i)
        db.run(st, i, utf8(QStringLiteral("GYS%1").arg(i, 3, 10, QLatin1Char('0'))),
               partnerName(i + 37, "实业公司"));

    // documents in date order, with the figures they move
    sqlite3_stmt *headers[KindCount], *lineRows[KindCount];
    // Each statement is prepared once and reused for all documents of its kind.
    for (int k = 0; k < KindCount; ++k) {
        headers[k] = db.prepare(kKinds[k].header);
        lineRows[k] = db.prepare(kKinds[k].lines);
    }
    sqlite3_stmt *journalRow = db.prepare("insert into Inv_Itemlist(RQ, BillType, Flag, DJBH, HPID, HH, SL, "
                                          "DJ, JE, CustVendID, Employee, CKID, F1) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QHash<QString, int> counters; // counter and month: the last number given
    // The key holds only as long as warehouse IDs stay below 100: item 7 in warehouse 3 is 703.
    QHash<qint64, double> stock;  // item * 100 + warehouse
    std::vector<double> customerOwed(size.customers + 1), customerAdvance(size.customers + 1);
    std::vector<double> supplierOwed(size.suppliers + 1), supplierAdvance(size.suppliers + 1);
    std::vector<double> account(kAccounts + 1);
    // Documents on account join at the back in date order and leave at the front once settled, so
    // the front is the partner's oldest open one.
    std::vector<std::deque<OpenDocument>> openSales(size.customers + 1), openPurchases(size.suppliers + 1);
    QHash<qint64, double> settledSales, settledPurchases;
    std::vector<int> customerDocuments(size.customers + 1);

    // Lines are written before their header, because the header's amount is only known once they
    // are added up.
    for (const Doc &d : docs) {
        const KindSettings &k = kKinds[d.kind];
        const QDate date = made.first.addDays(d.day);
        const QByteArray rq = utf8(date.toString(Qt::ISODate));
        const QString month = date.toString(QStringLiteral("yyyyMM"));
        const int number = ++counters[QLatin1String(k.counter) + month];
        if (number > 9999)
            throw common::Error(
                QStringLiteral("report data: more than 9,999 %1 in a month").arg(QLatin1String(k.counter)));
        // Four digits hold the running number, hence the limit above: a number 10001 in January
        // 2025 would give 2025020001, the ID of February's first document.
        const qint64 id = month.toLongLong() * 10000 + number;
        const QByteArray djbh =
            QByteArray(k.prefix) + month.toLatin1() + QByteArray::number(number).rightJustified(4, '0');
        const int partner = k.customer ? random.skewed(size.customers) : random.skewed(size.suppliers);
        const int uFlag = d.audited ? 1 : 0;
        const int accountId = 1 + random.below(kAccounts);
        const QByteArray staff = kStaff[random.below(int(std::size(kStaff)))];
        if (k.customer)
            ++customerDocuments[partner];

        if (k.stock == 0) { // a payment or money received: settles open documents oldest first
            auto &open = k.customer ? openSales[partner] : openPurchases[partner];
            auto &settled = k.customer ? settledSales : settledPurchases;
            // A partner with nothing open still pays, between 500 and 5,499; such a document has a
            // header but no lines, and takes the balance down by that much.
            double left = open.empty() ? cents(500 + random.below(5000)) : 0;
            int hh = 0;
            for (int n = 1 + random.below(4); n > 0 && !open.empty(); --n) {
                OpenDocument &o = open.front();
                // One settlement in five pays only half. The document then stays at the front, so
                // the next line of the same payment, or a later payment, goes on with it: 250.50
                // leaves 125.25.
                const double part = random.below(5) == 0 ? cents(o.open / 2) : o.open;
                db.run(lineRows[d.kind], id, ++hh, rq, o.id, part, djbh);
                settled[o.id] += part;
                left += part;
                o.open = cents(o.open - part);
                // Removal comes last, as o refers to the front element and is gone after it.
                if (o.open <= 0)
                    open.pop_front();
            }
            const double je = cents(left);
            db.run(headers[d.kind], id, djbh, rq, partner, accountId, accountId, je, uFlag);
            (k.customer ? customerOwed : supplierOwed)[partner] -= je;
            account[accountId] += k.customer ? je : -je;
            ++made.documents;
            continue;
        }

        const int warehouse = random.skewed(size.warehouses);
        const bool returns = d.kind == PurchaseReturn || d.kind == SalesReturn;
        const int cashCode = random.below(10) < (returns ? 4 : 3) ? 1 : 2; // cash, else on account
        const double tax = random.below(5) == 0 ? 0 : 13;
        double total = 0;
        for (int hh = 1; hh <= d.lines; ++hh) {
            const int item = random.skewed(size.items);
            // Receipts bring 10 to 60 pieces a line and sales take 1 to 20. Per 1,000 documents
            // that is about 250 * 35 = 8,750 against 450 * 10.5 = 4,725 for each line, so stock
            // grows although sales are more frequent.
            const double sl = d.kind == Receipt ? 10 + random.below(51)
                : returns                       ? 1 + random.below(5)
                                                : 1 + random.below(20);
            const double base = price[item];
            // Sales are priced 20 to 50 percent above the base price, purchases within 5 percent
            // of it.
            const double dj = k.customer ? cents(base * (1.2 + random.below(31) / 100.0))
                                         : cents(base * (0.95 + random.below(11) / 100.0));
            // The header total includes the tax while the journal amount below does not: 10 pieces
            // at 100 with 13 percent add 1,130 here and 1,000 there.
            total += sl * dj * (1 + tax / 100);
            if (k.customer)
                db.run(lineRows[d.kind], id, hh, rq, warehouse, item, sl, dj, tax, djbh, base);
            else
                db.run(lineRows[d.kind], id, hh, rq, warehouse, item, sl, dj, tax, djbh);
            // Stock moves for unaudited lines too, so the stored stock differs from the journal's
            // sum by those lines.
            stock[qint64(item) * 100 + warehouse] += k.stock * sl;
            if (d.audited) {
                db.run(journalRow, rq, k.prefix, k.stock, djbh, item, hh, sl, dj, sl * dj, partner, staff,
                       warehouse, double(cashCode));
                ++made.journalRows;
            }
            ++made.lines;
        }
        const double je = cents(total);
        // On account, both account columns get 0; the drawn account is used only for cash.
        db.run(headers[d.kind], id, djbh, rq, partner, warehouse, cashCode, cashCode == 1 ? accountId : 0,
               cashCode == 1 ? accountId : 0, staff, je, uFlag);
        ++made.documents;
        // the figures of the server's postings: a cash document moves an account, one on account
        // the partner's balance, a return on account the partner's advance
        const int sign = d.kind == Receipt || d.kind == SalesReturn ? -1 : +1; // money in or out
        if (cashCode == 1)
            account[accountId] += sign * je;
        else if (d.kind == Issue) {
            customerOwed[partner] += je;
            // Only sales and purchases on account are queued, so later payments never settle a
            // cash document or a return.
            openSales[partner].push_back({id, je});
        } else if (d.kind == Receipt) {
            supplierOwed[partner] += je;
            openPurchases[partner].push_back({id, je});
        } else if (d.kind == SalesReturn)
            customerAdvance[partner] += je;
        else
            supplierAdvance[partner] += je;
    }

    // The indexes come back after the bulk inserts, from their saved SQL. A unique index would
    // find duplicate rows here and end the run with an error.
    for (const auto &index : indexes)
        db.exec(index.second.constData());

    // Each item gets a row in each warehouse, 1,600 by default; a pair that never moved is stored
    // as 0.
    st = db.prepare("insert into HPKC(HPID, CKID, QCS, JCS) values (?, ?, 0, ?)");
    for (int item = 1; item <= size.items; ++item)
        for (int w = 1; w <= size.warehouses; ++w)
            db.run(st, item, w, stock.value(qint64(item) * 100 + w));
    st = db.prepare("update KH set QMJE = ?, YXJE = ? where ID = ?");
    for (int i = 1; i <= size.customers; ++i)
        db.run(st, cents(customerOwed[i]), cents(customerAdvance[i]), i);
    st = db.prepare("update GYS set QMJE = ?, YXJE = ? where ID = ?");
    for (int i = 1; i <= size.suppliers; ++i)
        db.run(st, cents(supplierOwed[i]), cents(supplierAdvance[i]), i);
    st = db.prepare("update ZH set QMJE = ? where ID = ?");
    for (int i = 1; i <= kAccounts; ++i)
        db.run(st, cents(account[i]), i);
    // Only documents with at least one settlement are updated; the others keep the value they were
    // inserted with.
    st = db.prepare("update XSKDZB set YSJE = ? where ID = ?");
    for (auto it = settledSales.cbegin(); it != settledSales.cend(); ++it)
        db.run(st, cents(it.value()), it.key());
    st = db.prepare("update CGSHZB set YFJE = ? where ID = ?");
    for (auto it = settledPurchases.cbegin(); it != settledPurchases.cend(); ++it)
        db.run(st, cents(it.value()), it.key());
    // new documents are numbered on from the generated ones
    st = db.prepare("insert into MaxBillNo(TableName, MaxNo) values (?, ?)");
    // Holds the next free number, not the last one used: after 1,900 documents in a month the row
    // says 1901.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        db.run(st, utf8(it.key()), it.value() + 1);
    db.exec("COMMIT");
    // Has to follow COMMIT, as the journal mode cannot be switched to WAL inside a transaction.
    db.exec("PRAGMA journal_mode=WAL");

    // The strict comparison means that on a tie the lowest ID wins. At least one customer is
    // needed.
    made.topCustomer = 1;
    for (int i = 1; i <= size.customers; ++i)
        if (customerDocuments[i] > customerDocuments[made.topCustomer])
            made.topCustomer = i;
    return made;
}
