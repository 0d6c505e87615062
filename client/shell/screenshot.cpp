/*
 * Creates one window chosen by name, lets it paint and saves it as a PNG. The windows fall into
 * three stages: those that need nothing, the account-set dialog with only the connection's address
 * set, and the rest after logIn has connected and filled the login state. Each branch ends in
 * save(), whose result becomes exit code 0 or 2; a common::Error thrown on the way gives 1.
 */
#include "client/shell/screenshot.h"

#include "client/data/clientdataset.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/tfrmlogin.h"
#include "client/shell/tfrmmain.h"
#include "client/shell/tfrmmdiclient.h"
#include "client/shell/tfrmseveradress.h"
#include "client/shell/tfrmstart.h"
#include "client/shell/tfrmztlogin.h"
#include "client/shell/windowregistry.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTextStream>

#include <memory>

namespace shell {

namespace {

// Handles events for at least the given time, so that the layout, paint and timer events due after
// show() or resize() are delivered before the picture is taken.
void settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows the window, waits, and grabs it. The default QSize is invalid and leaves the window at its
// own size. False means an empty picture or a file that could not be written.
bool save(QWidget *w, const QString &file, QSize size = {})
{
    w->show();
    settle();
    // after showing: a form sets its own size when it is first shown
    if (size.isValid()) {
        w->resize(size);
        settle();
    }
    const QPixmap pm = w->grab();
    return !pm.isNull() && pm.save(file, "PNG");
}

// Does what the start-up dialogs would do, in the order the connection needs: host and port,
// connect, look up the account set, open it, log in the user. Each refusal is thrown as a
// common::Error and reaches the handler in takeScreenshot. The operator's fields are filled only
// after the login has succeeded.
void logIn(DataModules &modules, const ScreenshotOptions &o)
{
    clientdata::RemoteConnection &cn = modules.data().cn();
    cn.setHost(o.host);
    cn.setPort(o.port);
    cn.connectToServer();
    // the account set's name, as the account-set dialog would store it
    clientdata::ClientDataSet accounts(QStringLiteral("cdsAccounts"));
    accounts.setConnection(&cn);
    accounts.setProviderName(QStringLiteral("dspAccounts"));
    accounts.open();
    // Checked first, so that an unknown account set gets its own message and the name below is
    // read from the right row.
    if (!accounts.locate(u"AccountNo", o.account))
        throw common::Error(QStringLiteral("服务器上没有帐套“%1”。").arg(o.account));
    LoginState &state = loginState();
    state.accountNo = o.account;
    state.accountName = accounts.field(u"AccountName")->asString();
    accounts.close();
    if (cn.connectAct(o.account) != 0)
        throw common::Error(QStringLiteral("不能打开帐套“%1”。").arg(o.account));
    const auto answer = cn.login(o.user, o.password);
    if (answer.status != 0)
        throw common::Error(answer.status == 1 ? QStringLiteral("无效的用户代码")
                                               : QStringLiteral("无效的密码"));
    state.operatorId = answer.id;
    state.operatorCode = answer.code;
    state.operatorName = answer.name;
    state.operatorGroup = answer.group;
    state.setOperatorPassword(o.password);
}

} // namespace

int takeScreenshot(const ScreenshotOptions &o)
{
    QTextStream err(stderr);
    // Nobody is there to answer a message box: say it on stderr instead.
    widgets::MessageBox::setResponder([&err](const widgets::MessageBox::Shown &m) {
        err << m.title << ": " << m.text << Qt::endl;
        return false;
    });
    const QString name = o.window;
    try {
        if (name == u"TfrmStart" || name == u"About") {
            TfrmStart start;
            start.setAboutMode(name == u"About");
            return save(&start, o.file) ? 0 : 2;
        }
        if (name == u"TFrmSeverAdress") {
            TFrmSeverAdress address;
            return save(&address, o.file) ? 0 : 2;
        }
        // Declared ahead of the windows below, so it is destroyed after them.
        DataModules modules;
        if (name == u"TfrmZTLogin") {
            clientdata::RemoteConnection &cn = modules.data().cn();
            cn.setHost(o.host);
            cn.setPort(o.port);
            // This dialog comes before logIn because it needs no account set yet; it gets the
            // means to connect as a function, which reports whether the connection stands.
            TfrmZTLogin accounts(modules.data(), nullptr, [&cn] {
                cn.connectToServer();
                return cn.isConnected();
            });
            return save(&accounts, o.file) ? 0 : 2;
        }
        logIn(modules, o);
        if (name == u"TfrmLogin") {
            TfrmLogin login(modules.data());
            return save(&login, o.file) ? 0 : 2;
        }
        auto main = std::make_unique<TfrmMain>();
        auto *navigator = new TfrmMDIClient(main.get());
        main->resize(o.size);
        navigator->selectPage(o.page);
        if (name.isEmpty() || name == u"TfrmMain")
            return save(main.get(), o.file) ? 0 : 2;
        if (name == u"TfrmMDIClient") {
            // A child window becomes visible only when its parent is, so the main window is shown
            // first.
            main->show();
            settle();
            return save(navigator->subWindow(), o.file) ? 0 : 2;
        }
        // Declared after main and so destroyed before it. If main is its parent, Qt takes it off
        // the parent's child list at that moment and it is not deleted twice.
        std::unique_ptr<QWidget> window(WindowRegistry::instance().createWindow(name, main.get()));
        if (!window) {
            err << "no window named " << name << Qt::endl;
            return 2;
        }
        main->show();
        // a window that runs a query on request (a report's "查询") shows its rows
        if (window->metaObject()->indexOfMethod("find()") >= 0)
            QMetaObject::invokeMethod(window.get(), "find");
        // The main window's size is imposed only on request; otherwise the invalid QSize keeps the
        // named window at its own size.
        return save(window.get(), o.file, o.windowSized ? o.size : QSize()) ? 0 : 2;
    } catch (const common::Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace shell
