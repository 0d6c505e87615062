// Account sets in PostgreSQL through real appserver processes: made and served with the demo's
// documents, the connection's password never in the log, the system database, a reply or a
// client's statement; and an account set migrated from SQLite to PostgreSQL and back with every
// row and figure kept.
#include "tests/support/appserverprocess.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("provider");
const QString CMD = QStringLiteral("commandText");

QString passwordOf(const QString &conninfo)
{
    return QRegularExpression(QStringLiteral("password=(\\S+)")).match(conninfo).captured(1);
}

QCborArray rowsOf(WsClient &c, const QString &sql)
{
    return c.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pTmp")}, {CMD, sql}}))
        .toMap()
        .value(QStringLiteral("rows"))
        .toArray();
}

int run(const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(AppServerProcess::executable(), args);
    p.waitForFinished(120000);
    if (out)
        *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray everyFile(const QString &dir)
{
    QByteArray all;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (!f.fileName().endsWith(QLatin1String(".conninfo"))) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
    return all;
}

} // namespace

TEST(PostgresAccountSet, ServesTheDemoAndNeverShowsThePassword)
{
    const QString conninfo = pgtest::createDatabase();
    const QString password = passwordOf(conninfo);
    ASSERT_FALSE(password.isEmpty());
    AppServerProcess server("log-statements=true\n", {}, {},
                            {QStringLiteral("--new-account-set"), QStringLiteral("demo"),
                             QStringLiteral("演示帐套"), QStringLiteral("--demo"),
                             QStringLiteral("--postgres"), conninfo});
    ASSERT_NE(server.serverPort(), 0);
    WsClient c(QUrl(QStringLiteral("ws://127.0.0.1:%1/datas").arg(server.serverPort())));
    const QByteArray accounts = c.ok(QStringLiteral("GetAccounts")).toCbor();
    c.loginAsSys();

    // the demo's items and a month of documents, read through the translator's PostgreSQL form
    EXPECT_GT(rowsOf(c, QStringLiteral("select * from HP order by BH")).size(), 10);
    const QCborArray month =
        rowsOf(c,
               QStringLiteral(
                   "select count(*) as N, sum(JE) as T from CGSHZB where RQ >= #2000-01-01# and uFlag >= 0"));
    ASSERT_EQ(month.size(), 1);
    EXPECT_GT(month.at(0).toArray().at(0).toInteger(), 0);
    // a client reads no password, not even its hash
    const QCborArray users = rowsOf(c, QStringLiteral("select uCode, uPassword from AppUser"));
    ASSERT_FALSE(users.isEmpty());
    EXPECT_TRUE(users.at(0).toArray().at(1).isNull());
    // nor anything of PostgreSQL's own: its settings, roles and other sessions
    for (const char *table : {"pg_settings", "pg_authid", "pg_stat_activity", "information_schema.tables"})
        EXPECT_FALSE(c.call(QStringLiteral("Open"),
                            map({{P, QStringLiteral("pTmp")},
                                 {CMD, QString(QStringLiteral("select * from ") + QLatin1String(table))}}))
                         .ok)
            << table;
    EXPECT_FALSE(c.call(QStringLiteral("Execute"),
                        map({{P, QStringLiteral("pTmp")},
                             {CMD, QStringLiteral("update AppUser set uPassword = 'x'")}}))
                     .ok);

    // the password: nowhere but in the account set's own file, which only the server may read
    EXPECT_FALSE(accounts.contains(password.toUtf8()));
    EXPECT_FALSE(server.output().contains(password.toUtf8()));
    EXPECT_FALSE(everyFile(server.dataPath()).contains(password.toUtf8()));
    const QString kept = server.dataPath() + QStringLiteral("/demo/postgres.conninfo");
    EXPECT_EQ(QFileInfo(kept).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    QString out;
    EXPECT_EQ(run({QStringLiteral("--data"), server.dataPath(), QStringLiteral("--list-account-sets")}, &out),
              0);
    EXPECT_FALSE(out.contains(password)) << qPrintable(out);
}

TEST(PostgresAccountSet, MigratesFromSqliteAndBackWithEveryRowAndFigure)
{
    QTemporaryDir dir;
    const QString data = dir.path();
    QString out;
    ASSERT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--new-account-set"),
                   QStringLiteral("demo"), QStringLiteral("演示帐套"), QStringLiteral("--demo")},
                  &out),
              0)
        << qPrintable(out);
    const QString conninfo = pgtest::createDatabase();
    ASSERT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--migrate"), QStringLiteral("demo"),
                   QStringLiteral("--to"), conninfo},
                  &out),
              0)
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("rows copied and checked"))) << qPrintable(out);
    EXPECT_FALSE(out.contains(passwordOf(conninfo))) << qPrintable(out);
    // the figures the server keeps agree with the documents, now on PostgreSQL
    EXPECT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--verify"), QStringLiteral("demo")}, &out),
              0)
        << qPrintable(out);
    // into a database that is not empty: refused, the account set stays where it is
    EXPECT_NE(run({QStringLiteral("--data"), data, QStringLiteral("--migrate"), QStringLiteral("demo"),
                   QStringLiteral("--to"), conninfo},
                  &out),
              0);
    ASSERT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--migrate"), QStringLiteral("demo"),
                   QStringLiteral("--to"), QStringLiteral("sqlite")},
                  &out),
              0)
        << qPrintable(out);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/demo/QxData.db")));
    EXPECT_EQ(run({QStringLiteral("--data"), data, QStringLiteral("--verify"), QStringLiteral("demo")}, &out),
              0)
        << qPrintable(out);
}
