#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace widgets {

class DataGrid;

// How a grid is printed. Page texts may hold the macros "&[Page]" and "&[Pages]" (page number and
// page count), "&[Date]", "&[Time]" and "%[Today]" (today in the short date form).
struct GridPrintSettings {
    QString headerLeft, headerCenter, headerRight;
    QFont headerFont;
    bool headerLine = false; // a single line under the page header
    QString footerLeft, footerCenter, footerRight;
    QFont footerFont;
    QFont font; // rows, titles (bold) and the footer row (bold)
    QMarginsF marginsCm{2, 2, 2, 2};
    bool fitToPageWidth = true; // columns scaled by their widths to fill the page width
    bool stretchRows = true;    // rows grow to show their text wrapped in the column width
    QString beforeGridText;     // a block above the grid on the first page; lines split at '\n'
    QFont beforeGridFont;
    Qt::Alignment beforeGridAlignment = Qt::AlignHCenter;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString documentName;

    GridPrintSettings();
    // The print of every window: the caption centred above in "宋体" 12 bold with a line under it,
    // "第&[Page]页，共&[Pages]页" centred below in "宋体" 10, rows in "宋体", margins 2 cm, fitted to
    // the page width with rows stretched to their text.
    static GridPrintSettings forWindow(const QString &caption);
};

// Prints every row of a grid's dataset as the grid shows it: its visible columns in their order
// with their titles and widths, texts, alignment and cell colours, and its footer row.
class GridPrinter
{
public:
    GridPrinter(DataGrid *grid, GridPrintSettings settings);

    GridPrintSettings &settings() { return m_settings; }
    const GridPrintSettings &settings() const { return m_settings; }
    DataGrid *grid() const { return m_grid; }

    // Prints onto the printer as it is set up; returns the number of pages.
    int print(QPrinter *printer);
    // Writes a PDF file; returns the number of pages (0 when the file could not be written).
    int printToPdf(const QString &fileName);
    // The preview window, from which the user prints, once every row is read (under a progress the
    // user may stop: then there is no preview). Tests install a handler that is called in place of
    // the window.
    void preview(QWidget *parent = nullptr);
    using PreviewHandler = std::function<void(GridPrinter &)>;
    static void setPreviewHandler(PreviewHandler handler);

    // A page text with its macros replaced.
    static QString expandMacros(const QString &text, int page, int pages);

    // Sets a printer's page size, orientation and document name from the settings.
    void setUpPrinter(QPrinter *printer) const;

private:
    DataGrid *m_grid;
    GridPrintSettings m_settings;
};

} // namespace widgets
