/*
 * Writes a grid to files in a temporary folder and reads them back by other means: an xlsx reader,
 * a text decoder, QTextDocument for HTML and a small parser for rich text. Most tests start from
 * openExportGrid, which moves and hides columns, so the expected order is the one on the screen,
 * JE, BH, MC, SL, RQ, and not that of the column list. Failures of the export action arrive as
 * message boxes, which the fixture collects in boxes.
 */
#include "client/widgets/gridexporter.h"
#include "tests/client/widgets/gridfixture.h"
#include "tests/client/widgets/xlsxreader.h"

#include <QFile>
#include <QHeaderView>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace widgets;

namespace {

struct GridExporterTest : GridFixture {
    // Removed with its files when the test object goes, so files never pass from one test to the
    // next.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // Goods with a text that needs quoting, JE summed in the footer, DJ hidden, JE moved first.
    void openExportGrid(int rows = 3)
    {
        // The order matters: goods() inserts the items anew, the rename changes one of them, and
        // openGrid reads the result.
        goods(rows);
        renameGood(1, QStringLiteral("甲,\"特\"货品"));
        openGrid(goodsColumns());
        grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), Qt::lightGray);
        grid->setColumnHidden(3, true);
        // Both calls name JE and DJ by logical numbers, 4 and 3. Only moveSection needs a visual
        // place, which visualIndex looks up.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(4), 0);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array, so a missing export fails in the
        // comparisons that follow.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The cells of a rich-text table: \uN? decoded, \cell and \row as separators, the font table
// and other control words skipped.
QList<QStringList> rtfTable(const QByteArray &rtf)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // skipDepth is −1 while text is collected, otherwise the brace depth of the font table. In
    // {\rtf1{\fonttbl{\f0 X;}} the table opens at depth 2. The inner brace closes at 3 and changes
    // nothing, the next one closes at 2 and ends the skipping.
    int skipDepth = -1, depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch == '{') {
            ++depth;
            if (rtf.mid(i, 9) == "{\\fonttbl")
                skipDepth = depth;
            continue;
        }
        if (ch == '}') {
            // Compared before depth is lowered, because skipDepth was stored after the opening
            // brace had been counted.
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        // Bare line breaks in rich text only lay out the source and are no part of a cell.
        if (skipDepth >= 0 || ch == '\r' || ch == '\n')
            continue;
        if (ch != '\\') {
            cell += QLatin1Char(ch);
            continue;
        }
        const char next = i + 1 < rtf.size() ? rtf[i + 1] : 0;
        // A backslash before a backslash or a brace stands for that character itself. The extra
        // step over it keeps an escaped brace from being counted as a group.
        if (next == '\\' || next == '{' || next == '}') {
            cell += QLatin1Char(next);
            ++i;
            continue;
        }
        // A control word is a run of letters, then an optional signed number, then at most one
        // space that belongs to the word. j ends up after the letters and k after the whole.
        int j = i + 1;
        while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
            ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        int k = j;
        while (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
            ++k;
        const int number = rtf.mid(j, k - j).toInt();
        if (k < rtf.size() && rtf[k] == ' ')
            ++k;
        if (word == "u") {
            cell += QChar(char16_t(quint16(qint16(number))));
            // The question mark is the substitute for readers without Unicode. Left in, it would
            // follow each decoded character in the cell.
            if (k < rtf.size() && rtf[k] == '?')
                ++k;
        } else if (word == "cell") {
            row.append(cell);
            cell.clear();
        } else if (word == "row") {
            // A row is kept only when its \row arrives, so a table that breaks off inside a row
            // comes out one row short.
            rows.append(row);
            row.clear();
        }
        // k is the first character not yet used, and the loop adds 1 itself.
        i = k - 1;
    }
    return rows;
}

} // namespace

