/*
 * Writes a Table as CSV or .xlsx, and a DocumentSheet as a titled, bordered .xlsx. CSV text is
 * built whole in memory, encoded and saved in one step. Workbooks are first written under a
 * temporary name beside the target; placeFile renames them once close() has succeeded, so an error
 * or a cancelled run leaves an existing file as it was. Both kinds of sheet share Workbook, which
 * owns the library's handle and its formats, and writeCell, which picks the kind of cell from the
 * value's type. writeXlsx must write its rows from top to bottom, while writeDocumentXlsx keeps
 * the sheet in memory because its merged titles reach into the next row.
 */
#include "client/tables/tablewriter.h"

#include "common/error.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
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

namespace tables {

namespace {

// Translates one section of a number picture to Excel's notation. It sorts the characters into the
// text before the number, the integer digits, the decimals and the text after, then puts them
// together again: "#,0.00元" has the integer part "#0", a thousands comma and the decimals "00",
// and gives #,##0.00"元".
QString excelSection(const QString &section, bool whole)
{
    QString prefix, suffix, intPart, decPart;
    bool inNumber = false, numberDone = false, inDecimals = false, thousands = false;
    // The quote that is open, or null outside quotes; either kind is closed by its own character
    // alone.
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
        // Once the number has ended, further digit signs are plain text and fall through to the
        // suffix.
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
    // Zeros in the integer part are the least number of digits shown. With thousands groups there
    // is at least one, so "#,###" becomes "#,##0" and a zero shows as 0.
    const int zeros = int(intPart.count(u'0'));
    QString number = thousands ? QStringLiteral("#,##") + QString(std::max(zeros, 1), u'0')
                               : (zeros > 0 ? QString(zeros, u'0') : QStringLiteral("#"));
    // For a whole value, decimals that are all optional are dropped together with the point:
    // "0.##" would show 3 as "3.", so it becomes "0". Decimals with a 0 in them, as in "0.00",
    // stay.
    if (!decPart.isEmpty() && !(whole && !decPart.contains(u'0')))
        number += QStringLiteral(".") + decPart;
    // Text goes in quotes so that Excel does not take its letters for format codes; quotes inside
    // it are removed because they would end the literal early.
    const auto literal = [](const QString &s) -> QString {
        if (s.isEmpty())
            return QString();
        QString q = s;
        q.replace(u'"', QString());
        return QStringLiteral("\"") + q + QStringLiteral("\"");
    };
    return literal(prefix) + number + literal(suffix);
}

QString excelFormatOf(const QString &picture, bool whole)
{
    if (picture.isEmpty())
        return {};
    // Sections (positive, negative, zero) are translated one by one and keep their order. An empty
    // picture gives an empty format, which leaves the cell's number format at the default.
    QStringList sections = picture.split(u';');
    for (QString &s : sections)
        s = excelSection(s, whole);
    return sections.join(u';');
}

// A workbook with one sheet, open from construction until close(). Call close() before using the
// file: it writes the workbook out and reports errors. The sheet and formats belong to the
// library's workbook and must not be used after that.
class Workbook
{
public:
    // Constant memory writes rows to disk as they come, in order; a sheet with merged cells
    // written out of order (a document's) is held whole instead.
    explicit Workbook(const QString &fileName, bool constantMemory = true)
    {
        // The options struct is cleared first, so settings not named here keep the library's
        // defaults.
        const QByteArray path = QFile::encodeName(fileName);
        lxw_workbook_options options = {};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        m_book = workbook_new_opt(path.constData(), &options);
        if (!m_book)
            throw common::Error(QStringLiteral("%1: 不能创建文件").arg(fileName));
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_fileName = fileName;
    }
    // Reached with an open book after an exception or a cancelled run. Closing is how the library
    // frees the book; the result is ignored because a destructor must not throw.
    ~Workbook()
    {
        if (m_book) // not closed: an error on the way
            workbook_close(m_book);
    }
    void close()
    {
        // The member is cleared before the call because workbook_close frees the book even when it
        // fails; otherwise the destructor would close it a second time when the error is thrown.
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR)
            throw common::Error(QStringLiteral("%1: %2").arg(m_fileName, QString::fromUtf8(lxw_strerror(e))));
    }
    // Turns a library error code into an exception that names the file.
    void check(lxw_error e) const
    {
        if (e != LXW_NO_ERROR)
            throw common::Error(QStringLiteral("%1: %2").arg(m_fileName, QString::fromUtf8(lxw_strerror(e))));
    }
    lxw_format *format(const QString &numberFormat, bool bold = false, bool centred = false,
                       bool bordered = false, const char *font = "宋体", int size = 10)
    {
        // Cells with the same look share one format object instead of adding one to the workbook
        // per cell. The key holds everything that sets the look: bold "#,##0.00" in the default
        // font is "#,##0.00B--宋体10". A new property must go into the key too, or cells would get a
        // format made for another look.
        const QString key = numberFormat + (bold ? u'B' : u'-') + (centred ? u'C' : u'-')
            + (bordered ? u'|' : u'-') + QString::fromUtf8(font) + QString::number(size);
        if (lxw_format *f = m_formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, font);
        format_set_font_size(f, size);
        if (bordered)
            format_set_border(f, LXW_BORDER_THIN);
        // Vertical and horizontal alignment are stored apart, so this call and the one below do
        // not replace each other.
        if (centred)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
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
    // No cell is made for an empty text, not even for its format; writeCell writes a blank cell
    // itself where a border has to show.
    if (text.isEmpty())
        return;
    // Excel refuses longer texts in a cell.
    constexpr int kMaxCellText = 32767;
    const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
    book.check(
        worksheet_write_string(book.sheet(), lxw_row_t(row), lxw_col_t(col), utf8.constData(), format));
}

// The types written as numeric cells; writeDocumentXlsx also uses it to find the zeros it leaves
// out.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

void writeCell(Workbook &book, int row, int col, const QVariant &v, const QString &picture, bool bold,
               bool bordered = false)
{
    lxw_worksheet *sheet = book.sheet();
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(col);
    // Tested before the type, since a null of a numeric type would otherwise be written as 0. In a
    // bordered grid the empty cell still needs a blank with the format, or its frame would be
    // missing.
    if (v.isNull()) {
        if (bordered)
            book.check(worksheet_write_blank(sheet, r, c, book.format(QString(), bold, false, true)));
        return;
    }
    if (isNumber(v)) {
        const double d = v.toDouble() == 0 ? 0.0 : v.toDouble(); // no "-0" in a cell
        // Whether the value is whole is decided per cell, so with the picture "0.##" the number 3
        // gets the format "0" and 12.5 gets "0.##".
        book.check(worksheet_write_number(
            sheet, r, c, d, book.format(excelFormatOf(picture, std::floor(d) == d), bold, false, bordered)));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A plain date is taken as the start of its day, so both types go through the same steps;
        // an invalid one writes nothing.
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!dt.isValid())
            return;
        lxw_datetime x = {dt.date().year(), dt.date().month(),  dt.date().day(),
                          dt.time().hour(), dt.time().minute(), double(dt.time().second())};
        // A date and time at midnight shows as a date alone, as plainText also does for CSV.
        const bool withTime = v.typeId() == QMetaType::QDateTime && dt.time() != QTime(0, 0);
        book.check(worksheet_write_datetime(
            sheet, r, c, &x,
            book.format(withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd"), bold,
                        false, bordered)));
        return;
    }
    case QMetaType::Bool:
        // Written as Excel's own yes/no value, whereas the CSV holds 1 or 0.
        book.check(worksheet_write_boolean(sheet, r, c, v.toBool() ? 1 : 0,
                                           book.format(QString(), bold, false, bordered)));
        return;
    default: {
        // Everything else as text. writeString skips empty texts, so a bordered empty one is
        // written as a blank to keep its frame.
        lxw_format *f = book.format(QString(), bold, false, bordered);
        if (bordered && v.toString().isEmpty())
            book.check(worksheet_write_blank(sheet, r, c, f));
        else
            writeString(book, row, col, v.toString(), f);
        return;
    }
    }
}

