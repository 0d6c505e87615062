/*
 * Prints a grid in two passes. print() first measures everything in the printer's own pixels and
 * divides it into bands per page, then paints those pages; the page count must be known before the
 * first page text is drawn. PDF output and the preview window both go through print(), so they
 * share one layout. preview() reads the rows beforehand under a progress, while print() fetches
 * what is still unread by itself.
 */
#include "client/widgets/gridprinter.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/data/numberformat.h"
#include "client/widgets/chinesefonts.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/progress.h"
#include "common/error.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace widgets {

namespace {

// One handler for the whole program, created at first use; while it is empty, preview() opens the
// real window.
GridPrinter::PreviewHandler &previewHandler()
{
    static GridPrinter::PreviewHandler handler;
    return handler;
}

QFont songti(int points, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// One printed column: the grid's column and its place on the page.
struct PrintColumn {
    // The index is the grid's column number, used to ask for titles, texts and colours; x and
    // width are printer pixels.
    int column;
    double x, width;
    Qt::Alignment align;
};

// One piece of the print: a title row, a data row, the footer row, or the text block.
struct Band {
    // Only a Row band uses the row number; the others carry -1. The height is the measured one and
    // may exceed the room on the page.
    enum Kind { Titles, Row, Footer, Before } kind;
    int row = -1;
    double height = 0;
};

// Bands are listed from top to bottom without positions: painting adds up the heights from the
// same top as the layout did.
struct Page {
    QList<Band> bands;
};

} // namespace

GridPrintSettings::GridPrintSettings()
    : headerFont(songti(12))
    , footerFont(songti(10))
    , font(songti(9))
    , beforeGridFont(songti(9))
{ }

// The caption also names the print job. As the centred header text it passes through expandMacros,
// so a macro inside a caption is replaced too.
GridPrintSettings GridPrintSettings::forWindow(const QString &caption)
{
    GridPrintSettings s;
    s.headerCenter = caption;
    s.headerFont = songti(12, true);
    s.headerLine = true;
    s.footerCenter = QStringLiteral("第&[Page]页，共&[Pages]页");
    s.footerFont = songti(10);
    s.font = songti(9);
    s.marginsCm = QMarginsF(2, 2, 2, 2);
    s.fitToPageWidth = true;
    s.stretchRows = true;
    s.documentName = caption;
    return s;
}

GridPrinter::GridPrinter(DataGrid *grid, GridPrintSettings settings)
    : m_grid(grid)
    , m_settings(std::move(settings))
{
    // Done on construction, before print() creates any font metrics, because the measured sizes
    // depend on the fonts available.
    installChineseFonts();
}

// Macros are matched ignoring case. On page 2 of 5, "第&[Page]页，共&[Pages]页" becomes "第2页，共5页". The
// clock is read at each call, so pages of a long print can show different times.
QString GridPrinter::expandMacros(const QString &text, int page, int pages)
{
    QString s = text;
    s.replace(QStringLiteral("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    const QString today = QDate::currentDate().toString(clientdata::dateFormat());
    s.replace(QStringLiteral("&[Date]"), today, Qt::CaseInsensitive);
    s.replace(QStringLiteral("%[Today]"), today, Qt::CaseInsensitive);
    s.replace(QStringLiteral("&[Time]"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
              Qt::CaseInsensitive);
    return s;
}

void GridPrinter::setUpPrinter(QPrinter *printer) const
{
    // With full page on, the origin is the paper's corner, and print() applies the margins from
    // the settings itself.
    printer->setFullPage(true);
    printer->setPageSize(m_settings.pageSize);
    printer->setPageOrientation(m_settings.orientation);
    if (!m_settings.documentName.isEmpty())
        printer->setDocName(m_settings.documentName);
}

int GridPrinter::print(QPrinter *printer)
{
    // Set again for a printer that did not come through setUpPrinter, since the area below is
    // computed from the paper's edge.
    printer->setFullPage(true);
    clientdata::ClientDataSet *ds = m_grid->dataSet();
    GridModel *model = m_grid->gridModel();
    if (ds && ds->isActive())
        ds->fetchAll(); // every row is printed, not only those fetched for the screen

    const double dpi = printer->resolution();
    // At 300 dpi a centimetre is about 118 pixels, so a 2 cm margin takes about 236.
    const double perCm = dpi / 2.54;
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF area(paper.left() + m_settings.marginsCm.left() * perCm,
                      paper.top() + m_settings.marginsCm.top() * perCm,
                      paper.width() - (m_settings.marginsCm.left() + m_settings.marginsCm.right()) * perCm,
                      paper.height() - (m_settings.marginsCm.top() + m_settings.marginsCm.bottom()) * perCm);

    QFont bodyFont = m_settings.font;
    QFont boldFont = bodyFont;
    boldFont.setBold(true);
    // Metrics are bound to the printer: a point size covers far more pixels there than on the
    // screen, and screen metrics would give wrong heights.
    const QFontMetricsF body(bodyFont, printer), bold(boldFont, printer);
    const QFontMetricsF headFm(m_settings.headerFont, printer), footFm(m_settings.footerFont, printer);
    // At 600 dpi the padding is 10 pixels and the gap 60; the floor of 2 matters only at low
    // resolutions.
    const double pad = std::max(2.0, dpi / 60.0); // about 0.4 mm around cell text
    const double gap = dpi / 10.0;                // between page texts and the grid

    // Columns: the grid's widths scaled to the page (or as on screen).
    QList<PrintColumn> columns;
    double screenTotal = 0;
    const QList<int> shown = m_grid->visibleColumns();
    for (int c : shown)
        screenTotal += m_grid->columnWidth(c);
    // Fitted, columns totalling 500 screen pixels on an area 1000 wide are doubled. Otherwise the
    // physical size is kept: from 96 to 600 dpi the factor is 6.25, and a column of 80 becomes
    // 500.
    const double scale = m_settings.fitToPageWidth && screenTotal > 0
        ? area.width() / screenTotal
        : dpi / std::max(m_grid->logicalDpiX(), 1);
    double x = area.left();
    for (int c : shown) {
        const double w = m_grid->columnWidth(c) * scale;
        const clientdata::Field *f = m_grid->fieldOf(c);
        // This alignment serves the data rows; titles and footer cells choose their own while
        // painting.
        columns.append({c, x, w, f && f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft});
        x += w;
    }

    const int rows = model ? model->rowCount() : 0;
    // The same flags measure and paint the text, so wrapped lines break as they were counted.
    const int wrapFlags = m_settings.stretchRows ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
    // Gives the text height without padding, never less than one line. The width loses the padding
    // on both sides, as in painting, and is kept at 1 or more for very narrow columns; the height
    // of 1e9 stands for no limit.
    const auto textHeight = [&](const QFontMetricsF &fm, const QString &text, double width) {
        if (!m_settings.stretchRows || text.isEmpty())
            return fm.height();
        return std::max(
            fm.height(),
            fm.boundingRect(QRectF(0, 0, std::max(width - 2 * pad, 1.0), 1e9), wrapFlags, text).height());
    };
    // The tallest cell sets the row's height. With stretching on, every cell of every row is
    // measured, so layout time grows with rows times columns.
    const auto rowHeight = [&](int row) {
        double h = body.height();
        if (m_settings.stretchRows)
            for (const PrintColumn &pc : columns)
                h = std::max(h, textHeight(body, m_grid->cellText(row, pc.column), pc.width));
        return h + 2 * pad;
    };
    // Computed once, in bold, and used for the titles of each page.
    double titleHeight = bold.height();
    for (const PrintColumn &pc : columns)
        titleHeight = std::max(titleHeight, textHeight(bold, m_grid->title(pc.column), pc.width));
    titleHeight += 2 * pad;
    const bool footerRow = m_grid->footerVisible();
    double footerHeight = bold.height();
    if (footerRow)
        for (const PrintColumn &pc : columns)
            footerHeight = std::max(footerHeight, textHeight(bold, m_grid->footerText(pc.column), pc.width));
    footerHeight += 2 * pad;

    const bool hasHeader =
        !QString(m_settings.headerLeft + m_settings.headerCenter + m_settings.headerRight).isEmpty();
    const bool hasFooter =
        !QString(m_settings.footerLeft + m_settings.footerCenter + m_settings.footerRight).isEmpty();
    // The grid's space lies between these two; page texts and their gaps are taken from the area
    // only when there are any.
    const double top = area.top() + (hasHeader ? headFm.height() + gap : 0);
    const double bottom = area.bottom() - (hasFooter ? footFm.height() + gap : 0);
    const QFontMetricsF beforeFm(m_settings.beforeGridFont, printer);
    const double beforeHeight = m_settings.beforeGridText.isEmpty()
        ? 0
        : beforeFm
              .boundingRect(QRectF(0, 0, area.width(), 1e9), int(Qt::TextWordWrap), m_settings.beforeGridText)
              .height();

    // Pages: the text block on the first, titles on each, rows while they fit, the footer row
    // after the last row. A row taller than a page gets a page of its own and is cut.
    QList<Page> pages(1);
    double y = top;
    if (beforeHeight > 0) {
        pages.last().bands.append({Band::Before, -1, beforeHeight});
        y += beforeHeight;
    }
    pages.last().bands.append({Band::Titles, -1, titleHeight});
    y += titleHeight;
    // Leaves y just below the repeated titles, where the next row goes.
    const auto newPage = [&] {
        pages.append(Page());
        pages.last().bands.append({Band::Titles, -1, titleHeight});
        y = top + titleHeight;
    };
    for (int r = 0; r < rows; ++r) {
        const double h = rowHeight(r);
        // With bottom at 1000, a row of 50 at y 960 would end at 1010 and moves on. When the last
        // band is the titles, the page has no row yet and another page would offer no more than
        // this one apart from the text block, so the row stays; otherwise an oversized row would
        // leave a page of bare titles.
        if (y + h > bottom && pages.last().bands.last().kind != Band::Titles)
            newPage();
        pages.last().bands.append({Band::Row, r, h});
        y += h;
    }
    // The footer row follows the same rule, so it can open a last page holding only titles and
    // totals.
    if (footerRow) {
        if (y + footerHeight > bottom && pages.last().bands.last().kind != Band::Titles)
            newPage();
        pages.last().bands.append({Band::Footer, -1, footerHeight});
    }

    QPainter p;
    // Nothing has been printed when the painter cannot start, and 0 tells the caller so.
    if (!p.begin(printer))
        return 0;
    // 3 pixels at 600 dpi, and at least one on coarse devices.
    const double lineWidth = std::max(1.0, dpi / 200.0);
    const QPen gridPen(QColor(0, 0, 0), lineWidth);
    const int count = int(pages.size());
    for (int n = 0; n < count; ++n) {
        // Beginning the painter already opened the first page; a call for it too would print a
        // blank sheet.
        if (n > 0)
            printer->newPage();
        // Page header and footer texts.
        if (hasHeader) {
            p.setFont(m_settings.headerFont);
            p.setPen(Qt::black);
            // The three texts share one full-width line and differ only in alignment, so long ones
            // can run into each other.
            const QRectF line(area.left(), area.top(), area.width(), headFm.height());
            p.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter),
                       expandMacros(m_settings.headerLeft, n + 1, count));
            p.drawText(line, int(Qt::AlignHCenter | Qt::AlignVCenter),
                       expandMacros(m_settings.headerCenter, n + 1, count));
            p.drawText(line, int(Qt::AlignRight | Qt::AlignVCenter),
                       expandMacros(m_settings.headerRight, n + 1, count));
            if (m_settings.headerLine) {
                p.setPen(gridPen);
                const double ly = line.bottom() + gap / 3;
                p.drawLine(QPointF(area.left(), ly), QPointF(area.right(), ly));
            }
        }
        if (hasFooter) {
            p.setFont(m_settings.footerFont);
            p.setPen(Qt::black);
            const QRectF line(area.left(), area.bottom() - footFm.height(), area.width(), footFm.height());
            p.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter),
                       expandMacros(m_settings.footerLeft, n + 1, count));
            p.drawText(line, int(Qt::AlignHCenter | Qt::AlignVCenter),
                       expandMacros(m_settings.footerCenter, n + 1, count));
            p.drawText(line, int(Qt::AlignRight | Qt::AlignVCenter),
                       expandMacros(m_settings.footerRight, n + 1, count));
        }
        double by = top;
        for (const Band &band : std::as_const(pages[n].bands)) {
            // Cuts a band that is taller than the space left, so its cell borders end at the
            // bottom of the grid area.
            const double h = std::min(band.height, bottom - by);
            if (band.kind == Band::Before) {
                p.setFont(m_settings.beforeGridFont);
                p.setPen(Qt::black);
                p.drawText(QRectF(area.left(), by, area.width(), h),
                           int(m_settings.beforeGridAlignment | Qt::AlignTop) | Qt::TextWordWrap,
                           m_settings.beforeGridText);
                by += h;
                continue;
            }
            p.setFont(band.kind == Band::Row ? bodyFont : boldFont);
            for (const PrintColumn &pc : columns) {
                const QRectF cell(pc.x, by, pc.width, h);
                QString text;
                Qt::Alignment align = pc.align;
                QColor fill, ink(Qt::black);
                if (band.kind == Band::Titles) {
                    text = m_grid->title(pc.column);
                    // Only the horizontal part is taken, because vertical centring is added when
                    // the text is drawn; a column without one falls back to left.
                    align = m_grid->column(pc.column).titleAlignment & Qt::AlignHorizontal_Mask;
                    if (!align)
                        align = Qt::AlignLeft;
                } else if (band.kind == Band::Footer) {
                    text = m_grid->footerText(pc.column);
                    const FooterKind k = m_grid->column(pc.column).footer;
                    // The same rule as the footer on screen: sums and counts to the right, other
                    // texts to the left.
                    align = k == FooterKind::Sum || k == FooterKind::Count ? Qt::AlignRight : Qt::AlignLeft;
                } else {
                    text = m_grid->cellText(band.row, pc.column);
                    // Colours belong to data rows only. An invalid background leaves the paper
                    // bare, and an invalid text colour leaves black.
                    const CellColors colors = m_grid->cellColors(band.row, pc.column);
                    fill = colors.background;
                    if (colors.text.isValid())
                        ink = colors.text;
                }
                // Filled before the border is drawn, or the fill would cover the inner half of the
                // grid line.
                if (fill.isValid())
                    p.fillRect(cell, fill);
                p.setPen(gridPen);
                p.drawRect(cell);
                p.setPen(ink);
                const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
                if (!m_settings.stretchRows) // one line: what does not fit is cut, and shown to be
                    text = (band.kind == Band::Row ? body : bold)
                               .elidedText(text, Qt::ElideRight, inner.width());
                p.drawText(inner, int(align | Qt::AlignVCenter) | wrapFlags, text);
            }
            by += h;
        }
    }
    p.end();
    return count;
}

