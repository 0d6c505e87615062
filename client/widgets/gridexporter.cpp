/*
 * Exports a grid's visible columns and all its rows as a spreadsheet, delimited text, HTML or RTF.
 * exportWithDialog() asks for a name and format, then write() does the work: tableOf() fetches the
 * remaining rows and describes the columns, and the format's writer turns that Table into content.
 * Apart from the spreadsheet, the content is built completely in memory before the file is
 * touched. A cancel travels as a Cancelled exception from the fetch or from stepRow() up to
 * write(), which returns false; other errors pass through write() to its caller.
 */
#include "client/widgets/gridexporter.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/tables/tablewriter.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/progress.h"
#include "common/error.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QStringEncoder>

namespace widgets {

using clientdata::ClientDataSet;
using clientdata::Field;
using schema::FieldType;

namespace {

// Empty until setFileChooser() fills it; from then on chooseFile() calls it instead of opening the
// file dialog.
GridExporter::FileChooser &fileChooser()
{
    static GridExporter::FileChooser chooser;
    return chooser;
}

// What is exported of one grid column.
struct OutColumn {
    int column;
    QString title;
    int width; // pixels on screen
    // May be null: such a column is then not numeric, and its cells stay empty in the typed table.
    const Field *field;
    bool numeric;
    QString numberFormat;
    FooterKind footer;
};

// What the writers share. The pointers are borrowed, and a null progress means no reporting and no
// cancelling.
struct Table {
    DataGrid *grid;
    QList<OutColumn> columns;
    int rows = 0;
    bool footer = false;
    Progress *progress = nullptr;
};

// The user cancelled: nothing is written.
struct Cancelled { };

// At the start of each row written.
void stepRow(const Table &t, int row)
{
    if (t.progress && !t.progress->step(row))
        throw Cancelled();
}

// Throws Cancelled when the user stops the fetch. The fetch has to come before rowCount(), or rows
// not yet fetched could be missing from the count.
Table tableOf(DataGrid *grid, Progress *progress)
{
    Table t{grid, {}, 0, grid->footerVisible(), progress};
    ClientDataSet *ds = grid->dataSet();
    // all rows, not only those fetched for the screen
    if (ds && ds->isActive()) {
        if (!progress)
            ds->fetchAll();
        else if (!progress->fetchAll(*ds))
            throw Cancelled();
    }
    GridModel *model = grid->gridModel();
    t.rows = model ? model->rowCount() : 0;
    for (int c : grid->visibleColumns()) {
        const Field *f = grid->fieldOf(c);
        t.columns.append({c, grid->title(c), grid->columnWidth(c), f, f && f->isNumeric(),
                          model ? model->numberFormat(c) : QString(), grid->column(c).footer});
    }
    return t;
}

// ---- comma-separated and plain text ----

QString tabSafe(QString s)
{
    s.replace(u'\t', u' ');
    // Done before the single characters below, so that a CR LF pair becomes one space and not two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

// Writes the titles, then one line for each row; the footer is left out. CSV cells go through
// csvField(), while the tab-separated form has no quoting, so tabSafe() takes out the tabs and
// line breaks that would split a cell.
QString delimitedText(const Table &t, bool csv)
{
    const QChar sep = csv ? u',' : u'\t';
    QString out;
    const auto addLine = [&](const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += sep;
            out += csv ? tables::csvField(cells[i]) : tabSafe(cells[i]);
        }
        out += QStringLiteral("\r\n");
    };
    QStringList cells;
    for (const OutColumn &c : t.columns)
        cells.append(c.title);
    addLine(cells);
    for (int r = 0; r < t.rows; ++r) {
        stepRow(t, r);
        cells.clear();
        for (const OutColumn &c : t.columns)
            cells.append(t.grid->cellText(r, c.column));
        addLine(cells);
    }
    return out;
}

// ---- HTML ----

QString htmlText(const Table &t, const ExportOptions &options)
{
    // The page names the encoding that write() then encodes it with; both come from
    // options.encoding and must agree.
    const QString charset =
        options.encoding == TextEncoding::Gbk ? QStringLiteral("gbk") : QStringLiteral("utf-8");
    QString out =
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=%1\">\r\n<title>%2</title>\r\n</head>\r\n<body>\r\n"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                       "style=\"border-collapse:collapse;font-family:宋体,SimSun,serif;font-size:10pt\">"
                       "\r\n")
            .arg(charset, options.title.toHtmlEscaped());
    out += QStringLiteral("<tr>");
    for (const OutColumn &c : t.columns)
        out += QStringLiteral("<th width=\"%1\">%2</th>").arg(c.width).arg(c.title.toHtmlEscaped());
    out += QStringLiteral("</tr>\r\n");
    const auto cell = [](const QString &text, bool right, bool bold) -> QString {
        // Escaping comes first, because the tags and the &nbsp; added afterwards must reach the
        // file as markup.
        QString s = text.toHtmlEscaped();
        s.replace(u'\n', QStringLiteral("<br>"));
        if (s.isEmpty())
            s = QStringLiteral("&nbsp;");
        if (bold)
            s = QStringLiteral("<b>") + s + QStringLiteral("</b>");
        return right ? QStringLiteral("<td align=\"right\">") + s + QStringLiteral("</td>")
                     : QStringLiteral("<td>") + s + QStringLiteral("</td>");
    };
    for (int r = 0; r < t.rows; ++r) {
        stepRow(t, r);
        out += QStringLiteral("<tr>");
        for (const OutColumn &c : t.columns)
            out += cell(t.grid->cellText(r, c.column), c.numeric, false);
        out += QStringLiteral("</tr>\r\n");
    }
    if (t.footer) {
        out += QStringLiteral("<tr>");
        for (const OutColumn &c : t.columns)
            out += cell(t.grid->footerText(c.column),
                        c.footer == FooterKind::Sum || c.footer == FooterKind::Count, true);
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return out;
}

// ---- rich text ----

QString rtfEscaped(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar ch : s) {
        // Units from 0x8000 up turn negative below: U+FF01 is 65281, written as 65281 - 65536 =
        // -255, while U+5B8B stays positive as 23435.
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += ch;
        } else if (u == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (u == u'\r') {
            continue;
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x80) {
            out += ch;
        } else {
            // \uN takes a signed 16-bit number; '?' is the reader's fallback character.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

// Gives the font's name as GBK bytes in hex escapes, here \'cb\'ce\'cc\'e5. Where Qt has no GBK
// converter, the plain ASCII name serves instead.
QByteArray rtfFontName()
{
    QStringEncoder gbk("GBK");
    if (!gbk.isValid())
        return QByteArrayLiteral("SimSun");
    const QByteArray bytes = gbk.encode(QStringLiteral("宋体"));
    QByteArray out;
    for (char b : bytes)
        out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
    return out;
}

QString rtfText(const Table &t)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 ")
        + QString::fromLatin1(rtfFontName()) + QStringLiteral(";}}\r\n\\viewkind4\\uc1\\f0\\fs20\r\n");
    QString rowDef = QStringLiteral("\\trowd\\trgaph60\\trleft0");
    // Running right edge, since \cellx takes a position and not a width. Columns of 80 and 5
    // pixels give 80 * 15 = 1200 and, with the minimum of 8 pixels, 1200 + 120 = 1320. The minimum
    // keeps the edges rising even for a column of zero width.
    int right = 0;
    for (const OutColumn &c : t.columns) {
        right += std::max(c.width, 8) * 15; // twips at 96 pixels an inch
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                 "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                      .arg(right);
    }
    rowDef += QStringLiteral("\r\n");
    // RTF defines the cells row by row, so the definition is repeated before each row.
    // rightAligned must have an entry for each text. \pard resets the paragraph, so no alignment
    // carries over from the cell before.
    const auto row = [&](const QStringList &texts, const QList<bool> &rightAligned, bool bold) {
        out += rowDef;
        for (int i = 0; i < texts.size(); ++i) {
            out += QStringLiteral("\\pard\\intbl")
                + (rightAligned[i] ? QStringLiteral("\\qr ") : QStringLiteral("\\ql "));
            out += bold ? QStringLiteral("\\b ") + rtfEscaped(texts[i]) + QStringLiteral("\\b0")
                        : rtfEscaped(texts[i]);
            out += QStringLiteral("\\cell\r\n");
        }
        out += QStringLiteral("\\row\r\n");
    };
    QStringList texts;
    QList<bool> align, none;
    for (const OutColumn &c : t.columns) {
        texts.append(c.title);
        align.append(c.numeric);
        none.append(false);
    }
    row(texts, none, true);
    for (int r = 0; r < t.rows; ++r) {
        stepRow(t, r);
        texts.clear();
        for (const OutColumn &c : t.columns)
            texts.append(t.grid->cellText(r, c.column));
        row(texts, align, false);
    }
    if (t.footer) {
        texts.clear();
        QList<bool> footAlign;
        for (const OutColumn &c : t.columns) {
            texts.append(t.grid->footerText(c.column));
            footAlign.append(c.footer == FooterKind::Sum || c.footer == FooterKind::Count);
        }
        row(texts, footAlign, true);
    }
    out += QStringLiteral("\\pard\\par\r\n}\r\n");
    return out;
}

// ---- Excel ----

// A cell's value as its field's type; a text field as the grid shows it.
QVariant typedValue(const Field &f, const QVariant &v, const QString &shown)
{
    // A null becomes an empty cell; converted by type it would turn into 0 or false.
    if (v.isNull())
        return {};
    switch (f.dataType()) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Decimal: return v.toDouble();
    case FieldType::Date:
        // A date field may hold a date with a time, which is dropped here; a plain date in a
        // date-time field gets the start of its day.
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : QVariant(v.toDate());
    case FieldType::DateTime:
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().startOfDay()) : QVariant(v.toDateTime());
    case FieldType::Boolean: return v.toBool();
    default: return shown;
    }
}

// The grid's visible columns and rows as typed values: a field with a text handler shows words,
// not its value, so the words are written; the footer's sums as numbers, its texts as texts.
tables::Table typedTable(const Table &t)
{
    tables::Table out;
    for (const OutColumn &c : t.columns)
        out.columns.append({c.title, c.numberFormat, c.width});
    ClientDataSet *ds = t.grid->dataSet();
    for (int r = 0; r < t.rows; ++r) {
        QVariantList cells;
        for (const OutColumn &c : t.columns) {
            const Field *f = c.field;
            // An empty value is still appended, so that the cells after it stay under their own
            // titles.
            if (!f || !f->isActive())
                cells.append(QVariant());
            else if (f->onGetText() || f->isLong())
                cells.append(t.grid->cellText(r, c.column));
            else
                cells.append(typedValue(*f, ds->valueAt(r, f->index()), t.grid->cellText(r, c.column)));
        }
        out.rows.append(cells);
    }
    if (t.footer) {
        for (const OutColumn &c : t.columns) {
            const QString footer = t.grid->footerText(c.column);
            // Sums and counts are taken from the dataset as numbers, not read back from the
            // footer's text; where that text is empty the cell stays empty too. A sum runs over
            // footerField, or over the column's own field when footerField is empty.
            if ((c.footer == FooterKind::Sum || c.footer == FooterKind::Count) && ds && !footer.isEmpty()) {
                const GridColumn &g = t.grid->column(c.column);
                const QString &name = g.footerField.isEmpty() ? g.fieldName : g.footerField;
                out.footer.append(c.footer == FooterKind::Count ? double(ds->recordCount()) : ds->sum(name));
            } else {
                out.footer.append(footer.isEmpty() ? QVariant() : QVariant(footer));
            }
        }
    }
    return out;
}

void writeExcel(const Table &t, const QString &fileName)
{
    // A cancel leaves writeXlsx() as the exception thrown by stepRow(), so the callback itself
    // never returns false. A false result from writeXlsx() counts as a cancel as well.
    if (!tables::writeXlsx(typedTable(t), fileName, [&t](int row) {
            stepRow(t, row);
            return true;
        }))
        throw Cancelled();
}

} // namespace