// The workbook written beside the file (`part`) put in the file's place, with the modes a file
// written in place would have (a temporary file is the owner's alone).
void placeFile(QTemporaryFile &part, const QString &fileName)
{
    // A file being replaced passes on its permission bits.
    struct stat old = {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(fileName).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put straight back. A
        // umask of 022 gives a new file 0666 & ~022 = 0644.
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    ::chmod(QFile::encodeName(part.fileName()).constData(), mode);
    // Both names are in the same directory, so the rename stays within one file system and
    // replaces the target in one step. If it fails, auto-removal is still on and the temporary
    // file goes away.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(fileName).constData())
        != 0)
        throw common::Error(
            QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    part.setAutoRemove(false); // it is the file now
}

// How many characters wide a text shows: Chinese characters take two.
int textWidth(const QString &text)
{
    // "金额A" counts 2 + 2 + 1 = 5.
    int width = 0;
    for (const QChar ch : text)
        width += ch.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

QString trimmedNumber(double d)
{
    // Plain decimals, enough of them for any amount or price, without the float noise of sums.
    QString s = QString::number(d, 'f', 8);
    // The sum 0.1 + 0.2 becomes "0.30000000" and then "0.3". For 100 the point stops the loop at
    // "100.", so the zeros of the integer part are kept. A tiny negative such as -0.000000001 ends
    // as "-0" and is returned as "0".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == u"-0" ? QStringLiteral("0") : s;
}

} // namespace

QByteArray encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    // The byte-order mark lets Excel recognise the text as UTF-8.
    case TextEncoding::Utf8Bom: return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf8: return text.toUtf8();
    case TextEncoding::Gbk: {
        // Qt may be built without this encoding, hence the test before use.
        QStringEncoder gbk("GBK");
        if (!gbk.isValid())
            throw common::Error(QStringLiteral("GBK 编码不可用"));
        return gbk.encode(text);
    }
    }
    return {};
}

