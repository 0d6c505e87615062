// Cost of translating client Jet SQL, against SQLite preparing and running the same statement
// written by hand for it. Prints, per statement, the times and their ratios measured in this run:
//   translate/sqlite   translation without the cache, per statement, over the hand-written run
//   cached/sqlite      a cache hit over the hand-written run
//   run/sqlite         the translated statement's own prepare and run over the hand-written one
// Then the Chinese collation (jet_zh) against SQLite's built-in collations on 50,000 rows.

#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"
#include "server/store/accountstore.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

// Later inserts read earlier ones: stock is every item in every warehouse (200 × 3 = 600 rows),
// and document lines copy RQ and CKID from their headers, so the headers must go in first. A
// purchase header owns five lines: line rows 746 to 750 get ZBID 1 + 745 / 5 = 150 and HH 1 to 5.
// Days step with i % 365, so March 2008 (offsets 60 to 90) holds 124 of the 1,200 purchase
// headers. SFKFSID 0 has no row in SFKFS, which gives the left join unmatched headers.
const char *const kData = R"(
insert into CK(ID, XH, MC) values (1, 1, '一号仓'), (2, 2, '二号仓'), (3, 3, '三号仓');
insert into ZH(ID, MC, QCJE, QMJE) values (1, '现金', 1000, 1000), (2, '工行', 5000, 5000);
insert into SFKFS(ID, MC, ZHID) values (1, '现金', 1), (2, '转帐', 2);
insert into Pub_ItemType(ItemType, TypeName, ParentCode) values (1, '原料', 0), (2, '成品', 0);
with recursive n(i) as (select 1 union all select i + 1 from n where i < 60)
  insert into GYS(ID, BH, MC) select i, printf('G%03d', i), '供应商' || i from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)
  insert into HP(ID, BH, PM, DW, HPLBID, JJ, JQJ)
  select i, printf('H%04d', i), '货品' || i, '个', 1 + i % 2, 1 + i % 17, 1 + i % 13 from n;
insert into HPKC(HPID, CKID, QCS, JCS) select H.ID, C.ID, 0, 100 from HP H, CK C;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200)
  insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, FPLX, SFKFSID, ZHID, JE, YFJE, uFlag)
  select i, printf('CS%06d', i), date('2008-01-01', '+' || (i % 365) || ' days'), 1 + i % 60, 1 + i % 3,
         1 + i % 2, 1 + i % 3, i % 3, 1 + i % 2, 100 + i % 50, i % 40, 1 from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000)
  insert into CGSH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL)
  select 1 + (i - 1) / 5, 1 + (i - 1) % 5, Z.RQ, Z.CKID, 1 + (i * 7) % 200, 1 + i % 9, 2.5 + i % 11, 17
  from n join CGSHZB Z on Z.ID = 1 + (i - 1) / 5;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)
  insert into CGTHZB(ID, DJBH, RQ, GYSID, CKID, THLX, JE, uFlag)
  select i, printf('CT%06d', i), date('2008-01-01', '+' || (i % 365) || ' days'), 1 + i % 60, 1 + i % 3,
         1, 10, 1 from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 600)
  insert into CGTH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL)
  select 1 + (i - 1) / 2, 1 + (i - 1) % 2, Z.RQ, Z.CKID, 1 + (i * 11) % 200, 1, 3, 17
  from n join CGTHZB Z on Z.ID = 1 + (i - 1) / 2;
)";

// One comparison. Both texts have to ask for the same work, or the run/sqlite ratio compares
// different statements. The name is printed through QLatin1String, so it has to stay plain ASCII.
// Set writes for any statement that changes rows, so that main wraps its runs in a transaction.
struct Case {
    const char *name;
    QString jet;
    QString handWritten;
    bool writes;
};

