/*
 * Parses a list of required field names and decides whether a field counts as not entered. The set
 * answers contains, while the list beside it keeps the order of first appearance for text().
 */
#include "client/shell/mustinput.h"

#include "client/data/field.h"

namespace shell {

MustInputFields::MustInputFields(const QString &list)
{
    // "BH; mc;;bh" gives BH and MC, and text() then returns "BH;MC;".
    for (const QString &part : list.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toUpper();
        if (!name.isEmpty() && !m_names.contains(name)) {
            m_names.insert(name);
            m_order.append(name);
        }
    }
}

QString MustInputFields::text() const
{
    QString out;
    for (const QString &n : m_order)
        out += n + u';';
    return out;
}

bool MustInputFields::isMissing(const clientdata::Field &field)
{
    if (field.isText())
        return field.asString().isEmpty();
    if (field.isNumeric())
        return field.asFloat() == 0;
    return field.isNull(); // dates and yes/no
}

QString MustInputFields::message(const QString &displayLabel)
{
    return u'\'' + displayLabel + QStringLiteral("'未录入, 请继续录入!");
}

} // namespace shell
