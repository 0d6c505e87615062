// The login dialog against a real server: the remembered code, the Enter rules, the failure
// counts and the server's check.
#include "client/shell/inifile.h"
#include "client/shell/tfrmlogin.h"
#include "client/shell/valueroutines.h"
#include "tests/client/shell/shellfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace shell;

namespace {

const QString kTitle = QStringLiteral("系统登录");
const QString kBadCode = QStringLiteral("无效的用户代码,请重新输入!");
const QString kBadPassword = QStringLiteral("无效的密码, 请重新输入!");

// One shown dialog per test; the tests drive its widgets directly and read the outcome from
// result(), loginState(), the collected messages and the login ini file.
struct LoginDialog : ConnectedTest {
    std::unique_ptr<TfrmLogin> dialog;
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it uses modules.
        if (IsSkipped())
            return;
        dialog = std::make_unique<TfrmLogin>(modules->data());
        ASSERT_TRUE(dialog->isUsable());
        dialog->show();
    }
    void TearDown() override
    {
        // Built on modules->data(), so it goes before the base teardown.
        dialog.reset();
        ConnectedTest::TearDown();
    }
    // OK is pressed through click(), which does nothing on a disabled button; an empty code
    // disables OK and so would not count as an attempt.
    void attempt(const QString &code, const QString &password)
    {
        dialog->cbCode->setEditText(code);
        dialog->edtPassword->setText(password);
        dialog->btnOk->click();
    }
    QString rememberedCode() const
    {
        // Read afresh from the ini file on each call, with the computer name as section, so it
        // shows what the dialog wrote.
        return IniFile(ClientPaths::loginIniFile())
            .readString(GetComputerNameText(), QStringLiteral("uCode"));
    }
};

} // namespace

TEST_F(LoginDialog, FirstStartProposesSysAndOkFollowsTheCodeBox)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(dialog->cbCode->currentText(), QStringLiteral("SYS"));
    EXPECT_TRUE(dialog->btnOk->isEnabled());
    EXPECT_EQ(loginState().computerName, GetComputerNameText());
    dialog->cbCode->setEditText(QString());
    EXPECT_FALSE(dialog->btnOk->isEnabled());
    QTest::keyClick(dialog->cbCode, Qt::Key_A);
    EXPECT_TRUE(dialog->btnOk->isEnabled());
    EXPECT_GE(dialog->cbCode->count(), 1); // the users the server lists, SYS among them
    EXPECT_NE(dialog->cbCode->findText(QStringLiteral("SYS")), -1);
}

TEST_F(LoginDialog, CodeInLowerCaseIsFoundAndStoredAsTheServerHasIt)
{
    attempt(QStringLiteral("sys"), QString());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(loginState().operatorCode, QStringLiteral("SYS"));
    EXPECT_EQ(loginState().operatorId, 1);
    EXPECT_FALSE(loginState().operatorGroup.isEmpty());
    EXPECT_TRUE(loginState().operatorPasswordIs(QString()));
    // The file keeps the text as typed, while loginState() took the server's spelling SYS.
    EXPECT_EQ(rememberedCode(), QStringLiteral("sys"));
}

// Four of each kind in any order leave the dialog open; a right login then still works.
TEST_F(LoginDialog, FailuresOfEachKindAreCountedApart)
{
    // Bad codes sit at even places and bad passwords for SYS at odd ones, which the i % 2 below
    // relies on; keep the alternation when adding cases. The code with quotes in it has to count
    // as an unknown code.
    const struct {
        const char *code, *password;
    } attempts[] = {{"NOBODY", ""}, {"SYS", "x"}, {"SYS' or '1'='1", ""}, {"SYS", "y"}, {"X", ""},
                    {"SYS", "z"},   {"Y", ""},    {"SYS", "SYS"}};
    for (const auto &a : attempts)
        attempt(QString::fromUtf8(a.code), QString::fromUtf8(a.password));
    EXPECT_EQ(dialog->codeFailures(), 4);
    EXPECT_EQ(dialog->passwordFailures(), 4);
    EXPECT_TRUE(dialog->isVisible());
    // 4 + 4 = 8 failures with one message each; a single shared count would have ended the dialog
    // at the fifth.
    ASSERT_EQ(messages.size(), 8u);
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].title, kTitle);
        EXPECT_EQ(messages[i].kind, widgets::MessageBox::Kind::Error);
        EXPECT_EQ(messages[i].text, i % 2 == 0 ? kBadCode : kBadPassword) << i;
    }
    attempt(QStringLiteral("SYS"), QString());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(LoginDialog, TheFifthFailureOfAKindEndsIt)
{
    for (int i = 0; i < 4; ++i)
        attempt(QStringLiteral("SYS"), QStringLiteral("bad"));
    EXPECT_TRUE(dialog->isVisible());
    attempt(QStringLiteral("SYS"), QStringLiteral("bad"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.back().text, kBadPassword); // the failure's own message, then the end
}

TEST_F(LoginDialog, CancelStillRemembersTheTypedCode)
{
    dialog->cbCode->setEditText(QStringLiteral("abc"));
    dialog->btnCancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rememberedCode(), QStringLiteral("abc"));
    // Built after the first was cancelled, so its proposal comes from the ini file and not from
    // the SYS of a first start.
    TfrmLogin next(modules->data());
    next.show();
    EXPECT_EQ(next.cbCode->currentText(), QStringLiteral("abc"));
}

TEST_F(LoginDialog, EnterInThePasswordMovesToOkAndASecondEnterLogsIn)
{
    // focusWidget() reports a widget of the active window only, so the dialog is made active
    // before the focus checks.
    QApplication::setActiveWindow(dialog.get());
    dialog->cbCode->setFocus();
    QTest::keyClick(dialog->cbCode, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edtPassword);
    // The password stays empty, as SYS logs in without one; this Enter only moves the focus.
    QTest::keyClick(dialog->edtPassword, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->btnOk);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog->btnOk, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

using LoginBinding = ConnectedTest;

TEST_F(LoginBinding, AnAccountSetTheServerCannotOpenLeavesTheDialogUnusable)
{
    // a refused code leaves the connection unbound, so one connection serves every case
    for (const char *code : {"", "nosuch", "../demo", "demo' or '1'='1"}) {
        // Set before the dialog is built, because isUsable() is already decided when the
        // constructor returns.
        loginState().accountNo = QString::fromUtf8(code);
        TfrmLogin dialog(modules->data());
        EXPECT_FALSE(dialog.isUsable()) << code;
        EXPECT_FALSE(dialog.cbCode->isEnabled());
        EXPECT_FALSE(dialog.edtPassword->isEnabled());
        EXPECT_FALSE(dialog.btnOk->isEnabled());
    }
    EXPECT_TRUE(messages.empty());
}
