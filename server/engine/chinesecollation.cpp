#include "server/engine/chinesecollation.h"

#include "common/error.h"

#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uscript.h>

namespace engine {

namespace {

// The pinyin collation at secondary strength (case is a tertiary difference), with Latin letters
// before Chinese characters as Windows sorts them. Besides the collator, the order of the ASCII
// characters under it: codes and other ASCII texts (most of what lists sort) are compared through
// that table, which gives the collator's own answer without calling it. Without contractions or
// expansions among ASCII characters, an ASCII text's primary weights are one per character, and
// at this strength nothing else tells two ASCII texts apart.
struct Prototype {
    std::unique_ptr<icu::Collator> collator;
    std::array<quint8, 128> rank{}; // 0: ignorable; equal ranks: equal primary weights
};

const Prototype &prototype()
{
    static const Prototype p = [] {
        Prototype out;
        UErrorCode status = U_ZERO_ERROR;
        out.collator.reset(icu::Collator::createInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status) || !out.collator)
            throw common::Error(QStringLiteral("Chinese collation unavailable: %1")
                                    .arg(QString::fromLatin1(u_errorName(status))));
        out.collator->setStrength(icu::Collator::SECONDARY);
        const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
        out.collator->setReorderCodes(order, 2, status);
        if (U_FAILURE(status))
            throw common::Error(QStringLiteral("Chinese collation reorder: %1")
                                    .arg(QString::fromLatin1(u_errorName(status))));
        // Rank the ASCII characters as the collator orders them.
        std::array<char, 128> chars{};
        for (int i = 0; i < 128; ++i)
            chars[size_t(i)] = char(i);
        const auto cmp = [&](char a, char b) {
            UErrorCode s = U_ZERO_ERROR;
            return out.collator->compareUTF8(icu::StringPiece(&a, 1), icu::StringPiece(&b, 1), s);
        };
        std::sort(chars.begin(), chars.end(), [&](char a, char b) { return cmp(a, b) < 0; });
        int rank = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            UErrorCode s = U_ZERO_ERROR;
            const bool ignorable =
                out.collator->compareUTF8(icu::StringPiece(&chars[i], 1), icu::StringPiece(), s) == 0;
            if (ignorable)
                continue;
            if (rank == 0 || cmp(chars[i - 1], chars[i]) != 0)
                ++rank;
            out.rank[size_t(quint8(chars[i]))] = quint8(rank);
        }
        return out;
    }();
    return p;
}

bool isAscii(QByteArrayView s)
{
    for (char c : s)
        if (quint8(c) >= 0x80)
            return false;
    return true;
}

int compareAscii(const std::array<quint8, 128> &rank, QByteArrayView a, QByteArrayView b)
{
    qsizetype i = 0, j = 0;
    for (;;) {
        while (i < a.size() && rank[size_t(a[i])] == 0)
            ++i;
        while (j < b.size() && rank[size_t(b[j])] == 0)
            ++j;
        if (i == a.size() || j == b.size())
            return (i == a.size() ? 0 : 1) - (j == b.size() ? 0 : 1);
        const int d = int(rank[size_t(a[i])]) - int(rank[size_t(b[j])]);
        if (d != 0)
            return d;
        ++i;
        ++j;
    }
}

int compare(const icu::Collator &c, QByteArrayView a, QByteArrayView b)
{
    if (isAscii(a) && isAscii(b))
        return compareAscii(prototype().rank, a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c.compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                             icu::StringPiece(b.data(), int32_t(b.size())), status);
    return U_FAILURE(status) ? 0 : int(r);
}

} // namespace

int compareChinese(QByteArrayView a, QByteArrayView b) { return compare(*prototype().collator, a, b); }

void installChineseCollation(sqlite3 *db)
{
    // A collator of its own per connection: each is used by one thread at a time.
    icu::Collator *collator = prototype().collator->clone();
    if (!collator)
        throw common::Error(QStringLiteral("Chinese collation: out of memory"));
    const int rc = sqlite3_create_collation_v2(
        db, kChineseCollation, SQLITE_UTF8, collator,
        [](void *c, int na, const void *a, int nb, const void *b) {
            return compare(*static_cast<const icu::Collator *>(c),
                           QByteArrayView(static_cast<const char *>(a), na),
                           QByteArrayView(static_cast<const char *>(b), nb));
        },
        [](void *c) { delete static_cast<icu::Collator *>(c); });
    if (rc != SQLITE_OK) {
        delete collator; // SQLite calls the destructor only once the collation is in place
        throw common::Error(
            QStringLiteral("Chinese collation: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

} // namespace engine
