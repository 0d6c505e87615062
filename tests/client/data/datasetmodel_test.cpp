/*
 * Tests DataSetModel on top of an open ClientDataSet: what a view reads, edits, fetches and sorts
 * through the model must agree with the state of the data set beneath it. Each test starts from
 * seven receipt lines opened in packets of three, so three rows are loaded and four still wait on
 * the server. Changes are made from either side, through the model or straight on the data set,
 * and the other side is then checked. Model rows count from 0 and recNo from 1, so model row 1 is
 * record 2.
 */
#include "client/data/datasetmodel.h"
#include "tests/client/data/datasetfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace clientdata;

namespace {

struct ModelTest : DataSetFixture {
    ClientDataSet *ds = nullptr;
    std::unique_ptr<DataSetModel> model;
    // Declared after the model so that it is destroyed first; the data set outlives both, as its
    // owner is a member of the base fixture.
    std::unique_ptr<QAbstractItemModelTester> tester;
    void SetUp() override
    {
        DataSetFixture::SetUp();
        receipt(7);
        ds = dataSet(QStringLiteral("pCgsh"), 3);
        model = std::make_unique<DataSetModel>(ds);
        // Checks every signal the model sends against what it answers, through every test.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        // Opened last, so that the tester also watches what the model signals during the opening.
        ds->open();
    }
    QString text(int row, const char *field, int role = Qt::DisplayRole) const
    {
        return model->data(model->index(row, model->columnOf(QString::fromLatin1(field))), role).toString();
    }
};

} // namespace

TEST_F(ModelTest, ShowsRowsThroughTheFieldsFormats)
{
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), ds->fieldCount());
    EXPECT_EQ(model->headerData(model->columnOf(u"DJ"), Qt::Horizontal).toString(), QStringLiteral("单价"));
    ds->first();
    ds->edit();
    ds->field(u"DJ")->setValue(1234.5);
    ds->post();
    EXPECT_EQ(text(0, "DJ"), QStringLiteral("1,234.5"));
    EXPECT_EQ(text(0, "DJ", Qt::EditRole), QStringLiteral("1234.5"));
    EXPECT_EQ(
        model->data(model->index(0, model->columnOf(u"DJ")), Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignRight,
        Qt::AlignRight);
    model->setColumns({QStringLiteral("aBH"), QStringLiteral("SL")});
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(text(1, "aBH"), QStringLiteral("H2"));
    // Column numbers now follow setColumns: 0 is aBH and 1 is SL, so only the second turns
    // read-only.
    ds->field(u"SL")->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(ModelTest, FetchesFurtherPacketsAsTheViewAsks)
{
    EXPECT_TRUE(model->canFetchMore(QModelIndex()));
    // The second packet brings rows 4 to 6 and the third only row 7, which ends the fetching.
    model->fetchMore(QModelIndex());
    EXPECT_EQ(model->rowCount(), 6);
    model->fetchMore(QModelIndex());
    EXPECT_EQ(model->rowCount(), 7);
    EXPECT_FALSE(model->canFetchMore(QModelIndex()));
    EXPECT_EQ(ds->recNo(), 1) << "fetching for a view does not move the cursor";
}

TEST_F(ModelTest, EditsGoThroughTheDataSetAndPostWhenTheRowIsLeft)
{
    const QModelIndex sl = model->index(1, model->columnOf(u"SL"));
    // The comma counts as a digit separator, not a decimal point, so "1,5" is stored as 15.
    EXPECT_TRUE(model->setData(sl, QStringLiteral("1,5")));
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(text(1, "SL"), QStringLiteral("15"));
    QSignalSpy errors(model.get(), &DataSetModel::errorOccurred);
    EXPECT_FALSE(model->setData(sl, QStringLiteral("abc")));
    EXPECT_EQ(errors.count(), 1);
    // Moving from row 1 to row 0 posts the pending edit, which makes the one change counted below.
    EXPECT_TRUE(model->setCurrentRow(0));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->changeCount(), 1);

    ds->hooks().beforeScroll = [](ClientDataSet &) { throw Abort(); };
    EXPECT_FALSE(model->setCurrentRow(2));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_TRUE(errors.last().at(0).toString().isEmpty()) << "a silent refusal";
}

TEST_F(ModelTest, TheCurrentRowFollowsTheCursorBothWays)
{
    QItemSelectionModel selection(model.get());
    model->bindSelectionModel(&selection);
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ds->next();
    ds->next();
    EXPECT_EQ(selection.currentIndex().row(), 2);
    selection.setCurrentIndex(model->index(1, 3), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds->recNo(), 2);
    // Appending loads the four waiting rows first, so the new row is the eighth, at index 7.
    ds->append();
    EXPECT_EQ(selection.currentIndex().row(), 7);
    EXPECT_EQ(model->rowCount(), 8);
    ds->cancel();
    EXPECT_EQ(model->rowCount(), 7);
    ds->deleteRecord();
    EXPECT_EQ(model->rowCount(), 6);
}

TEST_F(ModelTest, AHeaderClickSortsTheDataSet)
{
    model->sort(model->columnOf(u"HH"), Qt::DescendingOrder);
    EXPECT_EQ(model->rowCount(), 7) << "sorting reads every row first";
    EXPECT_EQ(text(0, "HH"), QStringLiteral("7"));
    EXPECT_EQ(ds->sortKeys().first().field, QStringLiteral("HH"));
    EXPECT_TRUE(ds->sortKeys().first().descending);
    model->sort(model->columnOf(u"HH"), Qt::AscendingOrder);
    EXPECT_EQ(text(0, "HH"), QStringLiteral("1"));
}
