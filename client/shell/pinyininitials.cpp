/*
 * Builds a table of pinyin initials once from ICU and uses it in two ways. Local text is matched
 * character by character: pinyinInitial reads a character's letter, and pinyinInitials and
 * initialsMatch reach it through initialOf. initialsCondition reads the other half of the table,
 * the first and last character of each letter's group, and writes them as ranges that a database
 * can compare. Both ways go through groups(), so whichever needs the table first pays for building
 * it.
 */
#include "client/shell/pinyininitials.h"

#include <array>
#include <memory>
#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace shell {

namespace {

// The basic-plane blocks of Chinese characters: CJK Unified Ideographs, Extension A and the
// compatibility ideographs.
constexpr std::pair<char32_t, char32_t> kBlocks[] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}};

// Per character of those blocks its initial, and per initial the first and last character of its
// group in collation order. Worked out once, from ICU's alphabetic index of the Chinese collation
// (some 28,000 characters, a few tens of milliseconds).
struct Groups {
    // Indexed directly by character code, which is why it spans all of 0x10000; 0 means that the
    // character has no initial.
    std::vector<char> initial = std::vector<char>(0x10000, 0);
    // Index 0 stands for 'A', 25 for 'Z'. A 0 means that no character was filed under that letter,
    // and initialsCondition then writes no range for it.
    std::array<char32_t, 26> first{}, last{};
};

const Groups &groups()
{
    static const Groups g = [] {
        Groups out;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale zh("zh");
        icu::AlphabeticIndex index(zh, status);
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(zh, status));
        if (U_FAILURE(status) || !collator)
            return out; // no ICU data: nothing has an initial
        // One entry per bucket in iteration order. Buckets without a single letter A to Z as
        // label, such as the underflow and overflow ones, get 0 rather than being skipped, because
        // getBucketIndex counts them and the positions must agree.
        std::vector<char> letterOfBucket;
        index.resetBucketIterator(status);
        while (index.nextBucket(status)) {
            const icu::UnicodeString &label = index.getBucketLabel();
            const bool letter = index.getBucketLabelType() == U_ALPHAINDEX_NORMAL && label.length() == 1
                && label.charAt(0) >= u'A' && label.charAt(0) <= u'Z';
            letterOfBucket.push_back(letter ? char(label.charAt(0)) : 0);
        }
        const auto before = [&](char32_t a, char32_t b) {
            UErrorCode s = U_ZERO_ERROR;
            return collator->compare(icu::UnicodeString(UChar32(a)), icu::UnicodeString(UChar32(b)), s)
                == UCOL_LESS;
        };
        for (const auto &[from, to] : kBlocks) {
            for (char32_t c = from; c <= to; ++c) {
                UErrorCode s = U_ZERO_ERROR;
                const int32_t bucket = index.getBucketIndex(icu::UnicodeString(UChar32(c)), s);
                if (U_FAILURE(s) || bucket < 0 || size_t(bucket) >= letterOfBucket.size())
                    continue;
                const char letter = letterOfBucket[size_t(bucket)];
                if (!letter)
                    continue;
                out.initial[c] = letter;
                const size_t i = size_t(letter - 'A');
                // The blocks are walked in code order, not in collation order, so the ends of a
                // group are kept as a running minimum and maximum. The first character filed under
                // a letter becomes both.
                if (!out.first[i] || before(c, out.first[i]))
                    out.first[i] = c;
                if (!out.last[i] || before(out.last[i], c))
                    out.last[i] = c;
            }
        }
        return out;
    }();
    return g;
}

QString charText(char32_t c) { return QString::fromUcs4(&c, 1); }

// A text as a quoted Jet literal.
QString quoted(QString text)
{
    // A doubled quote stands for one quote inside the literal: O'K becomes 'O''K'. Left single, it
    // would end the literal early.
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// The initial a character counts as: a Chinese character's pinyin initial, otherwise itself.
QChar initialOf(QChar c)
{
    const QChar p = pinyinInitial(c.unicode());
    return p.isNull() ? c.toUpper() : p;
}

} // namespace

QChar pinyinInitial(char32_t c)
{
    // Keeps the index inside the table, which ends at 0xFFFF.
    if (c >= 0x10000)
        return {};
    const char letter = groups().initial[c];
    return letter ? QLatin1Char(letter) : QChar();
}

QString pinyinInitials(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Goes by UTF-16 unit. The halves of a surrogate pair lie outside kBlocks and pass through
    // unchanged, so the result is as long as the text.
    for (QChar c : text)
        out += initialOf(c);
    return out;
}

bool initialsMatch(QStringView text, QStringView typed)
{
    if (typed.isEmpty() || typed.size() > text.size())
        return false;
    // For 办公桌 and "bgz", i = 0 compares B with 办 itself, then with its initial B, and goes on; a
    // first mismatch ends the test. The size check above keeps text.at(i) in range.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar t = typed.at(i).toUpper();
        const QChar c = text.at(i);
        if (c.toUpper() != t && initialOf(c) != t)
            return false;
    }
    return true;
}

QString initialsCondition(const QString &column, QStringView typed)
{
    // Cut before the letter test, so a letter beyond the limit does not count. Of 25 typed
    // characters the condition tests 20.
    typed = typed.left(kMaxTyped);
    bool anyLetter = false;
    // isLetter() is also true for Chinese characters, hence the limit to ASCII.
    for (QChar c : typed)
        anyLetter = anyLetter || (c.unicode() < 0x80 && c.isLetter());
    if (!anyLetter)
        return {};
    const Groups &g = groups();
    QStringList terms;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // Mid counts from 1, the loop from 0.
        const QString at = QStringLiteral("Mid(%1, %2, 1)").arg(column).arg(i + 1);
        QString term = at + QStringLiteral(" = ") + quoted(QString(c));
        const QChar upper = c.toUpper();
        // A typed b at the first place of H.PM gives (Mid(H.PM, 1, 1) = 'b' or Mid(H.PM, 1, 1)
        // between the first and last character of group B). Digits, Chinese characters and letters
        // with an empty group keep the plain comparison.
        if (upper >= u'A' && upper <= u'Z') {
            const size_t letter = size_t(upper.unicode() - u'A');
            if (g.first[letter])
                term =
                    QStringLiteral("(%1 or %2 between %3 and %4)")
                        .arg(term, at, quoted(charText(g.first[letter])), quoted(charText(g.last[letter])));
        }
        terms << term;
    }
    return u'(' + terms.join(QStringLiteral(" and ")) + u')';
}

} // namespace shell
