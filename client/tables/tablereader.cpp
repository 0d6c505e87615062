/*
 * Turns a .csv, .txt or .xlsx file into rows of texts. readTableFile picks the path by extension:
 * text files are read whole, decoded and split by parseCsv, while workbooks go to readXlsxRows.
 * That function opens the archive with ZipFile, loads the shared strings, finds the first sheet
 * through the workbook's relationships and then puts each cell at its own row and column, filling
 * gaps with empty entries. Failures are thrown as common::Error, and nothing is kept between
 * calls.
 */
#include "client/tables/tablereader.h"

#include "common/error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <unzip.h>

namespace tables {

namespace {

// What one member of a workbook may unpack to: far above any real sheet, far below what a crafted
// archive could make a reader hold.
constexpr qint64 kMaxMemberBytes = 256 * 1024 * 1024;
// Excel's own limits.
constexpr int kMaxRows = 1048576;
// The last column is XFD: ((24 × 26) + 6) × 26 + 4 = 16384.
constexpr int kMaxColumns = 16384;

// Owns the archive handle, so it cannot be copied: two copies would close it twice. The handle has
// one current member at a time, which even the const methods move.
class ZipFile
{
public:
    explicit ZipFile(const QString &fileName)
        : m_name(fileName)
        , m_zip(unzOpen(QFile::encodeName(fileName).constData()))
    {
        // When this throws the destructor does not run, which is right because there is no handle
        // to close.
        if (!m_zip)
            throw common::Error(QStringLiteral("%1: 不是 Excel 工作簿(.xlsx)").arg(fileName));
    }
    ~ZipFile() { unzClose(m_zip); }
    ZipFile(const ZipFile &) = delete;
    ZipFile &operator=(const ZipFile &) = delete;

