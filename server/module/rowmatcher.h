#pragma once

#include "server/module/fields.h"

#include <QString>
#include <QVarLengthArray>
#include <QVariantList>
#include <QVariantMap>

namespace module {

// How a provider finds one row of its written table from values a client holds: the one place
// that knows the matching rules (docs/protocol.md, Apply and FetchLong).
//  - Find (modify, delete, FetchLong): the dataset's rule: every WM/WMK column (Default), the key
//    and the changed columns (KeyAndChanged) or the key only (KeyOnly); a null value must be null.
//  - Reread (the row just written): the key when the table has one, else every WM/WMK column,
//    with the new values; nulls are left out (a number written as null is stored as 0).
// Memo, blob and password columns never find a row. Yes/no values match whether stored as 1 or
// Jet's -1, dates with or without a time.
class RowMatcher
{
public:
    enum class Purpose { Find, Reread };
    struct Condition {
        QString sql; // terms joined by "and"; empty when no value finds the row
        QVariantList params;
    };

    // A row's values lined up with the matcher's columns: the value of column i, or null when
    // the row does not name that column.
    using Values = QVarLengthArray<const QVariant *, 64>;

    RowMatcher(const Provider &provider, const QList<WriteColumn> &columns);

    Condition where(const QVariantMap &values, Purpose purpose, const QVariantMap &changed = {}) const;
    Condition where(const Values &values, Purpose purpose, const Values &changed = {}) const;
    // The values of a map lined up with the columns (the first key naming a column, ignoring case).
    Values align(const QVariantMap &values) const;

    // The entry of a map whose key names the column, ignoring case; end() when there is none.
    static QVariantMap::const_iterator findName(const QVariantMap &values, const QString &name);

private:
    bool uses(qsizetype i, Purpose purpose, const Values &changed) const;
    // The columns of a condition's terms in order, -1 - i for "column i is null".
    using Terms = QVarLengthArray<int, 16>;
    QString sqlOf(const Terms &terms) const;

    // The text of the last condition made for each purpose: the rows of a request mostly match
    // by the same columns.
    struct Cached {
        Terms terms;
        QString sql;
    };
    mutable Cached m_cached[2];

    schema::RowMatch m_match;
    QList<WriteColumn> m_columns;
    bool m_hasKey = false;
};

} // namespace module
