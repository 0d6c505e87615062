// The check of every server-kept figure against the documents (the VerifyAccountSet operation):
// documents of every kind saved and audited leave nothing to report; a figure changed behind the
// server's back is reported with its stored and recomputed value and mended by a repair, which
// backs the account set up first.
#include "server/engine/sqliteconnection.h"
#include "server/posting/postings.h"
#include "tests/server/posting/postingclient.h"
#include "tests/support/serverfixture.h"

#include <QCborArray>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using Values = std::initializer_list<std::pair<QString, QCborValue>>;

const QString ID = QStringLiteral("ID");

// A null lines name is for a kind without a line table, as pYhckqk below. Rows are numbered from 1
// in the order given, which goes into HH.
Doc doc(const char *header, const char *lines, Values head, std::initializer_list<Values> rows = {})
{
    Doc d{QLatin1String(header), lines ? QLatin1String(lines) : QString(), map(head), {}};
    int hh = 0;
    for (const Values &r : rows)
        d.lines << merged(map(r), map({{QStringLiteral("HH"), ++hh}}));
    return d;
}

// A reported difference as the operation lists it.
struct Difference {
    QString figure, row;
    double stored, recomputed;
    bool repairable;
};

// googletest picks this up when a comparison fails; "(kept)" marks a difference that a repair
// leaves alone.
void PrintTo(const Difference &d, std::ostream *os)
{
    *os << qPrintable(d.figure) << " [" << qPrintable(d.row) << "] " << d.stored << " -> " << d.recomputed
        << (d.repairable ? "" : " (kept)");
}

// Figures are sums and quotients of doubles, so the amounts may differ by less than 1e-9; names,
// rows and the repairable flag must match exactly. Vectors are compared element by element with
// this, so the order of the reported differences is checked too.
bool operator==(const Difference &a, const Difference &b)
{
    return a.figure == b.figure && a.row == b.row && qAbs(a.stored - b.stored) < 1e-9
        && qAbs(a.recomputed - b.recomputed) < 1e-9 && a.repairable == b.repairable;
}

// Reaches one account set from two sides: through the client, as a user would, and through the
// server's own connection to the database, which skips posting.
class FigureCheck : public ::testing::Test
{
protected:
    // The members are already built when this body runs; the postings have to be registered before
    // a test sends its first document.
    FigureCheck() { posting::registerAll(server.postings()); }

    // Since the method returns a value it cannot use ASSERT; a refused call is recorded as a
    // failure and the test goes on with whatever map came back.
    QCborMap call(bool repair)
    {
        const wire::Reply r =
            client.ws().call(QStringLiteral("VerifyAccountSet"), map({{QStringLiteral("repair"), repair}}));
        EXPECT_TRUE(r.ok) << qPrintable(r.errorMessage);
        return r.result.toMap();
    }
    // Keeps the order of the reply and also checks that the announced count equals the length of
    // the list.
    std::vector<Difference> differences(const QCborMap &result)
    {
        std::vector<Difference> out;
        for (const QCborValue &v : result.value(QStringLiteral("differences")).toArray()) {
            const QCborMap m = v.toMap();
            out.push_back({m.value(QStringLiteral("figure")).toString(),
                           m.value(QStringLiteral("row")).toString(),
                           m.value(QStringLiteral("stored")).toDouble(),
                           m.value(QStringLiteral("recomputed")).toDouble(),
                           m.value(QStringLiteral("repairable")).toBool()});
        }
        EXPECT_EQ(result.value(QStringLiteral("count")).toInteger(), qint64(out.size()));
        return out;
    }
    std::vector<Difference> verify() { return differences(call(false)); }

    // A statement run on the account set's file, past the server, as a bug or a hand would.
    void behindTheServer(const QString &sql)
    {
        server.accounts().openAccountSet(QStringLiteral("demo"))->execute(sql);
    }
    double stored(const QString &sql)
    {
        return server.accounts().openAccountSet(QStringLiteral("demo"))->scalar(sql).toDouble();
    }

    // Call it after the document was inserted. The uFlag from the reply is copied into the local
    // header, so the Doc keeps the state the server gave it. A failed ASSERT leaves only this
    // method, not the calling test.
    void audit(Doc &d)
    {
        QCborArray lines;
        for (const QCborMap &l : d.lines)
            lines.append(l);
        const wire::Reply r = client.ws().call(QStringLiteral("AuditDocument"),
                                               map({{QStringLiteral("provider"), d.headerProvider},
                                                    {QStringLiteral("row"), d.header},
                                                    {QStringLiteral("lines"), lines}}));
        ASSERT_TRUE(r.ok) << qPrintable(r.errorMessage);
        d.header.insert(QStringLiteral("uFlag"), r.result.toMap().value(QStringLiteral("uFlag")));
    }