    bool has(const QString &member) const
    {
        // A successful search also makes the member the current one; read() depends on that.
        return unzLocateFile(m_zip, member.toUtf8().constData(), 0) == UNZ_OK;
    }
    // The member's bytes; empty when it is not there.
    QByteArray read(const QString &member) const
    {
        // has() is called for its effect as well as its answer: it selects the member that
        // unzOpenCurrentFile opens. An absent member gives no bytes, so a workbook without shared
        // strings simply yields an empty list of them.
        if (!has(member) || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return {};
        QByteArray out;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            out.append(buffer, n);
            // The limit is tested on the bytes really unpacked, after each buffer, so the array
            // passes it by at most 64 KB.
            if (out.size() > kMaxMemberBytes) {
                unzCloseCurrentFile(m_zip);
                throw common::Error(QStringLiteral("%1: 工作表太大").arg(m_name));
            }
        }
        // A negative count is a read error. After a complete read, closing the member also
        // compares its checksum, so damaged data is reported here even when it unpacked without
        // complaint.
        const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        if (!ok)
            throw common::Error(QStringLiteral("%1: 文件已损坏").arg(m_name));
        return out;
    }

private:
    QString m_name;
    unzFile m_zip;
};

// The text of an element with its runs (<r><t>…</t></r>), phonetic guides (<rPh>) left out; the
// reader stands on the element's start and ends on its end.
QString runText(QXmlStreamReader &r)
{
    // Kept because r.name() changes with every token; the loop ends at the end tag of this name.
    // Runs "AB" and "C" give "ABC". A <t> inside <rPh> is skipped while the phonetic depth is
    // above 0.
    const QString element = r.name().toString();
    QString text;
    int phonetic = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (r.name() == u"rPh")
                ++phonetic;
            else if (r.name() == u"t" && phonetic == 0)
                text += r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (t == QXmlStreamReader::EndElement) {
            if (r.name() == u"rPh")
                --phonetic;
            else if (r.name() == element)
                break;
        }
    }
    return text;
}

// The path of the first sheet: the workbook's first <sheet> through its relationships.
QString firstSheetPath(const ZipFile &zip)
{
    // The sheet's attribute is r:id; name() gives the local part, so "id" matches it and not
    // sheetId.
    QString id;
    {
        QXmlStreamReader r(zip.read(QStringLiteral("xl/workbook.xml")));
        while (!r.atEnd() && id.isEmpty())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet")
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
    }
    if (!id.isEmpty()) {
        QXmlStreamReader r(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship"
                && r.attributes().value(QLatin1String("Id")) == id) {
                // A relative target counts from xl/, so "worksheets/sheet1.xml" becomes
                // "xl/worksheets/sheet1.xml". One that starts with a slash counts from the
                // archive's root, where member names have no leading slash.
                QString target = r.attributes().value(QLatin1String("Target")).toString();
                if (target.startsWith(u'/'))
                    return target.mid(1);
                return QStringLiteral("xl/") + target;
            }
    }
    // The usual name, tried when the relationships lead nowhere; the caller checks that the member
    // exists.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "BC12" → column 54 (from 1); 0 when the reference has no letters.
int columnOf(QStringView ref)
{
    // Letters are digits from 1 to 26 without a zero: Z is 26, AA is 27, and "AB7" gives 1, then 1
    // × 26 + 2 = 28. The test against kMaxColumns inside the loop also keeps a long run of letters
    // from overflowing.
    int column = 0;
    for (QChar ch : ref) {
        if (ch < u'A' || ch > u'Z')
            break;
        column = column * 26 + (ch.unicode() - u'A' + 1);
        if (column > kMaxColumns)
            return 0;
    }
    return column;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Stateless makes a character cut off at the end of the bytes count as an error too. UTF-8 is
    // tried first because its rules are strict, and GB18030 text seldom passes them by chance.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Whether Qt knows this encoding depends on how it was built, hence the test.
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        throw common::Error(QStringLiteral("GB18030 编码不可用"));
    return gb.decode(bytes);
}

QList<QStringList> parseCsv(const QString &text)
{
    // One pass over the characters with a small state: the field and row being built, whether a
    // quoted part is open, and whether the field had quotes at all. The last tells an empty quoted
    // field from nothing.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    const auto endField = [&] {
        row.append(field);
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        // Worked out before endField() clears the state. A blank line becomes an empty list, while
        // a line holding just "" becomes a row with one empty cell.
        const bool blank = row.isEmpty() && field.isEmpty() && !wasQuoted;
        endField();
        rows.append(blank ? QStringList() : row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"') {
                // Inside quotes a doubled quote is one quote character, and a single one closes
                // the quoted part.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == u'"' && field.isEmpty()) {
            // A quote opens a quoted part at the start of a field; later in an unquoted field, as
            // in 5"x, it is an ordinary character.
            quoted = wasQuoted = true;
        } else if (ch == u',') {
            endField();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            field += ch;
        }
    }
    // Ends a last line that has no line break; a file that ends with a break gets no extra row.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted)
        endRow();
    return rows;
}

QList<QStringList> readXlsxRows(const QString &fileName)
{
    const ZipFile zip(fileName);
    // Loaded before the sheet, whose cells of type "s" hold an index into this list.
    QStringList shared;
    {
        QXmlStreamReader r(zip.read(QStringLiteral("xl/sharedStrings.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"si")
                shared.append(runText(r));
    }
    const QString sheetPath = firstSheetPath(zip);
    if (!zip.has(sheetPath))
        throw common::Error(QStringLiteral("%1: 不是 Excel 工作簿(.xlsx)").arg(fileName));
    QXmlStreamReader r(zip.read(sheetPath));
    QList<QStringList> rows;
    int rowNumber = 0;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == u"row") {
            // The row number is optional; without it the row follows the previous one. Row 5 after
            // row 2 leaves rows 3 and 4 as empty lists. The limit is tested before the list is
            // filled up to the number.
            const int n = r.attributes().value(QLatin1String("r")).toInt();
            rowNumber = n > 0 ? n : rowNumber + 1;
            if (rowNumber > kMaxRows)
                throw common::Error(QStringLiteral("%1: 行数超过 %2").arg(fileName).arg(kMaxRows));
            while (rows.size() < rowNumber)
                rows.append(QStringList());
        } else if (r.name() == u"c" && rowNumber > 0) {
            const QString type = r.attributes().value(QLatin1String("t")).toString();
            int column = columnOf(r.attributes().value(QLatin1String("r")));
            QStringList &row = rows[rowNumber - 1];
            // A cell without a usable reference goes after the last cell of its row.
            if (column <= 0)
                column = int(row.size()) + 1;
            QString value;
            // Reads on to the end of the cell, taking its stored value or inline text; a formula's
            // own text is passed over.
            while (!r.atEnd()) {
                const auto t = r.readNext();
                if (t == QXmlStreamReader::EndElement && r.name() == u"c")
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (r.name() == u"v")
                    value = r.readElementText();
                else if (r.name() == u"is")
                    value = runText(r);
            }
            // "3" in a shared-string cell means the fourth string, and an index past the end gives
            // an empty text. Error values such as #N/A become empty; other types keep their stored
            // text.
            if (type == u"s")
                value = shared.value(value.toInt());
            else if (type == u"e")
                value.clear();
            // C7 as the first cell of its row adds three empty texts, and the value then replaces
            // the third.
            while (row.size() < column)
                row.append(QString());
            row[column - 1] = value;
        }
    }
    // atEnd() is also true after an XML error, so the loop's end alone does not mean the sheet was
    // complete.
    if (r.hasError())
        throw common::Error(QStringLiteral("%1: 工作表已损坏 (%2)").arg(fileName, r.errorString()));
    return rows;
}

QList<QStringList> readTableFile(const QString &fileName, CsvEncoding encoding)
{
    // Lower-cased so that "DATA.XLSX" is accepted. The encoding plays no part for a workbook.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xlsx")
        return readXlsxRows(fileName);
    if (suffix != u"csv" && suffix != u"txt")
        throw common::Error(QStringLiteral("%1: 只能读取 .xlsx 或 .csv 文件").arg(fileName));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    switch (encoding) {
    case CsvEncoding::Auto: break;
    case CsvEncoding::Utf8: {
        // A stated encoding is applied without a check of the result, so wrong bytes become
        // replacement characters here instead of leading to GB18030.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return parseCsv(utf8.decode(bytes)); // drops a byte-order mark
    }
    case CsvEncoding::Gb18030: {
        QStringDecoder gb("GB18030");
        if (!gb.isValid())
            throw common::Error(QStringLiteral("GB18030 编码不可用"));
        return parseCsv(gb.decode(bytes));
    }
    }
    return parseCsv(decodeText(bytes));
}

} // namespace tables
