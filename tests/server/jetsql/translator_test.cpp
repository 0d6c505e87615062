/*
 * Tests the translation of Jet SQL, both by looking at the result and by running it. Some tests
 * use a Translator alone and check the kind, the written table or the error message; others pass
 * Jet text to an AccountSetFixture, whose rows() and exec() run it, and check the stored rows
 * through native(). Refusals are read through errorOf(), which turns a thrown common::Error into
 * its message. The later tests cover what callers share or can exhaust: one translator used by
 * several threads, the limits on nesting, and the byte budget of the cache.
 */
#include "common/error.h"
#include "schema/catalogue.h"
#include "server/jetsql/translationcache.h"
#include "tests/server/jetsql/accountsetfixture.h"

#include <gtest/gtest.h>
#include <thread>

using jetsql::StatementKind;
using jetsql::Translator;

namespace {

// Returns an empty string when the translation succeeds, so callers tell acceptance from refusal
// by isEmpty(). Exceptions of other types are not caught here and fail the test that called it.
QString errorOf(const Translator &t, const QString &jet)
{
    try {
        t.translate(jet);
    } catch (const common::Error &e) {
        return e.message();
    }
    return {};
}

} // namespace

// Takes the engine as its parameter, so a TEST_P written once runs for the entries of
// kBothEngines.
class TranslatorOn : public ::testing::TestWithParam<engine::Dialect>
{ };

// The generator's text becomes part of the test name, so engineName() has to give different names
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, TranslatorOn, ::testing::ValuesIn(kBothEngines),
                         [](const auto &info) { return std::string(engineName(info.param)); });

