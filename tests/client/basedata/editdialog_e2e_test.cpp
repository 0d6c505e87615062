// The edit dialog framework on real dialogs: required fields, numbers before a post, new IDs,
// "新增" then "取消", and stepping with unsaved changes.
#include "client/basedata/editdialogs.h"
#include "client/basedata/tfrmvendcustedit.h"
#include "client/shell/datamodules.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QApplication>
#include <QPushButton>

using basedata::TfrmComEdit;

namespace {

// Tests the shared edit dialog directly on data sets, without a list window. openSet() opens a
// named data set and dialog() attaches a dialog to it in a given mode, "A" for a new row or "M"
// for the current one. From there a test types into the fields and ends with confirm(),
// addAnother(), cancelEdit() or a step. The state and change count of the data set tell what is
// still pending, and SQL tells what reached the server.
struct EditDialog : BaseDataTest {
    // A given statement must be set before open() to take effect; without one the data set keeps
    // its own. The tests use the returned pointer without owning it.
    clientdata::ClientDataSet *openSet(const char *name, const QString &sql = QString())
    {
        clientdata::ClientDataSet *ds = modules->data().dataSet(QString::fromLatin1(name));
        if (!sql.isEmpty())
            ds->setCommandText(sql);
        ds->open();
        return ds;
    }
    // editDialogFor() returns a factory for the kind, which is called at once with the data set
    // and no parent. The mode is set before the dialog is shown, and the caller owns the dialog.
    std::unique_ptr<TfrmComEdit> dialog(const char *kind, clientdata::ClientDataSet *ds, const char *mode)
    {
        std::unique_ptr<TfrmComEdit> d(basedata::editDialogFor(QString::fromLatin1(kind))(ds, nullptr));
        d->showStep(QString::fromLatin1(mode));
        d->show();
        return d;
    }
};

TEST_F(EditDialog, TheFirstMissingRequiredFieldIsNamedAndNothingIsSaved)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        const char *kind;
        const char *dataSet;
        QList<std::pair<const char *, QString>> typed;
        QString message;
        const char *focused;
    };
    // Each case fills the fields up to the one that should be reported. For the second customer
    // case, code and name are typed, so the region is the first one missing, and its 0 counts as
    // not entered.
    const QList<Case> cases{
        {"KH", "Kh", {}, QStringLiteral("'编号'未录入, 请继续录入!"), "BH"},
        {"KH",
         "Kh",
         {{"BH", QStringLiteral("T1")}, {"MC", QStringLiteral("某客户")}},
         QStringLiteral("'所属地区'未录入, 请继续录入!"),
         "DQID"}, // a number left at 0
        {"SRZCLB",
         "Srzclb",
         {{"BH", QStringLiteral("901")}},
         QStringLiteral("'名称'未录入, 请继续录入!"),
         "MC"},
        {"CK",
         "Ck",
         {{"MC", QStringLiteral("某仓库")}},
         QStringLiteral("'所属部门'未录入, 请继续录入!"),
         "F1"},
    };
    for (const Case &c : cases) {
        // Cleared for each case so that exactly one message can be expected below.
        messages.clear();
        clientdata::ClientDataSet *ds = openSet(c.dataSet);
        // Counted before the dialog starts its insert, to compare with the count after the cancel.
        const int rows = ds->recordCount();
        auto d = dialog(c.kind, ds, "A");
        for (const auto &[field, text] : c.typed)
            type(*d, field, text);
        EXPECT_FALSE(d->confirm()) << c.kind;
        ASSERT_EQ(messages.size(), 1u) << c.kind;
        EXPECT_EQ(messages[0].kind, widgets::MessageBox::Kind::Warning);
        EXPECT_EQ(messages[0].title, QStringLiteral("录入错误"));
        EXPECT_EQ(messages[0].text, c.message);
        // The focus must move to the missing field, so the user can type at once.
        EXPECT_EQ(d->focusWidget(), d->control(QString::fromLatin1(c.focused))->widget()) << c.kind;
        EXPECT_EQ(ds->state(), clientdata::DataSetState::Insert) << "the post is abandoned";
        EXPECT_EQ(ds->changeCount(), 0);
        d->cancelEdit();
        EXPECT_EQ(ds->recordCount(), rows);
    }
}

TEST_F(EditDialog, NumbersAreStoredRoundedAndNeverEmpty)
{
    ASSERT_SERVER_RUNS();
    clientdata::ClientDataSet *ds = openSet("Gys");
    auto d = dialog("GYS", ds, "A");
    const QString code = unique(QStringLiteral("Z"));
    type(*d, "BH", code);
    type(*d, "MC", QStringLiteral("四舍五入"));
    // Three decimals are typed on purpose: 1234.567 must be stored as 1234.57.
    type(*d, "QCJE", QStringLiteral("1234.567"));
    ASSERT_TRUE(d->confirm());
    const QString where = QStringLiteral(" from GYS where BH = ") + shell::sqlText(code);
    EXPECT_EQ(value(QStringLiteral("select QCJE") + where).toDouble(), 1234.57);
    EXPECT_EQ(value(QStringLiteral("select QMJE") + where).toDouble(), 1234.57)
        << "the payable the server posts";
    // YXJE and F1 were not typed. Comparing them with 0 would not match nulls, so a count of 1
    // proves that real zeros were saved.
    EXPECT_EQ(count(QStringLiteral("select count(*)") + where + QStringLiteral(" and YXJE = 0 and F1 = 0")),
              1)
        << "numbers left empty are saved as 0";
    EXPECT_EQ(ds->field(u"QMJE")->asFloat(), 1234.57) << "the row shows the server's balance";
    EXPECT_EQ(ds->changeCount(), 0) << "shown only, never sent back";
}