QString plainText(const QVariant &value)
{
    // The text form of a value for CSV; writeDocumentXlsx also measures column widths with it.
    // Dates are in ISO form, with the time left out at midnight, and a null is an empty text.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return trimmedNumber(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(Qt::ISODate);
    }
    default: return value.toString();
    }
}

QString csvField(const QString &s)
{
    // Quotes are added just where a reader needs them: for a comma, a quote, a line break, or
    // blanks at either end, which some programs would trim. The text a"b becomes "a""b".
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')
        && s.trimmed().size() == s.size())
        return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("\"") + q + QStringLiteral("\"");
}

QString csvText(const Table &table)
{
    // Builds the titles, rows, totals and notes as lines ending in CR LF. Rows are written with as
    // many cells as they have; they are neither padded nor cut to the number of columns.
    QString out;
    const auto line = [&out](const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += u',';
            out += csvField(cells[i]);
        }
        out += QStringLiteral("\r\n");
    };
    QStringList cells;
    for (const TableColumn &c : table.columns)
        cells << c.title;
    line(cells);
    const auto values = [&line](const QVariantList &row) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << plainText(v);
        line(texts);
    };
    for (const QVariantList &row : table.rows)
        values(row);
    if (!table.footer.isEmpty())
        values(table.footer);
    for (const auto &[label, value] : table.notes)
        line({label, plainText(value)});
    return out;
}

void writeFileAtomically(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). If an earlier step
    // fails, commit() is not reached and the old contents remain.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

