/*
 * Builds short help codes by turning the characters of a name into one letter each. helpCode keeps
 * ASCII, encodes the rest as GBK and hands two-byte codes to helpCodeLetter. That reads
 * first-level codes from a range table and decodes second-level ones back to a character, asking
 * ICU first and pinyinInitial when ICU yields no letter.
 */
#include "client/shell/helpcode.h"

#include "client/shell/pinyininitials.h"

#include <QHash>
#include <QMutex>
#include <QStringEncoder>

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace shell {

namespace {

constexpr int kMaxLength = 5;

// First level of GB2312: the code at which each initial's characters begin (they are in pinyin
// order); I, U and V have none.
struct Range {
    quint16 first;
    char letter;
};
// Rows must stay in ascending order: the search keeps the last row whose first code is not above
// the code sought. So 0xB0C4 still gives A, 0xB0C5 gives B and 0xB2C1 gives C.
constexpr Range kLevelOne[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr quint16 kLevelOneLast = 0xD7F9;
constexpr quint16 kLevelTwoFirst = 0xD8A1;
constexpr quint16 kLevelTwoLast = 0xF7FE;

// GBK also has characters with lower trail bytes whose codes fall numerically inside the level
// ranges, such as 0xB140; this test keeps them out.
bool isGbCell(quint16 code) { return (code & 0xFF) >= 0xA1 && (code & 0xFF) <= 0xFE; }

// The upper-case initial of ICU's Han-Latin reading of one character; 0 without a reading.
QChar readingInitial(char32_t c)
{
    // The lock covers both the cache and the transliterator, which all callers share.
    static QMutex mutex;
    static QHash<char32_t, QChar> cache;
    static std::unique_ptr<icu::Transliterator> toLatin;
    QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(c); it != cache.cend())
        return *it;
    if (!toLatin) {
        UErrorCode status = U_ZERO_ERROR;
        toLatin.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            toLatin.reset();
    }
    QChar letter;
    if (toLatin) {
        icu::UnicodeString s{UChar32(c)};
        toLatin->transliterate(s);
        // A character without a reading comes back as it was, above 0x80, and leaves the letter
        // null. The null is cached too, so the same character is not tried again.
        if (s.length() > 0 && s.charAt(0) < 0x80 && QChar(s.charAt(0)).isLetter())
            letter = QChar(s.charAt(0)).toUpper();
    }
    cache.insert(c, letter);
    return letter;
}

} // namespace

QChar helpCodeLetter(quint16 code)
{
    if (code >= kLevelOne[0].first && code <= kLevelOneLast && isGbCell(code)) {
        char letter = kLevelOne[0].letter;
        for (const Range &r : kLevelOne)
            if (code >= r.first)
                letter = r.letter;
        return QLatin1Char(letter);
    }
    if (code >= kLevelTwoFirst && code <= kLevelTwoLast && isGbCell(code)) {
        QStringDecoder gbk("GBK");
        // GBK puts the lead byte first: 0xD8A1 becomes D8, A1.
        const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
        const QString text = gbk(QByteArrayView(bytes, 2));
        if (text.size() == 1 && !gbk.hasError()) {
            QChar letter = readingInitial(text.at(0).unicode());
            if (letter.isNull())
                letter = pinyinInitial(text.at(0).unicode());
            if (!letter.isNull())
                return letter;
        }
    }
    return QLatin1Char('V');
}

QString helpCode(QStringView name)
{
    QString code;
    QStringEncoder gbk("GBK");
    // The limit counts letters of the code, so a surrogate pair, which takes two positions of the
    // name, uses up one of the five.
    for (qsizetype i = 0; i < name.size() && code.size() < kMaxLength; ++i) {
        const QChar c = name.at(i);
        if (c.unicode() < 0x80) {
            code += c;
            continue;
        }
        // A character outside the basic plane takes two QChars and is no GB2312 character.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
            code += QLatin1Char('V');
            continue;
        }
        const QByteArray bytes = gbk(QStringView(&c, 1));
        const bool encoded = !gbk.hasError() && bytes.size() == 2;
        // A character GBK lacks leaves an error in the encoder; without the reset the characters
        // after it would fail as well and turn into V.
        gbk.resetState();
        code +=
            encoded ? helpCodeLetter(quint16((quint8(bytes[0]) << 8) | quint8(bytes[1]))) : QLatin1Char('V');
    }
    return code;
}

} // namespace shell
