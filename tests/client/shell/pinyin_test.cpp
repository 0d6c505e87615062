// Help codes from names (the rules of GB2312's two levels, ICU's readings for the second) and the
// pinyin initials the pickers and grids find names by.
#include "client/shell/helpcode.h"
#include "client/shell/pinyininitials.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(HelpCode, NamesGiveTheInitialsOfTheirCharacters)
{
    const struct {
        const char *name, *code;
    } cases[] = {
        {"办公桌", "BGZ"},
        {"A4纸张", "A4ZZ"},
        {"A4纸", "A4Z"},
        {"中华人民共和国", "ZHRMG"}, // seven characters, five letters
        {"IBM电脑", "IBMDN"},
        {"abc d", "abc d"}, // ASCII stays as it is
        {"", ""},
        {"啊座", "AZ"},               // the first and last characters of the first level
        {"亍丌噜齄", "CJLZ"},         // second level: readings from ICU
        {"堃", "V"},                  // GBK, outside GB2312
        {"（纸）", "VZV"},            // full-width symbols
        {"\xF0\xA0\x80\x80纸", "VZ"}, // outside the basic plane
        {"€", "V"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(helpCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

TEST(HelpCode, LettersFollowTheRangesOfTheFirstLevel)
{
    const struct {
        quint16 code;
        char letter;
    } cases[] = {{0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xC5B6, 'O'}, {0xC5BD, 'O'}, {0xC5BE, 'P'},
                 {0xD7F9, 'Z'}, {0xD7FA, 'V'}, {0xB040, 'V'}, {0xA1A1, 'V'}, {0xF7FF, 'V'}};
    for (const auto &c : cases)
        EXPECT_EQ(helpCodeLetter(c.code), QLatin1Char(c.letter)) << std::hex << c.code;
}

TEST(PinyinInitials, TypedInitialsFindNamesWithoutAHelpCode)
{
    EXPECT_EQ(pinyinInitials(u"A4纸张"), QStringLiteral("A4ZZ"));
    EXPECT_EQ(pinyinInitials(u"办公桌"), QStringLiteral("BGZ"));
    const struct {
        const char *text, *typed;
        bool match;
    } cases[] = {
        {"办公桌", "bgz", true}, {"办公桌", "BG", true},    {"办公桌椅", "bgz", true},
        {"办公桌", "gz", false}, {"办公桌", "bgzy", false}, {"A4纸张", "a4zz", true},
        {"A4纸张", "a5", false}, {"办公桌", "办公", true},  {"办公桌", "", false},
        {"", "b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(initialsMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.typed)), c.match)
            << c.text << " / " << c.typed;
}

TEST(PinyinInitials, ConditionHasOneTermPerTypedCharacter)
{
    EXPECT_TRUE(initialsCondition(QStringLiteral("H.PM"), u"").isEmpty());
    EXPECT_TRUE(initialsCondition(QStringLiteral("H.PM"), u"42").isEmpty()) << "no letter: LIKE does it";
    const QString c = initialsCondition(QStringLiteral("H.PM"), u"b'4");
    EXPECT_TRUE(c.startsWith(u"((Mid(H.PM, 1, 1) = 'b' or Mid(H.PM, 1, 1) between '")) << c.toStdString();
    EXPECT_TRUE(c.contains(u" and Mid(H.PM, 2, 1) = '''' and Mid(H.PM, 3, 1) = '4')")) << c.toStdString();
    EXPECT_EQ(initialsCondition(QStringLiteral("MC"), QString(40, u'a')).count(u"Mid("), 2 * kMaxTyped);
}