void writeCsv(const Table &table, const QString &fileName, TextEncoding encoding)
{
    // The text is encoded before the file is opened, so an unavailable encoding does not touch the
    // target.
    writeFileAtomically(fileName, encodeText(csvText(table), encoding));
}

bool writeXlsx(const Table &table, const QString &fileName, const std::function<bool(int row)> &step)
{
    // Created beside the target so that placeFile can rename it. It is opened to reserve a unique
    // name and closed again because the library opens the file by its path.
    QTemporaryFile part(fileName + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, part.errorString()));
    part.close();
    {
        // The inner block ends the workbook's life before the file is moved, and on an early exit
        // before `part` deletes it.
        Workbook book(part.fileName());
        lxw_worksheet *sheet = book.sheet();
        for (int i = 0; i < table.columns.size(); ++i)
            // Excel counts widths in characters of its default font, about 7 pixels each.
            book.check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i),
                                            std::max(table.columns[i].width, 8) / 7.0, nullptr));
        lxw_format *title = book.format(QString(), true, true);
        for (int i = 0; i < table.columns.size(); ++i)
            writeString(book, 0, i, table.columns[i].title, title);
        // The next sheet row, shared by the rows, the totals and the notes. In constant-memory
        // mode a row is flushed when a later one begins, so it may only go up.
        int row = 1;
        const auto values = [&](const QVariantList &cells, bool bold) {
            // Cells beyond the last column are dropped, since there is no picture for them.
            for (int i = 0; i < cells.size() && i < table.columns.size(); ++i)
                writeCell(book, row, i, cells[i], table.columns[i].numberFormat, bold);
            ++row;
        };
        for (int r = 0; r < table.rows.size(); ++r) {
            // The callback is asked before each row, with its index from 0. On false the
            // workbook's destructor closes it, the temporary file is removed and the target stays
            // as it was.
            if (step && !step(r))
                return false;
            values(table.rows[r], false);
        }
        if (!table.footer.isEmpty())
            values(table.footer, true);
        for (const auto &[label, value] : table.notes) {
            writeString(book, row, 0, label, book.format(QString(), true));
            // A note's number has no column of its own to take a picture from, so it gets a fixed
            // one: 1234.5 shows as 1,234.50.
            writeCell(book, row, 1, value, QStringLiteral("#,0.00"), false);
            ++row;
        }
        // Closed explicitly so that a write error throws here, before placeFile can replace the
        // old file.
        book.close();
    }
    placeFile(part, fileName);
    return true;
}

