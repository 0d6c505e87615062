#include "server/engine/sqliteconnection.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/chinesecollation.h"
#include "server/engine/sqliteschema.h"
#include "server/engine/statementwatch.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

QMutex setupMutex;
std::atomic<qint64> memoryMap{0};
std::vector<SqliteConnection::Setup> &setups()
{
    // Built at the first call, so a hook can be registered without depending on the order in which
    // static objects are initialised.
    static std::vector<SqliteConnection::Setup> s;
    return s;
}

// Writers of one database file in this process queue on a mutex instead of sleeping in SQLite's
// busy handler: the lock passes straight to the next writer when a transaction ends.
std::shared_ptr<QMutex> writerLock(const QString &path)
{
    // The map holds weak pointers, so a mutex lives only as long as some connection keeps it. An
    // expired entry fails to lock and is overwritten by the insert below.
    static QMutex guard;
    static QHash<QString, std::weak_ptr<QMutex>> locks;
    // The absolute path makes different spellings meet: with /srv as working directory, "data.db"
    // and "/srv/data.db" give the same key and so the same mutex.
    const QString key = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&guard);
    auto existing = locks.value(key).lock();
    if (existing)
        return existing;
    auto created = std::make_shared<QMutex>();
    locks.insert(key, created);
    return created;
}

// The engine's error, or the watch's reason when the watch stopped the statement.
[[noreturn]] void fail(sqlite3 *db, const StatementWatch *watch = nullptr)
{
    // Must run before another call on this handle replaces its error code. The watch's progress
    // callback ends a statement with SQLITE_INTERRUPT, whose own text would not tell the user why
    // it stopped.
    if (db && watch && sqlite3_errcode(db) == SQLITE_INTERRUPT)
        throw common::Error(watch->reason());
    throw common::Error(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("database error"));
}

