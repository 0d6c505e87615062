/*
 * Tests the pay formula parser by itself, then the recalculation that runs a sheet's item formulas
 * over its pay lines. Formula tests parse a text, check validity or the error, and evaluate
 * against an array indexed by column number. Recalculation tests build a plan from an item list,
 * read its notes, then let the run rewrite the lines in place and return notes about divisions by
 * zero. The list order matters, because a formula reads whatever its columns hold when its turn
 * comes.
 */
#include "client/hr/payrollformula.h"
#include "client/hr/payrollrecalc.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using hr::PayrollFormula;
using hr::PayrollLine;
using hr::PayrollRecalc;
using hr::TGzItemInfor;

// Each column holds its own number, so an expected result can be read off the formula text.
// Columns count from F01, which leaves slot 0 unused, and 35 slots make F34 the highest index.
std::array<double, 35> lineValues()
{
    std::array<double, 35> v{};
    for (int c = 1; c <= 34; ++c)
        v[size_t(c)] = c; // F05 holds 5
    return v;
}

TEST(PayrollFormula, EvaluatesTheAllowedGrammar)
{
    // Several cases pin down grouping. F20-F10-F05 must group from the left, (20 - 10) - 5 = 5,
    // where the other way gives 15. In -F04 + 10 the minus takes F04 alone, giving 6 and not -14.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"F01+F02*F03", 1 + 2 * 3},
        {"(F01+F02)*F03", 9},
        {"f10 / 4", 2.5},
        {"F20-F10-F05", 5},
        {"-F04 + 10", 6},
        {"F04*-2", -8},
        {"1.5*F02", 3},
        {" ( ( F01 ) ) ", 1},
        {"F34-F30", 4}, // the text columns read as numbers
        {"100", 100},
    };
    const auto v = lineValues();
    for (const auto &c : cases) {
        const PayrollFormula f(QString::fromLatin1(c.text));
        ASSERT_TRUE(f.isValid()) << c.text << ": " << f.error().toStdString();
        EXPECT_DOUBLE_EQ(f.evaluate(v.data()), c.value) << c.text;
    }
}

TEST(PayrollFormula, RefusesEverythingElseAndSaysWhere)
{
    // Each text is paired with a fragment its error must contain, so the message has to point at
    // the offending part. F35 lies just past the last column, while F5 and F001 show that a column
    // is written with exactly two digits.
    const struct {
        const char *text;
        const char *inError;
    } cases[] = {
        {"F01+abs(F02)", "abs"}, {"F01; delete from YG", ";"},
        {"F01' or 1=1", "'"},    {"F35+1", "F35"},
        {"F5+1", "F5"},          {"F001", "F001"},
        {"F01+", "不完整"},      {"(F01+F02", "右括号"},
        {"F01)", ")"},           {"F01 F02", "F02"},
        {"1.2.3", "1.2.3"},      {"2F01", "2F01"},
        {"F01%2", "%"},
    };
    for (const auto &c : cases) {
        const PayrollFormula f(QString::fromUtf8(c.text));
        EXPECT_FALSE(f.isValid()) << c.text;
        EXPECT_TRUE(f.error().contains(QString::fromUtf8(c.inError)))
            << c.text << ": " << f.error().toStdString();
        // A refused formula may still be evaluated and gives 0. The temporary array lives until
        // the end of the full expression, so the pointer stays valid during the call.
        EXPECT_EQ(f.evaluate(lineValues().data()), 0) << c.text;
    }
    // nesting far deeper than a formula of 250 characters needs is refused, not a crash
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_FALSE(PayrollFormula(deep).isValid());
}

TEST(PayrollFormula, DivisionByZeroGivesZeroAndSaysSo)
{
    auto v = lineValues();
    v[7] = 0;
    bool byZero = false;
    // The whole formula becomes 0, not just the failed quotient; replacing only F02/F07 would
    // leave F01 and give 1.
    EXPECT_EQ(PayrollFormula(QStringLiteral("F01+F02/F07")).evaluate(v.data(), &byZero), 0);
    EXPECT_TRUE(byZero);
    EXPECT_DOUBLE_EQ(PayrollFormula(QStringLiteral("F02/F04")).evaluate(v.data(), &byZero), 0.5);
    // The flag was still true from the call before, so evaluate itself has to clear it.
    EXPECT_FALSE(byZero);
}

PayrollLine line(const char *label, std::initializer_list<std::pair<int, double>> values)
{
    PayrollLine l;
    l.label = QString::fromUtf8(label);
    for (const auto &[c, v] : values)
        l.values[size_t(c)] = v;
    return l;
}

// A sheet with the account set's usual items: figures worked out by hand.
TEST(PayrollRecalc, ASheetComesOutAsWorkedByHand)
{
    // Items run in list order, not column order: F11 feeds F01, which feeds F12, and F03 needs
    // both. F17 may stand last because it has no formula and its value is already in the line.
    const QList<TGzItemInfor> items{
        {"F04", "基本工资", ""},
        {"F05", "岗位工资", ""},
        {"F11", "缺勤扣款", "F04/21.75*F17"}, // days absent in F17
        {"F01", "应发工资", "F04+F05-F11"},
        {"F12", "养老保险", "F01*0.08"},
        {"F03", "实发工资", "F01-F12"},
        {"F17", "缺勤天数", ""},
    };
    std::vector<PayrollLine> lines{line("0001 张三", {{4, 4350}, {5, 800}, {17, 2}}),
                                   line("0002 李四", {{4, 3000}, {5, 0}, {17, 0}})};
    const PayrollRecalc r(items);
    EXPECT_TRUE(r.planNotes().isEmpty()) << r.planNotes().join(u'\n').toStdString();
    EXPECT_TRUE(r.run(lines).isEmpty());
    // 张三: absence 4350 / 21.75 × 2 = 400; gross 4350 + 800 − 400 = 4750; pension 380; net 4370
    EXPECT_DOUBLE_EQ(lines[0].values[11], 400);
    EXPECT_DOUBLE_EQ(lines[0].values[1], 4750);
    EXPECT_DOUBLE_EQ(lines[0].values[12], 380);
    EXPECT_DOUBLE_EQ(lines[0].values[3], 4370);
    // 李四: no absence; gross 3000; pension 240; net 2760
    EXPECT_DOUBLE_EQ(lines[1].values[1], 3000);
    EXPECT_DOUBLE_EQ(lines[1].values[3], 2760);
}