// The qualified name picks the function above and not this member. Without a progress nothing here
// throws Cancelled.
tables::Table GridExporter::typedTable(DataGrid *grid) { return widgets::typedTable(tableOf(grid, nullptr)); }

QString GridExporter::extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel: return QStringLiteral("xlsx");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("htm");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Text: return QStringLiteral("txt");
    }
    return {};
}

// The letter case of an extension already there does not matter. For CSV, "list" becomes
// "list.csv", "LIST.CSV" stays as it is, and "list.txt" becomes "list.txt.csv".
QString GridExporter::withExtension(const QString &fileName, ExportFormat format)
{
    const QString ext = extension(format);
    if (fileName.endsWith(ext, Qt::CaseInsensitive))
        return fileName;
    return fileName + QStringLiteral(".") + ext;
}

// exportWithDialog() casts the position of the chosen filter to ExportFormat, so this order must
// stay that of the enum.
QStringList GridExporter::fileFilters()
{
    return {QStringLiteral("Microsoft Excel (*.xlsx)"), QStringLiteral("Comma separated values (*.csv)"),
            QStringLiteral("HTML file (*.htm)"), QStringLiteral("Rich Text Format (*.rtf)"),
            QStringLiteral("Text files (*.txt)")};
}

QByteArray GridExporter::encode(const QString &text, TextEncoding encoding)
{
    return tables::encodeText(text, encoding);
}

