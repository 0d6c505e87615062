#pragma once

#include <QColor>
#include <QString>
#include <Qt>

namespace widgets {

// What a column's cell in the footer row shows.
enum class FooterKind {
    None,
    Sum,   // the live sum of the column's field (or of footerField), in the column's number format
    Count, // the number of rows
    Text,  // footerText as it stands ("合计")
};

// One column of a DataGrid: the dataset field it shows and how.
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

// A colour given as the classic 0x00BBGGRR integer of the window settings (15724519 is the footer
// colour of the lists).
inline QColor fromTColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace widgets
