/*
 * Keeps the register of account sets in an SQLite system database and builds, opens, attaches and
 * moves the databases behind them. An account set is served from PostgreSQL when its row in
 * Act_Engine says so, and otherwise from the SQLite file in its folder. A new SQLite file is built
 * under a ".part" name and renamed when complete, so a half-built one does not turn up under the
 * name that gets opened. A code is checked before it becomes part of a path. The system database
 * must exist before it is opened, which is why create() and attach() call init() first.
 */
#include "server/store/accountstore.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/postgresconnection.h"
#include "server/engine/postgresschema.h"
#include "server/engine/sqliteconnection.h"
#include "server/engine/sqliteschema.h"
#include "server/store/passwordhash.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <optional>

// The seed scripts live in a resource of this static library, which must be registered by hand.
static void initSeedResource() { Q_INIT_RESOURCE(seed); }

namespace store {

namespace {

const QString kSystemFile = QStringLiteral("QxSys.db");
const QString kAccountFile = QStringLiteral("QxData.db");
// The connection string of an account set kept in PostgreSQL, beside where its file would be.
const QString kPostgresFile = QStringLiteral("postgres.conninfo");

// The engine of each account set that is not in its SQLite file; server-side only (the
// connection string's password is in the account set's folder, never here).
const QString kEngineTable =
    QStringLiteral("create table if not exists Act_Engine (AccountNo text primary key, Engine text not null, "
                   "Location text not null)");

// Creates a file for a connection string. NewOnly makes the open fail when the file exists, so a
// caller that replaces one must remove it first, as migrate() does.
void writePrivateFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw common::Error(QStringLiteral("cannot create %1").arg(path));
    // The order matters: writing first would put the connection string into a file that still has
    // its default permissions.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile buffers what it is given, so a full disk may show only at the flush; both results have
    // to be checked.
    if (f.write(data) != data.size() || !f.flush())
        throw common::Error(QStringLiteral("cannot write %1").arg(path));
}

QString readResource(const QString &path)
{
    // The comma expression gives the void function a value, so a static can hold it and the
    // resource is registered once, on the first call, even when threads race.
    static const bool registered = (initSeedResource(), true);
    Q_UNUSED(registered);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw common::Error(QStringLiteral("missing built-in script %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Relations of any kind (tables, views, sequences, ...) in the schema an account set's tables go to.
int publicRelations(engine::Connection &c)
{
    // Zero is what create() and migrate() accept as an empty database. Relations in other schemas
    // are not counted.
    return c
        .scalar(QStringLiteral("select count(*) from pg_class where relnamespace = 'public'::regnamespace"))
        .toInt();
}

// What buildAccountSet() does, inside the caller's transaction.
void fillAccountSet(engine::Connection &c, const QString &companyName, bool demo)
{
    // The tables come first because the seed scripts and the inserts below write into them.
    // Nothing is committed here, so the caller can still roll back the whole set.
    if (c.dialect() == engine::Dialect::Postgres) {
        engine::createPostgresTables(c, schema::Catalogue::instance().tables());
    } else {
        engine::createSqliteTables(c, schema::Catalogue::instance().tables());
    }
    c.executeScript(readResource(QStringLiteral(":/seed/base.sql")));
    // The ISO date with midnight appended, as text; it serves as both the begin date and the
    // current date of the new set.
    const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    c.execute(QStringLiteral("insert into CompanyInfo(fAccountID, fBeginDate, fCurrentDate, fNatureMoney, "
                             "fDefaultPrice, fIsAutoAlarm, fIsAudit, fIsMultiMoney, fCompanyName, fStatus, "
                             "fAuditNum) values (1, ?, ?, '人民币', 0, 1, 1, 0, ?, 0, 1)"),
              {today, today, companyName});
    // The administrator starts with an empty password, kept as a salted hash.
    c.execute(
        QStringLiteral(
            "insert into AppUser(ID, uCode, uName, uPassword, gName) values (1, 'SYS', '系统管理员', ?, "
            "(select min(gName) from AppUserGroup))"),
        {hashPassword(QString())});
    // The sample data goes in last, on top of the rows that every set gets.
    if (demo)
        c.executeScript(readResource(QStringLiteral(":/seed/demo.sql")));
}

} // namespace

// The folder is made absolute once, so a later change of the working directory does not move the
// store. Nothing is created on disk until init().
AccountStore::AccountStore(QString dataDir)
    : m_dataDir(QDir(dataDir).absolutePath())
{ }

QString AccountStore::systemDbPath() const { return QDir(m_dataDir).filePath(kSystemFile); }

// Builds the path without looking at the disk or the register, so it also answers for a set kept
// in PostgreSQL. A malformed code throws before it is joined to the folder.
QString AccountStore::accountSetPath(const QString &code) const
{
    checkCode(code);
    return QDir(m_dataDir).filePath(code + QLatin1Char('/') + kAccountFile);
}

// Slashes and dots do not match, so neither ".." nor a nested path can pass as a code. The empty
// code fails too.
bool AccountStore::isValidCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    return re.match(code).hasMatch();
}

// The throwing form of isValidCode(), for callers that are about to build a path from the code.
void AccountStore::checkCode(const QString &code) const
{
    if (!isValidCode(code))
        throw common::Error(
            QStringLiteral("帐套代码“%1”不合法：只能用 1 到 20 个字母、数字、下划线或减号。").arg(code));
}

// Looks only for the file; its tables are not examined. init() gives the file this name after its
// tables are committed.
bool AccountStore::isInitialised() const { return QFileInfo(systemDbPath()).isFile(); }

void AccountStore::init()
{
    if (!QDir().mkpath(m_dataDir))
        throw common::Error(QStringLiteral("cannot create the data folder %1").arg(m_dataDir));
    // An existing system database is left as it is and may lack Act_Engine. That is why the
    // methods that write to this table run kEngineTable again, and why location() looks for it
    // first.
    if (isInitialised())
        return;
    const QString part = systemDbPath() + QStringLiteral(".part");
    // An interrupted run can leave a partial file behind; it is dropped so that the tables are
    // created in an empty one.
    QFile::remove(part);
    {
        // The inner block ends the transaction and closes the connection before the rename, which
        // some platforms refuse for an open file.
        engine::SqliteConnection c(part, engine::SqliteConnection::Open::CreateIfMissing);
        engine::Transaction t(c);
        engine::createSqliteTables(c, schema::Catalogue::instance().systemTables());
        c.execute(kEngineTable);
        t.commit();
    }
    // QFile::rename() does not overwrite, so a system database that appeared in the meantime is
    // kept and this call fails.
    if (!QFile::rename(part, systemDbPath()))
        throw common::Error(QStringLiteral("cannot create %1").arg(systemDbPath()));
}

// Has the same rule as accountSetPath(): the code is checked first, and the file need not exist.
QString AccountStore::postgresFile(const QString &code) const
{
    checkCode(code);
    return QDir(m_dataDir).filePath(code + QLatin1Char('/') + kPostgresFile);
}

// Finds the engine from the register alone, without opening the account set. SQLite is the
// default: no Act_Engine table, no row for the code, or another engine name all lead to the file
// path.
AccountStore::Location AccountStore::location(const QString &code) const
{
    if (!isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”不存在。").arg(code));
    auto c = openSystem();
    // Asked first because a select from a missing table would be an error, not an empty result.
    const bool hasTable =
        c->scalar(QStringLiteral("select count(*) from sqlite_master where name = 'Act_Engine'")).toInt() > 0;
    if (hasTable) {
        auto rows =
            c->query(QStringLiteral("select Engine, Location from Act_Engine where AccountNo = ?"), {code});
        if (rows->next() && rows->value(0).toString() == QLatin1String("postgres"))
            return {true, rows->value(1).toString()};
    }
    return {false, accountSetPath(code)};
}

// Opens a new connection for each call and hands it to the caller. ExistingOnly keeps a missing
// system database an error instead of quietly creating an empty one without tables.
std::unique_ptr<engine::SqliteConnection> AccountStore::openSystem(Access access) const
{
    auto c = std::make_unique<engine::SqliteConnection>(systemDbPath(),
                                                        engine::SqliteConnection::Open::ExistingOnly);
    // Set on this connection alone; others opened with ReadWrite can still write.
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
    // The braces fill AccountSetInfo by position, so the selected columns must stay in the order
    // of its fields: code, name, company name.
    while (rows->next())
        out.append({rows->value(0).toString(), rows->value(1).toString(), rows->value(2).toString()});
    return out;
}

// A malformed code counts as not listed instead of throwing, so location() reports it as an
// account set that does not exist.
bool AccountStore::isListed(const QString &code) const
{
    if (!isValidCode(code))
        return false;
    auto c = openSystem();
    return c->scalar(QStringLiteral("select count(*) from Act_QXSys where AccountNo = ?"), {code}).toInt()
        > 0;
}

// Chooses the engine by location(), which throws for an unlisted code. The first opening of each
// database in a run also brings its indexes up to date, so it can take longer than later ones.
std::unique_ptr<engine::Connection> AccountStore::openAccountSet(const QString &code) const
{
    const QString path = accountSetPath(code);
    if (!location(code).postgres) {
        auto c =
            std::make_unique<engine::SqliteConnection>(path, engine::SqliteConnection::Open::ExistingOnly);
        // An account set made by an earlier version gets the indexes it lacks, once per run.
        static QMutex mutex;
        // The lock is held while the indexes are made, so a second thread waits instead of making
        // them too. The path is remembered only after success, so a failed attempt is repeated at
        // the next opening.
        static QSet<QString> upgraded;
        const QMutexLocker lock(&mutex);
        if (!upgraded.contains(path)) {
            engine::ensureSqliteIndexes(*c, schema::Catalogue::instance().tables());
            upgraded.insert(path);
        }
        return c;
    }
    // The full connection string is read from the set's folder, because the Location in the
    // register has no password and could not be used to connect. Trimming drops a line end after
    // the string.
    QFile f(postgresFile(code));
    if (!f.open(QIODevice::ReadOnly))
        throw common::Error(QStringLiteral("帐套“%1”的数据库连接设置丢失。").arg(code));
    auto c = std::make_unique<engine::PostgresConnection>(QString::fromUtf8(f.readAll()).trimmed());
    // The translator's functions and the indexes of this version, once per run.
    static QMutex mutex;
    // A separate set from the SQLite one above, keyed by the path the connection reports and not
    // by the account-set code.
    static QSet<QString> upgraded;
    const QMutexLocker lock(&mutex);
    if (!upgraded.contains(c->path())) {
        // Indexes and functions commit together, and the database is marked as done only after the
        // commit; an error in between leaves it to be tried again.
        engine::Transaction t(*c);
        engine::ensurePostgresIndexes(*c, schema::Catalogue::instance().tables());
        engine::installPostgresSupport(*c);
        t.commit();
        upgraded.insert(c->path());
    }
    return c;
}

// Works from the outside in: check the names, claim the folder, build the database, then list it.
// The listing comes last because listed sets are the ones that can be opened.
void AccountStore::create(const QString &code, const QString &name, const QString &companyName, bool demo,
                          const QString &postgres)
{
    checkCode(code);
    if (name.trimmed().isEmpty())
        throw common::Error(QStringLiteral("帐套名称不能为空。"));
    init();
    if (isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”已经存在。").arg(code));
    const QString folder = QDir(m_dataDir).filePath(code);
    // The folder must be new, because the failure path below deletes it with everything in it.
    // Accepting an existing one would put its files at risk.
    if (QFileInfo::exists(folder))
        throw common::Error(QStringLiteral("帐套文件夹“%1”已经存在。").arg(folder));
    if (!QDir().mkpath(folder))
        throw common::Error(QStringLiteral("cannot create the folder %1").arg(folder));
    const QString path = accountSetPath(code);
    const QString part = path + QStringLiteral(".part");
    try {
        QString where;
        // On PostgreSQL the tables, the seed and the listing below commit together: DDL is
        // transactional there, so a failure at any step leaves the database as it was.
        std::unique_ptr<engine::PostgresConnection> pg;
        // Declared after pg so that it is destroyed first: on an exception the open transaction
        // ends while its connection still exists.
        std::optional<engine::Transaction> building;
        if (postgres.isEmpty()) {
            engine::SqliteConnection c(part, engine::SqliteConnection::Open::CreateIfMissing);
            // An empty company name is replaced by the set's name inside the new database, while
            // the register row below keeps the company name as it was given.
            buildAccountSet(c, companyName.isEmpty() ? name : companyName, demo);
        } else {
            pg = std::make_unique<engine::PostgresConnection>(postgres);
            // an account set's tables go into a database of their own, never over other tables
            if (publicRelations(*pg) > 0)
                throw common::Error(
                    QStringLiteral("数据库 %1 不是空的：帐套要建在一个空的数据库里。").arg(pg->path()));
            building.emplace(*pg);
            // Wraps the error to tell the user that the database is unchanged: the transaction in
            // building is uncommitted at this point and ends without a commit when the exception
            // leaves.
            try {
                fillAccountSet(*pg, companyName.isEmpty() ? name : companyName, demo);
            } catch (const common::Error &e) {
                throw common::Error(QStringLiteral("在数据库 %1 里建立帐套失败，数据库没有改动：%2")
                                        .arg(pg->path(), e.message()));
            }
            where = engine::PostgresConnection::redacted(postgres);
            writePrivateFile(postgresFile(code), postgres.toUtf8());
        }
        // The SQLite connection went out of scope with its branch above, so the finished file is
        // closed when it takes its final name.
        if (postgres.isEmpty() && !QFile::rename(part, path))
            throw common::Error(QStringLiteral("cannot create %1").arg(path));
        auto sys = openSystem();
        engine::Transaction t(*sys);
        sys->execute(QStringLiteral("insert into Act_QXSys(CompanyCode, AccountNo, AccountName, CompanyName) "
                                    "values (?, ?, ?, ?)"),
                     {QString(), code, name, companyName});
        if (!postgres.isEmpty()) {
            // The system database may have been made without this table; "if not exists" makes the
            // statement harmless when it is there.
            sys->execute(kEngineTable);
            sys->execute(
                QStringLiteral("insert into Act_Engine(AccountNo, Engine, Location) values (?, ?, ?)"),
                {code, QStringLiteral("postgres"), where});
        }
        // The system database holds its write lock by now: only its COMMIT itself could still
        // fail after the account set's database has committed.
        if (building)
            building->commit();
        t.commit();
    } catch (...) {
        // The locals of the try block are gone by now, so the connections are closed and the
        // folder can be removed with its partial database or connection file.
        QDir(folder).removeRecursively();
        throw;
    }
}

// Registers an existing PostgreSQL account set without changing its tables. It differs from
// create() in that the database must already hold CompanyInfo, and the folder receives just the
// connection file.
void AccountStore::attach(const QString &code, const QString &name, const QString &postgres)
{
    checkCode(code);
    if (name.trimmed().isEmpty())
        throw common::Error(QStringLiteral("帐套名称不能为空。"));
    init();
    if (isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”已经存在。").arg(code));
    {
        engine::PostgresConnection c(postgres);
        // (a name of PostgreSQL's own catalogue would be taken for ours if written bare)
        const QString table =
            QStringLiteral("public.\"%1\"").arg(engine::postgresName(QStringLiteral("CompanyInfo")));
        // to_regclass() gives null for an unknown name where a plain select would raise an error,
        // so a database without the table ends in the message below.
        if (c.scalar(QStringLiteral("select to_regclass(?) is not null"), {table}).toInt() == 0)
            throw common::Error(QStringLiteral("数据库 %1 里没有帐套。").arg(c.path()));
    }
    const QString folder = QDir(m_dataDir).filePath(code);
    if (QFileInfo::exists(folder))
        throw common::Error(QStringLiteral("帐套文件夹“%1”已经存在。").arg(folder));
    if (!QDir().mkpath(folder))
        throw common::Error(QStringLiteral("cannot create the folder %1").arg(folder));
    try {
        writePrivateFile(postgresFile(code), postgres.toUtf8());
        auto sys = openSystem();
        engine::Transaction t(*sys);
        sys->execute(kEngineTable);
        // The company name is listed as empty; it is not read from the attached database.
        sys->execute(QStringLiteral("insert into Act_QXSys(CompanyCode, AccountNo, AccountName, CompanyName) "
                                    "values (?, ?, ?, ?)"),
                     {QString(), code, name, QString()});
        sys->execute(QStringLiteral("insert into Act_Engine(AccountNo, Engine, Location) values (?, ?, ?)"),
                     {code, QStringLiteral("postgres"), engine::PostgresConnection::redacted(postgres)});
        // The register row and the engine row commit together. With the first alone, location()
        // would take the set for an SQLite one.
        t.commit();
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

namespace {

// Quotes a name for the given engine, for tables as well as columns. PostgreSQL names go through
// postgresName() first, because quoting there makes upper and lower case count.
QString columnName(const engine::Connection &c, const QString &name)
{
    return QLatin1Char('"') + (c.dialect() == engine::Dialect::Postgres ? engine::postgresName(name) : name)
        + QLatin1Char('"');
}

// Picks the columns that figures() sums. Columns of other types are copied too, but their contents
// do not enter the comparison.
bool isNumber(const schema::Column &c)
{
    using schema::FieldType;
    return c.type == FieldType::Integer || c.type == FieldType::SmallInt || c.type == FieldType::Boolean
        || c.type == FieldType::Float || c.type == FieldType::Decimal;
}

// A table's row count and the sums of its number columns, as text that compares across engines.
QString figures(engine::Connection &c, const schema::Table &t)
{
    // The count must stay the first term, because migrate() reads it back from the first section.
    // Three rows with amounts 1.5, 2 and null give "3.0000|3.5000"; an empty table gives
    // "0.0000|0", as its sum is null.
    QStringList terms{QStringLiteral("count(*)")};
    for (const schema::Column *col : t.columns)
        if (isNumber(*col))
            terms << QStringLiteral("sum(%1)").arg(columnName(c, col->qname()));
    auto rows = c.query(QStringLiteral("select %1 from %2").arg(terms.join(u", "), columnName(c, t.name)));
    QStringList out;
    if (rows->next())
        for (int i = 0; i < rows->columnCount(); ++i)
            out << (rows->value(i).isNull() ? QStringLiteral("0")
                                            : QString::number(rows->value(i).toDouble(), 'f', 4));
    return out.join(u'|');
}

// Copies row by row inside the caller's transactions. The select and the insert get their columns
// from one loop, so value i of a row belongs to parameter i.
void copyTable(engine::Connection &from, engine::Connection &to, const schema::Table &t)
{
    QStringList src, dst, marks;
    for (const schema::Column *c : t.columns) {
        src << columnName(from, c->qname());
        dst << columnName(to, c->qname());
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(columnName(to, t.name), dst.join(u", "), marks.join(u", "));
    auto rows =
        from.query(QStringLiteral("select %1 from %2").arg(src.join(u", "), columnName(from, t.name)));
    while (rows->next()) {
        QVariantList values;
        for (int i = 0; i < rows->columnCount(); ++i)
            values << rows->value(i);
        to.executeCached(insert, values);
    }
}

} // namespace

// Copies first and switches last: until the comparison of all tables has passed and the copy is
// committed, neither the register nor the old data is touched.
QList<AccountStore::MigrationTable> AccountStore::migrate(
    const QString &code, const QString &postgres, const std::function<void(const QString &)> &progress)
{
    const Location was = location(code);
    // Refuses a move to the engine already in use. For a set in PostgreSQL with a connection
    // string given, both sides are true and it throws; so a move from one PostgreSQL database to
    // another is refused as well.
    if (was.postgres == !postgres.isEmpty())
        throw common::Error(was.postgres ? QStringLiteral("帐套“%1”已经在 PostgreSQL 中。").arg(code)
                                         : QStringLiteral("帐套“%1”已经在 SQLite 中。").arg(code));
    const auto &tables = schema::Catalogue::instance().tables();
    auto from = openAccountSet(code);
    const QString file = accountSetPath(code);
    const QString part = file + QStringLiteral(".part");
    std::unique_ptr<engine::Connection> to;
    if (postgres.isEmpty()) {
        // A partial file from an interrupted migration would already contain tables.
        QFile::remove(part);
        to =
            std::make_unique<engine::SqliteConnection>(part, engine::SqliteConnection::Open::CreateIfMissing);
    } else {
        to = std::make_unique<engine::PostgresConnection>(postgres);
        if (publicRelations(*to) > 0)
            throw common::Error(
                QStringLiteral("数据库 %1 不是空的：帐套要迁移到一个空的数据库里。").arg(to->path()));
    }
    QList<MigrationTable> report;
    try {
        // one read transaction on the source, so that every table is read as of one moment
        engine::Transaction reading(*from);
        engine::Transaction writing(*to);
        if (postgres.isEmpty())
            engine::createSqliteTables(*to, tables);
        else
            engine::createPostgresTables(*to, tables);
        for (const schema::Table &t : tables) {
            if (progress)
                progress(t.name);
            copyTable(*from, *to, t);
            const QString a = figures(*from, t);
            const QString b = figures(*to, t);
            // Both texts have four decimals, so smaller differences in how the engines add
            // floating-point numbers mostly vanish. A mismatch throws before the commit.
            if (a != b)
                throw common::Error(QStringLiteral("表 %1 迁移后不一致：%2 ≠ %3").arg(t.name, a, b));
            // Turns the count back into an integer: "3.0000|3.5000" has the first section
            // "3.0000", which becomes 3.
            report.append(
                {t.name,
                 a.section(u'|', 0, 0).toDouble() > 0 ? qint64(a.section(u'|', 0, 0).toDouble()) : 0});
        }
        writing.commit();
        reading.commit();
    } catch (...) {
        // The new connection must be closed before its file is removed, since an open file cannot
        // be deleted on every platform.
        to.reset();
        if (postgres.isEmpty())
            QFile::remove(part);
        throw;
    }
    // Both databases are closed before the files are renamed below.
    to.reset();
    from.reset();
    // switch the account set over
    auto sys = openSystem();
    sys->execute(kEngineTable);
    if (postgres.isEmpty()) {
        // The old file has to make way first, as QFile::rename() does not replace an existing
        // target.
        if (QFileInfo::exists(file))
            QFile::rename(file,
                          file + QDateTime::currentDateTime().toString(QStringLiteral(".yyyyMMdd-HHmmss")));
        if (!QFile::rename(part, file))
            throw common::Error(QStringLiteral("cannot create %1").arg(file));
        // Without its row the set falls back to SQLite in location(), so the row goes only after
        // the new file is in place.
        sys->execute(QStringLiteral("delete from Act_Engine where AccountNo = ?"), {code});
        QFile::remove(postgresFile(code));
    } else {
        // writePrivateFile() refuses an existing file, so an old connection file is removed first.
        QFile::remove(postgresFile(code));
        writePrivateFile(postgresFile(code), postgres.toUtf8());
        // Delete and insert commit together, so other connections see either the old engine or the
        // new one. The delete clears an earlier row that would clash with the primary key.
        engine::Transaction t(*sys);
        sys->execute(QStringLiteral("delete from Act_Engine where AccountNo = ?"), {code});
        sys->execute(QStringLiteral("insert into Act_Engine(AccountNo, Engine, Location) values (?, ?, ?)"),
                     {code, QStringLiteral("postgres"), engine::PostgresConnection::redacted(postgres)});
        t.commit();
        // Renamed only after the commit, because until then the register still points to this
        // file.
        if (QFileInfo::exists(file))
            QFile::rename(file,
                          file + QDateTime::currentDateTime().toString(QStringLiteral(".yyyyMMdd-HHmmss")));
    }
    return report;
}

// Commits on its own, for callers that need nothing else in the same transaction. create() calls
// fillAccountSet() directly for PostgreSQL, to hold the commit back until the set is listed.
void buildAccountSet(engine::Connection &c, const QString &companyName, bool demo)
{
    engine::Transaction t(c);
    fillAccountSet(c, companyName, demo);
    t.commit();
}

} // namespace store
