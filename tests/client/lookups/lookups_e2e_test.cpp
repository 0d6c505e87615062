// The lookup dialogs through the picker functions the document forms call: filters (typed text
// stays text), pick mode and targets, the item picker's tree, boxes, stock panel and "添加到单据",
// the staff picker and the tree picker.
#include "client/basedata/tfrmeemployee.h"
#include "client/basedata/tsearchmodalfrm.h"
#include "client/lookups/lookups.h"
#include "client/lookups/tfrmcomhelp.h"
#include "client/lookups/tfrmselectitem.h"
#include "client/shell/datamodules.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasettree.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using lookups::TfrmComHelp;

namespace {

// Runs the pickers without a user: a test installs a function that plays the user, then calls the
// picker, which runs that function in place of the modal loop. The helpers read a whole column and
// apply a filter.
struct Lookups : BaseDataTest {
    // The next modal dialog of type T is handed to `drive`.
    template <class T> void onDialog(std::function<void(T &)> drive)
    {
        // `drive` is captured by value because onDialog returns before the dialog opens. The
        // function runs later, inside the picker call.
        widgets::setModalRunner([drive](QDialog &d) {
            auto *dialog = dynamic_cast<T *>(&d);
            EXPECT_NE(dialog, nullptr);
            // A dialog of the wrong type is answered with Rejected, so the picker returns as
            // cancelled and the test fails instead of waiting for input.
            if (!dialog)
                return int(QDialog::Rejected);
            d.show();
            drive(*dialog);
            // The result is whatever `drive` left behind through ok() or reject(). A failed ASSERT
            // inside `drive` leaves only that function, and the dialog then still counts as
            // rejected.
            return d.result();
        });
    }
    // Returns one column of all rows as text. Everything is fetched first so that the row count
    // covers the full result, and values are read by position instead of stepping through the
    // records.
    static QStringList values(clientdata::ClientDataSet *ds, const char *field)
    {
        QStringList out;
        ds->fetchAll();
        const int index = ds->field(QString::fromLatin1(field))->index();
        for (int pos = 0; pos < ds->recordCount(); ++pos)
            out << ds->valueAt(pos, index).toString();
        return out;
    }
    // Setting the text does not stand for a search here; search() is called explicitly to apply
    // it. In the supplier, category and item pickers, edit 0 filters the code and edit 1 the name.
    static void filter(TfrmComHelp &d, int edit, const QString &text)
    {
        d.filterEdit(edit)->setText(text);
        d.search();
    }
};

TEST_F(Lookups, SupplierFilterTakesTypedTextLiterally)
{
    ASSERT_SERVER_RUNS();
    // For suppliers a true ZT means out of use, hence the "not ZT" below. Items use the flag the
    // other way round: there a true ZT means in use.
    shell::ExecSQLText(QStringLiteral("update GYS set ZT = true where ID = 6"));
    std::optional<lookups::PickedRow> picked;
    onDialog<TfrmComHelp>([&](TfrmComHelp &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择供应商"));
        EXPECT_FALSE(values(d.dataSet(), "ID").contains(QStringLiteral("6"))) << "a supplier not in use";

        struct Case {
            QString typed;
            qint64 expected;
        };
        // The first expected count comes from the database under the same in-use condition as the
        // picker. The wildcard and quote cases expect no rows: had "%" kept its LIKE meaning, it
        // would match every name.
        const QList<Case> cases{
            {QStringLiteral("华"),
             count(QStringLiteral("select count(*) from GYS where not ZT and MC like '%华%'"))},
            {QStringLiteral("%"), 0}, // matches a per cent sign, not everything
            {QStringLiteral("_"), 0},
            {QStringLiteral("x' or 'a'='a"), 0},
        };
        for (const Case &c : cases) {
            filter(d, 1, c.typed); // "%MC": the name contains the text
            EXPECT_EQ(d.dataSet()->recordCount(), c.expected) << c.typed.toStdString();
            for (const QString &name : values(d.dataSet(), "MC"))
                EXPECT_TRUE(name.contains(c.typed)) << name.toStdString();
            // OK follows the result: with no row left there is nothing to pick.
            EXPECT_EQ(d.okButton()->isEnabled(), c.expected > 0);
        }
        // The last case left the list empty, so the filter has to be cleared before a supplier can
        // be located.
        filter(d, 1, QString());
        ASSERT_TRUE(d.dataSet()->locate(u"BH", QStringLiteral("GYS003")));
        d.ok();
    });
    // The dialog function above runs inside this call, so the checks on `picked` come after it.
    picked = lookups::pickSupplier();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->id.toLongLong(), 3);
    EXPECT_EQ(picked->code, QStringLiteral("GYS003"));
    EXPECT_EQ(picked->name, value(QStringLiteral("select MC from GYS where ID = 3")).toString());
    // Besides id, code and name, the picked row carries its other columns by field name.
    EXPECT_EQ(picked->values.value(QStringLiteral("QC")).toString(),
              QStringLiteral("广州宏图办公设备有限公司"));
    // A typed quote that broke the SQL would have shown up here as an error message.
    EXPECT_TRUE(messages.empty()) << "no statement failed";
}

