// Every Jet function of the translator's table is typed, written and implemented: one example call
// of each runs on an account set and gives Jet's answer.

#include "common/error.h"
#include "server/jetsql/jetfunctions.h"
#include "tests/server/jetsql/accountsetfixture.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Checks the function table from two sides: each function in it must give the listed answers on
// either engine, and wrong argument lists must be refused. An example is an expression spliced
// into a one-row select on CK, and the fixture's text of that row is compared with the expected
// one. The table drives the loop and examples are looked up by name, so a function added to the
// table fails until it gets an example here. The argument checks need only the translator, no
// account set.
struct Example {
    const char *call;
    const char *expected;
};

// Examples by function; every function of the table needs at least one.
const QHash<QString, std::vector<Example>> &examples()
{
    // Keys must match the table's names exactly, as the lookup respects case. Halves go two ways:
    // round(2.5) and cint(2.5) give the even 2, while format(2.345, '0.00') goes up to 2.35.
    // dateserial(2008, 13, 0) takes month 13 as January 2009 and day 0 as the day before its
    // first, 2008-12-31. For now, date and time only the length is compared, since the value moves
    // with the clock. The brackets around str and the trims make their spaces visible.
    static const QHash<QString, std::vector<Example>> e{
        {QStringLiteral("iif"), {{"iif(1 > 0, 'a', 'b')", "a"}}},
        {QStringLiteral("switch"), {{"switch(1 = 2, 'x', 1 = 1, 'y')", "y"}, {"switch(1 = 2, 'x')", "NULL"}}},
        {QStringLiteral("choose"), {{"choose(2, 'a', 'b', 'c')", "b"}}},
        {QStringLiteral("isnull"), {{"isnull(null)", "1"}}},
        {QStringLiteral("nz"), {{"nz(null, 5)", "5"}, {"nz(null) & 'x'", "0x"}}},
        {QStringLiteral("val"), {{"val('12.5abc')", "12.5"}, {"val(format(2.345, '0.00'))", "2.35"}}},
        {QStringLiteral("cstr"), {{"cstr(12)", "12"}}},
        {QStringLiteral("str"), {{"'[' & str(12) & ']'", "[ 12]"}}},
        {QStringLiteral("format"), {{"format(1234.5, '#,0.00')", "1,234.50"}, {"format(7)", "7"}}},
        {QStringLiteral("cint"), {{"cint(2.5)", "2"}}},
        {QStringLiteral("clng"), {{"clng(3.5)", "4"}}},
        {QStringLiteral("cdbl"), {{"cdbl('1.5') * 2", "3"}}},
        {QStringLiteral("csng"), {{"csng(1.5) * 2", "3"}}},
        {QStringLiteral("ccur"), {{"ccur(1.25) * 2", "2.5"}}},
        {QStringLiteral("cbool"), {{"cbool(5)", "1"}}},
        {QStringLiteral("cdate"), {{"cdate('2008-01-05')", "2008-01-05"}}},
        {QStringLiteral("datevalue"), {{"datevalue('2008/1/5')", "2008-01-05"}}},
        {QStringLiteral("hex"), {{"hex(255)", "FF"}, {"hex(-1)", "FFFF"}, {"hex(null)", "NULL"}}},
        {QStringLiteral("isnumeric"), {{"isnumeric('12')", "1"}, {"isnumeric('x')", "0"}}},
        {QStringLiteral("isdate"), {{"isdate('2008-02-30')", "0"}}},
        {QStringLiteral("int"), {{"int(-2.5)", "-3"}}},
        {QStringLiteral("fix"), {{"fix(-2.5)", "-2"}}},
        {QStringLiteral("abs"), {{"abs(-3)", "3"}}},
        {QStringLiteral("sgn"), {{"sgn(-3)", "-1"}}},
        {QStringLiteral("sqr"), {{"sqr(9)", "3"}}},
        {QStringLiteral("round"), {{"round(2.5)", "2"}, {"round(1.25, 1)", "1.2"}}},
        {QStringLiteral("len"), {{"len('abc')", "3"}}},
        {QStringLiteral("left"), {{"left('abcdef', 2)", "ab"}}},
        {QStringLiteral("right"), {{"right('abcdef', 2)", "ef"}}},
        {QStringLiteral("mid"), {{"mid('abcdef', 2, 3)", "bcd"}}},
        {QStringLiteral("instr"), {{"instr('abcABC', 'C')", "3"}, {"instr(4, 'abcABC', 'C')", "6"}}},
        {QStringLiteral("trim"), {{"'[' & trim('  a  ') & ']'", "[a]"}}},
        {QStringLiteral("ltrim"), {{"'[' & ltrim('  a  ') & ']'", "[a  ]"}}},
        {QStringLiteral("rtrim"), {{"'[' & rtrim('  a  ') & ']'", "[  a]"}}},
        {QStringLiteral("ucase"), {{"ucase('ab')", "AB"}}},
        {QStringLiteral("lcase"), {{"lcase('AB')", "ab"}}},
        {QStringLiteral("space"), {{"len(space(3))", "3"}}},
        {QStringLiteral("string"), {{"string(3, 'x')", "xxx"}}},
        {QStringLiteral("chr"), {{"chr(65)", "A"}}},
        {QStringLiteral("asc"), {{"asc('A')", "65"}}},
        {QStringLiteral("now"), {{"len(now())", "19"}}},
        {QStringLiteral("date"), {{"len(date())", "10"}}},
        {QStringLiteral("time"), {{"len(time())", "19"}}},
        {QStringLiteral("year"), {{"year(#2008-01-05#)", "2008"}}},
        {QStringLiteral("month"), {{"month(#2008-01-05#)", "1"}}},
        {QStringLiteral("day"), {{"day(#2008-01-05#)", "5"}}},
        {QStringLiteral("hour"), {{"hour(#2008-01-05 10:20:30#)", "10"}}},
        {QStringLiteral("minute"), {{"minute(#2008-01-05 10:20:30#)", "20"}}},
        {QStringLiteral("second"), {{"second(#2008-01-05 10:20:30#)", "30"}}},
        {QStringLiteral("weekday"), {{"weekday(#2008-01-05#)", "7"}}},
        {QStringLiteral("datepart"), {{"datepart('q', #2008-05-05#)", "2"}}},
        {QStringLiteral("datediff"), {{"datediff('d', #2008-01-01#, #2008-01-05#)", "4"}}},
        {QStringLiteral("dateadd"), {{"dateadd('m', 1, #2008-01-31#)", "2008-02-29"}}},
        {QStringLiteral("dateserial"), {{"dateserial(2008, 13, 0)", "2008-12-31"}}},
        {QStringLiteral("count"), {{"count(*)", "1"}, {"count(ID)", "1"}}},
        {QStringLiteral("sum"), {{"sum(ID)", "1"}}},
        {QStringLiteral("avg"), {{"avg(ID)", "1"}}},
        {QStringLiteral("min"), {{"min(ID)", "1"}}},
        {QStringLiteral("max"), {{"max(ID)", "1"}}},
        {QStringLiteral("first"), {{"first(ID)", "1"}}},
        {QStringLiteral("last"), {{"last(ID)", "1"}}},
    };
    return e;
}

} // namespace