TEST_F(EditDialog, NewRowsTakeTheServerCounterNotTheHighestIdPlusOne)
{
    ASSERT_SERVER_RUNS();
    clientdata::ClientDataSet *ds = openSet("Dq");
    const qint64 highest = value(QStringLiteral("select max(ID) from DQ")).toLongLong();
    // Another client has been handed the next number and has not saved its row yet.
    const qint64 taken = modules->data().cn().nextId(QStringLiteral("Dq"));
    EXPECT_GT(taken, highest);

    auto d = dialog("DQ", ds, "A");
    type(*d, "MC", unique(QStringLiteral("甲")));
    ASSERT_TRUE(d->addAnother());
    // Read before the next save, because savedId() then gives the ID of the second row.
    const qint64 first = d->savedId().toLongLong();
    type(*d, "MC", unique(QStringLiteral("乙")));
    ASSERT_TRUE(d->confirm());
    const qint64 second = d->savedId().toLongLong();
    EXPECT_GT(first, taken);
    EXPECT_GT(second, first);
}

TEST_F(EditDialog, CancelAfterAddAnotherKeepsTheSavedRowOnly)
{
    ASSERT_SERVER_RUNS();
    clientdata::ClientDataSet *ds = openSet("Dq");
    const int rows = ds->recordCount();
    const QString kept = unique(QStringLiteral("留")), dropped = unique(QStringLiteral("弃"));
    auto d = dialog("DQ", ds, "A");
    type(*d, "MC", kept);
    ASSERT_TRUE(d->addAnother());
    // addAnother() saves the first row and starts an insert for the next one, so there is a
    // pending row for the cancel to drop.
    EXPECT_EQ(ds->state(), clientdata::DataSetState::Insert);
    type(*d, "MC", dropped);
    d->cancelEdit();
    EXPECT_EQ(ds->recordCount(), rows + 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DQ where MC = ") + shell::sqlText(kept)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DQ where MC = ") + shell::sqlText(dropped)), 0);
}

TEST_F(EditDialog, SteppingWithUnsavedChangesAsksFirst)
{
    ASSERT_SERVER_RUNS();
    // The fixed order makes each step move to a predictable row.
    clientdata::ClientDataSet *ds = openSet("Dq", QStringLiteral("select * from DQ order by ID"));
    ds->first();
    auto d = dialog("DQ", ds, "M");
    // At the first row the step reports success but stays on record 1.
    EXPECT_TRUE(d->stepPrior());
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_FALSE(d->priorButton()->isEnabled()) << "at the first row";

    using Answer = widgets::MessageBox::Answer;
    struct Case {
        Answer answer;
        bool moves, saved;
    };
    // The order of the cases matters, as each starts where the last one ended. Cancel stays on
    // record 1, No discards the text there and moves to 2, and Yes saves record 2 and moves to 3,
    // so the table needs at least three regions.
    for (const Case &c :
         {Case{Answer::Cancel, false, false}, Case{Answer::No, true, false}, Case{Answer::Yes, true, true}}) {
        std::vector<widgets::MessageBox::Shown> asked;
        widgets::MessageBox::setAnswerResponder([&](const widgets::MessageBox::Shown &s) {
            asked.push_back(s);
            return c.answer;
        });
        const int at = ds->recNo();
        // Remembered before the step, because afterwards the data set may stand on another row.
        const qint64 id = ds->field(u"ID")->asInteger();
        const QString name = unique(QStringLiteral("步"));
        type(*d, "MC", name);
        EXPECT_EQ(d->stepNext(), c.moves);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, QStringLiteral("资料保存"));
        EXPECT_EQ(asked[0].text, QStringLiteral("是否保存对当前资料的修改?"));
        EXPECT_EQ(ds->recNo(), c.moves ? at + 1 : at);
        // The old row is looked up on the server by its ID: the typed name may be there only after
        // Yes.
        EXPECT_EQ(value(QStringLiteral("select MC from DQ where ID = %1").arg(id)).toString() == name,
                  c.saved);
        // After Cancel the edit is still pending, hence one change; after a move it has been saved
        // or dropped, hence none.
        EXPECT_EQ(ds->changeCount(), c.moves ? 0 : 1);
        EXPECT_TRUE(d->priorButton()->isEnabled() || !c.moves);
    }
    // At the last row "后一" is disabled.
    widgets::MessageBox::setAnswerResponder({});
    // Nothing is typed on the way, so the steps have no changes to ask about.
    while (!ds->eof() && d->stepNext())
        ;
    EXPECT_FALSE(d->nextButton()->isEnabled());
}

} // namespace