TEST_F(Lookups, DeletingFromAPickerChecksReferencesLikeTheList)
{
    ASSERT_SERVER_RUNS();
    // This purchase document refers to supplier 2, which is what makes its deletion refused.
    shell::ExecSQLText(QStringLiteral("insert into CGSHZB(ID, DJBH, GYSID, CKID, JE, YFJE, CGLX) "
                                      "values (990101, 'CS2031020001', 2, 1, 100, 0, 2)"));
    answer = [](const Shown &) { return true; };
    onDialog<TfrmComHelp>([&](TfrmComHelp &d) {
        ASSERT_TRUE(d.dataSet()->locate(u"ID", 2));
        d.deleteButton()->click();
        // The refusal is the only message so far, so the reference check comes before any question
        // about deleting.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("该数据已被引用,不能删除！"));
        ASSERT_TRUE(d.dataSet()->locate(u"ID", 4));
        d.deleteButton()->click();
        EXPECT_FALSE(d.dataSet()->locate(u"ID", 4));
        d.reject();
    });
    // Rejecting the dialog means nothing was picked, but it does not bring back supplier 4, which
    // was deleted while the picker was open.
    EXPECT_FALSE(lookups::pickSupplier().has_value());
    EXPECT_EQ(count(QStringLiteral("select count(*) from GYS where ID = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from GYS where ID = 4")), 0);
}

TEST_F(Lookups, CustomerLookupWritesTheCodeIntoTheTarget)
{
    ASSERT_SERVER_RUNS();
    clientdata::ClientDataSet *header = modules->data().dataSet(u"Xskdzb");
    // The dataset belongs to the shared data module and may already have its query, which is then
    // kept. The fallback asks for ID 0, so the set opens for its columns and not for existing
    // documents.
    header->setCommandText(header->commandText().isEmpty() ? QStringLiteral(
                               "select Z.*, K.BH as aKHBH, K.MC as aKHMC from XSKDZB Z, KH K, Z "
                               "inner join K on Z.KHID = K.ID where Z.ID = 0")
                                                           : header->commandText());
    header->open();
    // The lookup writes into the current record, so the header needs one before the picker is
    // called.
    header->append();
    onDialog<TfrmComHelp>([](TfrmComHelp &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择客户"));
        ASSERT_TRUE(d.dataSet()->locate(u"BH", QStringLiteral("KH003")));
        d.ok();
    });
    EXPECT_TRUE(lookups::lookupCustomer(*header));
    EXPECT_EQ(header->field(u"aKHBH")->asString(), QStringLiteral("KH003"));
    EXPECT_FALSE(modules->data().dataSet(u"KhHelp")->isActive())
        << "closed again by the dialog that opened it";

    // A cancelled lookup returns false and must leave the code from the first pick untouched.
    onDialog<TfrmComHelp>([](TfrmComHelp &d) { d.reject(); });
    EXPECT_FALSE(lookups::lookupCustomer(*header));
    EXPECT_EQ(header->field(u"aKHBH")->asString(), QStringLiteral("KH003"));
}

