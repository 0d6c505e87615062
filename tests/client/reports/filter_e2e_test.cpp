// The filter dialog (万能过滤) and its row test over real rows of the demo account set: text,
// number and mixed conditions, a value with a quote, the conditions kept per list, the dialog run
// from a list window's "过滤".
#include "client/basedata/basedatawindows.h"
#include "client/basedata/tfrmcomjbzl.h"
#include "client/reports/reportwindows.h"
#include "client/reports/tkingfilter.h"
#include "client/reports/tkingfilterdialog.h"
#include "client/shell/sqlroutines.h"
#include "common/error.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>

using reports::FilterCondition;
using reports::FilterOperator;
using reports::TKingFilter;
using reports::TKingFilterDialog;

namespace {

// Runs the row filter and its condition editor over three KH rows that SetUp inserts under a fresh
// prefix and loads into one dataset with a grid bound to it. Tests build conditions with cond,
// pass them to TKingFilterDialog::apply or enter them through a TKingFilter, then read the
// surviving rows back through codes as the suffixes 1 to 3. One test repeats this from a list
// window, with a modal runner acting as the user. The line format of a condition is checked at the
// end without fixture or server.
struct Filter : BaseDataTest {
    QString prefix;
    std::unique_ptr<clientdata::ClientDataSet> ds;
    std::unique_ptr<widgets::DataGrid> grid;

    void SetUp() override
    {
        BaseDataTest::SetUp();
        // The select below matches on this prefix, so rows left by other tests or by the demo data
        // cannot enter the expected codes.
        prefix = unique(QStringLiteral("F"));
        // Three customers: credit limits (a decimal field) 9, 10 and 100.5; a name with a quote.
        const QStringList names{QStringLiteral("O'Neil 商行"), QStringLiteral("华信电脑"),
                                QStringLiteral("华联商厦")};
        const QList<double> limits{9, 10, 100.5};
        for (int i = 0; i < 3; ++i) {
            const qint64 id = modules->data().cn().nextId(QStringLiteral("KH"));
            // The second arg call fills %2 to %4 in one pass, so a percent sign inside a name
            // could not be taken for a placeholder. sqlText does the quoting, which the apostrophe
            // in the first name needs.
            shell::ExecSQLText(QStringLiteral("insert into KH (ID, BH, MC, XYED) values (%1, %2, %3, %4)")
                                   .arg(id)
                                   .arg(shell::sqlText(prefix + QString::number(i + 1)),
                                        shell::sqlText(names[i]), shell::sqlNumber(limits[i])));
        }
        ds = std::make_unique<clientdata::ClientDataSet>(QStringLiteral("Kh"));
        ds->setConnection(&modules->data().cn());
        ds->setProviderName(QStringLiteral("pTmp"));
        // Ordering by BH fixes the row order, so the expected lists can be compared as sequences
        // and not only as sets.
        ds->setCommandText(QStringLiteral("select ID, BH, MC, XYED from KH where BH like ")
                           + shell::sqlText(prefix + u'%') + QStringLiteral(" order by BH"));
        ds->open();
        grid = std::make_unique<widgets::DataGrid>();
        grid->bind(ds.get());
    }
    void TearDown() override
    {
        // The grid holds a plain pointer to the dataset and the dataset one to the connection, so
        // they are released in that order, before the base teardown.
        grid.reset();
        ds.reset();
        BaseDataTest::TearDown();
    }
    // Relies on recordCount and valueAt seeing only the rows that pass the filter. Cutting off the
    // prefix leaves the running number, so the second customer reads as "2" whatever the prefix
    // was.
    QStringList codes() const
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, ds->field(u"BH")->index()).toString().mid(prefix.size());
        return out;
    }
};

// orLink joins this condition to the result of those before it: false means and, true means or. On
// the first condition of a list there is nothing to join.
FilterCondition cond(const char *field, FilterOperator op, const QString &value, bool orLink = false)
{
    return {orLink, QString::fromLatin1(field), op, value};
}

