// The figure check over 100,000 documents (receipts, issues, payments and receipts of money that
// settle them, warehouse transfers; half of them audited, so the stock journal holds their rows):
// every figure recomputed and compared, against SQLite reading every row of the same tables once.
// The documents are written straight into the file; a first repair writes their figures and the
// journal, after which the check must find nothing. Prints the times and the ratio of this run.
#include "bench/benchsqlite.h"
#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"
#include "server/module/accountdb.h"
#include "server/module/statementlog.h"
#include "server/posting/figurecheck.h"
#include "server/store/accountstore.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kDocuments = 100000;
const QDate kFirstDay(2021, 1, 1);
// 1825 days, leap days not counted; the documents are spread evenly over them.
constexpr int kDays = 5 * 365;

// One prepared insert, its values bound in order.
class Insert
{
public:
    // The statement is compiled once and run again for each row, which spares parsing the SQL for
    // each of the many thousands of inserts.
    Insert(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        check(sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr), db);
    }
    // Must run before the connection is closed: sqlite3_close refuses a connection that still has
    // statements.
    ~Insert() { sqlite3_finalize(m_st); }
    // Runs the statement once. The values must match the question marks in number and order;
    // columns with a literal in the SQL, such as NSL, take no value here.
    void operator()(std::initializer_list<QVariant> values)
    {
        int i = 0;
        for (const QVariant &v : values) {
            // SQLite numbers its parameters from 1, so the index moves on before the first bind.
            ++i;
            if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(m_st, i, v.toDouble());
            else if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(m_st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(m_st, i, v.toLongLong());
        }
        check(sqlite3_step(m_st), m_db);
        // Makes the statement ready for the next row. The old bindings stay, but the next call
        // overwrites each of them.
        sqlite3_reset(m_st);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// Fills the tables through a connection of its own, closed again before main opens the account
// set. All values derive from the document's number i, so each run writes the same data.
void generate(const QString &file)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    // One transaction around all the inserts; otherwise each row would be committed to disk by
    // itself and the generation would take far longer. The inner block ends before the commit so
    // that the statements are finalized by the time the connection closes.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    {
        Insert receipt(db,
                       "insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, ZHID, JE, uFlag) values "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert receiptLine(db,
                           "insert into CGSH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH) values "
                           "(?, ?, ?, ?, ?, ?, ?, 0, ?)");
        Insert issue(db,
                     "insert into XSKDZB(ID, DJBH, RQ, KHID, CKID, XSLX, ZHID, JE, uFlag) values "
                     "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert issueLine(db,
                         "insert into XSKD(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DJBH) values "
                         "(?, ?, ?, ?, ?, ?, ?, 0, ?)");
        Insert payment(db,
                       "insert into CGFKZB(ID, DJBH, RQ, GYSID, FKLX, ZHID, JE, JEB, uFlag) values "
                       "(?, ?, ?, ?, 1, ?, ?, ?, 0)");
        Insert paymentLine(db, "insert into CGFK(ZBID, HH, DDID, JE) values (?, 1, ?, ?)");
        Insert money(db,
                     "insert into XSSKZB(ID, DJBH, RQ, KHID, FKLX, ZHID, JE, JEB, uFlag) values "
                     "(?, ?, ?, ?, 1, ?, ?, ?, 0)");
        Insert moneyLine(db, "insert into XSSK(ZBID, HH, DDID, JE) values (?, 1, ?, ?)");
        Insert transfer(db,
                        "insert into CKDBZB(ID, DJBH, RQ, DCCID, DRCID, DBTYPE, JE, uFlag) values "
                        "(?, ?, ?, ?, ?, 'DB', ?, ?)");
        Insert transferLine(db,
                            "insert into CKDB(ZBID, HH, RQ, DCCID, DRCID, HPID, SL, DJ, DJBH) values "
                            "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        qint64 receipts = 0, issues = 0;
        for (int i = 1; i <= kDocuments; ++i) {
            // Integer division gives the day: documents 1 to 54 fall on the first day, and 55 (55
            // * 1825 / 100000 = 1) on the second.
            const QString rq = kFirstDay.addDays(qint64(i) * kDays / kDocuments).toString(Qt::ISODate);
            // The last digit of i picks the kind: of each ten documents four are receipts, three
            // issues, and one each a payment, money received and a transfer. Odd numbers are
            // audited, so a transfer, whose number ends in 9, always is; payments and money
            // received are written with uFlag 0.
            const int kind = i % 10, warehouse = 1 + i % 3, audited = i % 2;
            const QString no = QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0'));
            if (kind < 4) { // a purchase receipt of three lines
                double total = 0;
                for (int hh = 1; hh <= 3; ++hh) {
                    const double sl = 5 + (i + hh) % 20, dj = 10 + (i * 7 + hh) % 90;
                    total += sl * dj;
                    receiptLine({i, hh, rq, warehouse, 1 + (i + hh) % 20, sl, dj, no});
                }
                // The head comes after its lines because it carries their total.
                receipt({i, no, rq, 1 + i % 6, warehouse, 1 + i % 2, 1 + i % 3, total, audited});
                ++receipts;
            } else if (kind < 7) { // a sales issue of three lines
                double total = 0;
                for (int hh = 1; hh <= 3; ++hh) {
                    const double sl = 1 + (i + hh) % 5, dj = 50 + (i * 3 + hh) % 90;
                    total += sl * dj;
                    issueLine({i, hh, rq, warehouse, 1 + (i * 3 + hh) % 20, sl, dj, no});
                }
                issue({i, no, rq, 1 + i % 8, warehouse, 1 + i % 2, 1 + i % 3, total, audited});
                ++issues;
            } else if (kind == 7 && receipts > 0) { // a payment settling a receipt
                paymentLine({i, i - 7, 100.0});
                // The amount of 120 is the 100 of the line plus the 20 in JEB. Money received is
                // built the same way: 90 is 80 plus 10.
                payment({i, no, rq, 1 + i % 6, 1 + i % 3, 120.0, 20.0});
            } else if (kind == 8 && issues > 0) { // money received for an issue
                // Two numbers back is the last issue of the same ten: 8 settles 6, and 18 settles
                // 16.
                moneyLine({i, i - 2, 80.0});
                money({i, no, rq, 1 + i % 8, 1 + i % 3, 90.0, 10.0});
            } else { // a transfer between two warehouses
                // The next warehouse in the ring 1, 2, 3, 1, so the two are never the same.
                const int to = 1 + (warehouse % 3);
                double total = 0;
                for (int hh = 1; hh <= 2; ++hh) {
                    // The lines are 2 * 20 and 3 * 20, so each transfer totals 100.
                    const double sl = 1 + hh, dj = 20;
                    total += sl * dj;
                    transferLine({i, hh, rq, warehouse, to, 1 + (i + hh) % 20, sl, dj, no});
                }
                transfer({i, no, rq, warehouse, to, total, audited});
            }
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// SQLite reading every row and column of the tables the check reads, once.
double readAll(const QString &file, qint64 *rows)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    QElapsedTimer t;
    t.start();
    *rows = 0;
    double sum = 0;
    for (const char *table : {"CGSHZB", "CGSH", "XSKDZB", "XSKD", "CGFKZB", "CGFK", "XSSKZB", "XSSK",
                              "CKDBZB", "CKDB", "Inv_Itemlist", "HPKC", "HP", "KH", "GYS", "ZH"}) {
        sqlite3_stmt *st = nullptr;
        // A table name cannot be a bound parameter, so it is joined into the SQL; the names come
        // from the fixed list above.
        check(sqlite3_prepare_v2(db, QByteArray(QByteArray("select * from ") + table).constData(), -1, &st,
                                 nullptr),
              db);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++*rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sum += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c)
                                                                 : sqlite3_column_double(st, c);
        }
        sqlite3_finalize(st);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    // The test on sum only keeps the total in use, so that the reading cannot be dropped as work
    // without a result.
    return sum == -1 ? 0 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the store and the database, so the folder is removed only after both are
    // destroyed.
    QTemporaryDir dir;
    store::AccountStore accounts(dir.path());
    accounts.init();
    accounts.create(QStringLiteral("bench"), QStringLiteral("校验"), {}, true);
    const QString file = accounts.accountSetPath(QStringLiteral("bench"));

    QElapsedTimer t;
    t.start();
    generate(file);
    std::printf("%d documents written in %.1f s\n", kDocuments, double(t.elapsed()) / 1000);

    jetsql::registerSqliteSupport();
    const jetsql::Translator translator;
    module::StatementLog log;
    module::AccountDb db(accounts.openAccountSet(QStringLiteral("bench")), log, translator,
                         QStringLiteral("bench"));
    posting::FigureCheck checker(db);
    t.restart();
    // Comes before the timed check: the generated documents have no journal yet, and a check run
    // first would report that as differences.
    const qsizetype repaired = checker.repair().size();
    std::printf("first repair (figures and journal written): %lld differences mended in %.2f s\n",
                static_cast<long long>(repaired), double(t.elapsed()) / 1000);

    t.restart();
    const qsizetype left = checker.run().size();
    const double verifyMs = double(t.nsecsElapsed()) / 1e6;
    qint64 rows = 0;
    const double readMs = readAll(file, &rows);
    std::printf("verify: %lld differences in %.2f s (target: under 10 s)\n", static_cast<long long>(left),
                verifyMs / 1000);
    std::printf("SQLite reading the same tables once (%lld rows): %.2f s; verify / read = %.1f\n",
                static_cast<long long>(rows), readMs / 1000, verifyMs / readMs);
    // The exit code is 0 only when the check after the repair finds nothing, so a script can use
    // the bench as a test; the times do not affect it.
    return left == 0 ? 0 : 1;
}
