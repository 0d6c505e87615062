// client: the desktop program.
#include "client/app/clientfunctions.h"
#include "client/shell/clientfonts.h"
#include "client/shell/clientpaths.h"
#include "client/shell/pictures.h"
#include "client/shell/screenshot.h"
#include "client/shell/shellmessages.h"
#include "client/shell/tstartup.h"
#include "client/shell/tsystemfunctionright.h"
#include "client/widgets/datagrid.h"
#include "common/error.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <cstring>

namespace {

// The last guard of the event loop: an error that a window action let through is shown in the
// standard error box instead of ending the program.
class ClientApplication : public QApplication
{
public:
    using QApplication::QApplication;
    // Every event delivered by Qt passes through here, so one try block covers all the slots and
    // handlers run by the loop. After an error the event counts as not handled and the loop goes
    // on. Exceptions of other types still pass through.
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const common::Error &e) {
            // The receiver can be any QObject and need not be a window, so the box gets no parent.
            shell::showError(nullptr, e.message());
        } catch (const std::exception &e) {
            shell::showError(nullptr, QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

// A variable that is set but empty counts as not set and gives the fallback.
QString envOr(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

} // namespace

// Sets up paths, translation, fonts and the window registry in the same way for both modes, then
// either takes one screenshot and ends or runs the normal startup and the event loop. The
// arguments are first scanned by hand because Qt chooses its platform while the application object
// is built, before the parser can run.
int main(int argc, char **argv)
{
    // A screenshot is taken offscreen unless a platform is asked for.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");

    ClientApplication app(argc, argv);
    // Name and version are set before parsing because --version prints them.
    QApplication::setApplicationName(QStringLiteral("client"));
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("The desktop program of the suite."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption configDir(
        QStringLiteral("config-dir"),
        QStringLiteral(
            "Folder of SysConfig.ini and System/ (default: VELTOR_CLIENT_DIR, else the program's folder;\n"
            "~/.config/veltor for the program installed by its package)."),
        QStringLiteral("dir"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Log in without dialogs and save a PNG of a window."),
                                        QStringLiteral("file"));
    const QCommandLineOption window(
        QStringLiteral("window"),
        QStringLiteral("The window of --screenshot: TfrmMain (default), TfrmMDIClient, "
                       "TfrmStart, About, TFrmSeverAdress, TfrmZTLogin, TfrmLogin, or a "
                       "menu name or window class."),
        QStringLiteral("name"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Server host for --screenshot (VELTOR_HOST)."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Server port for --screenshot (VELTOR_PORT)."),
                                  QStringLiteral("port"));
    const QCommandLineOption account(
        QStringLiteral("account"),
        QStringLiteral("Account set for --screenshot (VELTOR_ACCOUNT, default demo)."),
        QStringLiteral("code"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("User code for --screenshot (VELTOR_USER, default SYS)."),
                                  QStringLiteral("code"));
    const QCommandLineOption password(
        QStringLiteral("password"),
        QStringLiteral("Password for --screenshot; prefer VELTOR_PASSWORD, which other users cannot see."),
        QStringLiteral("text"));
    const QCommandLineOption size(
        QStringLiteral("size"),
        QStringLiteral(
            "Size of the main window, or of the window named, for --screenshot (default 1200x800)."),
        QStringLiteral("WxH"));
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Navigator page shown by --screenshot, 0 to 8 (default 0)."),
                                  QStringLiteral("n"));
    p.addOptions({configDir, screenshot, window, host, port, account, user, password, size, page});
    // Ends the program here for --help, --version and an option it does not know; the code below
    // sees only a valid command line.
    p.process(app);

    // Has to come before the first use of a client path, which is the layout file just below.
    if (p.isSet(configDir))
        shell::ClientPaths::setBaseDir(p.value(configDir));
    // the grids' layouts live with the other settings files, per user where those are
    widgets::DataGrid::setLayoutFile(shell::ClientPaths::systemDir() + QStringLiteral("/GridLayout.ini"));

    // Lives in main until the event loop ends, since installTranslator does not take ownership.
    // When no Chinese file of Qt's own texts is found, nothing is installed and those texts stay
    // in English.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    shell::setUpClientFonts();
    QApplication::setWindowIcon(shell::pictures::applicationIcon());
    registerClientFunctions();
    // the group's rights rows come from the session's account set
    shell::TSystemFunctionRight::setGroupRightsSource(&shell::TSystemFunctionRight::readFromServer);

    // Host, port, account and user each follow one order: the option, then the environment
    // variable, then the default already in ScreenshotOptions. With --host a and VELTOR_HOST=b the
    // host is a.
    if (p.isSet(screenshot)) {
        shell::ScreenshotOptions o;
        o.file = p.value(screenshot);
        o.window = p.value(window);
        o.host = p.isSet(host) ? p.value(host) : envOr("VELTOR_HOST", o.host);
        // The default port is turned into text so that all three sources share one conversion;
        // text that is not a number gives 0.
        o.port =
            quint16((p.isSet(port) ? p.value(port) : envOr("VELTOR_PORT", QString::number(o.port))).toUInt());
        o.account = p.isSet(account) ? p.value(account) : envOr("VELTOR_ACCOUNT", o.account);
        o.user = p.isSet(user) ? p.value(user) : envOr("VELTOR_USER", o.user);
        // There is no default here: with neither the option nor the variable the password is
        // empty.
        o.password = p.isSet(password) ? p.value(password) : qEnvironmentVariable("VELTOR_PASSWORD");
        // The pattern is anchored and takes digits around a small x only: 1024x768 gives that
        // size, while "1024 x 768" does not match. Without a match the default size stays and
        // windowSized is not set, so the two cases can be told apart.
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(p.value(size));
        if (m.hasMatch()) {
            o.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            o.windowSized = true;
        }
        // An option not given has an empty value, which toInt turns into page 0.
        o.page = p.value(page).toInt();
        // The result becomes the exit code; neither TStartup nor the event loop is used for a
        // screenshot.
        return shell::takeScreenshot(o);
    }

    shell::TStartup startup;
    // A start that returns false ends the program normally, with exit code 0 and without entering
    // the event loop. The startup object stays alive on the stack while exec runs.
    if (!startup.start())
        return 0;
    return app.exec();
}