void bindValue(sqlite3 *db, sqlite3_stmt *st, int i, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(st, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool: rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong: rc = sqlite3_bind_int64(st, i, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(st, i, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            // into UTF-8 in a buffer kept for the next text, which SQLite copies
            const QString &t = *static_cast<const QString *>(v.constData());
            thread_local std::vector<char> utf8;
            thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            if (const size_t need = size_t(encoder.requiredSpace(t.size())); utf8.size() < need)
                utf8.resize(need); // grows only: what it holds past the text is never read
            const char *end = encoder.appendToBuffer(utf8.data(), t);
            rc = sqlite3_bind_text(st, i, utf8.data(), int(end - utf8.data()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(db);
}

void bindAll(sqlite3 *db, sqlite3_stmt *st, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        bindValue(db, st, i + 1, params[i]);
}

// Prepares exactly one statement: text after it (other than blanks and a ';') is refused.
sqlite3_stmt *prepareOne(sqlite3 *db, const QString &sql, const QVariantList &params, unsigned flags = 0)
{
    // Must stay alive until the loop over the tail is done, because tail points into this buffer.
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), flags, &st, &tail) != SQLITE_OK)
        fail(db);
    // SQLite reports success with a null statement when the text holds only blanks or comments.
    if (!st)
        throw common::Error(QStringLiteral("empty statement"));
    // For "DELETE FROM a; DELETE FROM b" the tail is " DELETE FROM b", so the call fails at the D
    // before either statement has run. A comment after the semicolon is refused in the same way.
    for (const char *p = tail; p && *p; ++p) {
        if (!isspace(static_cast<unsigned char>(*p)) && *p != ';') {
            sqlite3_finalize(st);
            throw common::Error(QStringLiteral("only one statement per call"));
        }
    }
    // Until this function returns, nobody else owns the statement, so a failed bind has to
    // finalize it here.
    try {
        bindAll(db, st, params);
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    return st;
}

} // namespace

// Idle prepared statements. A statement in use is taken out, so the same text may run nested (a
// fresh one is prepared then); it comes back reset when done. The server's own texts are few and
// all kept (up to a count); clients' texts are many and may be huge, so their caches keep the
// latest ones given back within a count and a memory budget (the text and SQLite's own count of
// the prepared statement's memory), the one idle longest making room, and never one that would
// take more than a quarter of the budget.
struct SqliteConnection::StatementCache {
    explicit StatementCache(int capacity, qint64 budget = 0)
        : capacity(capacity)
        , budget(budget)
    { }
    const int capacity;
    const qint64 budget; // 0: no budget, nothing evicted
    bool closed = false;
    QHash<QString, sqlite3_stmt *> idle;
    struct Kept {
        QString sql;
        qint64 bytes;
    };
    std::vector<Kept> order; // with a budget: the idle ones, the one given back first first
    qint64 bytes = 0;

    sqlite3_stmt *take(const QString &sql)
    {
        sqlite3_stmt *st = idle.take(sql);
        if (st && budget > 0) {
            const auto it =
                std::find_if(order.begin(), order.end(), [&](const Kept &k) { return k.sql == sql; });
            bytes -= it->bytes;
            order.erase(it);
        }
        return st;
    }
    void give(const QString &sql, sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (closed || idle.contains(sql) || (budget == 0 && idle.size() >= capacity)) {
            sqlite3_finalize(st);
            return;
        }
        if (budget > 0) {
            const qint64 cost =
                qint64(sql.size()) * 2 + sqlite3_stmt_status(st, SQLITE_STMTSTATUS_MEMUSED, 0);
            if (cost > budget / 4) {
                sqlite3_finalize(st);
                return;
            }
            while (!order.empty() && (idle.size() >= capacity || bytes + cost > budget)) {
                sqlite3_finalize(idle.take(order.front().sql));
                bytes -= order.front().bytes;
                order.erase(order.begin());
            }
            order.push_back({sql, cost});
            bytes += cost;
        }
        idle.insert(sql, st);
    }
    void clear()
    {
        for (sqlite3_stmt *st : std::as_const(idle))
            sqlite3_finalize(st);
        idle.clear();
        order.clear();
        bytes = 0;
    }
};

namespace {

class SqliteCursor : public Cursor
{
public:
    SqliteCursor(sqlite3 *db, sqlite3_stmt *st, std::shared_ptr<StatementWatch> watch,
                 std::shared_ptr<SqliteConnection::StatementCache> cache = {}, QString key = {})
        : m_db(db)
        , m_st(st)
        , m_watch(std::move(watch))
        , m_cache(std::move(cache))
        , m_key(std::move(key))
    { }
    ~SqliteCursor() override
    {
        if (m_cache)
            m_cache->give(m_key, m_st);
        else
            sqlite3_finalize(m_st);
    }

    // Takes the first step now (its row, if any, is the first next()'s): a client's statement
    // runs its first step under the guard, where SQLite prepares it again if it must.
    void prime()
    {
        m_primed = true;
        m_primedRc = sqlite3_step(m_st);
        if (m_primedRc != SQLITE_ROW && m_primedRc != SQLITE_DONE) {
            m_done = true;
            fail(m_db, m_watch.get()); // now, while SQLite's message is this statement's
        }
    }

    bool next() override
    {
        if (m_done)
            return false;
        const int rc = std::exchange(m_primed, false) ? m_primedRc : sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc == SQLITE_DONE)
            return false;
        fail(m_db, m_watch.get());
    }
    int columnCount() const override { return sqlite3_column_count(m_st); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }
    QVariant value(int i) const override
    {
        switch (sqlite3_column_type(m_st, i)) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_st, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_st, i));
        case SQLITE_TEXT: {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_st, i));
            return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(m_st, i)));
        }
        case SQLITE_BLOB: {
            const auto *b = static_cast<const char *>(sqlite3_column_blob(m_st, i));
            return QVariant(QByteArray(b, sqlite3_column_bytes(m_st, i)));
        }
        default: return {};
        }
    }
    ValueRef valueRef(int i) const override
    {
        // One look-up of the column, then its value read in place: each sqlite3_column_* call
        // finds the column again and takes the connection's lock (none here, but the calls
        // remain). The value is read by this connection's one thread only, as it must be.
        sqlite3_value *v = sqlite3_column_value(m_st, i);
        ValueRef r;
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            r.kind = ValueRef::Kind::Integer;
            r.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            r.kind = ValueRef::Kind::Real;
            r.real = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT: {
            const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
            r.kind = ValueRef::Kind::Text;
            r.bytes = QByteArrayView(t, sqlite3_value_bytes(v));
            break;
        }
        case SQLITE_BLOB:
            r.kind = ValueRef::Kind::Blob;
            r.bytes =
                QByteArrayView(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
            break;
        default: r.kind = ValueRef::Kind::Null; break;
        }
        return r;
    }
    QString declaredType(int i) const override
    {
        const char *t = sqlite3_column_decltype(m_st, i);
        return t ? QString::fromLatin1(t) : QString();
    }
    QString originTable(int i) const override
    {
        const char *t = sqlite3_column_table_name(m_st, i);
        return t ? QString::fromUtf8(t) : QString();
    }
    QString originColumn(int i) const override
    {
        const char *t = sqlite3_column_origin_name(m_st, i);
        return t ? QString::fromUtf8(t) : QString();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    std::shared_ptr<StatementWatch> m_watch;
    std::shared_ptr<SqliteConnection::StatementCache> m_cache;
    QString m_key;
    bool m_primed = false;
    int m_primedRc = SQLITE_OK;
    bool m_done = false;
};

