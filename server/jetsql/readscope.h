#pragma once

#include <QHash>
#include <QString>

namespace jetsql {

// What one operator's reads may see: each table named here reads as only those of its rows that
// meet the condition (Jet SQL over the table's own columns), wherever a SELECT names it.
struct ReadScope {
    QString key;                        // equal conditions, equal keys: translations are kept by it
    QHash<QString, QString> conditions; // by table name in upper case
};

} // namespace jetsql
