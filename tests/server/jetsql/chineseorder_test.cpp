// Chinese text in the order Jet's Chinese (PRC) collation gave it: by pinyin, after digits and
// Latin letters, without regard to case; equality keeps ignoring case only. And the collation's
// quick path for ASCII texts against ICU's own answer.
#include "server/engine/chinesecollation.h"
#include "tests/server/jetsql/accountsetfixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <memory>
#include <unicode/coll.h>
#include <unicode/uscript.h>

namespace {

void fillRegions(AccountSetFixture &fx)
{
    fx.exec(QStringLiteral("delete from DQ"));
    const QStringList names{QStringLiteral("张三"), QStringLiteral("阿姨"), QStringLiteral("北京"),
                            QStringLiteral("abc"),  QStringLiteral("ABD"),  QStringLiteral("Zoo"),
                            QStringLiteral("123"),  QStringLiteral("陈列"), QStringLiteral("中国"),
                            QStringLiteral("王五"), QStringLiteral("李四"), QStringLiteral("北方")};
    for (int i = 0; i < names.size(); ++i)
        fx.exec(QStringLiteral("insert into DQ(ID, MC) values (%1, '%2')").arg(i + 1).arg(names.at(i)));
}

struct ChineseOrder : ::testing::Test {
    AccountSetFixture fx;
    void SetUp() override { fillRegions(fx); }
};

struct ChineseOrderOn : ::testing::TestWithParam<engine::Dialect> {
    AccountSetFixture fx{GetParam()};
    void SetUp() override { fillRegions(fx); }
};

INSTANTIATE_TEST_SUITE_P(Engines, ChineseOrderOn, ::testing::ValuesIn(kBothEngines),
                         [](const auto &info) { return std::string(engineName(info.param)); });

TEST_P(ChineseOrderOn, NamesSortByPinyinAfterDigitsAndLetters)
{
    EXPECT_EQ(fx.rows(QStringLiteral("select MC from DQ order by MC")),
              QStringLiteral("123;abc;ABD;Zoo;阿姨;北方;北京;陈列;李四;王五;张三;中国"));
    EXPECT_EQ(fx.rows(QStringLiteral("select MC from DQ order by MC desc")).section(u';', 0, 2),
              QStringLiteral("中国;张三;王五"));
    // a sort key that is an expression, and one of a joined query
    EXPECT_EQ(fx.rows(QStringLiteral("select MC from DQ where ID in (1, 2, 3) order by MC & ''")),
              QStringLiteral("阿姨;北京;张三"));
}

TEST_P(ChineseOrderOn, ComparisonsOrderByPinyinAndEqualityIgnoresCaseOnly)
{
    struct Case {
        const char *where;
        const char *expected;
    };
    const Case cases[] = {
        {"MC >= '北' and MC < '王' ", "北方;北京;陈列;李四"},
        {"MC between '阿' and '北京'", "阿姨;北方;北京"},
        {"MC not between 'a' and '陈列'", "123;李四;王五;张三;中国"},
        {"MC > 'zoo'", "阿姨;北方;北京;陈列;李四;王五;张三;中国"},
        {"MC = 'ABC'", "abc"},
        {"MC in ('zoo', '张三')", "Zoo;张三"},
        {"Mid(MC, 1, 1) between '查' and '李'", "陈列;李四"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fx.rows(QStringLiteral("select MC from DQ where ") + QString::fromUtf8(c.where)
                          + QStringLiteral(" order by MC")),
                  QString::fromUtf8(c.expected))
            << c.where;
}

// Bill numbers are the system's own (capitals, then digits), ordered alike either way: a
// register's ORDER BY on them keeps the column's order, so the index serves it instead of a sort
// of every document through the collator.
TEST_F(ChineseOrder, BillNumbersOrderByTheirIndex)
{
    const QString sql =
        fx.translator()
            .translate(QStringLiteral("select Z.* from CGSHZB Z where Z.ID > 0 order by Z.DJBH"))
            .sql;
    EXPECT_FALSE(sql.contains(QLatin1String(engine::kChineseCollation))) << qPrintable(sql);
    const QString plan = fx.native(QStringLiteral("explain query plan ") + sql);
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << qPrintable(plan);
    EXPECT_TRUE(fx.translator()
                    .translate(QStringLiteral("select MC from DQ order by MC"))
                    .sql.contains(QLatin1String(engine::kChineseCollation)));
}

// ASCII texts skip the collator; the table they go through must give the collator's own order.
TEST(ChineseCollation, AsciiTextsCompareAsTheCollatorDoes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> icu(icu::Collator::createInstance(icu::Locale("zh"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    icu->setStrength(icu::Collator::SECONDARY);
    const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
    icu->setReorderCodes(order, 2, status);
    ASSERT_TRUE(U_SUCCESS(status));
    const QByteArray alphabet = QByteArray("aAbBzZ019 -_.,/#()&'\t\x01\x7f~|") + "xX";
    QRandomGenerator random(17);
    const auto text = [&] {
        QByteArray s;
        for (int n = int(random.bounded(6)); n > 0; --n)
            s += alphabet.at(int(random.bounded(alphabet.size())));
        return s;
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int i = 0; i < 20000; ++i) {
        const QByteArray a = text(), b = text();
        UErrorCode s = U_ZERO_ERROR;
        const int expected = icu->compareUTF8(icu::StringPiece(a.constData(), int32_t(a.size())),
                                              icu::StringPiece(b.constData(), int32_t(b.size())), s);
        ASSERT_EQ(sign(engine::compareChinese(a, b)), sign(expected))
            << a.toStdString() << " / " << b.toStdString();
    }
    EXPECT_LT(engine::compareChinese("zz", "阿"), 0) << "letters before Chinese";
    EXPECT_LT(engine::compareChinese("9", "a"), 0);
}

} // namespace