// Walks the catalogue itself rather than a list kept here, so a dataset added to the catalogue is
// covered without a change to this test.
TEST_P(TranslatorOn, EveryDefaultReadStatementOfTheCatalogueRuns)
{
    AccountSetFixture f(GetParam());
    for (const schema::Dataset &d : schema::Catalogue::instance().datasets()) {
        SCOPED_TRACE(d.name);
        // The try is inside the loop: a dataset that is refused is recorded under its traced name
        // and the loop goes on to the next one.
        try {
            const jetsql::Translation t = f.translator().translate(d.qreadSql());
            EXPECT_EQ(t.kind, StatementKind::Select);
            EXPECT_EQ(t.firstTable.compare(d.qtable(), Qt::CaseInsensitive), 0) << qPrintable(t.firstTable);
            // The rows are thrown away. The call is there because a statement can translate
            // without error and still be refused by the engine.
            f.rows(d.qreadSql());
        } catch (const common::Error &e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
    }
}

// The table is expected in the spelling of the statement and may come from inside a derived table:
// "select * from (select * from ck) C" gives "ck", not the alias C.
TEST(Translator, ReportsKindAndWrittenTable)
{
    const Translator t;
    const struct {
        const char *jet;
        StatementKind kind;
        const char *table;
    } cases[] = {
        {"select K.*,D.MC as aDQMC from KH K left outer join DQ D on K.DQID=D.ID order by K.BH",
         StatementKind::Select, "KH"},
        {"select * from (select * from ck) C", StatementKind::Select, "ck"},
        {"insert into Cgshzb (ID) values (1)", StatementKind::Insert, "Cgshzb"},
        // the table whose rows change, not the first one named
        {"update CGSH J, HPKC K set K.JCS = K.JCS - J.SL where J.ZBID = 5 and J.HPID = K.HPID",
         StatementKind::Update, "HPKC"},
        {"delete M.* from CGSH M, CGSHZB Z where M.ZBID = Z.ID", StatementKind::Delete, "CGSH"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jet);
        const jetsql::Translation tr = t.translate(QString::fromLatin1(c.jet));
        EXPECT_EQ(tr.kind, c.kind);
        EXPECT_EQ(tr.firstTable, QLatin1String(c.table));
        EXPECT_EQ(tr.parameters, 0);
    }
}

// Positions count from 0 in the Jet text: in "select * form HP" the word "form" starts at index 9.
// An error at the end gives the length of the text, which is 26 for "update HP set JJ = 1 where".
TEST(Translator, RefusesWhatItCannotReadAndNamesWhere)
{
    const Translator t;
    const struct {
        const char *jet;
        // Fragments that must all occur in the message; the wording around them is free to change.
        std::vector<const char *> says;
    } cases[] = {
        {"select * form HP", {"position 9", "\"form\""}},
        {"select ID from HP; delete from HP", {"one statement", "position 19", "\"delete\""}},
        {"select ID from HP where PM = 'abc", {"unterminated text literal", "position 29"}},
        {"select ID from HP where PM = \"abc", {"unterminated text literal", "position 29"}},
        // Jet has no comments: neither "--" nor "/*" hides the rest of a statement
        {"select ID from HP --where ID = 1", {"position 18", "\"-\""}},
        {"select ID from HP /* note */", {"position 18", "\"/\""}},
        {"update HP set JJ = 1 where", {"position 26", "end of statement"}},
        {"update HP where ID = 1", {"position 10", "\"where\"", "SET"}},
        {"select * from HP where RQ = #2008-13-45#", {"position 28", "valid date"}},
        {"select iif(ID > 1, 'a') from HP", {"iif()", "position 7", "3 arguments"}},
        {"select foo(ID) from HP", {"Unknown function foo()"}},
        {"select a + 1 as b, b + 1 as a from HP", {"Circular reference", "alias"}},
        {"update CGSH J, HPKC K set K.JCS = 1, J.SL = 2 where J.HPID = K.HPID", {"one table"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jet);
        const QString message = errorOf(t, QString::fromLatin1(c.jet));
        // An empty message means the statement was accepted, and the fragment checks below would
        // then say nothing useful.
        ASSERT_FALSE(message.isEmpty());
        for (const char *s : c.says)
            EXPECT_TRUE(message.contains(QLatin1String(s))) << qPrintable(message);
    }
}

// The first delete in each text would be valid alone. The row count staying at 9 shows that the
// whole text is read before a part of it runs.
TEST(Translator, RefusedStatementRunsNothing)
{
    AccountSetFixture f;
    EXPECT_THROW(f.exec(QStringLiteral("delete from HPKC where HPID = 1; delete from HPKC")), common::Error);
    EXPECT_THROW(f.exec(QStringLiteral("delete from HPKC where HPID = 1 --; delete from HPKC")),
                 common::Error);
    EXPECT_EQ(f.native(QStringLiteral("select count(*) from HPKC")), QStringLiteral("9"));
}

TEST(Translator, MinusMinusIsNeverAComment)
{
    AccountSetFixture f;
    // The condition reads ID = 1 - (-2), which is ID = 3. If "--" began a comment, the condition
    // would be ID = 1 and the result "1".
    EXPECT_EQ(f.rows(QStringLiteral("select ID from CK where ID = 1 --2 order by ID")), QStringLiteral("3"));
}

// Many server threads share one translator and its cache.
TEST(Translator, SharedByThreadsGivesEachTheSameTranslation)
{
    std::vector<QString> statements;
    for (int i = 0; i < 40; ++i)
        statements.push_back(
            QStringLiteral("select M.*, H.BH as aBH from CGSH M, HP H, M inner join H on M.HPID=H.ID "
                           "where ZBID = %1 order by M.HH")
                .arg(i));
    // The expected texts come from a new Translator for each statement, so they cannot depend on
    // what a shared cache holds.
    std::vector<QString> expected;
    for (const QString &s : statements)
        expected.push_back(Translator().translate(s).sql);

    const Translator shared;
    // Atomic because the worker threads add to it at the same time; it is judged once they have
    // been joined.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop goes on changing its own t while
        // the thread runs.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (size_t i = 0; i < statements.size(); ++i) {
                    // Since 7 and 40 have no common factor, a round visits each of the 40
                    // statements once, in an order shifted by thread and round. Thread 1 in round
                    // 0 starts with 3, 10, 17, so the threads ask for different statements at the
                    // same moment.
                    const size_t k = (i * 7 + size_t(t) * 3 + size_t(round)) % statements.size();
                    if (shared.translate(statements[k]).sql != expected[k])
                        ++mismatches;
                }
        });
    }
    // Joining comes before the count is read, and also before the vector goes: destroying a thread
    // that is still joinable ends the program.
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Deep statements are refused with a clear error before anything recurses that deep.
TEST(Translator, RefusesStatementsNestedTooDeeplyAndKeepsTheOnesThatFit)
{
    const auto repeat = [](const char *part, int n) {
        QString out;
        for (int i = 0; i < n; ++i)
            out += QLatin1String(part);
        return out;
    };
    // Builds "ID as x0, x0 + 1 as x1" and so on up to x399. The text is flat, yet resolving the
    // last alias leads back through the 399 before it.
    QString aliasChain = QStringLiteral("select ID as x0");
    for (int i = 1; i < 400; ++i)
        aliasChain += QStringLiteral(", x%1 + 1 as x%2").arg(i - 1).arg(i);
    // Here the danger is size rather than depth: with each alias written out in full, x39 would
    // hold 2 to the power 39 copies of ID from a statement of 40 columns.
    QString aliasDoubling = QStringLiteral("select ID as x0");
    for (int i = 1; i < 40; ++i)
        aliasDoubling += QStringLiteral(", x%1 + x%1 as x%2").arg(i - 1).arg(i);
    QString tables = QStringLiteral("select * from CK A0");
    for (int i = 1; i < 1000; ++i)
        tables += QStringLiteral(", CK A%1").arg(i);
    const QString tooDeep[] = {
        QStringLiteral("select ID") + repeat(" + 1", 50000) + QStringLiteral(" from CK"),
        QStringLiteral("select ") + repeat("(", 5000) + QStringLiteral("1") + repeat(")", 5000),
        QStringLiteral("select ") + repeat("iif(1 = 1, ", 3000) + QStringLiteral("1") + repeat(", 0)", 3000),
        QStringLiteral("select ") + repeat("-", 20000) + QStringLiteral("1"),
        QStringLiteral("select ") + repeat("not ", 20000) + QStringLiteral("1"),
        QStringLiteral("select * from CK where ") + repeat("ID = 1 or ", 5000) + QStringLiteral("ID = 2"),
        QStringLiteral("select ") + repeat("(select ", 2000) + QStringLiteral("1") + repeat(")", 2000),
        QStringLiteral("select * from ") + repeat("(", 3000) + QStringLiteral("CK") + repeat(")", 3000),
        QStringLiteral("select * from CK A0") + repeat(" inner join CK on 1 = 1", 2000),
        tables,
        aliasChain,
        aliasDoubling,
    };
    const Translator t;
    for (const QString &jet : tooDeep) {
        // Some of these texts are 200000 characters long, so the trace and the failure message
        // show just the beginning.
        SCOPED_TRACE(jet.left(60).toStdString());
        const QString message = errorOf(t, jet);
        EXPECT_TRUE(message.contains(QLatin1String("too deep"))
                    || message.contains(QLatin1String("too complex")))
            << qPrintable(message.left(300));
    }

    // The limits must not refuse ordinary nesting: 1 plus sixty additions of 1 gives 61, and forty
    // pairs of parentheses leave the 7 as it is.
    AccountSetFixture f;
    // what fits runs (the engine itself takes up to about a hundred levels of parentheses)
    EXPECT_EQ(f.rows(QStringLiteral("select ID") + repeat(" + 1", 60)
                     + QStringLiteral(" as X from CK where ID = 1")),
              QStringLiteral("61"));
    EXPECT_EQ(f.rows(QStringLiteral("select ") + repeat("(", 40) + QStringLiteral("7") + repeat(")", 40)
                     + QStringLiteral(" as X")),
              QStringLiteral("7"));
    // a smaller limit is a setting
    const Translator strict(engine::Dialect::Sqlite, {16, 1 << 20});
    // With 16 as the first limit, twenty additions are refused and ten still pass.
    EXPECT_FALSE(errorOf(strict, QStringLiteral("select 1") + repeat(" + 1", 20)).isEmpty());
    EXPECT_TRUE(errorOf(strict, QStringLiteral("select 1") + repeat(" + 1", 10)).isEmpty());
}

TEST(Translator, TheCacheKeepsToItsByteBudget)
{
    // The second argument is the budget in bytes, 1 MiB, which bytes() is held against below.
    jetsql::TranslationCache cache(2048, 1 << 20);
    jetsql::Translation t;
    const QString huge = QStringLiteral("select '") + QString(300000, QLatin1Char('x')) + QStringLiteral("'");
    t.sql = huge;
    cache.insert(huge, t);
    EXPECT_EQ(cache.size(), 0) << "a statement too big for the cache is not kept";
    // At two bytes a character, one statement of about 5000 letters takes some 10 KB, so 200 of
    // them come to about 2 MB even if the text is counted once. Entries therefore have to give way
    // to stay within the budget.
    for (int i = 0; i < 200; ++i) {
        const QString s = QStringLiteral("select %1, '%2'").arg(i).arg(QString(5000, QLatin1Char('y')));
        t.sql = s;
        cache.insert(s, t);
    }
    EXPECT_LE(cache.bytes(), 1 << 20);
    // Guards against meeting the budget by keeping next to nothing.
    EXPECT_GT(cache.size(), 10);
}
