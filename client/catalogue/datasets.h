#pragma once

#include <QList>
#include <QString>

namespace catalogue {

// A remote dataset of the client's data module: its name, the provider it reads and writes
// through, how many rows a fetch brings (-1 all at once) and the statement it opens with when no
// window gives one (empty: the provider's own).
struct DataSetBinding {
    QString name;
    QString provider;
    int packet = 0; // 0: the module's default
    QString commandText;
};

// Every dataset of the main data module, in the order the module makes them.
const QList<DataSetBinding> &dataSetBindings();
const DataSetBinding *findDataSetBinding(QStringView name); // case-insensitive; null when none

// Every dataset of the report module: the reports' and ledgers' read-only rows.
const QList<DataSetBinding> &reportDataSetBindings();
const DataSetBinding *findReportDataSetBinding(QStringView name);

} // namespace catalogue