    // Documents of every kind that keeps a figure, each on a day of its own after the demo's, so
    // that the order of their dates is the order they were posted in; some audited.
    void saveDocuments()
    {
        // The order matters where one document names another: CF0211 pays 20 on receipt 201, which
        // must exist by then. XK0203 pays 40 on sale -3, which is not among these documents and so
        // has to be in the demo data.
        QList<Doc> docs{
            doc("pCgshzb", "pCgsh",
                {{ID, 201}, {"DJBH", "CS0201"}, {"GYSID", 2}, {"CKID", 1}, {"CGLX", 2}, {"JE", 0}},
                {{{"HPID", 1}, {"SL", 10}, {"DJ", 4}}, {{"HPID", 2}, {"SL", 5}, {"DJ", 10}}}),
            doc("pXskdzb", "pXskd",
                {{ID, 202}, {"DJBH", "XS0202"}, {"KHID", 3}, {"CKID", 1}, {"XSLX", 1}, {"ZHID", 1}},
                {{{"HPID", 1}, {"SL", 3}, {"DJ", 20}}}),
            doc("pXsskzb", "pXssk",
                {{ID, 203},
                 {"DJBH", "XK0203"},
                 {"KHID", 3},
                 {"FKLX", 1},
                 {"ZHID", 2},
                 {"JE", 50},
                 {"JEB", 10}},
                {{{"DDID", -3}, {"JE", 40}}}),
            doc("pCkdbzb", "pCkdb", {{ID, 204}, {"DJBH", "DB0204"}, {"DCCID", 1}, {"DRCID", 2}},
                {{{"HPID", 2}, {"SL", 2}, {"DJ", 10}}}),
            doc("pKcpdzb", "pKcpd", {{ID, 205}, {"DJBH", "PD0205"}, {"CKID", 3}, {"CZY", "KCPD"}},
                {{{"HPID", 3}, {"SL", 7}, {"F1", 2}, {"DJ", 1}}}),
            doc("pCpjczb", "pCpjc", {{ID, 206}, {"DJBH", "CP0206"}, {"CKID", 2}},
                {{{"HPID", 2}, {"SL", 4}, {"DJ", 12}}}),
            doc("pChtjzb", "pChtj", {{ID, 207}, {"DJBH", "TJ0207"}},
                {{{"HPID", 1}, {"SL", 7}, {"JDJ", 4}, {"DJ", 4.5}}}),
            doc("pLlzb", "pLl", {{ID, 208}, {"DJBH", "LL0208"}, {"CKID", 1}, {"JSR", "王强"}},
                {{{"HPID", 1}, {"SL", 2}, {"DJ", 4.5}}}),
            doc("pQtkcbdzb", "pQtkcbd",
                {{ID, 209}, {"DJBH", "QT0209"}, {"CKID", 2}, {"CRLX", 1}, {"QTKCBDLXID", 2}},
                {{{"HPID", 2}, {"SL", 3}, {"THSL", 1}}}),
            doc("pYhckqk", nullptr,
                {{ID, 210}, {"DJBH", "YH0210"}, {"ZCZHID", 1}, {"ZRZHID", 2}, {"JE", 30}}),
            doc("pCgfkzb", "pCgfk",
                {{ID, 211},
                 {"DJBH", "CF0211"},
                 {"GYSID", 2},
                 {"FKLX", 1},
                 {"ZHID", 3},
                 {"JE", 20},
                 {"JEB", 0}},
                {{{"DDID", 201}, {"JE", 20}}}),
        };
        int day = 0;
        for (Doc &d : docs) {
            // Padding to two digits gives 2090-01-01 up to 2090-01-11, so the dates sort correctly
            // as text as well. RQ has to be set before the insert, which sends the header.
            d.header.insert(QStringLiteral("RQ"),
                            QStringLiteral("2090-01-%1").arg(++day, 2, 10, QLatin1Char('0')));
            client.insert(d);
            // XS0202 has to stay among the audited ones: the stock journal test below deletes its
            // journal row and expects that loss to be reported.
            if (d.headerProvider == u"pCgshzb" || d.headerProvider == u"pXskdzb"
                || d.headerProvider == u"pCkdbzb" || d.headerProvider == u"pKcpdzb"
                || d.headerProvider == u"pLlzb")
                audit(d);
        }
    }

    // Must be declared before the client, which takes its address while being built; in the
    // reverse order of destruction the client also goes first.
    ServerFixture server;
    PostingClient client{server.url()};
};

TEST_F(FigureCheck, DocumentsOfEveryKindLeaveNothingToReport)
{
    // Checked before anything is saved, so that a difference already in the demo data is not
    // blamed on the documents.
    EXPECT_EQ(verify(), std::vector<Difference>{}) << "the demo account set";
    saveDocuments();
    // An ASSERT that failed inside saveDocuments or audit has only returned from there; without
    // this the test would go on with half the documents.
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(verify(), std::vector<Difference>{});
}

