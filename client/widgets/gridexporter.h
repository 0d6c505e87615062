#pragma once

#include "client/tables/tablewriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace widgets {

class DataGrid;
class Progress;

enum class ExportFormat { Excel, Csv, Html, Rtf, Text };

using tables::TextEncoding;

struct ExportOptions {
    TextEncoding encoding = TextEncoding::Utf8Bom; // csv, txt and htm
    QString title;                                 // the page title of an HTML file
};

// Writes a grid's visible columns, in the order the user sees them and under their titles, and
// every row of its dataset, in one of five formats:
// - Excel (.xlsx): a header row, numbers and dates as typed cells in the columns' number formats,
//   the columns' widths, and the footer row;
// - comma-separated values and plain text (tab-separated): the texts as the grid shows them;
// - HTML and rich text: a table with the titles, the rows and the footer row.
class GridExporter
{
public:
    static QString extension(ExportFormat format); // "xlsx", "csv", "htm", "rtf", "txt"
    // The name with "." and the extension appended unless it already ends in the extension
    // (compared ignoring case): "report" and "report.txt" both give "report.txt".
    static QString withExtension(const QString &fileName, ExportFormat format);
    // The file types of the save dialog, in ExportFormat order.
    static QStringList fileFilters();

    // Writes the file; throws common::Error when it cannot be written. With a progress, the rows
    // are read and written under it, and false means the user cancelled: no file was written (one
    // of that name stays as it was).
    static bool write(DataGrid *grid, const QString &fileName, ExportFormat format,
                      const ExportOptions &options = ExportOptions(), Progress *progress = nullptr);

    // The grid's visible columns, every row of its dataset and the footer as typed values (numbers,
    // dates, yes/no; texts as shown), for a workbook laid out by its caller (a document's).
    static tables::Table typedTable(DataGrid *grid);

    // The export action of the windows: "没有数据,不能导出！" when the grid has no rows; otherwise
    // the save dialog with the caption as file name and the five types, the extension rule, the
    // rows read and written under a progress the user may cancel, and
    // "生成文件时发生错误，请确保文件路径正确且没被锁定!" when writing fails. Returns the file written,
    // empty when nothing was.
    static QString exportWithDialog(DataGrid *grid, QWidget *parent, const QString &caption,
                                    const QString &messageTitle = QStringLiteral("提示"),
                                    const ExportOptions &options = ExportOptions());

    // The save dialog; tests install a chooser that answers in its place. Returns false when the
    // user cancelled; filterIndex is the chosen type.
    using FileChooser = std::function<bool(QWidget *parent, const QString &suggested,
                                           const QStringList &filters, QString *fileName, int *filterIndex)>;
    static void setFileChooser(FileChooser chooser);
    static bool chooseFile(QWidget *parent, const QString &suggested, const QStringList &filters,
                           QString *fileName, int *filterIndex);

    // Text in the given encoding, with the byte-order mark where it has one; throws when the
    // encoding is not available.
    static QByteArray encode(const QString &text, TextEncoding encoding);
};

} // namespace widgets
