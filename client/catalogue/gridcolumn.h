#pragma once

#include <QList>
#include <QString>
#include <Qt>

namespace catalogue {

// What a column's cell in the footer row shows.
enum class FooterKind {
    None,
    Sum,   // the live sum of the column's field (or of footerField), in the column's number format
    Count, // the number of rows
    Text,  // footerText as it stands ("合计")
};

// One column of a grid: the dataset field it shows and how. Windows declare their columns with
// designated initializers, naming only what differs from the defaults:
//
//     {.fieldName = "BH", .width = 70}, {.fieldName = "CZ", .width = 100, .visible = false}
struct GridColumn {
    QString fieldName;
    QString title;  // empty: the field's display label
    int width = 64; // pixels; with fit-to-width, the column's share of the window width
    bool readOnly = false;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    bool editButton = false;  // an ellipsis button in the cell raises DataGrid::editButtonClicked
    bool titleButton = false; // the title is clickable: DataGrid::titleClicked, sort marker
    QString displayFormat;    // number picture in place of the field's ("0.00"); empty: the field's
    FooterKind footer = FooterKind::None;
    QString footerText;  // for FooterKind::Text
    QString footerField; // for FooterKind::Sum: another field than the column's; empty: its own
};

// Columns whose field name contains `fieldNamePart` (case counts) sum in the footer, and the first
// column shows `firstText` there; true when any column sums. Lists, registers and reports put
// their amounts ("JE") under "合计" this way, on screen and in files alike.
bool addSumFooters(QList<GridColumn> &columns, const QString &fieldNamePart, const QString &firstText);

} // namespace catalogue
