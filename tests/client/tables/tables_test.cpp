// Tables written to CSV and Excel files and read back: what other programs are given (plain
// numbers, ISO dates, quoting, encodings) and what the imports take from them.
#include "client/tables/tablereader.h"
#include "client/tables/tablewriter.h"
#include "common/error.h"
#include "tests/client/widgets/xlsxreader.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tables::Table;

// Values of every kind with the texts a file gives for them.
Table sample()
{
    Table t;
    t.columns = {{QStringLiteral("名称")},
                 {QStringLiteral("金额"), QStringLiteral("#,0.00")},
                 {QStringLiteral("日期")},
                 {QStringLiteral("是否")}};
    // Each row carries its own difficulty: a comma, then quotes and a line break, which need
    // quoting; 0.1 + 0.2, which is not exactly 0.3 as a double; blanks that must not be trimmed; a
    // whole number beyond 32 bits; a midnight that loses its time; and a negative zero that loses
    // its sign.
    t.rows = {
        {QStringLiteral("华信, 电脑"), 1234.5, QDate(2026, 1, 5), true},
        {QStringLiteral("说 \"好\"\n第二行"), 0.1 + 0.2, QDateTime(QDate(2026, 1, 5), QTime(8, 30)), false},
        {QStringLiteral(" 前后空格 "), qint64(12345678901), QDateTime(QDate(2026, 2, 1), QTime(0, 0)),
         QVariant()},
        {QVariant(), -0.0, QVariant(), QVariant()},
    };
    t.footer = {QStringLiteral("合计"), 1234.8, QVariant(), QVariant()};
    t.notes = {{QStringLiteral("期末余额:"), 99.5}};
    return t;
}

// What sample() has to read back as: titles, four rows, footer and note, in that order. The
// display format #,0.00 leaves no trace in 1234.5, true and false become 1 and 0, and a null
// becomes an empty text. The note keeps its two cells and is not filled up to four.
const QList<QStringList> kTexts{
    {QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("是否")},
    {QStringLiteral("华信, 电脑"), QStringLiteral("1234.5"), QStringLiteral("2026-01-05"),
     QStringLiteral("1")},
    {QStringLiteral("说 \"好\"\n第二行"), QStringLiteral("0.3"), QStringLiteral("2026-01-05T08:30:00"),
     QStringLiteral("0")},
    {QStringLiteral(" 前后空格 "), QStringLiteral("12345678901"), QStringLiteral("2026-02-01"), QString()},
    {QString(), QStringLiteral("0"), QString(), QString()},
    {QStringLiteral("合计"), QStringLiteral("1234.8"), QString(), QString()},
    {QStringLiteral("期末余额:"), QStringLiteral("99.5")},
};

TEST(Tables, CsvInEveryEncodingReadsBackAsWritten)
{
    QTemporaryDir dir;
    for (const auto encoding :
         {tables::TextEncoding::Utf8Bom, tables::TextEncoding::Utf8, tables::TextEncoding::Gbk}) {
        // All rounds use the same name, so each write has to replace the file of the round before.
        const QString file = dir.filePath(QStringLiteral("t.csv"));
        tables::writeCsv(sample(), file, encoding);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Comparing the two truth values checks both ways: the mark is there for Utf8Bom and
        // absent for the other two encodings.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), encoding == tables::TextEncoding::Utf8Bom);
        // The line break inside the sample's text is a bare LF, so a CR LF can only come from the
        // row ends.
        EXPECT_TRUE(bytes.contains("\r\n"));
        // The reader is not told the encoding and has to work it out from the bytes.
        EXPECT_EQ(tables::readTableFile(file), kTexts) << int(encoding);
    }
}

