/*
 * Gives the client's tests three fixtures that build on one another: a client with its own folder
 * and recorded message boxes, one connected to the appserver, and one logged in as well. Paths,
 * login state, message responder and window observer are shared by the whole process, so SetUp
 * points them at the test and TearDown puts them back. A derived SetUp calls its base first; the
 * connected fixture's TearDown frees its own part before the base's.
 */
#pragma once

#include "client/shell/clientpaths.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/windowregistry.h"
#include "client/widgets/messagebox.h"
#include "tests/support/appserverprocess.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A client with its own INI folder, whose message boxes are answered by the test and recorded.
struct ShellTest : ::testing::Test {
    using Shown = widgets::MessageBox::Shown;
    QTemporaryDir configDir;
    std::vector<Shown> messages;
    // Questions are answered with no unless a test puts its own function here.
    std::function<bool(const Shown &)> answer = [](const Shown &) { return false; };
    std::vector<QString> ran; // functions the window registry ran

    void SetUp() override
    {
        ASSERT_TRUE(configDir.isValid());
        shell::ClientPaths::setBaseDir(configDir.path());
        // Drops whatever an earlier test left in the shared login state.
        shell::loginState().clear();
        // The box is recorded before the answer is asked for, so an answer function already finds
        // it in messages.
        widgets::MessageBox::setResponder([this](const Shown &m) {
            messages.push_back(m);
            return answer(m);
        });
        shell::WindowRegistry::instance().setObserver([this](const QString &name) { ran.push_back(name); });
    }
    void TearDown() override
    {
        // Both callbacks hold this, so they have to go before the fixture is destroyed.
        shell::WindowRegistry::instance().setObserver({});
        widgets::MessageBox::clearResponder();
        shell::ClientPaths::setBaseDir(QString());
        shell::loginState().clear();
    }
    quint16 serverPort() const { return AppServerProcess::port(); }
    QString file(const QString &relative) const { return configDir.filePath(relative); }
    void writeFile(const QString &relative, const QByteArray &text) const
    {
        QFile f(file(relative));
        // A failed ASSERT leaves this helper alone; the test that called it is marked as failed
        // but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readFile(const QString &relative) const
    {
        QFile f(file(relative));
        // A missing file reads as empty, so a caller cannot tell the two apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeSysConfigForServer() const
    {
        // The port is known once the appserver runs, so the file is written at run time.
        writeFile(QStringLiteral("SysConfig.ini"),
                  QByteArray("[hostname]\nhostname=127.0.0.1:") + QByteArray::number(serverPort()) + '\n');
    }
};

// A test that needs the program's appserver fails when it did not start (never skips).
#define ASSERT_SERVER_RUNS() ASSERT_NE(AppServerProcess::port(), 0) << "the appserver did not start"

// Connected to the demo account set; with login() also logged in as SYS, the login state filled
// as the start-up dialogs fill it.
struct ConnectedTest : ShellTest {
    // Held by pointer so that TearDown can choose the moment of destruction.
    std::unique_ptr<shell::DataModules> modules;

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_SERVER_RUNS();
        modules = std::make_unique<shell::DataModules>();
        modules->data().cn().setHost(QStringLiteral("127.0.0.1"));
        modules->data().cn().setPort(serverPort());
        modules->data().cn().connectToServer();
        shell::loginState().accountNo = QStringLiteral("demo");
        shell::loginState().accountName = QStringLiteral("演示帐套");
    }
    void TearDown() override
    {
        // The modules go first, while the configuration folder and the login state they were made
        // with still stand.
        modules.reset();
        ShellTest::TearDown();
    }
    void login()
    {
        clientdata::RemoteConnection &cn = modules->data().cn();
        // The account set is chosen before the login; 0 means success for both calls.
        ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
        const auto answer = cn.login(QStringLiteral("SYS"), QString());
        ASSERT_EQ(answer.status, 0);
        // The fields are copied from the server's answer, so code that reads the login state sees
        // the operator as after a real start.
        shell::LoginState &state = shell::loginState();
        state.operatorId = answer.id;
        state.operatorCode = answer.code;
        state.operatorName = answer.name;
        state.operatorGroup = answer.group;
    }
};

// Logs in before each test, so that a test body can use the data modules at once.
struct LoggedInTest : ConnectedTest {
    void SetUp() override
    {
        ConnectedTest::SetUp();
        if (!IsSkipped())
            login();
    }
};
