// The windows of users, groups, rights, passwords and account sets, driven as a user would against
// the real appserver.

#include "client/basedata/tfrmpopedom.h"
#include "client/shell/loginstate.h"
#include "client/shell/tfrmsyspassword.h"
#include "client/shell/tfrmztmanager.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Drives the rights, password and account-set windows through their own methods, then checks the
// outcome from outside them: by SQL for the group rights, through the login state for the
// password, in the written file for a backup. The two static helpers read the stored rights of one
// fixed group, so a test can compare the table before and after applyRights(). Texts shown to the
// user arrive in the inherited messages list, whose last entry is the latest. The rights test
// changes shared rows and therefore ends by putting them back.
struct AdminTest : BaseDataTest {
    static QString rightsOf(const QString &object)
    {
        return value(
                   QStringLiteral("select FuncItems & '' from Sys_GroupFuncRight where CompanyCode='QX' and "
                                  "UserGroupNo='系统管理组' and ObjectName=")
                   + shell::sqlText(object))
            .toString();
    }
    // Counts rows over the whole group, so a change in one branch shows up as a difference from an
    // earlier count.
    static qint64 rowsOfGroup()
    {
        return value(QStringLiteral("select count(*) from Sys_GroupFuncRight where UserGroupNo='系统管理组'"))
            .toLongLong();
    }
};

TEST_F(AdminTest, TheRightsWindowStoresTheTicksOfTheGroup)
{
    const qint64 before = rowsOfGroup();
    basedata::TfrmPopedom w;
    w.show();
    ASSERT_EQ(w.currentGroup(), QStringLiteral("系统管理组"));
    QTreeWidgetItem *purchase = w.functionNode(QStringLiteral("03"));
    QTreeWidgetItem *receipt = w.functionNode(QStringLiteral("0302"));
    ASSERT_TRUE(purchase && receipt);
    EXPECT_EQ(receipt->checkState(0), Qt::Checked);
    EXPECT_FALSE(w.applyButton()->isEnabled());

    // unticking the purchase node unticks every function below it
    w.setFunctionTicked(purchase, false);
    EXPECT_EQ(receipt->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(w.applyButton()->isEnabled());
    w.applyRights();
    EXPECT_FALSE(w.applyButton()->isEnabled());
    // The table follows the ticks only at applyRights(), and an unticked function loses its row:
    // the 03 branch takes four rows with it.
    EXPECT_EQ(rowsOfGroup(), before - 4);
    EXPECT_TRUE(rightsOf(QStringLiteral("mnuCgsh")).isEmpty());

    // ticking one function ticks its parent only, with every operation of its kind
    w.setFunctionTicked(receipt, true);
    EXPECT_EQ(purchase->checkState(0), Qt::Checked);
    EXPECT_EQ(w.functionNode(QStringLiteral("0301"))->checkState(0), Qt::Unchecked);
    // The operation tree belongs to the current function, so the receipt must be made current
    // before its five boxes can be read or changed.
    w.functionTree()->setCurrentItem(receipt);
    ASSERT_EQ(w.operationTree()->topLevelItemCount(), 5);
    // the delete operation taken away
    for (int i = 0; i < w.operationTree()->topLevelItemCount(); ++i)
        if (w.operationTree()->topLevelItem(i)->data(0, Qt::UserRole).toString() == u"Delete")
            w.operationTree()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    w.applyRights();
    // Five operations less Delete leave four, joined by commas with no gap where Delete stood.
    EXPECT_EQ(rightsOf(QStringLiteral("mnuCgsh")), QStringLiteral("Insert,Auditing1,UnAudit,Print"));

    // back as it was
    w.setFunctionTicked(purchase, true);
    w.applyRights();
    // Ticking the purchase node again reaches the functions below it with their full operations,
    // so the receipt regains Delete and the count returns to its starting value.
    EXPECT_EQ(rowsOfGroup(), before);
    EXPECT_EQ(rightsOf(QStringLiteral("mnuCgsh")), QStringLiteral("Insert,Delete,Auditing1,UnAudit,Print"));
}

TEST_F(AdminTest, AGroupThatUsersBelongToIsNotDeleted)
{
    basedata::TfrmPopedom w;
    w.show();
    w.deleteGroup();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("用户组被【用户管理】引用,不能删除！"));
    // The refusal must leave the rights of the group in place as well as the group itself.
    EXPECT_GT(rowsOfGroup(), 0);
}

TEST_F(AdminTest, ThePasswordChangesThroughTheServerAfterBothChecks)
{
    shell::loginState().setOperatorPassword(QString()); // as the login dialog keeps it
    shell::TfrmSysPassword d;
    const auto fill = [&d](const char *old, const char *now, const char *again) {
        d.edtOld->setText(QString::fromLatin1(old));
        d.edtNew->setText(QString::fromLatin1(now));
        d.edtConfirm->setText(QString::fromLatin1(again));
    };
    // Both new entries agree here, so the refusal can only come from the check of the old
    // password.
    fill("x", "ab12", "ab12");
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(messages.back().text, QStringLiteral("原口令输入错误，不能成功修改！"));
    // The new entries differ in their last character, ab12 against ab13, which the second check
    // must catch.
    fill("", "ab12", "ab13");
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(messages.back().text, QStringLiteral("口令核对错误，不能成功修改！"));
    EXPECT_EQ(d.edtNew->maxLength(), 8);
    fill("", "ab12", "ab12");
    EXPECT_TRUE(d.confirm());
    EXPECT_EQ(messages.back().text, QStringLiteral("口令已成功修改，请紧记！"));
    EXPECT_TRUE(shell::loginState().operatorPasswordIs(QStringLiteral("ab12")));
    // the server holds the new one: the old one no longer changes it, the new one does
    fill("ab12", "", "");
    EXPECT_TRUE(d.confirm());
    EXPECT_TRUE(shell::loginState().operatorPasswordIs(QString()));
}

TEST_F(AdminTest, ABackupIsDownloadedToTheChosenFileAndNeverOverAnother)
{
    const QString target = files.filePath(QStringLiteral("copy.db"));
    shell::TfrmZTManager::setFileChooser([&](QWidget *, bool save, const QString &suggested) {
        EXPECT_TRUE(save);
        EXPECT_TRUE(suggested.startsWith(QStringLiteral("demo_"))) << qPrintable(suggested);
        return target;
    });
    // The chooser set above answers in place of a file dialog, so backup() runs through without a
    // user.
    shell::TfrmZTManager::backup(nullptr);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("SQLite format 3"));
    f.close();
    // a second backup to the same file leaves the first alone
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening with WriteOnly empties the file first, so these four bytes replace the backup and
    // any later overwrite would show.
    f.write("mine");
    f.close();
    shell::TfrmZTManager::backup(nullptr);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    // The chooser refers to local variables of this test, and the fixture's TearDown does not
    // clear it, so it has to be reset here.
    shell::TfrmZTManager::setFileChooser({});
}

TEST_F(AdminTest, TheManagerRefusesToDeleteTheAccountSetInUseBeforeAsking)
{
    shell::TfrmZTManager w;
    w.show();
    ASSERT_FALSE(w.accounts()->isEmpty());
    ASSERT_TRUE(w.accounts()->locate(u"AccountNo", QStringLiteral("demo")));
    EXPECT_FALSE(w.deleteAccountSet());
    // Exactly one message means that no confirmation question came before the refusal.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().text, QStringLiteral("删除帐套出错，帐套正在使用！"));
}

} // namespace
