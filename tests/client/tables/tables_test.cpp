// Tables written to CSV and Excel files and read back: what other programs are given (plain
// numbers, ISO dates, quoting, encodings) and what the imports take from them.
#include "client/tables/tablereader.h"
#include "client/tables/tablewriter.h"
#include "common/error.h"

#include <QDate>
#include <QFile>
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
        const QString file = dir.filePath(QStringLiteral("t.csv"));
        tables::writeCsv(sample(), file, encoding);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), encoding == tables::TextEncoding::Utf8Bom);
        EXPECT_TRUE(bytes.contains("\r\n"));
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
        if (expected.size() > 2 && !expected[2].isEmpty() && r > 0)
            expected[2] = rows[r].value(2);
        while (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast();
        EXPECT_EQ(rows[r], expected) << r;
    }
    EXPECT_EQ(rows[1].value(2), QStringLiteral("46027")) << "2026-01-05 as Excel counts days";
}

TEST(Tables, CsvOfOtherToolsIsRead)
{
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
    for (const auto &c : cases)
        EXPECT_EQ(tables::parseCsv(tables::decodeText(c.bytes)), c.rows) << c.what;
}

TEST(Tables, FilesThatAreNoTablesAreRefused)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    for (const QString &file : {write("text.xlsx", "not a zip"), write("items.pdf", "%PDF"),
                                dir.filePath(QStringLiteral("missing.csv"))})
        EXPECT_THROW(tables::readTableFile(file), common::Error) << file.toStdString();
}

} // namespace
