#include "server/store/accountstore.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/sqliteconnection.h"
#include "server/engine/sqliteschema.h"
#include "server/store/passwordhash.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

// The seed scripts live in a resource of this static library, which must be registered by hand.
static void initSeedResource() { Q_INIT_RESOURCE(seed); }

namespace store {

namespace {

const QString kSystemFile = QStringLiteral("QxSys.db");
const QString kAccountFile = QStringLiteral("QxData.db");

QString readResource(const QString &path)
{
    static const bool registered = (initSeedResource(), true);
    Q_UNUSED(registered);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw common::Error(QStringLiteral("missing built-in script %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

AccountStore::AccountStore(QString dataDir)
    : m_dataDir(QDir(dataDir).absolutePath())
{ }

QString AccountStore::systemDbPath() const { return QDir(m_dataDir).filePath(kSystemFile); }

QString AccountStore::accountSetPath(const QString &code) const
{
    checkCode(code);
    return QDir(m_dataDir).filePath(code + QLatin1Char('/') + kAccountFile);
}

bool AccountStore::isValidCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    return re.match(code).hasMatch();
}

void AccountStore::checkCode(const QString &code) const
{
    if (!isValidCode(code))
        throw common::Error(
            QStringLiteral("帐套代码“%1”不合法：只能用 1 到 20 个字母、数字、下划线或减号。").arg(code));
}

bool AccountStore::isInitialised() const { return QFileInfo(systemDbPath()).isFile(); }

void AccountStore::init()
{
    if (!QDir().mkpath(m_dataDir))
        throw common::Error(QStringLiteral("cannot create the data folder %1").arg(m_dataDir));
    if (isInitialised())
        return;
    const QString part = systemDbPath() + QStringLiteral(".part");
    QFile::remove(part);
    {
        engine::SqliteConnection c(part, engine::SqliteConnection::Open::CreateIfMissing);
        engine::Transaction t(c);
        engine::createSqliteTables(c, schema::Catalogue::instance().systemTables());
        t.commit();
    }
    if (!QFile::rename(part, systemDbPath()))
        throw common::Error(QStringLiteral("cannot create %1").arg(systemDbPath()));
}

std::unique_ptr<engine::SqliteConnection> AccountStore::openSystem(Access access) const
{
    auto c = std::make_unique<engine::SqliteConnection>(systemDbPath(),
                                                        engine::SqliteConnection::Open::ExistingOnly);
    if (access == Access::ReadOnly)
        c->setQueryOnly();
    return c;
}

QList<AccountSetInfo> AccountStore::list() const
{
    QList<AccountSetInfo> out;
    auto c = openSystem();
    auto rows = c->query(
        QStringLiteral("select AccountNo, AccountName, CompanyName from Act_QXSys order by AccountNo"));
    while (rows->next())
        out.append({rows->value(0).toString(), rows->value(1).toString(), rows->value(2).toString()});
    return out;
}

bool AccountStore::isListed(const QString &code) const
{
    if (!isValidCode(code))
        return false;
    auto c = openSystem();
    return c->scalar(QStringLiteral("select count(*) from Act_QXSys where AccountNo = ?"), {code}).toInt()
        > 0;
}

std::unique_ptr<engine::SqliteConnection> AccountStore::openAccountSet(const QString &code) const
{
    const QString path = accountSetPath(code);
    if (!isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”不存在。").arg(code));
    auto c = std::make_unique<engine::SqliteConnection>(path, engine::SqliteConnection::Open::ExistingOnly);
    // An account set made by an earlier version gets the indexes it lacks, once per run.
    static QMutex mutex;
    static QSet<QString> upgraded;
    const QMutexLocker lock(&mutex);
    if (!upgraded.contains(path)) {
        engine::ensureSqliteIndexes(*c, schema::Catalogue::instance().tables());
        upgraded.insert(path);
    }
    return c;
}

void AccountStore::create(const QString &code, const QString &name, const QString &companyName, bool demo)
{
    checkCode(code);
    if (name.trimmed().isEmpty())
        throw common::Error(QStringLiteral("帐套名称不能为空。"));
    init();
    if (isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”已经存在。").arg(code));
    const QString folder = QDir(m_dataDir).filePath(code);
    if (QFileInfo::exists(folder))
        throw common::Error(QStringLiteral("帐套文件夹“%1”已经存在。").arg(folder));
    if (!QDir().mkpath(folder))
        throw common::Error(QStringLiteral("cannot create the folder %1").arg(folder));
    const QString path = accountSetPath(code);
    const QString part = path + QStringLiteral(".part");
    try {
        {
            engine::SqliteConnection c(part, engine::SqliteConnection::Open::CreateIfMissing);
            buildAccountSet(c, companyName.isEmpty() ? name : companyName, demo);
        }
        if (!QFile::rename(part, path))
            throw common::Error(QStringLiteral("cannot create %1").arg(path));
        auto sys = openSystem();
        sys->execute(QStringLiteral("insert into Act_QXSys(CompanyCode, AccountNo, AccountName, CompanyName) "
                                    "values (?, ?, ?, ?)"),
                     {QString(), code, name, companyName});
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

void buildAccountSet(engine::SqliteConnection &c, const QString &companyName, bool demo)
{
    engine::Transaction t(c);
    engine::createSqliteTables(c, schema::Catalogue::instance().tables());
    c.executeScript(readResource(QStringLiteral(":/seed/base.sql")));
    const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    c.execute(QStringLiteral("insert into CompanyInfo(fAccountID, fBeginDate, fCurrentDate, fNatureMoney, "
                             "fDefaultPrice, fIsAutoAlarm, fIsAudit, fIsMultiMoney, fCompanyName, fStatus, "
                             "fAuditNum) values (1, ?, ?, '人民币', 0, 1, 1, 0, ?, 0, 1)"),
              {today, today, companyName});
    // The administrator starts with an empty password, kept as a salted hash.
    c.execute(
        QStringLiteral(
            "insert into AppUser(ID, uCode, uName, uPassword, gName) values (1, 'SYS', '系统管理员', ?, "
            "(select gName from AppUserGroup order by rowid limit 1))"),
        {hashPassword(QString())});
    if (demo)
        c.executeScript(readResource(QStringLiteral(":/seed/demo.sql")));
    t.commit();
}

} // namespace store
