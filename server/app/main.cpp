// appserver: the application server. It owns every database connection of the system, serves
// account sets to clients and keeps stock, costs and balances posted.
#include "common/error.h"
#include "server/app/appserver.h"
#include "server/app/instanceguard.h"
#include "server/app/serversettings.h"
#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"
#include "server/module/accountdb.h"
#include "server/module/posting.h"
#include "server/module/rpcserver.h"
#include "server/module/statementlog.h"
#include "server/posting/demodocuments.h"
#include "server/posting/demopersonnel.h"
#include "server/posting/figurecheck.h"
#include "server/posting/postings.h"
#include "server/store/accountstore.h"
#include "server/window/tfrmmains.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connected socket pair: the signal handler writes to [1] and the event loop reads from [0].
// Both stay -1 until quitOnSignals() has made the pair.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls are allowed. write() is one of them
// and QCoreApplication::quit() is not, so the handler only sends a byte and leaves the rest to the
// event loop.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop; the server then closes its connections cleanly.
void quitOnSignals(QCoreApplication &app)
{
    // Without the pair the handlers are not installed, and both signals keep their default action
    // of ending the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // Watches the reading end from the event loop. A signal that comes before app.exec() is not
    // lost: its byte waits in the pair until the loop runs.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        // Takes the byte out again, as the notifier would otherwise keep firing for as long as it
        // is there to read.
        char c;
        [[maybe_unused]] auto n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    // Installed last, when the pair and its reader are ready, so the handler never writes to a
    // descriptor of -1.
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls that a signal interrupts are resumed where the system allows it, instead of
    // failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// The window needs a display; without one, or when asked, the server runs headless. Decided
// before the application object exists, from the command line and the settings file.
bool wantsHeadless(int argc, char **argv)
{
    // Qt's offscreen platform draws without a display. With QT_QPA_PLATFORM=offscreen and neither
    // display variable set, the decision therefore still falls to the arguments and the settings
    // file.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return true;
    QString config;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // These options either ask for headless running or print or do something and exit, so they
        // need no window. Another option of that kind has to be added here as well as to the
        // parser in main().
        if (a == "--headless" || a == "--help" || a == "-h" || a == "--version" || a == "-v" || a == "--init"
            || a == "--new-account-set" || a == "--list-account-sets" || a == "--verify" || a == "--repair"
            || a == "--migrate")
            return true;
        if (a == "--config" && i + 1 < argc)
            config = QString::fromLocal8Bit(argv[i + 1]);
    }
    // The same default file that main() gives to settings.load(). The folder comes from
    // /proc/self/exe because applicationDirPath() needs an application object, which does not
    // exist yet.
    if (config.isEmpty())
        config =
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/appserver.ini");
    bool headless = false;
    ServerSettings::parseFlag(
        QSettings(config, QSettings::IniFormat).value(QStringLiteral("headless")).toString(), headless);
    return headless;
}

// Returns the exit code 1, so that main() can report and leave in one statement: return fail(...).
int fail(const QString &message)
{
    QTextStream(stderr) << "appserver: " << message << Qt::endl;
    return 1;
}