// All cases run on the same open dataset, so each apply must replace the conditions of the case
// before. The unchanged command text shows that rows are filtered on the client and no value
// reaches the SQL.
TEST_F(Filter, RowsPassByTheConditionsLeftToRight)
{
    ASSERT_SERVER_RUNS();
    const QString statement = ds->commandText();
    // The order of evaluation matters in the case with three conditions: (A and B) or C lets row 3
    // through by its 100.5, while A and (B or C) would pass nothing, as A is false for every row.
    // The decimal cases need numeric comparison, since as text both "10" and "100.5" sort before
    // "9".
    const struct {
        const char *what;
        QList<FilterCondition> conditions;
        QStringList codes;
    } cases[] = {
        {"a value with a quote is only a value",
         {cond("MC", FilterOperator::Contains, QStringLiteral("O'Neil"))},
         {"1"}},
        {"a quote that would end a literal",
         {cond("MC", FilterOperator::Equal, QStringLiteral("' or ''='"))},
         {}},
        {"a decimal compares by value: 10.00 is greater than 9",
         {cond("XYED", FilterOperator::Greater, QStringLiteral("9"))},
         {"2", "3"}},
        {"less or equal", {cond("XYED", FilterOperator::LessEqual, QStringLiteral("10"))}, {"1", "2"}},
        {"a number that is none fails", {cond("XYED", FilterOperator::Equal, QStringLiteral("abc"))}, {}},
        {"contains nothing keeps every row",
         {cond("MC", FilterOperator::Contains, QString())},
         {"1", "2", "3"}},
        {"starts with, does not end with",
         {cond("MC", FilterOperator::StartsWith, QStringLiteral("华")),
          cond("MC", FilterOperator::NotEndsWith, QStringLiteral("商厦"))},
         {"2"}},
        {"A 并且 B 或者 C with A false is C",
         {cond("MC", FilterOperator::Equal, QStringLiteral("nobody")),
          cond("XYED", FilterOperator::Greater, QStringLiteral("0")),
          cond("XYED", FilterOperator::Equal, QStringLiteral("100.5"), true)},
         {"3"}},
        {"A 或者 B with A true is true",
         {cond("BH", FilterOperator::EndsWith, QStringLiteral("1")),
          cond("MC", FilterOperator::Equal, QStringLiteral("nobody"), true)},
         {"1"}},
        {"no conditions: every row", {}, {"1", "2", "3"}},
    };
    for (const auto &c : cases) {
        TKingFilterDialog::apply(*ds, c.conditions);
        EXPECT_EQ(codes(), c.codes) << c.what;
        EXPECT_EQ(ds->commandText(), statement) << c.what;
    }
    // Holds because the last case has no conditions and the dataset had no filter of its own, so
    // the empty case has to stay last.
    EXPECT_FALSE(ds->isFiltered());
}

TEST_F(Filter, AFilterTheDatasetHadStaysInForce)
{
    ASSERT_SERVER_RUNS();
    // The dataset's own predicate drops code 3. Conditions applied later must narrow this result
    // and not take the predicate's place.
    ds->hooks().filterRecord = [this](const clientdata::RecordView &row) {
        return !row.value(u"BH").toString().endsWith(u'3');
    };
    ds->setFiltered(true);
    TKingFilterDialog::apply(*ds, {cond("MC", FilterOperator::StartsWith, QStringLiteral("华"))});
    // Rows 2 and 3 start with 华, and the predicate removes 3.
    EXPECT_EQ(codes(), QStringList{"2"});
    TKingFilterDialog::apply(*ds, {cond("XYED", FilterOperator::Greater, QStringLiteral("0"))});
    // Row 1 is back, so the new condition replaced the earlier one, while 3 stays out although its
    // limit is above 0.
    EXPECT_EQ(codes(), (QStringList{"1", "2"}));
    TKingFilterDialog::apply(*ds, {});
    // Clearing the conditions restores the state found before the first apply, which here was
    // filtered.
    EXPECT_TRUE(ds->isFiltered());
    EXPECT_EQ(codes(), (QStringList{"1", "2"}));
}

TEST_F(Filter, TheDialogEditsConditionsAndOffersTheFieldsValues)
{
    ASSERT_SERVER_RUNS();
    TKingFilter d(grid.get(), {});
    // the fields by their column titles; a decimal offers the six comparisons
    d.setEditing(false, QStringLiteral("XYED"), FilterOperator::Greater, QStringLiteral("9"));
    EXPECT_EQ(d.fieldBox()->currentText(), grid->title(grid->columnOf(u"XYED")));
    EXPECT_EQ(d.operatorBox()->count(), 6);
    d.addCondition();
    d.setEditing(true, QStringLiteral("MC"), FilterOperator::Contains, QStringLiteral("O'Neil"));
    // A text field offers all twelve operators, twice as many as the decimal, so the operator box
    // must be refilled when the field changes.
    EXPECT_EQ(d.operatorBox()->count(), 12);
    // This name was never typed into the dialog; it comes from the rows of the grid's dataset.
    EXPECT_TRUE(d.valueChoices().contains(QStringLiteral("华联商厦")));
    d.addCondition();
    const QString mc = grid->title(grid->columnOf(u"MC"));
    ASSERT_EQ(d.conditionTexts().size(), 2);
    EXPECT_EQ(d.conditionTexts()[1], QStringLiteral("或者 ") + mc + QStringLiteral(" 包含 O'Neil ;"));
    // Replacing works on the current row of the list, so the row is chosen first.
    d.conditionList()->setCurrentRow(0);
    d.setEditing(false, QStringLiteral("XYED"), FilterOperator::Less, QStringLiteral("10"));
    d.replaceCondition();
    EXPECT_EQ(d.conditions()[0].op, FilterOperator::Less);
    // The editors still hold the XYED condition, so loading row 1 has to switch the field as well
    // as the value.
    d.loadCondition(1);
    EXPECT_EQ(d.valueBox()->currentText(), QStringLiteral("O'Neil"));
    d.conditionList()->setCurrentRow(1);
    d.deleteCondition();
    EXPECT_EQ(d.conditions().size(), 1);
    d.clearConditions();
    // confirming with none listed offers to add the one being edited
    answer = [](const Shown &m) { return m.text == QStringLiteral("是否将定义的条件添加至列表？"); };
    d.accept();
    EXPECT_EQ(d.conditions().size(), 1);
}

