#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Values written into the client's Jet SQL. Every statement that joins a value into its text goes
// through these, never through hand-made quotes.
namespace shell {

// A text value as a quoted literal, every quote inside doubled: O'Neil → 'O''Neil'.
QString sqlText(QStringView value);
inline QString sqlText(const QString &value) { return sqlText(QStringView(value)); }

// The user's text inside a LIKE pattern, matching itself only: the wildcard and class characters
// (% * _ ? # [) become one-character classes. Wrap it and quote the whole:
//     "MC like " + sqlText(u'%' + likePattern(typed) + u'%')
QString likePattern(QStringView value);
inline QString likePattern(const QString &value) { return likePattern(QStringView(value)); }

// A date literal: #yyyy-mm-dd#.
QString sqlDate(QDate date);

// A number as plain decimal text with '.' as separator.
QString sqlNumber(double value);
QString sqlNumber(qint64 value);

// A key that should be a whole number (an ID passed along as text): the number itself, or, when
// the text is not one, the text as a quoted literal, so that it can never change the statement.
QString sqlKey(QStringView key);

} // namespace shell