TEST(PayrollRecalc, SkippedFormulasAreNamedWithTheirReason)
{
    const QList<TGzItemInfor> items{
        {"F01", "应发工资", "F04+F05"}, {"F06", "自加", "F06+F04"},              // refers to itself
        {"F07", "甲", "F08+1"},                                                  // a ring through F08
        {"F08", "乙", "F07*2"},         {"F09", "坏公式", "F04+iif(F05>0,1,0)"}, // not of the allowed form
        {"F30", "签名", "F01"},                                                  // a text column
        {"F10", "缺栏", "F25+1"}, // no such column on the sheet
        {"F02", "税", "F16*0.1"}, // reads F16 before its formula runs
        {"F16", "其他", "F04*5"},       {"F03", "实发", "F01-F02"},
    };
    const PayrollRecalc r(items);
    const QString notes = r.planNotes().join(u'\n');
    for (const char *expected : {"“自加”（F06）的公式“F06+F04”没有计算：公式引用了它自己的栏目",
                                 "“甲”（F07）的公式“F08+1”没有计算：它与其它项目的公式互相引用",
                                 "“乙”（F08）的公式“F07*2”没有计算：它与其它项目的公式互相引用",
                                 "“坏公式”（F09）的公式“F04+iif(F05>0,1,0)”没有计算：第5个字符起的“iif”",
                                 "“签名”（F30）的公式没有计算：只有F01至F20栏目可以由公式计算",
                                 "“缺栏”（F10）的公式“F25+1”没有计算：工资表没有F25栏目",
                                 "“税”（F02）的公式用到的F16在列表中排在它后面"})
        EXPECT_TRUE(notes.contains(QString::fromUtf8(expected))) << expected << "\n" << notes.toStdString();
    // A note does not always mean a skipped formula: F02 is reported for reading F16 too early,
    // yet it still runs and is counted.
    EXPECT_EQ(r.appliedCount(), 4); // F01, F02, F16, F03

    std::vector<PayrollLine> lines{line("0001 张三", {{16, 500}, {4, 100}, {5, 20}, {6, 7}, {7, 1}, {8, 1}})};
    r.run(lines);
    EXPECT_DOUBLE_EQ(lines[0].values[1], 120);
    EXPECT_DOUBLE_EQ(lines[0].values[2], 50); // the F16 it found: 500
    EXPECT_DOUBLE_EQ(lines[0].values[16], 500);
    EXPECT_DOUBLE_EQ(lines[0].values[3], 70);
    EXPECT_DOUBLE_EQ(lines[0].values[6], 7); // skipped formulas leave their columns alone
    EXPECT_DOUBLE_EQ(lines[0].values[7], 1);
}

TEST(PayrollRecalc, ADivisionByZeroNamesTheLineAndGivesZeroThere)
{
    const QList<TGzItemInfor> items{{"F11", "缺勤扣款", "F04/F18*F17"}, {"F01", "应发工资", "F04-F11"}};
    std::vector<PayrollLine> lines{line("0001 张三", {{4, 3000}, {17, 1}, {18, 20}}),
                                   line("0002 李四", {{4, 2000}, {11, 99}, {17, 1}, {18, 0}})};
    const QStringList notes = PayrollRecalc(items).run(lines);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0], QStringLiteral("“0002 李四”一行的“缺勤扣款”除数为零，按0计算。"));
    EXPECT_DOUBLE_EQ(lines[0].values[1], 2850);
    // The division by zero overwrites the 99 that stood here, unlike a skipped formula, which
    // keeps the old value. F01 then works with it: 2000 - 0 = 2000.
    EXPECT_DOUBLE_EQ(lines[1].values[11], 0);
    EXPECT_DOUBLE_EQ(lines[1].values[1], 2000);

    // many lines: the first ones named, the rest counted
    std::vector<PayrollLine> many(30, line("x", {{4, 1}}));
    // All 30 lines divide by zero. With a limit of 5 that makes five named notes and one closing
    // note for the other 30 - 5 = 25, six in all.
    const QStringList capped = PayrollRecalc(items).run(many, 5);
    ASSERT_EQ(capped.size(), 6);
    EXPECT_EQ(capped.last(), QStringLiteral("另有25行除数为零，按0计算。"));
}

TEST(PayrollRecalc, NoFormulaChangesNothing)
{
    // A formula of blanks only counts as no formula, just like an empty one.
    const PayrollRecalc r({{"F04", "基本工资", ""}, {"F05", "岗位工资", "  "}});
    EXPECT_FALSE(r.hasFormula());
    std::vector<PayrollLine> lines{line("a", {{4, 10}})};
    EXPECT_TRUE(r.run(lines).isEmpty());
    EXPECT_DOUBLE_EQ(lines[0].values[4], 10);
}

} // namespace
