#pragma once

#include <QStringList>

namespace module {
struct RowEvent;
class RowValues;
} // namespace module

namespace posting {

// A field changed when its value after the change differs from the one the client read; numbers
// compare by value (an empty number counts as 0, as the database stores it), other values as text.
bool fieldChanged(const module::RowEvent &e, const QString &name);
bool anyChanged(const module::RowEvent &e, const QStringList &names);

// A row of values under the given names, for rows that postings read back from the database.
module::RowValues rowValues(const QStringList &names, const QVariantList &values);

} // namespace posting