TEST_F(Lookups, CategoryPickerListsItsKind)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        lookups::CategoryKind kind;
        QString caption;
        QStringList kinds; // SRL of the rows
    };
    // SRL is false for expense and true for income. The expected lists are in sorted order, as the
    // rows' values are reduced to distinct ones and sorted before the comparison.
    const QList<Case> cases{
        {lookups::CategoryKind::All,
         QStringLiteral("选择收支类别"),
         {QStringLiteral("false"), QStringLiteral("true")}},
        {lookups::CategoryKind::Expense, QStringLiteral("选择收支类别 - 支出类"), {QStringLiteral("false")}},
        {lookups::CategoryKind::Income, QStringLiteral("选择收支类别 - 收入类"), {QStringLiteral("true")}},
    };
    for (const Case &c : cases) {
        onDialog<TfrmComHelp>([&](TfrmComHelp &d) {
            EXPECT_EQ(d.windowTitle(), c.caption);
            QStringList kinds = values(d.dataSet(), "SRL");
            kinds.removeDuplicates();
            kinds.sort();
            EXPECT_EQ(kinds, c.kinds) << c.caption.toStdString();
            // "BH" (no "%"): the code begins with the text, with the kind still applied
            filter(d, 0, QStringLiteral("10"));
            for (const QString &code : values(d.dataSet(), "BH"))
                EXPECT_TRUE(code.startsWith(QStringLiteral("10"))) << code.toStdString();
            // Only a list with rows can be confirmed. No income category has a code starting with
            // 10, so that case is cancelled, and the check after the picker expects a result for
            // the other two kinds only.
            if (!d.dataSet()->isEmpty())
                d.ok();
            else
                d.reject();
        });
        const auto picked = lookups::pickCategory(c.kind);
        EXPECT_EQ(picked.has_value(), c.kind != lookups::CategoryKind::Income);
        if (picked) {
            EXPECT_TRUE(picked->code.startsWith(QStringLiteral("10")));
        }
    }
}

