#pragma once

#include <QSet>
#include <QString>

namespace clientdata {
class Field;
}

namespace shell {

// The required fields of an edit dialog, given as field names separated by ";" ("BH;MC;DQID";
// blanks around a name do not count, names compare without regard to case). A set of exact names,
// so that "ID" is not taken as required because "DQID" is.
class MustInputFields
{
public:
    MustInputFields() = default;
    explicit MustInputFields(const QString &list);

    bool contains(const QString &fieldName) const { return m_names.contains(fieldName.toUpper()); }
    bool isEmpty() const { return m_names.isEmpty(); }
    // The list in its stored form: upper case, each name followed by ";".
    QString text() const;

    // Whether a field counts as not entered: a text field with empty text, a number equal to 0,
    // a date or yes/no field that is empty.
    static bool isMissing(const clientdata::Field &field);
    // The message naming the field: '名称'未录入, 请继续录入!
    static QString message(const QString &displayLabel);

private:
    QStringList m_order;
    QSet<QString> m_names;
};

} // namespace shell