// The result is 0 both when painting could not begin and when no file exists at that path
// afterwards.
int GridPrinter::printToPdf(const QString &fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    setUpPrinter(&printer);
    const int pages = print(&printer);
    return QFileInfo::exists(fileName) ? pages : 0;
}

// Passing an empty handler brings the real preview window back.
void GridPrinter::setPreviewHandler(PreviewHandler handler) { previewHandler() = std::move(handler); }

void GridPrinter::preview(QWidget *parent)
{
    // every row is printed: they are read first, under a progress the user may stop
    if (clientdata::ClientDataSet *ds = m_grid->dataSet(); ds && ds->isActive()) {
        Progress progress(parent ? parent : m_grid, QStringLiteral("正在读取数据……"), true);
        // False means the user stopped the reading; the preview is dropped, as it would lack rows.
        if (!progress.fetchAll(*ds))
            return;
    }
    // The handler runs after the rows are read, so it sees the same complete dataset the window
    // would.
    if (previewHandler()) {
        previewHandler()(*this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(&printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // The dialog asks for a paint whenever it needs its pages afresh, such as after a change of
    // paper or orientation, so print() repeats the whole layout for the printer it is given.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *target) {
        // An exception must not travel through Qt's signal delivery and event loop, so the error
        // is shown here.
        try {
            print(target);
        } catch (const common::Error &e) {
            MessageBox::error(m_grid, QStringLiteral("提示"), e.message());
        }
    });
    dialog.exec();
}

} // namespace widgets