TEST_F(Lookups, ItemPickerFiltersByCategoryAndBoxesAndShowsStock)
{
    ASSERT_SERVER_RUNS();
    shell::ExecSQLText(QStringLiteral("update HP set IsMaterial = false where ID = 22"));
    shell::ExecSQLText(QStringLiteral("update HP set ZT = false where ID = 20")); // not in use
    // Stock of item 2: 5 in and 2 out of warehouse 1, 3 into warehouse 2, and a movement after today.
    for (const char *row : {"'2020-01-05', 1, 2, 1, 5", "'2020-02-01', -1, 2, 1, 2",
                            "'2020-01-06', 1, 2, 2, 3", "'2099-01-01', 1, 2, 2, 100"})
        shell::ExecSQLText(QStringLiteral("insert into Inv_ItemList(RQ, Flag, HPID, CKID, SL) values (%1)")
                               .arg(QString::fromLatin1(row)));
    // Counted after the updates above, so item 20 is already left out.
    const qint64 active = count(QStringLiteral("select count(*) from HP where ZT"));

    onDialog<lookups::TfrmSelectItem>([&](lookups::TfrmSelectItem &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择货品"));
        EXPECT_FALSE(d.deleteButton()->isEnabled());
        EXPECT_FALSE(d.materialBox()->isChecked());
        EXPECT_EQ(d.dataSet()->recordCount(), active);
        EXPECT_FALSE(values(d.dataSet(), "ID").contains(QStringLiteral("20")));

        d.setCategory(1); // 电脑产品 and its direct subcategories
        QStringList categories = values(d.dataSet(), "HPLBID");
        categories.removeDuplicates();
        categories.sort();
        // No item sits directly in category 1, so only its subcategories appear here, while the
        // count below still includes 1 in its condition.
        EXPECT_EQ(categories,
                  (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
        EXPECT_EQ(d.dataSet()->recordCount(),
                  count(QStringLiteral("select count(*) from HP where ZT and HPLBID in (1, 11, 12, 13)")));

        // Emits the tree's signal directly, which reaches the picker just as a mouse click on the
        // root would.
        d.tree()->itemClicked(d.tree()->topLevelItem(0), 0); // the root: every category
        EXPECT_EQ(d.dataSet()->recordCount(), active);
        d.materialBox()->click();
        EXPECT_FALSE(values(d.dataSet(), "ID").contains(QStringLiteral("22")));
        // Only item 22 drops out, as every other item in use is marked as material.
        EXPECT_EQ(d.dataSet()->recordCount(), active - 1);

        // The stock panel follows the current item, so item 2 has to be current before the panel
        // is read.
        ASSERT_TRUE(d.dataSet()->locate(u"ID", 2));
        widgets::DataGrid *stock = d.stockGrid();
        ASSERT_EQ(d.stockDataSet()->recordCount(), 2);
        QStringList shown;
        for (int r = 0; r < 2; ++r)
            shown << stock->cellText(r, 0) + u'=' + stock->cellText(r, 1);
        shown.sort();
        // The main warehouse has 5 in - 2 out = 3, the parts warehouse 3. The 100 dated 2099 is
        // left out; counting it would show 103. The footer adds the two rows: 3 + 3 = 6.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("主仓库=3"), QStringLiteral("配件仓=3")}));
        EXPECT_EQ(stock->footerText(1), QStringLiteral("6"));
        d.ok();
    });
    const auto item = lookups::pickItem();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->code, QStringLiteral("HP0002"));
    EXPECT_EQ(item->name, QStringLiteral("家用台式电脑"));
}

TEST_F(Lookups, ItemPickerAddsLinesToTheDocument)
{
    ASSERT_SERVER_RUNS();
    clientdata::ClientDataSet *lines = modules->data().dataSet(u"Cgsh");
    // No document has ID -1, so the line set opens empty and each line found later was added by
    // the picker.
    lines->setCommandText(
        QStringLiteral("select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG from CGSH "
                       "M, HP H, M inner join H on M.HPID=H.ID where M.ZBID = -1"));
    lines->open();
    QStringList listed;
    onDialog<lookups::TfrmSelectItem>([&](lookups::TfrmSelectItem &d) {
        EXPECT_TRUE(d.productBox()->isChecked()) << "preset by the calling form";
        filter(d, 1, QStringLiteral("电脑")); // the name contains it
        listed = values(d.dataSet(), "BH");
        ASSERT_EQ(listed.size(), 5);
        // Moves off the first row so that the check below can tell a restored position from a
        // reset one. Record numbers start at 1, so this is listed.at(1).
        d.dataSet()->setRecNo(2);
        EXPECT_EQ(d.addAllToDocument(), 5);
        EXPECT_EQ(d.dataSet()->recNo(), 2) << "the current item stays";
        EXPECT_TRUE(d.addToDocument());
        EXPECT_TRUE(d.isVisible()) << "adding keeps the picker open";
        // The current line is the sixth, just added from the same item, so OK fills it again and
        // adds no seventh.
        d.ok(); // the current line takes the current item
        EXPECT_TRUE(d.filterEdit(0)->text().isEmpty());
    });
    // The second flag is the one that arrives in the dialog as the ticked product box.
    EXPECT_TRUE(lookups::lookupItem(*lines, {false, true}));
    QStringList expected = listed;
    // Five lines from adding all, then the second item once more. The six changes stay pending in
    // the dataset, because the picker does not save them.
    expected << listed.at(1);
    EXPECT_EQ(values(lines, "aBH"), expected);
    EXPECT_EQ(lines->changeCount(), 6) << "lines are the document's to save";
}

TEST_F(Lookups, StaffPickerRefusesStaffWhoHaveLeft)
{
    ASSERT_SERVER_RUNS();
    onDialog<basedata::TfrmEemployee>([&](basedata::TfrmEemployee &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("请选择员工"));
        EXPECT_EQ(w.button(basedata::TfrmComJbzl::Action::Select)->text(), QStringLiteral("选中退出"));
        EXPECT_EQ(w.button(basedata::TfrmComJbzl::Action::Exit)->text(), QStringLiteral("取消退出"));
        // 销售部 and the 门市部 below it, those who have left included
        QTreeWidgetItem *sales = w.tree()->findKey(4);
        ASSERT_NE(sales, nullptr);
        w.tree()->itemClicked(sales, 0);
        QStringList codes = values(w.dataSet(), "BH");
        codes.sort();
        EXPECT_EQ(codes,
                  (QStringList{QStringLiteral("Y005"), QStringLiteral("Y006"), QStringLiteral("Y007"),
                               QStringLiteral("Y012")}));

        ASSERT_TRUE(w.dataSet()->locate(u"BH", QStringLiteral("Y012")));
        // Staff who have left are listed but cannot be chosen: pick() returns false, shows one
        // message and keeps the dialog open for another choice.
        EXPECT_FALSE(w.pick());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, QStringLiteral("信息"));
        EXPECT_EQ(messages[0].text, QStringLiteral("不能选择已经离职的员工!"));
        EXPECT_TRUE(w.isVisible());
        ASSERT_TRUE(w.dataSet()->locate(u"BH", QStringLiteral("Y007")));
        w.action(basedata::TfrmComJbzl::Action::Select)->trigger();
    });
    const auto staff = lookups::pickStaff();
    ASSERT_TRUE(staff.has_value());
    EXPECT_EQ(staff->code, QStringLiteral("Y007"));
    EXPECT_EQ(staff->name, QStringLiteral("周杰"));
    // The department is the employee's own, not the 销售部 node that was clicked to list the staff.
    EXPECT_EQ(staff->department, QStringLiteral("门市部"));
}