TEST(Tables, WorkbookReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    tables::writeXlsx(sample(), file);
    QList<QStringList> rows = tables::readTableFile(file);
    ASSERT_EQ(rows.size(), kTexts.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // dates are numbers in a workbook; an empty cell at a row's end is no cell
        QStringList expected = kTexts[r];
        // The date cell is taken from the file itself and so drops out of this comparison; the
        // check after the loop covers one date by value. Row 0 is left out because its third cell
        // is the title and not a date.
        if (expected.size() > 2 && !expected[2].isEmpty() && r > 0)
            expected[2] = rows[r].value(2);
        // Only empty cells at the end go. The last sample row, an empty text, 0 and two empty
        // texts, becomes an empty text and 0, since the leading one still holds its column.
        while (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast();
        EXPECT_EQ(rows[r], expected) << r;
    }
    // Day 46023 is 1 January 2026, and four days later is 46027.
    EXPECT_EQ(rows[1].value(2), QStringLiteral("46027")) << "2026-01-05 as Excel counts days";
}

TEST(Tables, CsvOfOtherToolsIsRead)
{
    // A blank line is a row without cells, not a row with one empty cell. A comma at the end of a
    // line opens one more, empty cell, and so does a quoted empty text at the very end of the
    // input.
    const struct {
        const char *what;
        QByteArray bytes;
        QList<QStringList> rows;
    } cases[] = {
        {"GBK without a mark",
         QStringEncoder("GBK").encode(QStringLiteral("编号,品名\nA1,键盘\n")),
         {{QStringLiteral("编号"), QStringLiteral("品名")}, {QStringLiteral("A1"), QStringLiteral("键盘")}}},
        {"blank lines kept, last line without an end",
         QByteArray("a,b\n\n\"x\"\"y\",\n1,\"\""),
         {{QStringLiteral("a"), QStringLiteral("b")},
          {},
          {QStringLiteral("x\"y"), QString()},
          {QStringLiteral("1"), QString()}}},
        {"a quoted line break and CR LF",
         QByteArray("\xEF\xBB\xBF\"a\r\nb\",c\r\n"),
         {{QStringLiteral("a\r\nb"), QStringLiteral("c")}}},
    };
    // decodeText settles the encoding and drops the mark before parseCsv sees the text; a line
    // break inside quotes stays in the cell as CR LF.
    for (const auto &c : cases)
        EXPECT_EQ(tables::parseCsv(tables::decodeText(c.bytes)), c.rows) << c.what;
}

TEST(Tables, TheUsersEncodingOverridesTheGuess)
{
    // Bytes that are valid UTF-8 and valid GB18030 alike: the guess takes UTF-8, the user may not.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.csv"));
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QStringLiteral("中文,x\n").toUtf8();
    {
        // The block closes the file at its end, which puts the bytes on disk before readTableFile
        // opens the same path. The first three bytes, the mark, are left out so that nothing in
        // the file names its encoding.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.mid(3));
    }
    // The garbled text a user gets from the wrong choice is computed from the same bytes rather
    // than typed in.
    const QString asGb = QStringDecoder("GB18030").decode(QStringLiteral("中文").toUtf8());
    EXPECT_EQ(tables::readTableFile(file).value(0).value(0), QStringLiteral("中文"));
    EXPECT_EQ(tables::readTableFile(file, tables::CsvEncoding::Utf8).value(0).value(0),
              QStringLiteral("中文"));
    EXPECT_EQ(tables::readTableFile(file, tables::CsvEncoding::Gb18030).value(0).value(0), asGb);
    // If both readings gave the same text, the checks above would pass even with the user's choice
    // ignored.
    EXPECT_NE(asGb, QStringLiteral("中文"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes); // with its mark, read as UTF-8 the mark is no text
    }
    EXPECT_EQ(tables::readTableFile(file, tables::CsvEncoding::Utf8).value(0).value(0),
              QStringLiteral("中文"));
}

TEST(Tables, DocumentWorkbookHasTitleHeaderTwoLevelTitlesAndTypedLines)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.xlsx"));
    tables::DocumentSheet doc;
    doc.title = QStringLiteral("采购入库单");
    doc.headerRows = {{QStringLiteral("单据编号"), QStringLiteral("CS2026010001"), QStringLiteral("日期"),
                       QStringLiteral("2026-01-05")},
                      {QStringLiteral("供应商"), QStringLiteral("O'Neil 电子")}};
    // A bar in a title separates an upper from a lower level. The second and third columns share
    // the upper level and stand side by side, so it is written once and merged over both.
    doc.lines.columns = {{QStringLiteral("品名")},
                         {QStringLiteral("金额|数量"), QStringLiteral("#,0.###")},
                         {QStringLiteral("金额|单价"), QStringLiteral("#,0.00")},
                         {QStringLiteral("到货日期")}};
    doc.lines.rows = {{QStringLiteral("键盘"), 2.0, 35.5, QDate(2026, 1, 7)},
                      {QStringLiteral("鼠标"), 0.0, 12.0, QVariant()}};
    doc.lines.footer = {QStringLiteral("合计"), 2.0, 47.5, QVariant()};
    tables::writeDocumentXlsx(doc, file);

    const XlsxSheet sheet = readXlsx(file);
    // Stops here if the workbook cannot be read, since the cell checks below would say nothing
    // about the cause.
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1")).text, doc.title);
    // The title covers rows 1 and 2, which puts the two header rows in rows 3 and 4.
    EXPECT_EQ(sheet.cell(QStringLiteral("A3")).text, QStringLiteral("单据编号"));
    EXPECT_EQ(sheet.cell(QStringLiteral("D3")).text, QStringLiteral("2026-01-05"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B4")).text, QStringLiteral("O'Neil 电子"));
    // titles from row 3 + 2 header rows: the upper level once over both columns, a one-level
    // title over both title rows
    EXPECT_EQ(sheet.cell(QStringLiteral("A5")).text, QStringLiteral("品名"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B5")).text, QStringLiteral("金额"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B6")).text, QStringLiteral("数量"));
    EXPECT_EQ(sheet.cell(QStringLiteral("C6")).text, QStringLiteral("单价"));
    // Merged ranges are looked for in the sheet's own XML. A1:D2 is the document title, stretched
    // over as many columns as the lines have.
    const QByteArray xml = zipMember(file, "xl/worksheets/sheet1.xml");
    for (const char *merge : {"A1:D2", "B5:C5", "A5:A6", "D5:D6"})
        EXPECT_TRUE(xml.contains(QByteArray(QByteArray("<mergeCell ref=\"") + merge + "\"/>"))) << merge;
    // lines typed: numbers, a date; a zero is an empty cell; the footer's sums are numbers
    EXPECT_EQ(sheet.cell(QStringLiteral("B7")).type, QStringLiteral("n"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B7")).text, QStringLiteral("2"));
    // The column's format #,0.00 arrives in the workbook as #,##0.00.
    EXPECT_EQ(sheet.cell(QStringLiteral("C7")).format, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.cell(QStringLiteral("D7")).type, QStringLiteral("n"));
    EXPECT_EQ(sheet.cell(QStringLiteral("D7")).format, QStringLiteral("yyyy-mm-dd"));
    // The second line's 0.0 is left out here, whereas the plain table writer tested above keeps a
    // zero as 0.
    EXPECT_TRUE(sheet.cell(QStringLiteral("B8")).text.isEmpty());
    EXPECT_EQ(sheet.cell(QStringLiteral("C9")).type, QStringLiteral("n"));
    EXPECT_EQ(sheet.cell(QStringLiteral("C9")).text, QStringLiteral("47.5"));
    EXPECT_GT(sheet.widths.value(1), 4.0);

    // one level only: titles on one row, lines right under them
    doc.lines.columns[1].title = QStringLiteral("数量");
    doc.lines.columns[2].title = QStringLiteral("单价");
    tables::writeDocumentXlsx(doc, file);
    const XlsxSheet flat = readXlsx(file);
    EXPECT_EQ(flat.cell(QStringLiteral("B5")).text, QStringLiteral("数量"));
    EXPECT_EQ(flat.cell(QStringLiteral("B6")).type, QStringLiteral("n"));
}

TEST(Tables, FilesThatAreNoTablesAreRefused)
{
    QTemporaryDir dir;
    // Returns the full path so that files can be made right inside the loop's list. It uses
    // EXPECT_TRUE because a gtest ASSERT returns without a value, which a lambda returning a
    // string cannot do.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // Three ways to fail: a workbook name on content that is no zip, a kind of file that holds no
    // table, and a path where nothing exists. Each has to throw, since an empty result would look
    // like an empty table.
    for (const QString &file : {write("text.xlsx", "not a zip"), write("items.pdf", "%PDF"),
                                dir.filePath(QStringLiteral("missing.csv"))})
        EXPECT_THROW(tables::readTableFile(file), common::Error) << file.toStdString();
}

} // namespace