TEST_F(GridExporterTest, ExcelHoldsTypedNumbersDatesTitlesAndWidths)
{
    openExportGrid();
    const QString file = path(QStringLiteral("goods.xlsx"));
    GridExporter::write(grid.get(), file, ExportFormat::Excel);
    const XlsxSheet sheet = readXlsx(file);
    ASSERT_TRUE(sheet.ok);
    // Columns as the user sees them: JE, BH, MC, SL, RQ (DJ hidden).
    EXPECT_EQ(sheet.cell("A1").text, QStringLiteral("总金额"));
    EXPECT_EQ(sheet.cell("C1").text, QStringLiteral("货品名称"));
    EXPECT_EQ(sheet.cell("E1").text, QStringLiteral("日期"));
    EXPECT_TRUE(sheet.cell("F1").text.isEmpty());

    // The titles take sheet row 1, so good i is in row i + 1: A3 is the second good with 1000.5 ×
    // 2.
    const XlsxCell je = sheet.cell("A3");
    EXPECT_EQ(je.type, QStringLiteral("n"));
    EXPECT_EQ(je.text.toDouble(), 2001.0);
    EXPECT_EQ(je.format, QStringLiteral("#,##0.00"));
    const XlsxCell sl = sheet.cell("D3"); // "#,0.###" on a whole number: no dangling point
    EXPECT_EQ(sl.type, QStringLiteral("n"));
    EXPECT_EQ(sl.format, QStringLiteral("#,##0"));
    EXPECT_EQ(sheet.cell("B2").text, QStringLiteral("K001"));
    EXPECT_NE(sheet.cell("B2").type, QStringLiteral("n")) << "codes stay text";
    EXPECT_EQ(sheet.cell("C2").text, QStringLiteral("甲,\"特\"货品"));
    const XlsxCell rq = sheet.cell("E2");
    EXPECT_EQ(rq.type, QStringLiteral("n"));
    // Dates are stored as a count of days from 1899-12-30, which makes 2031-03-01 the number
    // 47908. The format below is what shows it as a date.
    EXPECT_EQ(rq.text.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2031, 3, 1)));
    EXPECT_EQ(rq.format, QStringLiteral("yyyy-mm-dd"));

    // The footer row after the rows: the fixed text and the sum as a number.
    EXPECT_EQ(sheet.cell("B5").text, QStringLiteral("合计"));
    // One title row and three goods put the footer in row 5. The sum is 1000.5 × (1 + 2 + 3) =
    // 6003.
    EXPECT_EQ(sheet.cell("A5").type, QStringLiteral("n"));
    EXPECT_EQ(sheet.cell("A5").text.toDouble(), 6003.0);
    // Sheet widths count characters of about 7 pixels: 120 / 7 is about 17.1. Column 3 is C, the
    // name.
    EXPECT_NEAR(sheet.widths.value(3), 120 / 7.0, 1.0) << "the name column's width";
}

TEST_F(GridExporterTest, TextFormatsAreUtf8WithAByteOrderMarkOrGbkOnRequest)
{
    openExportGrid();
    struct Case {
        ExportFormat format;
        TextEncoding encoding;
        QByteArray start;
        const char *decoder;
        QString firstRow;
    };
    // A comma or a quote in a value makes the CSV field quoted, with inner quotes doubled. That
    // catches the name and also 1,000.50 with its thousands comma. The tab-separated text below
    // leaves both as they are.
    const QString csvRow = QStringLiteral("\"1,000.50\",K001,\"甲,\"\"特\"\"货品\",1,2031-03-01\r\n");
    const QString txtRow = QStringLiteral("1,000.50\tK001\t甲,\"特\"货品\t1\t2031-03-01\r\n");
    const Case cases[] = {
        {ExportFormat::Csv, TextEncoding::Utf8Bom, "\xEF\xBB\xBF", "UTF-8", csvRow},
        {ExportFormat::Csv, TextEncoding::Gbk, "\xD7\xDC", "GBK", csvRow},
        {ExportFormat::Text, TextEncoding::Utf8Bom, "\xEF\xBB\xBF", "UTF-8", txtRow},
        {ExportFormat::Text, TextEncoding::Utf8, "\xE6\x80\xBB", "UTF-8", txtRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.decoder) + " " + GridExporter::extension(c.format).toStdString());
        // Two cases share goods.csv and two share goods.txt, so each second write must replace the
        // whole earlier file.
        const QString file = path(QStringLiteral("goods.") + GridExporter::extension(c.format));
        ExportOptions o;
        o.encoding = c.encoding;
        GridExporter::write(grid.get(), file, c.format, o);
        const QByteArray bytes = read(file);
        // In the cases without a mark the file must open directly with the first title, so a mark
        // written there by mistake fails too.
        EXPECT_TRUE(bytes.startsWith(c.start)); // 总 in GBK is D7 DC, in UTF-8 E6 80 BB
        QStringDecoder decode(c.decoder);
        QString text = decode(c.start == "\xEF\xBB\xBF" ? bytes.mid(3) : bytes);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Titles and three rows each end in a line break, and the split adds an empty piece after
        // the last. The grid has a footer, but these formats do not write it.
        ASSERT_EQ(lines.size(), 5) << "titles, three rows, an empty end";
        const QChar sep = c.format == ExportFormat::Csv ? u',' : u'\t';
        EXPECT_EQ(lines[0], QStringList({"总金额", "编号", "货品名称", "数量", "日期"}).join(sep));
        EXPECT_EQ(lines[1] + QStringLiteral("\r\n"), c.firstRow);
    }
}

