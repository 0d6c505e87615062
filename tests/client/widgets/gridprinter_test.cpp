/*
 * Prints grids to PDF and checks the pages through the text that the external program pdftotext
 * finds in them. The extracted text is padded with blanks to imitate the page, so the tests
 * compare it after squeezed() has removed all white space. Expected totals and codes follow from
 * the goods of the fixture. The macro test at the end needs neither grid nor server.
 */
#include "client/widgets/gridprinter.h"
#include "tests/client/widgets/gridfixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace widgets;

namespace {

struct GridPrinterTest : GridFixture {
    QTemporaryDir dir;

    // The text of each page of a PDF, as pdftotext reads it.
    static QStringList pdfPages(const QString &pdf)
    {
        QProcess p;
        // The last argument sends the text to standard output, and -layout keeps the cells of a
        // row side by side.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        // pdftotext ends each page with a form feed, so the split leaves a blank piece behind the
        // last page. It is dropped to make the list as long as the page count.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    static QString squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }
    // Whether the characters of a text appear in the page in their order: the lines of a wrapped
    // cell come between the other cells of its row.
    static bool inOrder(const QString &page, const QString &text)
    {
        qsizetype at = 0;
        for (QChar ch : text) {
            at = page.indexOf(ch, at);
            if (at < 0)
                return false;
            // Steps past the match, so a character that occurs twice in the text must occur twice
            // in the page. AB is found in A1B but not in BA.
            ++at;
        }
        return true;
    }
    void SetUp() override
    {
        GridFixture::SetUp();
        // scripts/deps.sh installs poppler-utils: without pdftotext the test fails
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            << "pdftotext (poppler-utils) is not installed";
    }
};

} // namespace

TEST_F(GridPrinterTest, PrintsEveryRowWithPageTextsOnEachPage)
{
    goods(120);
    openGrid(goodsColumns(), 30); // fewer rows fetched than printed
    grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), Qt::lightGray);
    GridPrinter printer(grid.get(), GridPrintSettings::forWindow(QStringLiteral("货品资料")));
    const QString pdf = dir.filePath(QStringLiteral("goods.pdf"));
    const int count = printer.printToPdf(pdf);
    ASSERT_GT(count, 1);
    // With this variable set, a copy of the PDF is kept for viewing, since the temporary folder
    // goes away with the test.
    if (const QString keep = qEnvironmentVariable("VELTOR_SCREENSHOT_DIR"); !keep.isEmpty())
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("gridprint.pdf")));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), count);
    QString all;
    for (int i = 0; i < count; ++i) {
        const QString page = squeezed(pages[i]);
        EXPECT_TRUE(page.startsWith(QStringLiteral("货品资料"))) << i;
        EXPECT_TRUE(page.endsWith(QStringLiteral("第%1页，共%2页").arg(i + 1).arg(count))) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("货品名称"))) << "titles on every page: " << i;
        all += page;
    }
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(all.count(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    // 1000.5 × (1 + ... + 120) = 1000.5 × 7260 = 7,263,630. The total covers all rows, although
    // openGrid fetched packets of 30.
    EXPECT_TRUE(squeezed(pages.last()).contains(QStringLiteral("合计7,263,630.00")));
}

TEST_F(GridPrinterTest, TextBlockComesFirstAndRowsGrowToTheirText)
{
    goods(3);
    const QString longName = QStringLiteral("这是一个很长很长的货品名称需要在打印时换行显示完整内容");
    renameGood(2, longName);
    openGrid(goodsColumns());
    struct Case {
        bool stretch;
        bool whole;
    };
    // The same long name is printed both ways: with stretched rows every character is on the page,
    // with rows of one line the end is missing.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        GridPrintSettings s = GridPrintSettings::forWindow(QStringLiteral("生产计划单"));
        s.stretchRows = c.stretch;
        s.beforeGridText = QStringLiteral("单    号：CS2031\n\n");
        GridPrinter printer(grid.get(), s);
        const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
        ASSERT_EQ(printer.printToPdf(pdf), 1);
        const QString page = squeezed(pdfPages(pdf).value(0));
        // The blanks inside the text block are squeezed out of the page, so it is looked for
        // without them.
        EXPECT_LT(page.indexOf(QStringLiteral("单号：CS2031")), page.indexOf(QStringLiteral("货品名称")));
        EXPECT_GT(page.indexOf(QStringLiteral("生产计划单")), -1);
        EXPECT_EQ(inOrder(page, longName), c.whole) << (c.stretch ? "stretched" : "one line, cut");
    }
}

TEST_F(GridPrinterTest, FitToPageWidthKeepsEveryColumnOnThePage)
{
    QList<GridColumn> wide;
    for (const char *f : {"BH", "MC", "SL", "DJ", "JE", "RQ"})
        wide.append(col(f, QString(), 400)); // 2400 pixels: far wider than a page
    wide.last().title = QStringLiteral("最后一列");
    goods(2);
    openGrid(wide, -1, QSize(800, 300));
    // Only the first page is examined. Fitted, the sixth column must be on it; unfitted, the
    // columns before it take up the width and its title must be absent.
    for (const bool fit : {true, false}) {
        GridPrintSettings s = GridPrintSettings::forWindow(QStringLiteral("宽表"));
        s.fitToPageWidth = fit;
        GridPrinter printer(grid.get(), s);
        const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
        printer.printToPdf(pdf);
        EXPECT_EQ(squeezed(pdfPages(pdf).value(0)).contains(QStringLiteral("最后一列")), fit);
    }
}

TEST(GridPrinterMacros, PageTextsReplaceTheirMacros)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        QString text, expected;
    };
    // Page 2 of 5. The second case has the longer macro first: &[Pages] must not be taken for
    // &[Page].
    const Case cases[] = {
        {QStringLiteral("第&[Page]页，共&[Pages]页"), QStringLiteral("第2页，共5页")},
        {QStringLiteral("&[Pages]/&[Page]"), QStringLiteral("5/2")},
        {QStringLiteral("打印日期：%[Today]"), QStringLiteral("打印日期：") + today},
        {QStringLiteral("&[Date]"), today},
        {QStringLiteral("没有宏"), QStringLiteral("没有宏")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridPrinter::expandMacros(c.text, 2, 5), c.expected) << c.text.toStdString();
}