class JetFunctionsOn : public ::testing::TestWithParam<engine::Dialect>
{ };

TEST_P(JetFunctionsOn, EveryFunctionOfTheTableRunsWithJetsAnswer)
{
    AccountSetFixture f(GetParam());
    for (const jetsql::JetFunction &fn : jetsql::jetFunctions()) {
        const QString name = QLatin1String(fn.name);
        SCOPED_TRACE(fn.name);
        // Both calls of examples() return the same static hash, so the iterator and the end it is
        // compared with belong together.
        const auto it = examples().constFind(name);
        // An assertion, not an expectation: the loop below dereferences the iterator, which must
        // not be the end.
        ASSERT_NE(it, examples().constEnd()) << "no example for " << fn.name;
        for (const Example &e : *it) {
            // The try sits inside the loop, so a call that throws is recorded as a failure and the
            // remaining examples still run.
            try {
                // ID = 1 picks a single row, so the aggregates run over one value: count(*),
                // sum(ID) and avg(ID) come to 1.
                EXPECT_EQ(
                    f.rows(QStringLiteral("select %1 as X from CK where ID = 1").arg(QLatin1String(e.call))),
                    QString::fromUtf8(e.expected))
                    << e.call;
            } catch (const common::Error &err) {
                ADD_FAILURE() << e.call << ": " << qPrintable(err.message());
            }
        }
    }
    // The loop has shown that the table's functions have examples; equal sizes then rule out a key
    // left behind for a function the table no longer has.
    EXPECT_EQ(examples().size(), qsizetype(jetsql::jetFunctions().size())) << "examples of unknown functions";
}

INSTANTIATE_TEST_SUITE_P(Engines, JetFunctionsOn, ::testing::ValuesIn(kBothEngines),
                         [](const auto &info) { return std::string(engineName(info.param)); });

TEST(JetFunctions, ArityAndStarAreCheckedFromTheTable)
{
    const jetsql::Translator t;
    const struct {
        // Matched as a part of the message. Positions count from 0: "select " is seven characters,
        // so the call begins at 7. switch(1 = 1, 'a', 2) has three arguments, which meets the
        // minimum of two and fails only on the pairing.
        const char *jet, *says;
    } cases[] = {
        {"select hex() from CK", "hex() at position 7 takes 1 argument"},
        {"select mid('a') from CK", "mid() at position 7 takes 2 to 3 arguments"},
        {"select switch(1) from CK", "switch() at position 7 takes at least 2 arguments"},
        {"select switch(1 = 1, 'a', 2) from CK", "pairs of condition and value"},
        {"select sum(*) from CK", "sum() at position 7 takes no *"},
        {"select now(1) from CK", "now() at position 7 takes 0 arguments"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            t.translate(QString::fromLatin1(c.jet));
            // Reached only when translate() accepted the statement; the failure is recorded and
            // the next case still runs.
            ADD_FAILURE() << "no error";
        } catch (const common::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << qPrintable(e.message());
        }
    }
}