TEST_F(FigureCheck, AFigureChangedBehindTheServersBackIsReportedAndRepaired)
{
    saveDocuments();
    ASSERT_FALSE(HasFailure());
    struct Corruption {
        // The first two are what the report should say, the rest builds the SQL. The value is an
        // SQL expression and may use the old figure, as "JCS + 1" does.
        QString figure, row, table, column, where, value;
    };
    // Each of these rows is touched by the documents saved above, for example ZH 2 by XK0203 and
    // YH0210, so the recomputed value depends on them and not on the demo data alone.
    const QList<Corruption> corruptions{
        {"HPKC.JCS", "HPID=2, CKID=2", "HPKC", "JCS", "HPID = 2 and CKID = 2", "JCS + 1"},
        {"HP.JQJ", "ID=2", "HP", "JQJ", "ID = 2", "99"},
        {"HP.JJ", "ID=1", "HP", "JJ", "ID = 1", "98"},
        {"GYS.QMJE", "ID=2", "GYS", "QMJE", "ID = 2", "QMJE - 5"},
        {"KH.QMJE", "ID=3", "KH", "QMJE", "ID = 3", "0"},
        {"KH.YXJE", "ID=3", "KH", "YXJE", "ID = 3", "YXJE + 7"},
        {"ZH.QMJE", "ID=2", "ZH", "QMJE", "ID = 2", "QMJE * 2 + 1"},
        {"CGSHZB.YFJE", "ID=201", "CGSHZB", "YFJE", "ID = 201", "1"},
        {"XSKDZB.YSJE", "ID=-3", "XSKDZB", "YSJE", "ID = -3", "0"},
    };
    // Each round has to end with the figure mended, because the next one expects its own
    // difference to be the only one.
    for (const Corruption &c : corruptions) {
        SCOPED_TRACE(c.figure.toStdString());
        const QString read = QStringLiteral("select %1 from %2 where %3").arg(c.column, c.table, c.where);
        const double before = stored(read);
        behindTheServer(
            QStringLiteral("update %1 set %2 = %3 where %4").arg(c.table, c.column, c.value, c.where));
        const double after = stored(read);
        // A fixed value such as 99 could happen to equal the figure; then nothing would be
        // corrupted and the next expectation would fail for a misleading reason.
        ASSERT_NE(before, after);
        // The recomputed value must be the one posting had stored before the change, and no second
        // figure may be reported as a consequence.
        EXPECT_EQ(verify(), (std::vector<Difference>{{c.figure, c.row, after, before, true}}));
        const QCborMap repaired = call(true);
        EXPECT_EQ(repaired.value(QStringLiteral("count")).toInteger(), 1);
        EXPECT_EQ(repaired.value(QStringLiteral("left")).toInteger(), 0);
        // the backup holds the account set as it was before the repair
        const QString backup = server.dataPath() + QStringLiteral("/demo/backup/")
            + repaired.value(QStringLiteral("backup")).toString();
        ASSERT_TRUE(QFileInfo::exists(backup)) << backup.toStdString();
        EXPECT_EQ(engine::SqliteConnection(backup, engine::SqliteConnection::Open::ExistingOnly)
                      .scalar(read)
                      .toDouble(),
                  after);
        EXPECT_EQ(stored(read), before);
    }
    // One file per corruption, nine here. Two repairs sharing a name would leave fewer, so names
    // must differ even for repairs in quick succession. The count is taken before the further
    // repairs below.
    EXPECT_EQ(QDir(server.dataPath() + QStringLiteral("/demo/backup")).entryList(QDir::Files).size(),
              corruptions.size())
        << "each repair has a backup of its own";

    // The stock journal: a row of an audited document lost, a row of no audited document added.
    behindTheServer(QStringLiteral("delete from Inv_Itemlist where DJBH = 'XS0202'"));
    // The added row has SL 5 but is reported as 1 against 0, so the numbers stand for the row and
    // not for its quantity. The lost row is the reverse, 0 against 1.
    behindTheServer(
        QStringLiteral("insert into Inv_Itemlist(DJBH, HPID, SL, Flag) values ('CS0999', 1, 5, 1)"));
    EXPECT_EQ(verify(),
              (std::vector<Difference>{{"Inv_Itemlist", "DJBH=CS0999", 1, 0, true},
                                       {"Inv_Itemlist", "DJBH=XS0202", 0, 1, true}}));
    call(true);
    EXPECT_EQ(verify(), std::vector<Difference>{});
    // An empty report alone would not show what the restored row holds: the sale of 3 must come
    // back as an outgoing movement, -3.
    EXPECT_EQ(stored(QStringLiteral("select SL * Flag from Inv_Itemlist where DJBH = 'XS0202'")), -3);

    // A document's total is the user's: reported, never changed by a repair.
    behindTheServer(QStringLiteral("update KCPDZB set JE = 11 where ID = 205"));
    // The recomputed 7 is SL 7 times DJ 1 of the only line of PD0205; its F1 of 2 does not enter
    // the total.
    const std::vector<Difference> total{{"KCPDZB.JE", "ID=205, DJBH=PD0205", 11, 7, false}};
    EXPECT_EQ(verify(), total);
    const QCborMap repaired = call(true);
    EXPECT_EQ(repaired.value(QStringLiteral("left")).toInteger(), 1);
    EXPECT_EQ(verify(), total);
}

} // namespace