// Secret columns of the catalogue as "table.column" and their tables, in lower case.
struct Secrets {
    QSet<QByteArray> columns, tables;
};

const Secrets &secrets()
{
    // Collected from the catalogue once, at the first guarded statement that needs it, and shared
    // by all connections. Lower case on both sides makes the lookups ignore the spelling used in
    // the SQL.
    static const Secrets s = [] {
        Secrets out;
        for (const auto &t : schema::Catalogue::instance().tables())
            for (const schema::Column *c : t.columns)
                if (c->secret()) {
                    const QByteArray table = t.name.toLower().toUtf8();
                    out.columns.insert(table + '.' + QByteArray(c->name).toLower());
                    out.tables.insert(table);
                }
        return out;
    }();
    return s;
}

// Installed once for the connection's life (installing an authorizer makes SQLite prepare every
// kept statement again); it checks while the guard is on, that is while a client's statement
// is prepared or, for a kept one, takes its first step.
int clientGuard(void *state, int action, const char *a, const char *b, const char *, const char *)
{
    const auto &guard = *static_cast<const SqliteConnection::Guard *>(state);
    if (!guard.on)
        return SQLITE_OK;
    auto lower = [](const char *t) { return t ? QByteArray(t).toLower() : QByteArray(); };
    const bool users = guard.usersWritable;
    switch (action) {
    case SQLITE_READ:
        // a pragma read as a table (pragma_database_list) runs its pragma only later: refuse it here
        if (lower(a).startsWith("pragma_"))
            return SQLITE_DENY;
        return secrets().columns.contains(lower(a) + '.' + lower(b)) ? SQLITE_IGNORE : SQLITE_OK;
    case SQLITE_UPDATE:
        if (!users && secrets().tables.contains(lower(a)))
            return SQLITE_DENY;
        return secrets().columns.contains(lower(a) + '.' + lower(b)) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT: return secrets().tables.contains(lower(a)) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_DELETE: return !users && secrets().tables.contains(lower(a)) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA: return SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

// A nonzero result makes SQLite abandon the running statement with SQLITE_INTERRUPT, which fail()
// then reports as the watch's reason.
int progress(void *watch) { return static_cast<StatementWatch *>(watch)->mustStop() ? 1 : 0; }

// A file for a new database, readable by its owner only; SQLite gives its journal files the same
// mode.
void createPrivateFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL leaves an existing file and its mode alone. Failure is ignored because the
    // sqlite3_open_v2 that follows reports a path that cannot be used. SQLite accepts the
    // resulting empty file as a new database.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

QString quotedName(const QString &name)
{
    QString n = name;
    // Doubling inner quotes keeps the whole name one identifier: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

SqliteConnection::SqliteConnection(const QString &path, Open mode, int busyTimeoutMs)
    : m_path(path)
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_cache(std::make_shared<StatementCache>(kServerStatements))
    , m_clientCaches{std::make_shared<StatementCache>(kClientStatements, kClientStatementBytes),
                     std::make_shared<StatementCache>(kClientStatements, kClientStatementBytes)}
{
    // Counting every allocation takes a lock that all connections of the process share: the
    // threads of different account sets would queue on it.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    if (mode == Open::ExistingOnly && !QFileInfo(path).isFile())
        throw common::Error(QStringLiteral("database file not found: %1").arg(path));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Open::CreateIfMissing) {
        flags |= SQLITE_OPEN_CREATE;
        createPrivateFile(path);
    }
    const QByteArray p = path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw common::Error(QStringLiteral("cannot open %1: %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(
        m_db,
        [](void *self, int count) -> int {
            const auto *c = static_cast<SqliteConnection *>(self);
            if ((c->m_watch && c->m_watch->mustStop()) || count * 5 >= c->m_busyTimeoutMs)
                return 0;
            sqlite3_sleep(5);
            return 1;
        },
        this);
    sqlite3_update_hook(m_db, &SqliteConnection::rowChanged, this);
    sqlite3_set_authorizer(m_db, clientGuard, &m_guard);
    // Jet reports an unknown name; SQLite would read a double-quoted one as text.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    try {
        installChineseCollation(m_db);
        // WAL lets readers go on while one connection posts.
        query(QStringLiteral("PRAGMA journal_mode=WAL"))->next();
        execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // Reads of a mapped file take the operating system's cached pages in place, where the
        // page cache of each connection would copy them (one per client of an account set).
        if (const qint64 bytes = memoryMap.load(std::memory_order_relaxed); bytes > 0)
            query(QStringLiteral("PRAGMA mmap_size=%1").arg(bytes))->next();
        QMutexLocker lock(&setupMutex);
        for (const auto &s : setups())
            s(*this);
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    for (const auto &cache : {m_cache, m_clientCaches[0], m_clientCaches[1]}) {
        cache->closed = true;
        cache->clear();
    }
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        releaseWriterLock();
        sqlite3_close_v2(m_db);
    }
}

void SqliteConnection::setClientGuard(bool on, bool usersWritable)
{
    m_guard.on = on;
    m_guard.usersWritable = usersWritable;
}

// SQLite gets only a raw pointer to the watch; m_watch keeps the object alive for it. A null watch
// removes the handler, and statements then run without a limit.
void SqliteConnection::setWatch(std::shared_ptr<StatementWatch> watch)
{
    m_watch = std::move(watch);
    // checked every few thousand steps of the engine: cheap, and within milliseconds
    sqlite3_progress_handler(m_db, m_watch ? 4000 : 0, m_watch ? progress : nullptr, m_watch.get());
}

void SqliteConnection::setQueryOnly() { execute(QStringLiteral("PRAGMA query_only = 1")); }

void SqliteConnection::fail() const { engine::fail(m_db, m_watch.get()); }

void SqliteConnection::setMemoryMap(qint64 bytes) { memoryMap.store(std::max<qint64>(0, bytes)); }

// Affects only connections opened afterwards; those already open do not get the hook.
void SqliteConnection::addSetup(Setup setup)
{
    QMutexLocker lock(&setupMutex);
    setups().push_back(std::move(setup));
}

void SqliteConnection::execute(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = prepareOne(m_db, sql, params);
    int rc;
    // Rows are discarded, but the statement must be stepped to its end for its whole effect to
    // take place.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail();
}

sqlite3_stmt *SqliteConnection::cachedStatement(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = m_cache->take(sql);
    // A miss means a new text, or one whose statement is in use by another cursor. The persistent
    // flag tells SQLite that the statement will be kept for long.
    if (!st)
        return prepareOne(m_db, sql, params, SQLITE_PREPARE_PERSISTENT);
    try {
        bindAll(m_db, st, params);
    } catch (...) {
        m_cache->give(sql, st);
        throw;
    }
    return st;
}

void SqliteConnection::executeCached(const QString &sql, const QVariantList &params)
{
    // Used for its destructor: the statement returns to the cache even when next() throws, and
    // only after the error text has been read.
    SqliteCursor c(m_db, cachedStatement(sql, params), m_watch, m_cache, sql);
    while (c.next()) { }
}

std::unique_ptr<Cursor> SqliteConnection::queryCached(const QString &sql, const QVariantList &params)
{
    return std::make_unique<SqliteCursor>(m_db, cachedStatement(sql, params), m_watch, m_cache, sql);
}

void SqliteConnection::executeScript(const QString &sql)
{
    char *err = nullptr;
    // Statements run one after another, and a failure stops the script there. What ran before it
    // stays in effect unless the script or the caller has a transaction open around it.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QStringLiteral("script failed");
        sqlite3_free(err);
        throw common::Error(msg);
    }
}

std::unique_ptr<Cursor> SqliteConnection::query(const QString &sql, const QVariantList &params)
{
    // A client's query is kept prepared for the next time the same text comes (a report run again,
    // a register refreshed, the same look-up): preparing one costs as much as running a small
    // one. The guard checks a statement as it is prepared, so one prepared under the guard is
    // only ever reused under the same guard, from a cache of its own.
    if (m_guard.on && params.isEmpty()) {
        const std::shared_ptr<StatementCache> &cache = m_clientCaches[m_guard.usersWritable ? 1 : 0];
        sqlite3_stmt *st = cache->take(sql);
        if (!st)
            st = prepareOne(m_db, sql, {}, SQLITE_PREPARE_PERSISTENT);
        auto cursor = std::make_unique<SqliteCursor>(m_db, st, m_watch, cache, sql);
        cursor->prime();
        return cursor;
    }
    auto cursor = std::make_unique<SqliteCursor>(m_db, prepareOne(m_db, sql, params), m_watch);
    if (m_guard.on)
        cursor->prime();
    return cursor;
}

qint64 SqliteConnection::changes() const { return sqlite3_changes64(m_db); }

qint64 SqliteConnection::lastInsertedRow() const { return sqlite3_last_insert_rowid(m_db); }

void SqliteConnection::watchRow(const QString &table, qint64 row)
{
    m_watchedTable = table.toUtf8();
    m_watchedRow = row;
    m_watchedChanged = false;
    m_watching = row != 0;
}

bool SqliteConnection::watchedRowChanged()
{
    const bool changed = !m_watching || m_watchedChanged;
    m_watching = false;
    return changed;
}

std::optional<QVariant> SqliteConnection::insertedValue(const schema::Column &column,
                                                        const QVariant &bound) const
{
    return sqliteInsertedValue(column, bound);
}

void SqliteConnection::rowChanged(void *self, int op, const char *, const char *table, long long row)
{
    // Every row a statement inserts, changes or deletes comes by here (not those a REPLACE
    // conflict deletes, which no statement of the server uses).
    auto *c = static_cast<SqliteConnection *>(self);
    if (c->m_watching && op != SQLITE_INSERT && row == c->m_watchedRow
        && sqlite3_stricmp(table, c->m_watchedTable.constData()) == 0)
        c->m_watchedChanged = true;
}

// Takes the process-wide mutex first and the database lock second. Each begin needs its commit or
// rollback, on the same thread, before the next one: the mutex is not recursive, so a nested call
// without a watch would block for good.
void SqliteConnection::begin()
{
    if (!m_writerLock)
        m_writerLock = writerLock(m_path);
    if (!m_watch) {
        m_writerLock->lock();
    } else {
        // another writer's long transaction must not hold this call past its limit
        while (!m_writerLock->tryLock(20))
            if (m_watch->mustStop())
                throw common::Error(m_watch->reason());
    }
    try {
        // IMMEDIATE takes the write lock now, waiting in the busy handler for writers of other
        // processes. A plain BEGIN would take it at the first write, which can fail as busy in the
        // middle of the work.
        executeCached(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        m_writerLock->unlock();
        throw;
    }
    m_holdsWriterLock = true;
}

void SqliteConnection::releaseWriterLock()
{
    // The flag makes this harmless when no lock is held, as in a rollback without a begin or in
    // the destructor after a commit.
    if (m_holdsWriterLock) {
        m_holdsWriterLock = false;
        m_writerLock->unlock();
    }
}

void SqliteConnection::commit()
{
    // If this throws, the transaction may still be open and the mutex stays held; the caller has
    // to call rollback() to free both.
    executeCached(QStringLiteral("COMMIT"));
    releaseWriterLock();
}

void SqliteConnection::rollback()
{
    // SQLite ends a transaction by itself after some errors, such as a full disk, and a ROLLBACK
    // would then be an error. The mutex still has to be released.
    if (!sqlite3_get_autocommit(m_db))
        executeCached(QStringLiteral("ROLLBACK"));
    releaseWriterLock();
}
bool SqliteConnection::inTransaction() const { return !sqlite3_get_autocommit(m_db); }
void SqliteConnection::savepoint(const QString &name)
{
    executeCached(QStringLiteral("SAVEPOINT ") + quotedName(name));
}
void SqliteConnection::release(const QString &name)
{
    executeCached(QStringLiteral("RELEASE ") + quotedName(name));
}
void SqliteConnection::rollbackTo(const QString &name)
{
    // Undoes the work since the savepoint but leaves the savepoint itself in place; release() is
    // still needed to remove it.
    executeCached(QStringLiteral("ROLLBACK TO ") + quotedName(name));
}

void sqliteBackup(Connection &connection, const QString &toPath)
{
    auto *sqlite = dynamic_cast<SqliteConnection *>(&connection);
    if (!sqlite)
        throw common::Error(QStringLiteral("帐套在 PostgreSQL 中：请用 pg_dump 或数据库的备份备份它。"));
    SqliteConnection &from = *sqlite;
    // A backup goes only to a new path; copying onto an existing database would replace its
    // contents.
    if (QFileInfo::exists(toPath))
        throw common::Error(QStringLiteral("backup file already exists: %1").arg(toPath));
    createPrivateFile(toPath);
    sqlite3 *dest = nullptr;
    const QByteArray p = toPath.toUtf8();
    if (sqlite3_open_v2(p.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(dest);
        throw common::Error(QStringLiteral("cannot create %1: %2").arg(toPath, msg));
    }
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", from.handle(), "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(dest);
        throw common::Error(msg);
    }
    int rc;
    // Copies 256 pages at a time and sleeps in between, so other connections can work meanwhile.
    // SQLITE_OK means that pages remain; a busy or locked database is retried with no limit; any
    // other code ends the loop, and only SQLITE_DONE is success.
    while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(5);
    // Finishing records a failed copy's error on the destination handle, so the message is read
    // after this and before the handle is closed.
    sqlite3_backup_finish(b);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(dest));
    sqlite3_close(dest);
    if (rc != SQLITE_DONE)
        throw common::Error(QStringLiteral("backup failed: %1").arg(msg));
}

} // namespace engine
