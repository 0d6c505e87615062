// Start-up: the server-address dialog and SysConfig.ini, the connect step, the account-set
// dialog and the whole sequence up to the main window.
#include "client/data/clientdataset.h"
#include "client/data/datasetmodel.h"
#include "client/shell/connectstep.h"
#include "client/shell/sysconfig.h"
#include "client/shell/tfrmlogin.h"
#include "client/shell/tfrmmain.h"
#include "client/shell/tfrmmdiclient.h"
#include "client/shell/tfrmseveradress.h"
#include "client/shell/tfrmztlogin.h"
#include "client/shell/tstartup.h"
#include "client/shell/valueroutines.h"
#include "tests/client/shell/shellfixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

using namespace shell;

namespace {

// Compared word for word with the message of the failed start, so a change of wording in the
// client has to be made here too.
const QString kNoServer = QStringLiteral("找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！");

// A loopback port on which nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number is read before close, because a
    // QTcpServer that no longer listens reports 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

using AddressDialog = ShellTest;

TEST_F(AddressDialog, FirstStartWritesAndShowsTheLoopbackAddress)
{
    TFrmSeverAdress dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("服务器名称或IP地址"));
    EXPECT_EQ(dialog.size(), QSize(256, 168));
    // Constructing the dialog leaves the disk alone; the file appears with show, so this check has
    // to stand between the two.
    EXPECT_FALSE(SysConfig().exists());
    dialog.show();
    EXPECT_EQ(readFile(QStringLiteral("SysConfig.ini")), QByteArray("[hostname]\nhostname=127.0.0.1\n"));
    EXPECT_EQ(dialog.EditSeverAddress->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消(&C)"));
}

TEST_F(AddressDialog, SectionLessFileIsReadAndTheTrimmedAddressWrittenUnderItsSection)
{
    writeFile(QStringLiteral("SysConfig.ini"), "HostName=abc\n");
    TFrmSeverAdress dialog;
    dialog.show();
    EXPECT_EQ(dialog.EditSeverAddress->text(), QStringLiteral("abc"));
    dialog.EditSeverAddress->setText(QStringLiteral("  server2:2111  "));
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The section-less line is gone rather than kept beside the new one. The port stays part of
    // the host value in the file; serverAddress splits server2:2111 into its two parts on reading.
    EXPECT_EQ(readFile(QStringLiteral("SysConfig.ini")), QByteArray("[hostname]\nhostname=server2:2111\n"));
    EXPECT_EQ(SysConfig().serverAddress().host, QStringLiteral("server2"));
    EXPECT_EQ(SysConfig().serverAddress().port, 2111);
}

TEST_F(AddressDialog, CancelLeavesTheFileAlone)
{
    writeFile(QStringLiteral("SysConfig.ini"), "HostName=abc\n");
    TFrmSeverAdress dialog;
    dialog.show();
    dialog.EditSeverAddress->setText(QStringLiteral("other"));
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Showing the dialog does not rewrite a file that is already there either: the line still has
    // no section and keeps its capital letters.
    EXPECT_EQ(readFile(QStringLiteral("SysConfig.ini")), QByteArray("HostName=abc\n"));
}

TEST_F(AddressDialog, EnterMovesOnAndNeverAccepts)
{
    TFrmSeverAdress dialog;
    dialog.show();
    // focusWidget reports a widget only in the active window, so without this the focus checks
    // below would see null.
    QApplication::setActiveWindow(&dialog);
    dialog.EditSeverAddress->setFocus();
    QTest::keyClick(dialog.EditSeverAddress, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.btnOk);
    QTest::keyClick(dialog.btnOk, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.btnCancel);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is 0 as well, so this line alone would not tell an untouched dialog from a
    // cancelled one; the visibility check before it does.
    EXPECT_EQ(dialog.result(), 0);
}

using ConnectStepTest = ShellTest;

TEST_F(ConnectStepTest, WithoutAFileTheComputersNameIsWrittenAsHost)
{
    clientdata::RemoteConnection cn;
    cn.setCallTimeout(5000);
    ConnectStep(cn); // whether a server answers there does not matter here
    EXPECT_EQ(SysConfig().hostName(), GetComputerNameText());
    EXPECT_EQ(cn.host(), GetComputerNameText());
    // A failed connect may show one message and a successful one shows none, so the test passes on
    // either kind of machine.
    EXPECT_LE(messages.size(), 1u);
}

TEST_F(ConnectStepTest, ReachesTheHostAndPortOfTheFile)
{
    ASSERT_SERVER_RUNS();
    // The file has to be in place before ConnectStep, which takes host and port from it and would
    // otherwise write the computer's name.
    writeSysConfigForServer();
    clientdata::RemoteConnection cn;
    EXPECT_TRUE(ConnectStep(cn));
    EXPECT_TRUE(cn.isConnected());
    EXPECT_TRUE(messages.empty());
}

using AccountSetDialog = ConnectedTest;

TEST_F(AccountSetDialog, ListsTheAccountSetsAndStoresTheChosenOne)
{
    // The callback is the dialog's connect step. It only reports success here because the test
    // already has its data modules; returning false leaves the dialog unusable, as a later test
    // shows.
    TfrmZTLogin dialog(modules->data(), nullptr, [] { return true; });
    ASSERT_TRUE(dialog.isUsable());
    auto *model = qobject_cast<clientdata::DataSetModel *>(dialog.grid->model());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("帐套编码"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("帐套名称"));
    dialog.show();
    // The first row is current as soon as the dialog is shown, so OK without any selection by the
    // user takes the account set demo.
    EXPECT_EQ(dialog.grid->currentIndex().row(), 0);
    EXPECT_EQ(dialog.grid->currentIndex().column(), 0);
    EXPECT_TRUE(dialog.btnManage->isHidden());
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(loginState().accountNo, QStringLiteral("demo"));
    EXPECT_EQ(loginState().accountName, QStringLiteral("演示帐套"));
}

TEST_F(AccountSetDialog, AccountSetCommandsAreOfferedAndSendTheUserToTheManagerAfterLogin)
{
    TfrmZTLogin dialog(modules->data(), nullptr, [] { return true; });
    QStringList captions;
    // Triggering an action must do no more than show a message, so three actions have to leave
    // exactly three messages behind.
    for (QAction *a : dialog.gridMenu->actions()) {
        captions << a->text();
        a->trigger();
    }
    // The comparison is exact down to the dots: three after the first caption, four after the
    // other two.
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("新建帐套..."), QStringLiteral("删除帐套...."),
                           QStringLiteral("修改帐套名称....")}));
    ASSERT_EQ(messages.size(), 3u);
    for (const Shown &m : messages)
        EXPECT_TRUE(m.text.contains(QStringLiteral("管理员登录后，在“帐套管理”中"))) << m.text.toStdString();
    EXPECT_TRUE(dialog.isUsable()); // and nothing else happened
}

