/*
 * Sorts a grid's dataset by one column, ascending when it has no index fields and descending
 * otherwise, then marks that column.
 */
#include "client/basedata/gridsort.h"

#include "client/data/clientdataset.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datagrid.h"

namespace basedata {

void SortByColumn(widgets::DataGrid *grid, int column)
{
    clientdata::ClientDataSet *ds = grid->dataSet();
    if (!ds || !ds->isActive() || column < 0 || column >= grid->columnCount())
        return;
    const QString field = grid->column(column).fieldName;
    // Read before the sort changes the index, as the marker needs the same answer.
    const bool ascending = ds->indexFieldNames().isEmpty();
    if (!shell::guarded(grid, [&] {
            if (ascending)
                ds->setIndexFieldNames(field);
            else
                ds->setSortKeys({{field, true}});
        }))
        return;
    // Reached only after a successful sort; a failed one keeps the old markers.
    grid->clearSortMarkers();
    grid->setSortMarker(column, ascending ? widgets::SortMarker::Ascending : widgets::SortMarker::Descending);
}

} // namespace basedata
