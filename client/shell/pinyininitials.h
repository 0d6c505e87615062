#pragma once

#include <QString>
#include <QStringView>

// Finding Chinese names by the pinyin initials a clerk types ("bgz" finds 办公桌), whether or not
// the row has a help code. A Chinese character's initial is the pinyin group it sorts in under
// the server's Chinese collation, so that the local test and the SQL condition below agree with
// each other and with the order lists are shown in.
namespace shell {

// The pinyin initial ('A' to 'Z') of a Chinese character; null for any other character.
QChar pinyinInitial(char32_t c);

// The initials of a text: each Chinese character by its pinyin initial, every other character
// as it is, upper-cased (A4纸张 → A4ZZ).
QString pinyinInitials(QStringView text);

// Whether the initials of `text` begin with `typed`, without regard to case: a typed letter
// matches that letter or a Chinese character of that initial, anything else matches itself.
// An empty `typed` matches nothing.
bool initialsMatch(QStringView text, QStringView typed);

// The same test as a Jet SQL condition on a text column ("H.PM"), for the server: one term per
// typed character, on Mid(column, i, 1), comparing Chinese characters by the collation's pinyin
// groups. Empty when `typed` holds no letter (then a plain LIKE finds everything it could).
// Only the first kMaxTyped characters count.
QString initialsCondition(const QString &column, QStringView typed);
inline constexpr int kMaxTyped = 20;

} // namespace shell
