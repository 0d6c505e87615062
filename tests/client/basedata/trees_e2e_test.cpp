// The tree windows: item categories, departments and option lists. Codes and names that are
// taken are refused, a refused row stays being edited, nodes with children or references are not
// deleted, and the tree stays on a row while it is edited.
#include "client/basedata/tdepartfrm.h"
#include "client/basedata/titemtypefrm.h"
#include "client/basedata/tpub_projectfrm.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QAction>
#include <QTabWidget>

using basedata::TTreeModelFrm;
using clientdata::DataSetState;

namespace {

// Drives the tree windows by selecting a node, inserting or editing through the bound controls and
// saving or deleting. insert, save and deleteRow return false when they refuse, and the reason is
// then the last entry in messages. A row that was refused stays in the dataset's edit or insert
// state, so the tests correct it and save again without starting over; until then the tree does
// not move to another node.
struct Trees : BaseDataTest {
    // Replaces the whole text of the bound edit: the old text is selected and deleted, then the
    // new one committed. With an empty text the field ends up empty, which the required-name case
    // relies on.
    static void typeInto(TTreeModelFrm &w, const char *field, const QString &text)
    {
        auto *edit = dynamic_cast<QLineEdit *>(w.control(QString::fromLatin1(field))->widget());
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Chinese text has no keys to click, so it arrives as an input method commit, the way an
        // input method would deliver it.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(edit, &input);
    }
    // A null key stands for the top node, which is taken by position; any other key must be in the
    // tree.
    static void click(TTreeModelFrm &w, const QVariant &key)
    {
        QTreeWidgetItem *node = key.isNull() ? w.tree()->topLevelItem(0) : w.tree()->findKey(key);
        ASSERT_NE(node, nullptr) << key.toString().toStdString();
        w.selectNode(node);
    }
    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};

TEST_F(Trees, CategoryCodesAreUniqueAndANewCategoryHangsBelowTheSelectedOne)
{
    ASSERT_SERVER_RUNS();
    basedata::TItemTypeFrm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("货品类别"));
    clientdata::ClientDataSet *ds = w.dataSet();
    click(w, 3); // 办公耗材
    EXPECT_EQ(ds->field(u"TypeName")->asString(), QStringLiteral("办公耗材"));
    ASSERT_TRUE(w.insert());
    // A new row switches to the second page, index 1, where its fields are edited.
    EXPECT_EQ(w.pages()->currentIndex(), 1);
    EXPECT_EQ(ds->field(u"ParentCode")->asInteger(), 3);
    EXPECT_EQ(ds->field(u"ParentName")->asString(), QStringLiteral("办公耗材"));
    EXPECT_FALSE(ds->field(u"ZT")->asBoolean());
    EXPECT_FALSE(w.action(TTreeModelFrm::Action::Insert)->isEnabled()) << "only save and cancel";
    EXPECT_TRUE(w.action(TTreeModelFrm::Action::Save)->isEnabled());

    struct Case {
        QString code, name, message;
    };
    // The first case has a free code but no name, the second a name but a code that is taken, so
    // each can fail for one reason only.
    const QList<Case> refused{
        {QStringLiteral("9301"), QString(), QStringLiteral("字段 [TypeName] 不能为空！")},
        {QStringLiteral("31"), QStringLiteral("硒鼓墨粉"),
         QStringLiteral("已有同名类型代码，请重新设置类型代码")},
    };
    for (const Case &c : refused) {
        messages.clear();
        typeInto(w, "ItemType", c.code);
        typeInto(w, "TypeName", c.name);
        EXPECT_FALSE(w.save()) << c.message.toStdString();
        EXPECT_EQ(lastMessage(), c.message);
        // The row is still the inserted one, so the next case types over it without calling
        // insert() again.
        EXPECT_EQ(ds->state(), DataSetState::Insert);
    }
    // The tree stays on the row being edited.
    messages.clear();
    click(w, 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("数据处于编辑状态，不能移动节点！"));
    // The name from the last refused case is still in the row, so a free code is enough to make it
    // valid.
    typeInto(w, "ItemType", QStringLiteral("9301"));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(value(QStringLiteral("select ParentCode from Pub_ItemType where ItemType = 9301")).toInt(), 3);
    ASSERT_NE(w.tree()->findKey(9301), nullptr);
    // The node must also hang below category 3 in the tree, without the window being opened again.
    EXPECT_EQ(widgets::DataSetTree::keyOf(w.tree()->findKey(9301)->parent()).toInt(), 3);

    // A code changed to one that exists is refused; back to its own, it is accepted.
    messages.clear();
    click(w, 9301);
    typeInto(w, "ItemType", QStringLiteral("32"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("已有同名类型代码，请重新设置类型代码"));
    // The check for taken codes must leave out the row itself, or no existing category could be
    // saved under its own code.
    typeInto(w, "ItemType", QStringLiteral("9301"));
    typeInto(w, "TypeName", QStringLiteral("墨粉"));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(value(QStringLiteral("select TypeName from Pub_ItemType where ItemType = 9301")).toString(),
              QStringLiteral("墨粉"));
}

TEST_F(Trees, CategoryTheServerRefusesStaysBeingEdited)
{
    ASSERT_SERVER_RUNS();
    basedata::TItemTypeFrm w;
    w.show();
    clientdata::ClientDataSet *ds = w.dataSet();
    click(w, 4);
    ASSERT_TRUE(w.insert());
    typeInto(w, "ItemType", QStringLiteral("9302"));
    // The value is set on the field and not typed, so no length limit of the edit control can
    // shorten it before it reaches the server.
    ds->field(u"TypeName")->setAsString(QString(51, u'长')); // longer than the column holds
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages.size(), 1u) << "the refusal is said once";
    // After a refusal by the server the row is in Edit, where the client's own checks in the test
    // above left it in Insert. The code is empty again, so it has to be typed once more before the
    // second save.
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_TRUE(ds->field(u"ItemType")->isNull()) << "the code before editing: a new row had none";
    EXPECT_EQ(count(QStringLiteral("select count(*) from Pub_ItemType where ItemType = 9302")), 0);
    typeInto(w, "ItemType", QStringLiteral("9302"));
    typeInto(w, "TypeName", QStringLiteral("胶水"));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Pub_ItemType where ItemType = 9302")), 1);
}

