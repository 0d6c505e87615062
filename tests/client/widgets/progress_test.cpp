#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/progress.h"
#include "tests/client/widgets/gridfixture.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace widgets;

// Quick work shows nothing; work that lasts comes up with its text, and the user's click on
// "取消" is seen by the next step. Work that may not stop half-way has no button.
TEST(ProgressTest, ComesUpOnlyForLongWorkAndTakesTheCancelClick)
{
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "cancellable" : "not cancellable");
        QWidget window;
        Progress progress(&window, QStringLiteral("正在读取数据……"), cancellable);
        progress.setTotal(100);
        EXPECT_TRUE(progress.step(1));
        EXPECT_FALSE(progress.shown());
        QThread::msleep(Progress::kShowAfterMs + 50);
        EXPECT_TRUE(progress.step(50));
        ASSERT_TRUE(progress.shown());
        auto *dialog = window.findChild<QProgressDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->labelText(), QStringLiteral("正在读取数据……"));
        EXPECT_EQ(dialog->value(), 50);
        auto *button = dialog->findChild<QPushButton *>();
        EXPECT_EQ(button != nullptr, cancellable);
        if (button) {
            EXPECT_EQ(button->text(), QStringLiteral("取消"));
            QTest::mouseClick(button, Qt::LeftButton);
            QThread::msleep(60); // the next repaint, when the click is looked at
            EXPECT_FALSE(progress.step(60));
            EXPECT_TRUE(progress.cancelled());
        }
    }
}

namespace {

struct ExportProgressTest : GridFixture {
    QTemporaryDir dir;
    QList<std::pair<qint64, qint64>> steps; // done, total
    void TearDown() override
    {
        Progress::setObserver({});
        GridFixture::TearDown();
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// An export reads the rows it has not yet (the count as it goes), then writes them (of their
// total); stopped half-way, it writes nothing, and a file of that name stays as it was.
TEST_F(ExportProgressTest, StoppingHalfWayLeavesNoFileAndTheOldOneAsItWas)
{
    goods(120);
    openGrid(goodsColumns(), 25);
    const struct {
        ExportFormat format;
        const char *name;
    } cases[] = {{ExportFormat::Excel, "goods.xlsx"},
                 {ExportFormat::Csv, "goods.csv"},
                 {ExportFormat::Html, "goods.htm"},
                 {ExportFormat::Rtf, "goods.rtf"},
                 {ExportFormat::Text, "goods.txt"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name));
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        steps.clear();
        Progress::setObserver([&](Progress &p, qint64 done) {
            steps.append({done, p.total()});
            if (p.total() > 0 && done == 60)
                p.cancel();
        });
        Progress progress(grid.get(), QStringLiteral("正在读取数据……"), true);
        EXPECT_FALSE(GridExporter::write(grid.get(), file, c.format, ExportOptions(), &progress));
        EXPECT_EQ(read(file), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no partial file beside it";
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps.last(), std::make_pair(qint64(60), qint64(120)));

        // not stopped: every row, and the file in its place
        Progress::setObserver({});
        Progress whole(grid.get(), QStringLiteral("正在读取数据……"), true);
        EXPECT_TRUE(GridExporter::write(grid.get(), file, c.format, ExportOptions(), &whole));
        EXPECT_NE(read(file), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        QFile::remove(file);
    }
    // the rows were read once, packet by packet, with the count
    ASSERT_EQ(ds->recordCount(), 120);
}

// A title click that sorts locally reads every row first; stopped, the rows keep their order and
// the markers say so.
TEST_F(ExportProgressTest, ASortStoppedWhileReadingKeepsTheOrderAndItsMarkers)
{
    goods(120);
    openGrid(goodsColumns(), 25);
    grid->setTitleButtons(true);
    grid->setAutoSortMarking(true);
    grid->setSortLocal(true);
    Progress::setObserver([](Progress &p, qint64) { p.cancel(); });
    grid->clickTitle(4); // JE
    EXPECT_EQ(grid->sortMarker(4), SortMarker::None);
    EXPECT_TRUE(ds->sortKeys().isEmpty());
    EXPECT_EQ(column("BH").first(), QStringLiteral("K001"));

    Progress::setObserver({});
    grid->clickTitle(4);
    EXPECT_EQ(grid->sortMarker(4), SortMarker::Ascending);
    EXPECT_TRUE(ds->allFetched());
    grid->clickTitle(4);
    EXPECT_EQ(column("BH").first(), QStringLiteral("K120"));
}

// Printing reads every row before the preview; stopped while reading, no preview comes up.
TEST_F(ExportProgressTest, APrintStoppedWhileReadingShowsNoPreview)
{
    goods(120);
    openGrid(goodsColumns(), 25);
    int previews = 0;
    GridPrinter::setPreviewHandler([&](GridPrinter &) { ++previews; });
    Progress::setObserver([](Progress &p, qint64) { p.cancel(); });
    grid->printPreview();
    EXPECT_EQ(previews, 0);
    Progress::setObserver({});
    GridPrinter(grid.get(), GridPrintSettings()).preview();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(ds->allFetched());
    GridPrinter::setPreviewHandler({});
}