// --verify and --repair: every difference on stdout, one a line; 0 when none is (left) there. The
// progress goes to stderr, a line per part of the check. Ctrl+C stops them safely: the check only
// reads, and a repair writes in one transaction at its end.
int verifyAccountSets(const store::AccountStore &accounts, const QStringList &codes, bool repair)
{
    // Each account set is opened, checked and closed in turn. An exception leaves the loop for the
    // handler in main(), so the sets after the failing one are not checked, while those already
    // repaired stay repaired.
    jetsql::registerSqliteSupport();
    const jetsql::Translator translator;
    module::StatementLog log;
    QTextStream out(stdout);
    QTextStream err(stderr);
    int left = 0;
    for (const QString &code : codes) {
        module::AccountDb db(accounts.openAccountSet(code), log, translator, QStringLiteral("verify"));
        posting::FigureCheck check(db);
        check.setProgress([&](const QString &part, int number, int parts) {
            err << code << ": checking " << part << " (" << number << '/' << parts << ")" << Qt::endl;
        });
        // The backup comes before repair() because the repair overwrites kept figures. It is made
        // before anything is known about the differences, so a set without any gets a backup too.
        if (repair) {
            const QString backup = posting::FigureCheck::backupPath(db.connection().path());
            engine::sqliteBackup(db.connection(), backup);
            out << code << ": backed up to " << backup << Qt::endl;
            // Differences of kind Total are left out of this list; one that is still there after
            // the repair is printed by the run below.
            for (const posting::FigureDifference &d : check.repair())
                if (d.kind != posting::FigureDifference::Kind::Total)
                    out << code << ": repaired " << d.describe() << Qt::endl;
        }
        // A new run after a repair as well, so the printed list and the exit code tell what is in
        // the database now and not what the repair meant to write.
        const QList<posting::FigureDifference> found = check.run();
        for (const posting::FigureDifference &d : found)
            out << code << ": " << d.describe() << Qt::endl;
        out << code << ": " << found.size() << (found.size() == 1 ? " difference" : " differences")
            << Qt::endl;
        // Added up over all sets: with 3 differences in the first and none in the second, left is
        // 3 and the exit code 1.
        left += int(found.size());
    }
    return left == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // the data folder, its databases and backups are the server's alone
    ::umask(077);
    // Has to be known before the next statement, since a QApplication that cannot reach a display
    // ends the process.
    const bool headless = wantsHeadless(argc, argv);
    std::unique_ptr<QCoreApplication> appHolder(headless ? new QCoreApplication(argc, argv)
                                                         : new QApplication(argc, argv));
    // The code below works through the base class, which both kinds of application share. Calls to
    // QApplication itself must stay behind a test of headless.
    QCoreApplication &app = *appHolder;
    QCoreApplication::setApplicationName(QStringLiteral("appserver"));
    if (!headless)
        QApplication::setApplicationDisplayName(QStringLiteral("Veltor进销存服务器"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
    // Settings and data are by default looked for beside the program and not in the current
    // folder, so it does not matter where the server is started from.
    const QDir programDir(QCoreApplication::applicationDirPath());

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "The application server: serves account sets to clients over WebSocket (ws:// or wss://) and keeps\n"
        "stock, costs and balances posted. Settings come from a settings file (INI keys listen, port, data,\n"
        "tls-cert, tls-key, headless, log-statements and the limits listed in the README; default:\n"
        "appserver.ini beside the program), then from the options below.\n"
        "Administration: --init, --new-account-set CODE NAME [--demo] [--company NAME] [--postgres "
        "CONNINFO], "
        "--list-account-sets, --verify [CODE...], --repair [CODE...], --migrate CODE --to CONNINFO|sqlite."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption configOpt(QStringLiteral("config"), QStringLiteral("Settings file."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption listenOpt(
        QStringLiteral("listen"),
        QStringLiteral("Address to listen on (default 127.0.0.1; 0.0.0.0 for a network)."),
        QStringLiteral("ADDRESS"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("Port (default 2110; 0 picks a free one)."),
                                     QStringLiteral("PORT"));
    const QCommandLineOption dataOpt(QStringList{QStringLiteral("d"), QStringLiteral("data")},
                                     QStringLiteral("Data folder (default: data/ beside the program)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption certOpt(QStringLiteral("tls-cert"),
                                     QStringLiteral("TLS certificate (PEM): serve wss://."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption keyOpt(QStringLiteral("tls-key"), QStringLiteral("TLS private key (PEM)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption headlessOpt(QStringLiteral("headless"), QStringLiteral("Run without a window."));
    const QCommandLineOption initOpt(
        QStringLiteral("init"), QStringLiteral("Create the data folder and the system database, then exit."));
    const QCommandLineOption newOpt(
        QStringLiteral("new-account-set"),
        QStringLiteral("Create account set CODE named NAME (the next argument), then exit."),
        QStringLiteral("CODE"));
    const QCommandLineOption demoOpt(QStringLiteral("demo"),
                                     QStringLiteral("With --new-account-set: add sample base data."));
    const QCommandLineOption postgresOpt(
        QStringLiteral("postgres"),
        QStringLiteral("With --new-account-set: make the account set in this existing, empty PostgreSQL\n"
                       "database (a libpq connection string; a password in it is kept in a file only the\n"
                       "server reads, or leave it to ~/.pgpass)."),
        QStringLiteral("CONNINFO"));
    const QCommandLineOption companyOpt(QStringLiteral("company"),
                                        QStringLiteral("With --new-account-set: the company name."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption listOpt(
        QStringLiteral("list-account-sets"),
        QStringLiteral("List the account sets (code, name, company), then exit."));
    const QCommandLineOption verifyOpt(
        QStringLiteral("verify"),
        QStringLiteral(
            "Recompute every kept figure of the account sets named (all without a name) from their\n"
            "documents and list each difference; exit 0 only when there is none."));
    const QCommandLineOption repairOpt(
        QStringLiteral("repair"),
        QStringLiteral("As --verify, then back the account set up and write the recomputed figures."));
    const QCommandLineOption attachOpt(
        QStringLiteral("attach"),
        QStringLiteral("With --new-account-set --postgres: list the account set already in that database\n"
                       "(made by another appserver) instead of making one, so that both serve it."));
    const QCommandLineOption migrateOpt(
        QStringLiteral("migrate"),
        QStringLiteral(
            "Copy account set CODE into the engine --to names, check every table's rows and\n"
            "sums, and serve it from there from now on; stop the servers of the account set first."),
        QStringLiteral("CODE"));
    const QCommandLineOption toOpt(
        QStringLiteral("to"),
        QStringLiteral(
            "With --migrate: an empty PostgreSQL database (a libpq connection string), or \"sqlite\"\n"
            "for a file in the account set's folder again."),
        QStringLiteral("CONNINFO"));
    // An option must be in this list to be accepted; process() below ends the program with an
    // error on one it does not know.
    p.addOptions({configOpt, listenOpt, portOpt, dataOpt, certOpt, keyOpt, headlessOpt, initOpt, newOpt,
                  demoOpt, postgresOpt, companyOpt, listOpt, verifyOpt, repairOpt, migrateOpt, toOpt,
                  attachOpt});
    // This only describes the argument for the help text. --verify and --repair read positional
    // arguments too, as account-set codes.
    p.addPositionalArgument(QStringLiteral("NAME"),
                            QStringLiteral("The account-set name for --new-account-set."));
    // Handles --help, --version and wrong options by itself and then exits, so nothing after this
    // line runs for them.
    p.process(app);

    // The options override the settings file. A problem with either ends the program here, before
    // the data folder is touched.
    ServerSettings settings;
    const QString error = settings.load(p, programDir.filePath(QStringLiteral("appserver.ini")),
                                        programDir.filePath(QStringLiteral("data")));
    if (!error.isEmpty())
        return fail(error);

    store::AccountStore accounts(settings.dataDir);
    // The administration commands come first, and each one returns. When several are given, the
    // first in this order is carried out: --init, --new-account-set, --migrate,
    // --list-account-sets, then --verify or --repair. They run without an event loop and before
    // the signal handlers are installed, so Ctrl+C simply ends them.
    try {
        if (p.isSet(initOpt)) {
            accounts.init();
            QTextStream(stdout) << "data folder ready: " << accounts.dataDir() << Qt::endl;
            return 0;
        }
        if (p.isSet(newOpt)) {
            const QStringList args = p.positionalArguments();
            // CODE is the option's value and NAME the only positional argument. A name with a
            // space must be quoted: --new-account-set 01 My Shop leaves two arguments, "My" and
            // "Shop", and is refused.
            if (args.size() != 1)
                return fail(QStringLiteral("--new-account-set needs CODE and NAME"));
            jetsql::registerSqliteSupport(); // and the functions an account set on PostgreSQL keeps
            // Attaching returns before create() is reached, so --company and --demo have no effect
            // together with it.
            if (p.isSet(attachOpt)) {
                if (!p.isSet(postgresOpt))
                    return fail(QStringLiteral("--attach needs --postgres CONNINFO"));
                accounts.attach(p.value(newOpt), args.first(), p.value(postgresOpt));
                QTextStream(stdout) << "account set listed: " << p.value(newOpt) << " in "
                                    << accounts.location(p.value(newOpt)).where << Qt::endl;
                return 0;
            }
            // value() gives an empty string for an option that was not set, so --company and
            // --postgres can be passed on without a test.
            accounts.create(p.value(newOpt), args.first(), p.value(companyOpt), p.isSet(demoOpt),
                            p.value(postgresOpt));
            if (p.isSet(demoOpt)) {
                // The demo's documents go through the same apply and postings as a client's.
                const jetsql::Translator translator;
                // The translator, log and postings are declared before db, so they are destroyed
                // after it and outlive the connection that uses them.
                module::StatementLog log;
                module::PostingRegistry postings;
                posting::registerAll(postings);
                module::AccountDb db(accounts.openAccountSet(p.value(newOpt)), log, translator,
                                     QStringLiteral("demo"));
                // The account set exists by now; the samples are added to it through a connection
                // of their own, the documents first and the personnel data after them.
                posting::addDemoDocuments(db, postings);
                posting::addDemoPersonnel(db);
            }
            QTextStream out(stdout);
            out << "account set created: " << p.value(newOpt);
            if (p.isSet(postgresOpt))
                out << " in " << accounts.location(p.value(newOpt)).where;
            out << Qt::endl;
            return 0;
        }
        if (p.isSet(migrateOpt)) {
            if (!p.isSet(toOpt))
                return fail(QStringLiteral("--migrate needs --to CONNINFO (or --to sqlite)"));
            jetsql::registerSqliteSupport();
            const QString to = p.value(toOpt);
            const QString code = p.value(migrateOpt);
            QTextStream err(stderr);
            // "sqlite" in any case is passed on as an empty string, and any other text as the
            // connection string. The progress goes to stderr, so stdout holds only the result.
            const auto report = accounts.migrate(
                code, to.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 ? QString() : to,
                [&](const QString &table) { err << code << ": copying " << table << Qt::endl; });
            QTextStream out(stdout);
            qint64 rows = 0;
            for (const auto &t : report) {
                // Empty tables get no line of their own but still count in the summary. Tables
                // with 5, 0 and 7 rows print two lines and then "3 tables, 12 rows".
                if (t.rows > 0)
                    out << t.table << '\t' << t.rows << Qt::endl;
                rows += t.rows;
            }
            // The location is asked for after the move, so it names the place the account set is
            // served from now.
            out << code << ": " << report.size() << " tables, " << rows << " rows copied and checked; now in "
                << accounts.location(code).where << Qt::endl;
            return 0;
        }
        if (p.isSet(listOpt)) {
            // Listing only reads: a folder without a system database is reported and not set up,
            // so a mistyped --data does not leave a new one behind.
            if (!accounts.isInitialised())
                return fail(
                    QStringLiteral("no system database in %1 (run --init first)").arg(accounts.dataDir()));
            QTextStream out(stdout);
            for (const auto &a : accounts.list())
                out << a.code << '\t' << a.name << '\t' << a.companyName << Qt::endl;
            return 0;
        }
        if (p.isSet(verifyOpt) || p.isSet(repairOpt)) {
            if (!accounts.isInitialised())
                return fail(
                    QStringLiteral("no system database in %1 (run --init first)").arg(accounts.dataDir()));
            // The codes given, or every listed set when there are none. With both options set, the
            // repair is what runs, as it ends with a check anyway.
            QStringList codes = p.positionalArguments();
            if (codes.isEmpty())
                for (const auto &a : accounts.list())
                    codes << a.code;
            return verifyAccountSets(accounts, codes, p.isSet(repairOpt));
        }
        // No command was given, so this is a normal start. A data folder that cannot be prepared
        // is reported here, before a server already running on it is asked to stop.
        accounts.init();
    } catch (const common::Error &e) {
        return fail(e.message());
    }

    // from here on SIGTERM and SIGINT end the server cleanly
    quitOnSignals(app);
    // Must stay declared before server. Locals are destroyed in reverse order, so the guard's
    // sockets close only after the server and its databases are gone, and that closing tells a
    // newer instance that it may go on.
    InstanceGuard guard(accounts.dataDir());
    QString why;
    // Gives the old instance up to about 30 seconds to finish. This has to come before listen(),
    // as the old one may still hold the same port.
    if (!guard.takeOver(30000, &why))
        return fail(why);
    // A request from a newer instance takes the same way out as a signal: the loop ends and the
    // shutdown below runs.
    QObject::connect(&guard, &InstanceGuard::shutdownRequested, &app, &QCoreApplication::quit);

    // Declared outside the try block because the window and the event loop use it afterwards.
    std::unique_ptr<AppServer> server;
    try {
        server = std::make_unique<AppServer>(settings);
        server->log().setEcho(settings.logStatements);
        server->log().setNotes(true);
        server->listen();
    } catch (const common::Error &e) {
        return fail(e.message());
    }
    // The port is asked of the server and not taken from the settings, where 0 means any free one;
    // a script can read the real port from this line.
    QTextStream(stdout) << "appserver listening on " << (server->server().secure() ? "wss://" : "ws://")
                        << settings.listen.toString() << ':' << server->port()
                        << " (data: " << server->accounts().dataDir() << ")" << Qt::endl;
    std::unique_ptr<serverwindow::TfrmMains> window;
    if (!headless) {
        // Closing or hiding the last window must not stop the server. Only closeRequested,
        // connected below, ends it from the window.
        QApplication::setQuitOnLastWindowClosed(false);
        // The window uses the server's log and, through the lambda, its connection count, so it
        // must not outlive the server.
        window = std::make_unique<serverwindow::TfrmMains>(
            server->log(), [&server] { return server->server().connectionCount(); });
        window->setWindowTitle(QStringLiteral("Main"));
        QObject::connect(window.get(), &serverwindow::TfrmMains::closeRequested, &app,
                         &QCoreApplication::quit);
        // without a notification area there is nowhere to find the window but the task bar
        if (!window->trayIcon()->isVisible())
            window->showMinimized();
    }
    // Runs until quit() is called, by a signal, a newer instance or the window.
    const int rc = app.exec();
    // The window goes first, while the log and the server it refers to still exist.
    window.reset();
    // Called here and not left to the destructor, so that the connections have ended before the
    // line below says so.
    server->shutdown();
    QTextStream(stdout) << "appserver stopped" << Qt::endl;
    return rc;
}