// One arm of the report's union, in Jet form. The four texts are filled in by a single arg call,
// by number and not by place: lx lands in %3, ahead of the tables. The sign goes directly before
// M.SL, so "-" turns a return of 1 into SL1 = -1 and an empty string leaves a purchase positive.
// Both arms come from this one template because union all matches columns by position.
QString purchaseLines(const QString &table, const QString &lines, const QString &lx, const QString &sign)
{
    return QStringLiteral(
               " select * from ( select %3 as LX,  M.ZBID, Z.DJBH, Z.RQ, Z.GYSID, L.TypeName as HPLBMC, "
               "Z.YWY, "
               "M.HPID, %4M.SL as SL1, M.DJ, M.NSL  from %1 Z, %2 M, GYS K, HP H, Pub_ItemType L  where "
               "Z.ID = M.ZBID and K.ID = Z.GYSID and H.ID = M.HPID and L.ItemType = H.HPLBID and  uFlag=1 "
               "and M.RQ between  #2008-03-01# and #2008-03-31#  ) m ")
        .arg(table, lines, lx, sign);
}

std::vector<Case> cases()
{
    // JEC adds JEA and JEB by their aliases, which Jet allows within the same select list. The
    // translation therefore has to resolve aliases as well as nested selects, Jet functions and #
    // dates.
    const QString report =
        QStringLiteral(
            " select M.LX, M.ZBID, M.RQ, M.DJBH, K.BH AS ABH, K.MC,H.BH,H.PM,M.SL1 as SL, M.DJ, M.NSL,  "
            "val(format(M.SL1 * M.DJ, '0.00')) as JEA,  val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00')) as "
            "JEB,  JEA + JEB as JEC  from (")
        + purchaseLines(QStringLiteral("CGSHZB"), QStringLiteral("CGSH"),
                        QStringLiteral("iif(Z.CGLX=1, '现金采购', '挂帐采购')"), QString())
        + QStringLiteral(" union all ")
        + purchaseLines(QStringLiteral("CGTHZB"), QStringLiteral("CGTH"), QStringLiteral("'采购退货'"),
                        QStringLiteral("-"))
        + QStringLiteral(") M, GYS K ,HP H where K.ID = M.GYSID and H.ID = M.HPID order by M.RQ, M.DJBH ");
    // SQLite can't refer to a select alias in the same list, so both rounded amounts are written
    // out again for JEC. Dividing by 100.0 keeps the division in floating point even if the stored
    // values are integers. A change to the columns, dates or filters of the Jet text has to be
    // repeated here.
    const QString reportByHand = QStringLiteral(
        "SELECT M.LX, M.ZBID, M.RQ, M.DJBH, K.BH AS ABH, K.MC, H.BH, H.PM, M.SL1 AS SL, M.DJ, M.NSL, "
        "round(M.SL1 * M.DJ, 2) AS JEA, round(M.SL1 * M.DJ * M.NSL / 100.0, 2) AS JEB, "
        "round(M.SL1 * M.DJ, 2) + round(M.SL1 * M.DJ * M.NSL / 100.0, 2) AS JEC FROM ("
        "SELECT CASE WHEN Z.CGLX = 1 THEN '现金采购' ELSE '挂帐采购' END AS LX, M.ZBID, Z.DJBH, Z.RQ, "
        "Z.GYSID, "
        "L.TypeName AS HPLBMC, Z.YWY, M.HPID, M.SL AS SL1, M.DJ, M.NSL FROM CGSHZB Z JOIN CGSH M ON Z.ID = "
        "M.ZBID "
        "JOIN GYS K ON K.ID = Z.GYSID JOIN HP H ON H.ID = M.HPID JOIN Pub_ItemType L ON L.ItemType = "
        "H.HPLBID "
        "WHERE Z.uFlag = 1 AND M.RQ BETWEEN '2008-03-01' AND '2008-03-31' "
        "UNION ALL SELECT '采购退货', M.ZBID, Z.DJBH, Z.RQ, Z.GYSID, L.TypeName, Z.YWY, M.HPID, -M.SL, M.DJ, "
        "M.NSL "
        "FROM CGTHZB Z JOIN CGTH M ON Z.ID = M.ZBID JOIN GYS K ON K.ID = Z.GYSID JOIN HP H ON H.ID = M.HPID "
        "JOIN Pub_ItemType L ON L.ItemType = H.HPLBID WHERE Z.uFlag = 1 AND M.RQ BETWEEN '2008-03-01' AND "
        "'2008-03-31'"
        ") M JOIN GYS K ON K.ID = M.GYSID JOIN HP H ON H.ID = M.HPID ORDER BY M.RQ, M.DJBH");
    // The register read lists its tables with commas and then joins their aliases again; by hand
    // that becomes one chain of joins, with CASE lacking an ELSE where switch yields null. The
    // stock update touches five rows: header 150 has items 23, 30, 37, 44 and 51, each once, so
    // the hand-written sum equals the single joined quantity. Neither form filters on JCS, so
    // repeated runs keep finding those rows while their stock falls.
    return {
        {"register read, join idiom",
         QStringLiteral(
             "select Z.*, iif(CGLX=1, JE, YFJE) as YFJE1, JE - YFJE1 as MFJE, switch(CGLX=1,'现款', "
             "CGLX=2,'挂帐') as "
             "aCGLX, switch(FPLX=1,'收据', FPLX=2,'普通发票', FPLX=3,'增值税发票') as aFPLX, K.BH as aGYSBH, "
             "K.MC as "
             "aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGSHZB Z,GYS K,CK C, SFKFS S, ZH "
             "H, Z inner "
             "join K on Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, "
             "Z left "
             "join H on Z.ZHID = H.ID where Z.RQ between #2008-03-01# and #2008-03-31#  order by Z.DJBH"),
         QStringLiteral("SELECT Z.*, CASE WHEN Z.CGLX = 1 THEN Z.JE ELSE Z.YFJE END AS YFJE1, Z.JE - CASE "
                        "WHEN Z.CGLX = 1 THEN "
                        "Z.JE ELSE Z.YFJE END AS MFJE, CASE Z.CGLX WHEN 1 THEN '现款' WHEN 2 THEN '挂帐' END "
                        "AS aCGLX, CASE "
                        "Z.FPLX WHEN 1 THEN '收据' WHEN 2 THEN '普通发票' WHEN 3 THEN '增值税发票' END AS "
                        "aFPLX, K.BH AS aGYSBH, "
                        "K.MC AS aGYSMC, C.MC AS aCKMC, S.MC AS aSFKFSMC, H.MC AS aZHMC FROM CGSHZB Z JOIN "
                        "GYS K ON Z.GYSID = "
                        "K.ID JOIN CK C ON Z.CKID = C.ID LEFT JOIN SFKFS S ON Z.SFKFSID = S.ID LEFT JOIN ZH "
                        "H ON Z.ZHID = H.ID "
                        "WHERE Z.RQ BETWEEN '2008-03-01' AND '2008-03-31' ORDER BY Z.DJBH"),
         false},
        {"report over a union", report, reportByHand, false},
        {"joined stock update",
         QStringLiteral(
             "update CGSH J, HPKC K set K.JCS = K.JCS - J.SL where J.ZBID = 150 and J.HPID = K.HPID and "
             "K.CKID = 1"),
         QStringLiteral(
             "UPDATE HPKC SET JCS = JCS - (SELECT sum(J.SL) FROM CGSH J WHERE J.ZBID = 150 AND J.HPID = "
             "HPKC.HPID) WHERE CKID = 1 AND HPID IN (SELECT HPID FROM CGSH WHERE ZBID = 150)"),
         true},
    };
}

