#pragma once

#include "client/reports/filtercondition.h"

class QWidget;

namespace clientdata {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
}

namespace reports {

// Runs the filter dialog over a grid's dataset and filters its rows on the client by the
// conditions confirmed. The conditions are kept per dataset ("Data.Hp": its owner's and its own
// name) while the client runs, and the dialog opens with them again. A row filter the dataset had
// before is asked first; with no conditions that filter alone stays in force.
class TKingFilterDialog
{
public:
    // "未设置数据集!" (as an error) when the grid has no dataset. True when the user confirmed.
    static bool execute(widgets::DataGrid *grid, QWidget *parent);

    // The conditions kept for a dataset, and filtering it by them (none: the filter it had before).
    static QString keyOf(const clientdata::ClientDataSet &ds);
    static QList<FilterCondition> storedConditions(const clientdata::ClientDataSet &ds);
    static void apply(clientdata::ClientDataSet &ds, const QList<FilterCondition> &conditions);
};

} // namespace reports
