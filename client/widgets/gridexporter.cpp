#include "client/widgets/gridexporter.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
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
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <xlsxwriter.h>

namespace widgets {

using clientdata::ClientDataSet;
using clientdata::Field;
using schema::FieldType;

namespace {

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
    const Field *field;
    bool numeric;
    QString numberFormat;
    FooterKind footer;
};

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

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

// ---- comma-separated and plain text ----

QString csvQuoted(const QString &s)
{
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')
        && s.trimmed().size() == s.size())
        return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("\"") + q + QStringLiteral("\"");
}

QString tabSafe(QString s)
{
    s.replace(u'\t', u' ');
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

QString delimitedText(const Table &t, bool csv)
{
    const QChar sep = csv ? u',' : u'\t';
    QString out;
    const auto addLine = [&](const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += sep;
            out += csv ? csvQuoted(cells[i]) : tabSafe(cells[i]);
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
    int right = 0;
    for (const OutColumn &c : t.columns) {
        right += std::max(c.width, 8) * 15; // twips at 96 pixels an inch
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                 "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                      .arg(right);
    }
    rowDef += QStringLiteral("\r\n");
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

// The Excel number format of a client picture ("#,0.00" → "#,##0.00"). Pictures whose decimals
// are all optional get two formats, one for whole values: Excel would show 12 as "12." otherwise.
QString excelSection(const QString &section, bool whole)
{
    QString prefix, suffix, intPart, decPart;
    bool inNumber = false, numberDone = false, inDecimals = false, thousands = false;
    QChar quote;
    for (QChar ch : section) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                (numberDone || inNumber ? suffix : prefix) += ch;
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
            if (inNumber) {
                inNumber = false;
                numberDone = true;
            }
            continue;
        }
        const bool numberChar = ch == u'#' || ch == u'0' || ch == u',' || ch == u'.';
        if (numberChar && !numberDone) {
            inNumber = true;
            if (ch == u'.')
                inDecimals = true;
            else if (ch == u',')
                thousands = thousands || !inDecimals;
            else if (inDecimals)
                decPart += ch;
            else
                intPart += ch;
            continue;
        }
        if (inNumber) {
            inNumber = false;
            numberDone = true;
        }
        (numberDone ? suffix : prefix) += ch;
    }
    const int zeros = int(intPart.count(u'0'));
    QString number = thousands ? QStringLiteral("#,##") + QString(std::max(zeros, 1), u'0')
                               : (zeros > 0 ? QString(zeros, u'0') : QStringLiteral("#"));
    if (!decPart.isEmpty() && !(whole && !decPart.contains(u'0')))
        number += QStringLiteral(".") + decPart;
    const auto literal = [](const QString &s) -> QString {
        if (s.isEmpty())
            return QString();
        QString q = s;
        q.replace(u'"', QString());
        return QStringLiteral("\"") + q + QStringLiteral("\"");
    };
    return literal(prefix) + number + literal(suffix);
}

QString excelFormat(const QString &picture, bool whole)
{
    if (picture.isEmpty())
        return {};
    QStringList sections = picture.split(u';');
    for (QString &s : sections)
        s = excelSection(s, whole);
    return sections.join(u';');
}

class Workbook
{
public:
    explicit Workbook(const QString &fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        m_book = workbook_new_opt(path.constData(), &options);
        if (!m_book)
            throw common::Error(QStringLiteral("%1: 不能创建文件").arg(fileName));
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_fileName = fileName;
    }
    ~Workbook()
    {
        if (m_book) // not closed: an error on the way
            workbook_close(m_book);
    }
    void close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR)
            throw common::Error(QStringLiteral("%1: %2").arg(m_fileName, QString::fromUtf8(lxw_strerror(e))));
    }
    void check(lxw_error e) const
    {
        if (e != LXW_NO_ERROR)
            throw common::Error(QStringLiteral("%1: %2").arg(m_fileName, QString::fromUtf8(lxw_strerror(e))));
    }
    lxw_format *format(const QString &numberFormat, bool bold = false, bool centred = false)
    {
        const QString key = numberFormat + (bold ? u'B' : u'-') + (centred ? u'C' : u'-');
        if (lxw_format *f = m_formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, "宋体");
        format_set_font_size(f, 10);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (bold)
            format_set_bold(f);
        if (centred)
            format_set_align(f, LXW_ALIGN_CENTER);
        m_formats.insert(key, f);
        return f;
    }
    lxw_worksheet *sheet() const { return m_sheet; }

private:
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QString m_fileName;
    QHash<QString, lxw_format *> m_formats;
};

void writeString(Workbook &book, int row, int col, const QString &text, lxw_format *format)
{
    if (text.isEmpty())
        return;
    // Excel refuses longer texts in a cell.
    constexpr int kMaxCellText = 32767;
    const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
    book.check(
        worksheet_write_string(book.sheet(), lxw_row_t(row), lxw_col_t(col), utf8.constData(), format));
}