TEST_F(AccountSetDialog, AFailedConnectStepLeavesItUnusable)
{
    TfrmZTLogin dialog(modules->data(), nullptr, [] { return false; });
    EXPECT_FALSE(dialog.isUsable());
    EXPECT_FALSE(dialog.btnOk->isEnabled());
}

using StartupTest = ShellTest;

// The user sees exactly one message, after the start picture's full 2.5 s, and the program
// ends without showing the account-set list.
TEST_F(StartupTest, ServerDownShowsOneMessageAndEnds)
{
    // The port is written into the host value itself, so the connect step goes to the loopback
    // port on which nothing listens and fails.
    writeFile(QStringLiteral("SysConfig.ini"),
              "HostName=127.0.0.1:" + QByteArray::number(closedPort()) + "\n");
    QStringList shown;
    TStartup startup;
    // The runner takes the place of running each dialog modally. It notes the class name and
    // returns the result code by which start decides whether to go on.
    startup.setDialogRunner([&shown](QDialog &d) {
        shown << d.metaObject()->className();
        if (auto *address = qobject_cast<TFrmSeverAdress *>(&d)) {
            address->show();
            address->btnOk->click();
            return address->result();
        }
        // A dialog other than the address one would be accepted and noted here, so the comparison
        // of the list below fails if the account-set list appears after all.
        d.show();
        return int(QDialog::Accepted);
    });
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(startup.start());
    // This test leaves the start picture's time at its default, while the other start-up tests set
    // it to 0 and do not wait.
    EXPECT_GE(t.elapsed(), 2500);
    EXPECT_EQ(shown, QStringList{QStringLiteral("shell::TFrmSeverAdress")});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kNoServer);
    EXPECT_EQ(startup.mainWindow(), nullptr);
    EXPECT_EQ(startup.dataModules(), nullptr); // the stop procedure freed them
    // The static pointer is checked besides the one in startup, since code that reaches the
    // modules through current would otherwise be left with a freed object.
    EXPECT_EQ(DataModules::current(), nullptr);
}