TEST_F(Lookups, TreePickerReturnsTheChosenNode)
{
    ASSERT_SERVER_RUNS();
    struct Case {
        const char *kind;
        QString caption;
        int key;
        QString text;
    };
    // The kind decides which tree is shown and which caption it gets; the keys are the IDs of
    // nodes below the top level.
    const QList<Case> cases{{"itemtype", QStringLiteral("选择上级货品类别"), 31, QStringLiteral("打印耗材")},
                            {"Depart", QStringLiteral("选择上级部门"), 8, QStringLiteral("门市部")}};
    for (const Case &c : cases) {
        onDialog<basedata::TSearchModalFrm>([&](basedata::TSearchModalFrm &d) {
            EXPECT_EQ(d.windowTitle(), c.caption);
            EXPECT_NE(d.tree()->currentItem(), nullptr) << "the first node is selected";
            QTreeWidgetItem *node = d.tree()->findKey(c.key);
            ASSERT_NE(node, nullptr);
            // The parent must be expanded, otherwise the node would exist but stay hidden from the
            // user.
            EXPECT_TRUE(node->parent() && node->parent()->isExpanded());
            d.tree()->setCurrentItem(node);
            d.choose();
        });
        const auto node = lookups::pickTreeNode(QString::fromLatin1(c.kind));
        ASSERT_TRUE(node.has_value()) << c.kind;
        EXPECT_EQ(node->key.toInt(), c.key);
        EXPECT_EQ(node->text, c.text);
    }
    onDialog<basedata::TSearchModalFrm>([](basedata::TSearchModalFrm &d) { d.reject(); });
    EXPECT_FALSE(lookups::pickTreeNode(QStringLiteral("itemtype")).has_value());
}

TEST_F(Lookups, AddingFromAPickerSavesThroughTheBaseDataDialog)
{
    ASSERT_SERVER_RUNS();
    const QString code = unique(QStringLiteral("Z"));
    // One function serves two nested dialogs. The picker comes first and its Add button opens the
    // edit dialog, which calls this function again before the first call has ended.
    widgets::setModalRunner([&](QDialog &d) {
        d.show();
        if (auto *edit = dynamic_cast<basedata::TfrmComEdit *>(&d)) {
            type(*edit, "BH", code);
            type(*edit, "MC", QStringLiteral("临时供应商"));
            edit->confirm();
        } else if (auto *help = dynamic_cast<TfrmComHelp *>(&d)) {
            // click() returns only after the edit dialog has been confirmed and closed, so the new
            // supplier can be checked on the next line.
            help->addButton()->click();
            EXPECT_EQ(help->dataSet()->field(u"BH")->asString(), code) << "the new supplier is current";
            help->ok();
        }
        return d.result();
    });
    const auto picked = lookups::pickSupplier();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->code, code);
    // Reads the row back by the returned ID, which proves that the supplier reached the server and
    // not just the picker's list.
    EXPECT_EQ(value(QStringLiteral("select BH from GYS where ID = ") + picked->id.toString()).toString(),
              code);
}

} // namespace
