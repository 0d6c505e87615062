#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace tables {

// A column of a table written to a file: its title, the picture its numbers show in ("#,0.00",
// for spreadsheets; empty: as they are) and its width in screen pixels.
struct TableColumn {
    QString title;
    QString numberFormat = {};
    int width = 64;
};

// Rows and columns to write, as values: numbers (integers or doubles), dates (QDate, QDateTime),
// yes/no (bool) and texts (QString); a null value is an empty cell. The footer is the totals row
// under the rows (empty: none); the notes are label and value lines below it (a ledger's balances).
struct Table {
    QList<TableColumn> columns;
    QList<QVariantList> rows;
    QVariantList footer;
    QList<QPair<QString, QVariant>> notes;
};

// One document as a sheet: the form's caption as its title, the texts of the header panel row by
// row (each row's texts left to right), and the line grid. A column title "金额|数量" has two levels:
// adjacent columns with the same upper level share one cell for it.
struct DocumentSheet {
    QString title;
    QList<QStringList> headerRows;
    Table lines;
};

} // namespace tables
