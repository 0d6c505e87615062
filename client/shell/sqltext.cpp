/*
 * Turns values into pieces of Jet SQL text, character by character for texts and patterns, through
 * Qt's formatting for dates and whole numbers.
 */
#include "client/shell/sqltext.h"

#include "client/data/numberformat.h"

namespace shell {

QString sqlText(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'\'';
    for (QChar c : value) {
        out += c;
        if (c == u'\'')
            out += u'\'';
    }
    out += u'\'';
    return out;
}

QString likePattern(QStringView value)
{
    static const QString special = QStringLiteral("%*_?#[");
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (special.contains(c)) {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QString sqlDate(QDate date) { return u'#' + date.toString(QStringLiteral("yyyy-MM-dd")) + u'#'; }

QString sqlNumber(double value) { return clientdata::plainNumber(value); }

QString sqlNumber(qint64 value) { return QString::number(value); }

QString sqlKey(QStringView key)
{
    bool ok = false;
    // The output is rebuilt from the parsed number, so " 007 " becomes 7. A number beyond 64 bits
    // fails to parse and is quoted like other text.
    const qint64 n = key.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : sqlText(key);
}

} // namespace shell