TEST_F(Filter, TheListsFilterKeepsItsConditionsAndOtherListsStartEmpty)
{
    ASSERT_SERVER_RUNS();
    reports::registerWindows(shell::WindowRegistry::instance());
    // The cast is unchecked and depends on the TfrmArea settings producing this window class. With
    // a null parent, the unique_ptr is the sole owner.
    std::unique_ptr<basedata::TfrmComJbzl> w(static_cast<basedata::TfrmComJbzl *>(
        basedata::createListWindow(basedata::listSettings(QStringLiteral("TfrmArea")), nullptr)));
    w->show();
    const int all = w->dataSet()->recordCount();
    // With a single row, filtering down to one would prove nothing.
    ASSERT_GT(all, 1);
    const QString first = w->dataSet()->valueAt(0, w->dataSet()->field(u"MC")->index()).toString();
    QStringList shown;
    // Takes the place of running a dialog modally. The first opening finds no conditions and adds
    // one; the second finds it kept and just accepts. The locals are captured by reference, so the
    // dialog may be run only while this test is active.
    widgets::setModalRunner([&](QDialog &dialog) {
        auto *d = dynamic_cast<TKingFilter *>(&dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        shown = d->conditionTexts();
        if (d->conditions().isEmpty()) {
            d->setEditing(false, QStringLiteral("MC"), FilterOperator::Equal, first);
            d->addCondition();
        }
        d->accept();
        return d->result();
    });
    w->action(basedata::TfrmComJbzl::Action::All)->trigger();
    EXPECT_TRUE(shown.isEmpty());
    // Expects the MC of the first row to occur once in the list.
    EXPECT_EQ(w->dataSet()->recordCount(), 1);
    w->action(basedata::TfrmComJbzl::Action::All)->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(first));
    // The fixture's dataset also has an MC field, yet it gets no conditions from the other list.
    EXPECT_TRUE(TKingFilterDialog::storedConditions(*ds).isEmpty());
    TKingFilterDialog::apply(*w->dataSet(), {});
    EXPECT_EQ(w->dataSet()->recordCount(), all);
}

TEST_F(Filter, AGridWithoutDatasetIsRefused)
{
    widgets::DataGrid empty;
    EXPECT_THROW(TKingFilterDialog::execute(&empty, nullptr), common::Error);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller gets a default condition and its own comparison reports too.
FilterCondition parsed(const QString &line)
{
    FilterCondition c;
    EXPECT_TRUE(FilterCondition::fromLine(line, &c)) << qPrintable(line);
    return c;
}

TEST(FilterConditionLine, ConditionsAreStoredAsLinesAndReadBack)
{
    // The value itself contains the separator, so a reader must take everything between the third
    // semicolon and the closing one as the value: a;b'c.
    const FilterCondition c{true, QStringLiteral("MC"), FilterOperator::NotContains, QStringLiteral("a;b'c")};
    EXPECT_EQ(c.line(), QStringLiteral("1;MC;11;a;b'c;"));
    EXPECT_EQ(parsed(c.line()), c);
    FilterCondition out;
    // In order: an empty line, no value part, a link other than 0 or 1, an operator above the
    // highest number 11, an empty field name, and a link that is not a number.
    for (const char *bad : {"", "0;MC;3", "2;MC;0;x;", "0;MC;12;x;", "0;;0;x;", "a;MC;0;x;"})
        EXPECT_FALSE(FilterCondition::fromLine(QString::fromLatin1(bad), &out)) << bad;
}

} // namespace