TEST_F(GridExporterTest, HtmlAndRichTextHoldTheTableWithTitlesRowsAndFooter)
{
    openExportGrid();
    const QString htm = path(QStringLiteral("goods.htm"));
    GridExporter::write(grid.get(), htm, ExportFormat::Html);
    QTextDocument doc;
    // Cuts off the three bytes of the byte order mark before the parser sees the text.
    doc.setHtml(QString::fromUtf8(read(htm).mid(3)));
    QTextTable *table = nullptr;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(f);
    ASSERT_NE(table, nullptr);
    // Titles, three goods and the footer, which HTML and rich text do include.
    EXPECT_EQ(table->rows(), 5);
    EXPECT_EQ(table->columns(), 5);
    const auto htmlCell = [&](int r, int c) {
        QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
        // Moving with KeepAnchor selects from the first to the last position of the cell, so
        // selectedText() returns the cell's whole content.
        cursor.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText().trimmed();
    };
    EXPECT_EQ(htmlCell(0, 2), QStringLiteral("货品名称"));
    EXPECT_EQ(htmlCell(1, 2), QStringLiteral("甲,\"特\"货品"));
    EXPECT_EQ(htmlCell(4, 0), QStringLiteral("6,003.00"));
    EXPECT_EQ(htmlCell(4, 1), QStringLiteral("合计"));

    const QString rtf = path(QStringLiteral("goods.rtf"));
    GridExporter::write(grid.get(), rtf, ExportFormat::Rtf);
    const QByteArray bytes = read(rtf);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    const QList<QStringList> rows = rtfTable(bytes);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringList({"总金额", "编号", "货品名称", "数量", "日期"}));
    EXPECT_EQ(rows[1], QStringList({"1,000.50", "K001", "甲,\"特\"货品", "1", "2031-03-01"}));
    EXPECT_EQ(rows[4].mid(0, 2), QStringList({"6,003.00", "合计"}));
}

TEST_F(GridExporterTest, EveryRowIsWrittenNotOnlyThoseFetched)
{
    goods(120);
    openGrid(goodsColumns(), 25);
    // Guards the test itself: if all rows had been fetched already, the count below would prove
    // nothing.
    ASSERT_LT(ds->recordCount(), 120);
    const QString file = path(QStringLiteral("all.txt"));
    GridExporter::write(grid.get(), file, ExportFormat::Text);
    // 120 rows and one line of titles. No footer was set.
    EXPECT_EQ(read(file).count("\r\n"), 121);
}

TEST_F(GridExporterTest, TheChosenTypeGivesTheExtension)
{
    struct Case {
        const char *name;
        ExportFormat format;
        const char *written;
    };
    // An extension is kept only if it is the type's own, compared without regard to case.
    // Otherwise the type's is added after it and nothing is cut: .xls is not .xlsx and .html is
    // not .htm.
    const Case cases[] = {
        {"report", ExportFormat::Text, "report.txt"},
        {"report.txt", ExportFormat::Text, "report.txt"},
        {"REPORT.TXT", ExportFormat::Text, "REPORT.TXT"},
        {"report", ExportFormat::Excel, "report.xlsx"},
        {"report.xls", ExportFormat::Excel, "report.xls.xlsx"},
        {"a.html", ExportFormat::Html, "a.html.htm"},
        {"a.CSV", ExportFormat::Csv, "a.CSV"},
        {"a.rtf", ExportFormat::Rtf, "a.rtf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridExporter::withExtension(QString::fromLatin1(c.name), c.format),
                  QString::fromLatin1(c.written))
            << c.name;
}

TEST_F(GridExporterTest, ExportActionOffersTheTypesAndReportsFailures)
{
    openExportGrid();
    QStringList offered;
    QString suggested;
    QString answer;
    int type = 0;
    // Replaces the file dialog: it records what the user would be offered and answers with the
    // path and type index set by the test, as if the dialog had been accepted.
    GridExporter::setFileChooser(
        [&](QWidget *, const QString &s, const QStringList &filters, QString *file, int *index) {
            suggested = s;
            offered = filters;
            *file = answer;
            *index = type;
            return true;
        });
    answer = path(QStringLiteral("货品资料"));
    // Index 1 in the offered list is CSV, and the extension is added to the bare name that was
    // chosen.
    type = 1;
    EXPECT_EQ(GridExporter::exportWithDialog(grid.get(), nullptr, QStringLiteral("货品资料")),
              answer + ".csv");
    EXPECT_TRUE(QFile::exists(answer + ".csv"));
    EXPECT_EQ(suggested, QStringLiteral("货品资料"));
    EXPECT_EQ(offered.size(), 5);
    EXPECT_TRUE(offered[0].contains(QStringLiteral("Excel")));
    EXPECT_TRUE(boxes.isEmpty());

    for (int format = 0; format < 5; ++format) { // a folder that is not there
        answer = path(QStringLiteral("missing/goods"));
        type = format;
        EXPECT_TRUE(GridExporter::exportWithDialog(grid.get(), nullptr, QStringLiteral("x")).isEmpty());
        // Each of the five types must report its failure once, so the number of boxes grows by one
        // per round.
        ASSERT_EQ(boxes.size(), format + 1);
        EXPECT_EQ(boxes.last().text, QStringLiteral("生成文件时发生错误，请确保文件路径正确且没被锁定!"));
    }

    boxes.clear();
    offered.clear();
    // A closed dataset has no rows. The export stops with its message before the chooser is
    // called, so offered stays empty.
    ds->close();
    EXPECT_TRUE(
        GridExporter::exportWithDialog(grid.get(), nullptr, QStringLiteral("x"), QString()).isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("没有数据,不能导出！"));
    EXPECT_EQ(boxes[0].title, QString()) << "the caller's title, here none";
    EXPECT_TRUE(offered.isEmpty()) << "no dialog without rows";
    // The chooser is static and refers to locals of this test, so it must not outlive them.
    GridExporter::setFileChooser({});
}