bool GridExporter::write(DataGrid *grid, const QString &fileName, ExportFormat format,
                         const ExportOptions &options, Progress *progress)
{
    try {
        const Table t = tableOf(grid, progress);
        // The total is known only now, after tableOf() has fetched the rows.
        if (progress) {
            progress->setText(QStringLiteral("正在导出……"));
            progress->setTotal(t.rows);
        }
        switch (format) {
        case ExportFormat::Excel: writeExcel(t, fileName); break;
        case ExportFormat::Csv:
            tables::writeFileAtomically(fileName, encode(delimitedText(t, true), options.encoding));
            break;
        case ExportFormat::Text:
            tables::writeFileAtomically(fileName, encode(delimitedText(t, false), options.encoding));
            break;
        case ExportFormat::Html:
            tables::writeFileAtomically(fileName, encode(htmlText(t, options), options.encoding));
            break;
        // rtfEscaped() turns everything beyond ASCII into escapes, so Latin-1 loses nothing, and
        // options.encoding plays no part here.
        case ExportFormat::Rtf: tables::writeFileAtomically(fileName, rtfText(t).toLatin1()); break;
        }
    } catch (const Cancelled &) {
        return false;
    }
    return true;
}

void GridExporter::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

bool GridExporter::chooseFile(QWidget *parent, const QString &suggested, const QStringList &filters,
                              QString *fileName, int *filterIndex)
{
    if (fileChooser())
        return fileChooser()(parent, suggested, filters, fileName, filterIndex);
    // Starts as the first filter. If the dialog returns one that is not in the list, the index
    // falls back to 0.
    QString selected = filters.value(0);
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("另存为"), suggested,
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (name.isEmpty())
        return false;
    *fileName = name;
    *filterIndex = std::max(int(filters.indexOf(selected)), 0);
    return true;
}

