#pragma once

#include <QByteArrayView>

struct sqlite3;

namespace engine {

// The collation Jet sorted Chinese text in, the Chinese (PRC) one: Chinese characters by their
// pinyin (阿 before 北 before 张), after digits and Latin letters; letters without regard to case.
// SQLite knows it under this name on every connection the engine opens; the translator asks for
// it where Jet ordered text (ORDER BY, <, >, BETWEEN). Equality keeps NOCASE, so that the
// columns' indexes still serve lookups by code.
inline constexpr const char *kChineseCollation = "jet_zh";

void installChineseCollation(sqlite3 *db);

// The collation's comparison of two UTF-8 texts: negative, 0 or positive.
int compareChinese(QByteArrayView a, QByteArrayView b);

} // namespace engine
