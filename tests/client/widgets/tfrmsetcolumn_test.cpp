// The column chooser "设置表格列属性" over a grid of real rows: showing, hiding and renaming
// columns, the fields without a column, the stored layout, and the grid's menu entry that opens it.
#include "client/widgets/modalrunner.h"
#include "client/widgets/tfrmsetcolumn.h"
#include "tests/client/widgets/gridfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using widgets::DataGrid;
using widgets::TFrmSetColumn;

namespace {

// The layout file and the modal runner are static settings that outlive a test, so the fixture
// points the file into its own temporary directory and clears both in TearDown().
struct ColumnChooser : GridFixture {
    QTemporaryDir dir;
    void SetUp() override
    {
        GridFixture::SetUp();
        // Set before the grid is opened, so that no layout is read from or written to another
        // file.
        DataGrid::setLayoutFile(dir.filePath(QStringLiteral("GridLayout.ini")));
        goods(3);
        openGrid(goodsColumns());
        grid->setLayoutKey(QStringLiteral("frmTest/DBGrid1"));
    }
    void TearDown() override
    {
        // A runner left behind would answer dialogs of later tests, and the layout path would name
        // a directory that is deleted with the fixture.
        widgets::setModalRunner({});
        DataGrid::setLayoutFile(QString());
        GridFixture::TearDown();
    }
    // Finds a dialog row by its field name, or -1 when the field is not listed. Tests go by name
    // because the row positions change once fields without a column are shown as well.
    static int rowOf(const TFrmSetColumn &d, const char *field)
    {
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.fieldAt(r) == QLatin1String(field))
                return r;
        return -1;
    }
};

TEST_F(ColumnChooser, ApplyShowsHidesAndRenamesColumns)
{
    TFrmSetColumn d(grid.get());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("设置表格列属性"));
    ASSERT_EQ(d.rowCount(), grid->columnCount());
    EXPECT_TRUE(d.isTicked(rowOf(d, "SL")));
    EXPECT_FALSE(d.applyButton()->isEnabled());

    // Edits stay in the dialog until apply(); the apply button turns on with the first pending
    // change and off again once they are written to the grid.
    d.setTicked(rowOf(d, "SL"), false);
    d.setTitle(rowOf(d, "DJ"), QStringLiteral("含税单价"));
    EXPECT_TRUE(d.applyButton()->isEnabled());
    EXPECT_TRUE(d.okButton()->isEnabled());
    d.apply();
    // A hidden column is still a column of the grid, so columnOf() finds it; ZT below has none yet
    // and gives -1.
    EXPECT_TRUE(grid->isColumnHidden(grid->columnOf(u"SL")));
    EXPECT_EQ(grid->title(grid->columnOf(u"DJ")), QStringLiteral("含税单价"));
    EXPECT_FALSE(d.applyButton()->isEnabled());

    // every field: those without a column come unticked; ticking one adds its column
    d.setShowAllFields(true);
    const int zt = rowOf(d, "ZT");
    ASSERT_GE(zt, 0);
    EXPECT_FALSE(d.isTicked(zt));
    EXPECT_EQ(grid->columnOf(u"ZT"), -1);
    d.setTicked(zt, true);
    d.apply();
    ASSERT_GE(grid->columnOf(u"ZT"), 0);
    EXPECT_FALSE(grid->isColumnHidden(grid->columnOf(u"ZT")));
    EXPECT_TRUE(grid->isColumnHidden(grid->columnOf(u"SL"))); // the user's layout stays
    d.setShowAllFields(false);
    // Back to one row per grid column, which now counts the added ZT too.
    EXPECT_EQ(d.rowCount(), grid->columnCount());
}

TEST_F(ColumnChooser, ConfirmWithAutoSaveStoresTheLayoutFromTheGridsMenu)
{
    // The runner takes the place of the modal loop: it gets the dialog, acts as the user and
    // returns the result, so trigger() comes back with everything done.
    widgets::setModalRunner([](QDialog &dialog) {
        auto *d = dynamic_cast<TFrmSetColumn *>(&dialog);
        // EXPECT and a return by hand, because ASSERT_NE returns without a value and this lambda
        // must return an int. The cast keeps both returns the same type.
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        EXPECT_FALSE(d->autoSaveBox()->isChecked()); // the grid's own setting
        d->setTicked(rowOf(*d, "JE"), false);
        d->autoSaveBox()->setChecked(true);
        // accept() sets the result that is returned next, and the caller sees a confirmed dialog.
        d->accept();
        return d->result();
    });
    // The entry is found by its text; if no action bears it, nothing is triggered and the
    // expectations below fail.
    for (QAction *a : grid->contextActions())
        if (a->text() == QStringLiteral("显示/隐藏列"))
            a->trigger();
    EXPECT_TRUE(grid->isColumnHidden(grid->columnOf(u"JE")));
    EXPECT_TRUE(grid->autoSaveLayout());
    QSettings ini(DataGrid::layoutFile(), QSettings::IniFormat);
    // The slash makes frmTest the group and DBGrid1 the key within the ini file.
    EXPECT_TRUE(ini.contains(QStringLiteral("frmTest/DBGrid1")));

    // cancelled: nothing changes
    widgets::setModalRunner([](QDialog &dialog) {
        auto *d = dynamic_cast<TFrmSetColumn *>(&dialog);
        d->setTicked(rowOf(*d, "BH"), false);
        d->reject();
        return d->result();
    });
    // The same menu path with the second runner; reject() must drop the unticked BH.
    for (QAction *a : grid->contextActions())
        if (a->text() == QStringLiteral("显示/隐藏列"))
            a->trigger();
    EXPECT_FALSE(grid->isColumnHidden(grid->columnOf(u"BH")));
}

} // namespace
