/*
 * Unpacks the XML members of an .xlsx with minizip and walks them with QXmlStreamReader. Cells
 * hold only indexes into the shared strings and the styles, so readXlsx() loads those two tables
 * first and resolves the indexes while it walks the sheet. A file without a first worksheet gives
 * an empty sheet whose ok is false.
 */
#include "tests/client/widgets/xlsxreader.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <unzip.h>

QByteArray zipMember(const QString &zipFile, const char *member)
{
    unzFile zf = unzOpen(QFile::encodeName(zipFile).constData());
    if (!zf)
        return {};
    QByteArray out;
    // The order matters: locating moves the archive to the member, and only then can the current
    // file be opened.
    if (unzLocateFile(zf, member, 0) == UNZ_OK && unzOpenCurrentFile(zf) == UNZ_OK) {
        char buffer[8192];
        int n = 0;
        // The call returns 0 at the end of the member and a negative code on an error; either ends
        // the loop.
        while ((n = unzReadCurrentFile(zf, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(zf);
    }
    // Reached whether or not the member was found, so an opened archive is closed on each path.
    unzClose(zf);
    return out;
}

namespace {

// Built-in format ids the writer uses without listing them.
QString builtinFormat(int id)
{
    switch (id) {
    case 0: return {};
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 14: return QStringLiteral("m/d/yy");
    // An id not listed here gives a visible text, such as "builtin 9", so a failed comparison
    // shows which id was met.
    default: return QStringLiteral("builtin %1").arg(id);
    }
}

} // namespace

XlsxSheet readXlsx(const QString &fileName)
{
    XlsxSheet sheet;
    const QByteArray xml = zipMember(fileName, "xl/worksheets/sheet1.xml");
    if (xml.isEmpty())
        return sheet;

    QStringList shared;
    {
        QXmlStreamReader r(zipMember(fileName, "xl/sharedStrings.xml"));
        // A cell refers to a shared string by position, so this relies on one t element per
        // string.
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"t")
                shared.append(r.readElementText());
    }
    QHash<int, QString> numFmts;
    QList<int> xfFormats; // per style index: its number format id
    {
        QXmlStreamReader r(zipMember(fileName, "xl/styles.xml"));
        // xf elements also occur in cellStyleXfs, but a cell's style index counts only those
        // inside cellXfs; taking both would shift the indexes.
        bool inCellXfs = false;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement && r.name() == u"numFmt")
                numFmts.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                               r.attributes().value(QLatin1String("formatCode")).toString());
            else if (t == QXmlStreamReader::StartElement && r.name() == u"cellXfs")
                inCellXfs = true;
            else if (t == QXmlStreamReader::EndElement && r.name() == u"cellXfs")
                inCellXfs = false;
            else if (t == QXmlStreamReader::StartElement && inCellXfs && r.name() == u"xf")
                xfFormats.append(r.attributes().value(QLatin1String("numFmtId")).toInt());
        }
    }

    QXmlStreamReader r(xml);
    QString ref;
    XlsxCell cell;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (r.name() == u"col") {
                const int min = r.attributes().value(QLatin1String("min")).toInt(),
                          max = r.attributes().value(QLatin1String("max")).toInt();
                // One col element can cover a range: min 2 and max 4 give columns 2, 3 and 4 the
                // same width.
                for (int c = min; c <= max; ++c)
                    sheet.widths.insert(c, r.attributes().value(QLatin1String("width")).toDouble());
            } else if (r.name() == u"c") {
                ref = r.attributes().value(QLatin1String("r")).toString();
                // Starts afresh, so a cell without a value does not keep the text of the one
                // before.
                cell = XlsxCell();
                cell.type = r.attributes().hasAttribute(QLatin1String("t"))
                    ? r.attributes().value(QLatin1String("t")).toString()
                    : QStringLiteral("n");
                // A missing style attribute converts to 0, the first style. With number format ids
                // {0, 14, 4}, style 2 gives id 4 and so "#,##0.00".
                const int style = r.attributes().value(QLatin1String("s")).toInt();
                const int fmt = xfFormats.value(style, 0);
                // Formats defined in the file come before the built-in ones.
                cell.format = numFmts.contains(fmt) ? numFmts.value(fmt) : builtinFormat(fmt);
            } else if (r.name() == u"v" || r.name() == u"t") {
                cell.text = r.readElementText();
                // For a shared string the text read so far is an index; one outside the list gives
                // an empty text.
                if (cell.type == u"s")
                    cell.text = shared.value(cell.text.toInt());
            }
        } else if (t == QXmlStreamReader::EndElement && r.name() == u"c") {
            // Stored when the element ends, so a cell that has only a style is kept too, with
            // empty text.
            sheet.cells.insert(ref, cell);
        }
    }
    // Malformed XML ends the loop early: the cells read up to there remain, and ok is false.
    sheet.ok = !r.hasError();
    return sheet;
}