// Returns the name of the written file, or an empty string when there is no data, the user cancels
// or the export fails with a common::Error. All but the cancel are also reported in a message box.
QString GridExporter::exportWithDialog(DataGrid *grid, QWidget *parent, const QString &caption,
                                       const QString &messageTitle, const ExportOptions &options)
{
    ClientDataSet *ds = grid->dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        MessageBox::information(parent, messageTitle, QStringLiteral("没有数据,不能导出！"));
        return {};
    }
    QString fileName;
    int index = 0;
    if (!chooseFile(parent, caption, fileFilters(), &fileName, &index))
        return {};
    // A chooser that was set from outside may give any index; one out of range is pulled to the
    // nearest end, so 7 becomes 4.
    const auto format = ExportFormat(std::clamp(index, 0, 4));
    fileName = withExtension(fileName, format);
    ExportOptions o = options;
    if (o.title.isEmpty())
        o.title = caption;
    // The progress lives inside the try block, so it is gone before the error box opens.
    try {
        // reading and writing the rows may take a while; stopping leaves no file behind
        Progress progress(parent, QStringLiteral("正在读取数据……"), true);
        if (!write(grid, fileName, format, o, &progress))
            return {};
    } catch (const common::Error &) {
        MessageBox::error(parent, messageTitle,
                          QStringLiteral("生成文件时发生错误，请确保文件路径正确且没被锁定!"));
        return {};
    }
    return fileName;
}

} // namespace widgets