void writeDocumentXlsx(const DocumentSheet &document, const QString &fileName)
{
    QTemporaryFile part(fileName + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, part.errorString()));
    part.close();
    {
        // Held in memory, because a title merged over two rows writes to the second row before the
        // next column's title is written to the first.
        Workbook book(part.fileName(), false);
        lxw_worksheet *sheet = book.sheet();
        const Table &lines = document.lines;
        // At least one, so that the title's range below has a valid last column even for a
        // document without line columns.
        const int columns = std::max(int(lines.columns.size()), 1);
        QList<int> widths(columns, 4);
        // Widens a column to the text plus two characters of margin. Header texts may lie to the
        // right of the grid's columns; those are not measured.
        const auto fit = [&widths](int col, const QString &text) {
            if (col < widths.size())
                widths[col] = std::max(widths[col], textWidth(text) + 2);
        };

        // 1. The title over two rows and the lines' width.
        lxw_format *titleFormat = book.format(QString(), false, true, false, "黑体", 16);
        const QByteArray title = document.title.toUtf8();
        // Two rows high, so the range has more than one cell even with a single column; the
        // library refuses to merge one cell.
        book.check(
            worksheet_merge_range(sheet, 0, 0, 1, lxw_col_t(columns - 1), title.constData(), titleFormat));

        // 2. The header panel, a sheet row per row of controls.
        int row = 2;
        for (const QStringList &texts : document.headerRows) {
            for (int i = 0; i < texts.size(); ++i) {
                writeString(book, row, i, texts[i], book.format(QString()));
                // With a single line column the header texts do not widen it.
                if (i < columns && columns > 1)
                    fit(i, texts[i]);
            }
            ++row;
        }

        // 3. The line titles, on two rows when any has two levels.
        lxw_format *head = book.format(QString(), true, true, true);
        bool twoLevels = false;
        for (const TableColumn &c : lines.columns)
            twoLevels = twoLevels || c.title.contains(u'|');
        // "金额|数量" splits into "金额" above and "数量" below; further bars stay in the lower part.
        const auto upper = [](const QString &t) { return t.section(u'|', 0, 0); };
        const auto lower = [](const QString &t) { return t.section(u'|', 1); };
        for (int i = 0; i < lines.columns.size();) {
            const QString &t = lines.columns[i].title;
            if (!twoLevels) {
                writeString(book, row, i, t, head);
                fit(i, t);
                ++i;
                continue;
            }
            // Beside two-level titles a plain one is merged down over both rows, so that the lines
            // start at the same height under each column.
            if (!t.contains(u'|')) {
                book.check(worksheet_merge_range(sheet, lxw_row_t(row), lxw_col_t(i), lxw_row_t(row + 1),
                                                 lxw_col_t(i), t.toUtf8().constData(), head));
                fit(i, t);
                ++i;
                continue;
            }
            // Finds the run of neighbours with the same upper part. For "编号", "金额|数量", "金额|单价" the
            // run starts at column 1 and ends at 2, and "金额" is merged over both. The same upper
            // part further on, after another title, starts a new cell.
            int last = i;
            while (last + 1 < lines.columns.size() && lines.columns[last + 1].title.contains(u'|')
                   && upper(lines.columns[last + 1].title) == upper(t))
                ++last;
            const QByteArray top = upper(t).toUtf8();
            // A run of one column is written as an ordinary cell, because merging a single cell is
            // an error in the library.
            if (last > i)
                book.check(worksheet_merge_range(sheet, lxw_row_t(row), lxw_col_t(i), lxw_row_t(row),
                                                 lxw_col_t(last), top.constData(), head));
            else
                writeString(book, row, i, upper(t), head);
            for (int k = i; k <= last; ++k) {
                writeString(book, row + 1, k, lower(lines.columns[k].title), head);
                fit(k, lower(lines.columns[k].title));
            }
            i = last + 1;
        }
        row += twoLevels ? 2 : 1;

        // 4. The lines and the footer; a zero is an empty cell, as on the printed form.
        const auto values = [&](const QVariantList &cells, bool bold) {
            // Goes by the columns and not by the cells: a row that is too short yields nulls,
            // which are written as blanks with a border, so the grid has no holes.
            for (int i = 0; i < lines.columns.size(); ++i) {
                QVariant v = cells.value(i);
                // Emptied before writing and measuring; this covers the totals row as well.
                // writeXlsx keeps its zeros.
                if (isNumber(v) && v.toDouble() == 0)
                    v = QVariant();
                writeCell(book, row, i, v, lines.columns[i].numberFormat, bold, true);
                fit(i, plainText(v));
            }
            ++row;
        };
        for (const QVariantList &cells : lines.rows)
            values(cells, false);
        if (!lines.footer.isEmpty())
            values(lines.footer, true);

        // Set last, when every text has been measured; 60 characters is the widest a column gets,
        // however long its texts.
        for (int i = 0; i < widths.size(); ++i)
            book.check(
                worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::min(widths[i], 60), nullptr));
        book.close();
    }
    placeFile(part, fileName);
}

// Gives callers outside the same translation that the cells here use, so both show a number alike.
QString excelNumberFormat(const QString &picture, bool whole) { return excelFormatOf(picture, whole); }

} // namespace tables
