// appserver: the application server. It owns every database connection of the system.
#include "accountstore.h"
#include "error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

QString defaultDataDir() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")); }

int fail(const QString &message)
{
    QTextStream(stderr) << "appserver: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("appserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "The application server: serves account sets to clients and keeps stock, costs and balances posted.\n"
        "Administration: --init, --new-account-set CODE NAME [--demo] [--company NAME], --list-account-sets."));
    p.addHelpOption();
    p.addVersionOption();
    QCommandLineOption dataOpt(QStringList{QStringLiteral("d"), QStringLiteral("data")},
                               QStringLiteral("Data folder (default: data/ beside the program)."),
                               QStringLiteral("DIR"), defaultDataDir());
    QCommandLineOption initOpt(QStringLiteral("init"),
                               QStringLiteral("Create the data folder and the system database, then exit."));
    QCommandLineOption newOpt(QStringLiteral("new-account-set"),
                              QStringLiteral("Create account set CODE named NAME (the next argument), then exit."),
                              QStringLiteral("CODE"));
    QCommandLineOption demoOpt(QStringLiteral("demo"), QStringLiteral("With --new-account-set: add sample base data."));
    QCommandLineOption companyOpt(QStringLiteral("company"),
                                  QStringLiteral("With --new-account-set: the company name."), QStringLiteral("NAME"));
    QCommandLineOption listOpt(QStringLiteral("list-account-sets"), QStringLiteral("List the account sets, then exit."));
    p.addOptions({dataOpt, initOpt, newOpt, demoOpt, companyOpt, listOpt});
    p.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The account-set name for --new-account-set."));
    p.process(app);

    store::AccountStore accounts(p.value(dataOpt));
    try {
        if (p.isSet(initOpt)) {
            accounts.init();
            QTextStream(stdout) << "data folder ready: " << accounts.dataDir() << Qt::endl;
            return 0;
        }
        if (p.isSet(newOpt)) {
            const QStringList args = p.positionalArguments();
            if (args.size() != 1)
                return fail(QStringLiteral("--new-account-set needs CODE and NAME"));
            accounts.create(p.value(newOpt), args.first(), p.value(companyOpt), p.isSet(demoOpt));
            QTextStream(stdout) << "account set created: " << p.value(newOpt) << Qt::endl;
            return 0;
        }
        if (p.isSet(listOpt)) {
            if (!accounts.isInitialised())
                return fail(QStringLiteral("no system database in %1 (run --init first)").arg(accounts.dataDir()));
            QTextStream out(stdout);
            for (const auto &a : accounts.list())
                out << a.code << '\t' << a.name << '\t' << a.companyName << Qt::endl;
            return 0;
        }
    } catch (const common::Error &e) {
        return fail(e.message());
    }
    return fail(QStringLiteral("serving is not built yet; see --help"));
}
