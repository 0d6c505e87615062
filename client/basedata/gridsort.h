#pragma once

namespace widgets {
class DataGrid;
}

namespace basedata {

// A click on a column title of a list (SortByColumn): when the rows have no ascending sort, they
// are sorted ascending by the clicked column; otherwise descending by it. So clicks on one title
// alternate, and a click on another title after an ascending sort sorts that column descending.
// The title shows the marker of the order chosen.
void SortByColumn(widgets::DataGrid *grid, int column);

} // namespace basedata
