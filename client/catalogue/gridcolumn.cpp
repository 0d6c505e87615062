/*
 * Marks matching grid columns to be summed in the footer and labels the first column.
 */
#include "client/catalogue/gridcolumn.h"

namespace catalogue {

bool addSumFooters(QList<GridColumn> &columns, const QString &fieldNamePart, const QString &firstText)
{
    bool any = false;
    for (GridColumn &c : columns)
        if (c.fieldName.contains(fieldNamePart)) {
            c.footer = FooterKind::Sum;
            any = true;
        }
    // Leaving here also keeps first() below off an empty list.
    if (!any)
        return false;
    columns.first().footer = FooterKind::Text;
    columns.first().footerText = firstText;
    return true;
}

} // namespace catalogue