void writeExcel(const Table &t, const QString &fileName)
{
    // Written beside the file and put in its place when whole, as the other formats are: a failed
    // or cancelled export leaves a file of that name as it was.
    QTemporaryFile part(fileName + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, part.errorString()));
    part.close();
    Workbook book(part.fileName());
    lxw_worksheet *sheet = book.sheet();
    for (int i = 0; i < t.columns.size(); ++i)
        // Excel counts widths in characters of its default font, about 7 pixels each.
        book.check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i),
                                        std::max(t.columns[i].width, 8) / 7.0, nullptr));
    lxw_format *title = book.format(QString(), true, true);
    for (int i = 0; i < t.columns.size(); ++i)
        writeString(book, 0, i, t.columns[i].title, title);

    ClientDataSet *ds = t.grid->dataSet();
    lxw_format *text = book.format(QString());
    lxw_format *date = book.format(QStringLiteral("yyyy-mm-dd"));
    lxw_format *dateTime = book.format(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    for (int r = 0; r < t.rows; ++r) {
        stepRow(t, r);
        const int xr = r + 1;
        for (int i = 0; i < t.columns.size(); ++i) {
            const OutColumn &c = t.columns[i];
            const Field *f = c.field;
            if (!f || !f->isActive())
                continue;
            // A field with a text handler shows words, not its value: the words are written.
            if (f->onGetText() || f->isLong()) {
                writeString(book, xr, i, t.grid->cellText(r, c.column), text);
                continue;
            }
            const QVariant v = ds->valueAt(r, f->index());
            if (v.isNull())
                continue;
            switch (f->dataType()) {
            case FieldType::Integer:
            case FieldType::SmallInt:
            case FieldType::Float:
            case FieldType::Decimal: {
                const double d = v.toDouble();
                const bool whole = std::floor(d) == d;
                book.check(worksheet_write_number(sheet, lxw_row_t(xr), lxw_col_t(i), d,
                                                  book.format(excelFormat(c.numberFormat, whole))));
                break;
            }
            case FieldType::Date:
            case FieldType::DateTime: {
                const QDateTime dt =
                    v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                if (!dt.isValid())
                    break;
                lxw_datetime x = {dt.date().year(), dt.date().month(),  dt.date().day(),
                                  dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                const bool withTime = f->dataType() == FieldType::DateTime && dt.time() != QTime(0, 0);
                book.check(worksheet_write_datetime(sheet, lxw_row_t(xr), lxw_col_t(i), &x,
                                                    withTime ? dateTime : date));
                break;
            }
            case FieldType::Boolean:
                book.check(
                    worksheet_write_boolean(sheet, lxw_row_t(xr), lxw_col_t(i), v.toBool() ? 1 : 0, text));
                break;
            default: writeString(book, xr, i, t.grid->cellText(r, c.column), text); break;
            }
        }
    }
    if (t.footer) {
        const int xr = t.rows + 1;
        for (int i = 0; i < t.columns.size(); ++i) {
            const OutColumn &c = t.columns[i];
            const QString footer = t.grid->footerText(c.column);
            if (footer.isEmpty())
                continue;
            if ((c.footer == FooterKind::Sum || c.footer == FooterKind::Count) && ds) {
                const QString &name = t.grid->column(c.column).footerField.isEmpty()
                    ? t.grid->column(c.column).fieldName
                    : t.grid->column(c.column).footerField;
                const double d = c.footer == FooterKind::Count ? double(ds->recordCount()) : ds->sum(name);
                book.check(worksheet_write_number(
                    sheet, lxw_row_t(xr), lxw_col_t(i), d,
                    book.format(excelFormat(c.numberFormat, std::floor(d) == d), true)));
            } else {
                writeString(book, xr, i, footer, book.format(QString(), true));
            }
        }
    }
    book.close();
    // the modes a file written in place would have (a temporary file is the owner's alone)
    struct stat old = {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(fileName).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    ::chmod(QFile::encodeName(part.fileName()).constData(), mode);
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(fileName).constData())
        != 0)
        throw common::Error(
            QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    part.setAutoRemove(false); // it is the file now
}

} // namespace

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

QString GridExporter::withExtension(const QString &fileName, ExportFormat format)
{
    const QString ext = extension(format);
    if (fileName.endsWith(ext, Qt::CaseInsensitive))
        return fileName;
    return fileName + QStringLiteral(".") + ext;
}

QStringList GridExporter::fileFilters()
{
    return {QStringLiteral("Microsoft Excel (*.xlsx)"), QStringLiteral("Comma separated values (*.csv)"),
            QStringLiteral("HTML file (*.htm)"), QStringLiteral("Rich Text Format (*.rtf)"),
            QStringLiteral("Text files (*.txt)")};
}

QByteArray GridExporter::encode(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom: return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf8: return text.toUtf8();
    case TextEncoding::Gbk: {
        QStringEncoder gbk("GBK");
        if (!gbk.isValid())
            throw common::Error(QStringLiteral("GBK 编码不可用"));
        return gbk.encode(text);
    }
    }
    return {};
}

bool GridExporter::write(DataGrid *grid, const QString &fileName, ExportFormat format,
                         const ExportOptions &options, Progress *progress)
{
    try {
        const Table t = tableOf(grid, progress);
        if (progress) {
            progress->setText(QStringLiteral("正在导出……"));
            progress->setTotal(t.rows);
        }
        switch (format) {
        case ExportFormat::Excel: writeExcel(t, fileName); break;
        case ExportFormat::Csv: writeFile(fileName, encode(delimitedText(t, true), options.encoding)); break;
        case ExportFormat::Text:
            writeFile(fileName, encode(delimitedText(t, false), options.encoding));
            break;
        case ExportFormat::Html: writeFile(fileName, encode(htmlText(t, options), options.encoding)); break;
        case ExportFormat::Rtf: writeFile(fileName, rtfText(t).toLatin1()); break;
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
    QString selected = filters.value(0);
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("另存为"), suggested,
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (name.isEmpty())
        return false;
    *fileName = name;
    *filterIndex = std::max(int(filters.indexOf(selected)), 0);
    return true;
}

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
    const auto format = ExportFormat(std::clamp(index, 0, 4));
    fileName = withExtension(fileName, format);
    ExportOptions o = options;
    if (o.title.isEmpty())
        o.title = caption;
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