TEST_F(StartupTest, CancelledAddressEndsSilently)
{
    TStartup startup;
    startup.setStartPictureMilliseconds(0);
    // The address dialog is the first to run, so rejecting whatever comes ends the start there.
    // Cancelling is the user's choice and not an error, hence no message.
    startup.setDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(startup.start());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(startup.dataModules(), nullptr);
}

TEST_F(StartupTest, AsANewUserToTheMainWindowWithTheNavigator)
{
    ASSERT_SERVER_RUNS();
    QStringList shown;
    TStartup startup;
    startup.setStartPictureMilliseconds(0);
    // Each click supplies what the next step needs: the address goes into the file, the connect
    // step reads it, the account set is chosen from that server and the login goes to that account
    // set.
    startup.setDialogRunner([&](QDialog &d) {
        shown << d.metaObject()->className();
        d.show();
        if (auto *address = qobject_cast<TFrmSeverAdress *>(&d)) {
            // a new user: the dialog made the file with 127.0.0.1; the test's server has its own port
            EXPECT_EQ(address->EditSeverAddress->text(), QStringLiteral("127.0.0.1"));
            // This replaces the plain loopback address before OK; with no port given the client
            // would try the default port 2110 instead of the one the test's server uses.
            address->EditSeverAddress->setText(QStringLiteral("127.0.0.1:%1").arg(serverPort()));
            address->btnOk->click();
        } else if (auto *accounts = qobject_cast<TfrmZTLogin *>(&d)) {
            EXPECT_EQ(accounts->grid->model()->index(0, 0).data().toString(), QStringLiteral("demo"));
            accounts->btnOk->click();
        } else if (auto *login = qobject_cast<TfrmLogin *>(&d)) {
            // SYS is already selected and the test types nothing, so the click alone has to log
            // in.
            EXPECT_EQ(login->cbCode->currentText(), QStringLiteral("SYS"));
            login->btnOk->click();
        }
        // The click closes the dialog before it returns, so the result is final here. A dialog
        // still open would give 0, the same as Rejected, and the start would end.
        return d.result();
    });
    ASSERT_TRUE(startup.start());
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("shell::TFrmSeverAdress"), QStringLiteral("shell::TfrmZTLogin"),
                           QStringLiteral("shell::TfrmLogin")}));
    ASSERT_NE(startup.mainWindow(), nullptr);
    ASSERT_NE(startup.mainWindow()->navigator(), nullptr);
    EXPECT_TRUE(startup.mainWindow()->navigator()->isVisible());
    EXPECT_EQ(loginState().accountNo, QStringLiteral("demo"));
    EXPECT_EQ(loginState().operatorCode, QStringLiteral("SYS"));
    EXPECT_TRUE(messages.empty());
    // Closing the main window asks for confirmation, so the answer has to be in place before
    // close. It is set only after the check that no message has appeared so far.
    answer = [](const Shown &) { return true; }; // "确实要退出系统吗？" Yes
    startup.mainWindow()->close();
}