// Prepares, runs to the end and finalizes one statement.
void runOnce(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    // Preparing is part of each timed run, so the cost of planning counts on both sides. A
    // statement that SQLite can't compile ends the program, since a ratio without it would mean
    // nothing.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(db), sql.constData());
        std::exit(1);
    }
    // Rows are stepped over without reading a column, which leaves the cost of fetching values out
    // of the times. An update returns no rows and does all its work in the first step.
    while (sqlite3_step(st) == SQLITE_ROW) { }
    sqlite3_finalize(st);
}

// Median time of one call, in microseconds.
double timeOf(int rounds, int perRound, const std::function<void()> &f)
{
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < perRound; ++i)
            f();
        // The clock is read once for the whole batch, so that its own cost is spread over perRound
        // calls. A batch of 2,000 calls taking 1,000,000 ns gives 1,000 us / 2,000 = 0.5 us for
        // each.
        samples.push_back(double(t.nsecsElapsed()) / 1000.0 / perRound);
    }
    std::sort(samples.begin(), samples.end());
    // With 9 rounds this is index 4, the true middle; an even count would give the upper of the
    // two middle samples. At least one round is required.
    return samples[samples.size() / 2];
}

} // namespace

// The data is built and closed first, then the statements and finally the collation are timed on a
// second connection. Every timing runs on this one thread, one after another.
int main()
{
    jetsql::registerSqliteSupport();
    QTemporaryDir dir;
    // The directory is declared before the connection that uses it, so at exit the connection is
    // destroyed first and the files are removed after it.
    const QString path = dir.filePath(QStringLiteral("QxData.db"));
    {
        engine::SqliteConnection maker(path, engine::SqliteConnection::Open::CreateIfMissing);
        // The script below creates no tables, so the account set has to be built before it runs.
        store::buildAccountSet(maker, QStringLiteral("测试公司"), false);
        maker.executeScript(QString::fromUtf8(kData));
        // Run after the rows are in, so that the stored statistics describe them. The planner of
        // the second connection reads them for translated and hand-written statements alike.
        maker.execute(QStringLiteral("ANALYZE"));
    }
    // Measured on a connection of its own, as the server opens an existing account set: the
    // connection that built the file runs UPDATE ... FROM several times slower.
    engine::SqliteConnection conn(path, engine::SqliteConnection::Open::ExistingOnly);
    // Borrowed from conn, which goes on owning it: it isn't closed here and is valid only while
    // conn lives.
    sqlite3 *db = conn.handle();

    QTextStream out(stdout);
    // The 9 in this heading repeats the round count passed to each timeOf call below; change them
    // together.
    out << "Jet SQL translation against SQLite (median of 9 rounds; times per statement)\n\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 | %6 %7 %8\n")
               .arg(QStringLiteral("statement"), -27)
               .arg(QStringLiteral("translate"), 11)
               .arg(QStringLiteral("cached"), 9)
               .arg(QStringLiteral("sqlite"), 11)
               .arg(QStringLiteral("run"), 11)
               .arg(QStringLiteral("translate/sqlite"), 17)
               .arg(QStringLiteral("cached/sqlite"), 14)
               .arg(QStringLiteral("run/sqlite"), 11);
    const jetsql::Translator cachedTranslator;
    for (const Case &c : cases()) {
        // This first translation also fills the cache, so all the calls timed as cached below are
        // hits. The conversion to UTF-8 is done here too, outside the timed runs.
        const QByteArray translated = cachedTranslator.translate(c.jet).sql.toUtf8();
        const QByteArray byHand = c.handWritten.toUtf8();
        if (c.writes)
            conn.begin(); // the updates are rolled back at the end: every run sees the same rows
        // A new Translator for each call starts without the entries of the shared one; its
        // construction is part of the time.
        const double translate = timeOf(9, 40, [&] { jetsql::Translator().translate(c.jet); });
        // A hit is far shorter than a translation, hence 2,000 calls a round against 40.
        const double cached = timeOf(9, 2000, [&] { cachedTranslator.translate(c.jet); });
        // For the update, these runs and the translated ones share one open transaction, so
        // neither time includes a commit.
        const double sqlite = timeOf(9, 20, [&] { runOnce(db, byHand); });
        const double run = timeOf(9, 20, [&] { runOnce(db, translated); });
        if (c.writes)
            conn.rollback();
        // Each value gets its unit before it is padded, so the columns line up with the heading.
        // The ratios divide microseconds by microseconds: 50 us of translation over a 500 us run
        // prints 0.100.
        out << QStringLiteral("%1 %2 %3 %4 %5 | %6 %7 %8\n")
                   .arg(QLatin1String(c.name), -27)
                   .arg(QStringLiteral("%1 us").arg(translate, 0, 'f', 1), 11)
                   .arg(QStringLiteral("%1 us").arg(cached, 0, 'f', 2), 9)
                   .arg(QStringLiteral("%1 us").arg(sqlite, 0, 'f', 1), 11)
                   .arg(QStringLiteral("%1 us").arg(run, 0, 'f', 1), 11)
                   .arg(translate / sqlite, 17, 'f', 3)
                   .arg(cached / sqlite, 14, 'f', 4)
                   .arg(run / sqlite, 11, 'f', 2);
        out.flush();
    }

    // The Chinese collation's own cost: 50,000 names and codes ordered with it against SQLite's
    // built-in collations, and the single-character ranges that find names by pinyin initials.
    conn.executeScript(QStringLiteral(
        "create temp table NAMES(MC text, BH text);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
        "insert into NAMES select substr(c, 1 + i % 100, 1) || substr(c, 1 + (i * 7) % 100, 1) || "
        "substr(c, 1 + (i * 13) % 97, 1), printf('C%06d', (i * 7919) % 50000) from n, (select "
        "'张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董潘袁蔡蒋余于杜叶程魏苏吕丁任"
        "沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔'"
        " as c);"));
    // The same query twice, differing only in the collation it compares with.
    struct Order {
        const char *name;
        const char *withCollation, *without;
    };
    // NAMES has no index, so each ordering is a full sort and the count visits every row. The
    // codes are all different and scattered, since 7919 shares no factor with 50,000; the names
    // repeat, which makes the sort compare equal texts too.
    const Order orders[] = {
        {"order 50,000 Chinese names", "SELECT MC FROM NAMES ORDER BY MC COLLATE jet_zh",
         "SELECT MC FROM NAMES ORDER BY MC"},
        {"order 50,000 codes", "SELECT BH FROM NAMES ORDER BY BH COLLATE jet_zh",
         "SELECT BH FROM NAMES ORDER BY BH COLLATE NOCASE"},
        {"first character in a group",
         "SELECT count(*) FROM NAMES WHERE substr(MC, 1, 1) BETWEEN '八' AND '簿' COLLATE jet_zh",
         "SELECT count(*) FROM NAMES WHERE substr(MC, 1, 1) BETWEEN '八' AND '簿'"},
    };
    out << QStringLiteral("\n%1 %2 %3 | %4\n")
               .arg(QStringLiteral("Chinese collation"), -27)
               .arg(QStringLiteral("jet_zh"), 11)
               .arg(QStringLiteral("built-in"), 11)
               .arg(QStringLiteral("jet_zh/built-in"), 16);
    for (const Order &o : orders) {
        // Two runs a round are enough for queries over 50,000 rows. The temp table exists only on
        // this connection, so both sides have to use the same handle.
        const double with = timeOf(9, 2, [&] { runOnce(db, o.withCollation); });
        const double without = timeOf(9, 2, [&] { runOnce(db, o.without); });
        // timeOf returns microseconds; dividing by 1,000 prints 25,000 us as 25.0 ms. The ratio
        // needs no conversion.
        out << QStringLiteral("%1 %2 %3 | %4\n")
                   .arg(QLatin1String(o.name), -27)
                   .arg(QStringLiteral("%1 ms").arg(with / 1000, 0, 'f', 1), 11)
                   .arg(QStringLiteral("%1 ms").arg(without / 1000, 0, 'f', 1), 11)
                   .arg(with / without, 16, 'f', 2);
        out.flush();
    }
    return 0;
}