TEST_F(Trees, CategoryWithSubcategoriesOrItemsIsNotDeleted)
{
    ASSERT_SERVER_RUNS();
    answer = [](const Shown &) { return true; };
    shell::ExecSQLText(QStringLiteral("insert into Pub_ItemType(ItemType, TypeName, ParentCode, ZT) "
                                      "values (9401, '空类别', 5, false)"));
    basedata::TItemTypeFrm w;
    w.show();
    struct Case {
        int key;
        QString title, message;
    };
    // Category 1 has subcategories and 32 has items. Their different titles tell the two checks
    // apart, and a single message despite the Yes answers shows that neither got as far as the
    // question.
    const QList<Case> kept{
        {1, QStringLiteral("删除出错"), QStringLiteral("存在子节点，不能删除！")},
        {32, QStringLiteral("资料删除失败"), QStringLiteral("该数据已被引用,不能删除！")}, // items of 纸张
    };
    for (const Case &c : kept) {
        messages.clear();
        click(w, c.key);
        EXPECT_FALSE(w.deleteRow());
        ASSERT_EQ(messages.size(), 1u) << c.key;
        EXPECT_EQ(messages[0].title, c.title);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Pub_ItemType where ItemType = %1").arg(c.key)),
                  1);
    }
    messages.clear();
    // The inserted category has neither children nor items, so it gets the question and is deleted
    // from the server and from the tree.
    click(w, 9401);
    EXPECT_TRUE(w.deleteRow());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Pub_ItemType where ItemType = 9401")), 0);
    EXPECT_EQ(w.tree()->findKey(9401), nullptr);
}

TEST_F(Trees, DepartmentCodesAreUniqueAndDepartmentsInUseStay)
{
    ASSERT_SERVER_RUNS();
    answer = [](const Shown &) { return true; };
    basedata::TDepartFrm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("部门资料"));
    clientdata::ClientDataSet *ds = w.dataSet();
    click(w, 4);
    ASSERT_TRUE(w.insert());
    EXPECT_TRUE(ds->field(u"ParentCode")->isNull()) << "not below the selected department";
    typeInto(w, "ID", QStringLiteral("2"));
    typeInto(w, "MC", QStringLiteral("质检部"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("已有同名类型代码，请重新设置部门代码"));
    // Only the code was wrong, so only the code is typed again; the name is still in the row.
    typeInto(w, "ID", QStringLiteral("9501"));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(value(QStringLiteral("select MC from BM where ID = 9501")).toString(),
              QStringLiteral("质检部"));

    messages.clear();
    click(w, 5); // 仓储部: its warehouses name it
    EXPECT_FALSE(w.deleteRow());
    EXPECT_EQ(lastMessage(), QStringLiteral("部门可能被【仓库，员工，用户组】引用,不能删除！"));
    // The new department is used by nothing, so it can go, which also shows that the refusal above
    // came from the references.
    click(w, 9501);
    EXPECT_TRUE(w.deleteRow());
    EXPECT_EQ(count(QStringLiteral("select count(*) from BM where ID = 9501")), 0);
}

TEST_F(Trees, OptionsAreAddedToACategoryAndNamesAreNotShared)
{
    ASSERT_SERVER_RUNS();
    basedata::TPub_ProjectFrm w;
    w.show();
    clientdata::ClientDataSet *ds = w.dataSet();
    click(w, QVariant()); // the root node
    EXPECT_FALSE(w.insert());
    EXPECT_EQ(lastMessage(), QStringLiteral("请先在左边选择基本信息类别！"));
    click(w, 2); // 人事选项: a group, not a category
    EXPECT_FALSE(w.insert());

    click(w, 10); // 计量单位
    // Computed before insert(), since the window is expected to propose the highest code plus one,
    // counted over all options and not just those of this category.
    const qint64 next = value(QStringLiteral("select max(ItemType) + 1 from Pub_Project")).toLongLong();
    ASSERT_TRUE(w.insert());
    EXPECT_EQ(ds->field(u"ItemType")->asInteger(), next);
    EXPECT_EQ(ds->field(u"ParentCode")->asInteger(), 10);
    messages.clear();
    // Names must be unique across categories, so one that exists only elsewhere is refused too.
    typeInto(w, "TypeName", QStringLiteral("汉族")); // a name of another category
    EXPECT_FALSE(w.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("已有同名，请重新设置名称"));
    typeInto(w, "TypeName", QStringLiteral("托盘"));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(value(QStringLiteral("select ParentCode from Pub_Project where TypeName = '托盘'")).toInt(),
              10);
    // The pick list of that category must offer the new option right after the save.
    EXPECT_TRUE(shell::CodePickList(QStringLiteral("计量单位")).contains(QStringLiteral("托盘")));

    // Saving an option whose name is unchanged is no clash with itself.
    messages.clear();
    click(w, 101); // 台
    // Only S1 changes here, so the check for taken names meets the option's own name and must not
    // count it.
    ds->edit();
    ds->field(u"S1")->setAsString(QStringLiteral("T"));
    EXPECT_TRUE(w.save());
    EXPECT_TRUE(messages.empty());
}

} // namespace
