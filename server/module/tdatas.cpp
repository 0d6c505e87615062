/*
 * Answers the calls of one client connection: the method name is looked up in a table and the
 * member function found there is run. A client first binds to an account set, which opens its
 * database, then logs in, and after that reads rows through cursors, applies changes and draws
 * numbers. A database is opened when first needed and kept for later calls, as are the cursors of
 * the row reader. Because cursors occupy the connection, handlers that write or run operations
 * drain them first. Failures are thrown as common::Error, except where a handler reports a status
 * value instead.
 */
#include "server/module/tdatas.h"

#include "common/error.h"
#include "common/wire.h"
#include "schema/catalogue.h"
#include "server/engine/connection.h"
#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"
#include "server/module/accountdb.h"
#include "server/module/accountsetadmin.h"
#include "server/module/apply.h"
#include "server/module/fields.h"
#include "server/module/grouprights.h"
#include "server/module/loginthrottle.h"
#include "server/module/rowmatcher.h"
#include "server/module/rowreader.h"
#include "server/module/serverlimits.h"
#include "server/module/statementlog.h"
#include "server/store/accountstore.h"
#include "server/store/passwordhash.h"

#include <QCborArray>
#include <QDate>
#include <QScopedValueRollback>

namespace module {

namespace {

// Lenient: a missing key or a number gives an empty string, so use it only where empty and missing
// may mean the same.
QString text(const QCborMap &p, const char *key) { return p.value(QLatin1String(key)).toString(); }

// Checks the type, not the content: a missing key, null or number throws, while an empty string
// passes and is the caller's to judge.
QString requiredText(const QCborMap &p, const char *key)
{
    const QCborValue v = p.value(QLatin1String(key));
    if (!v.isString())
        throw common::Error(QStringLiteral("parameter “%1” must be text").arg(QLatin1String(key)),
                            wire::InvalidParams);
    return v.toString();
}

// Missing and null both give the fallback. A value of another type, such as 1.5 or the text "3",
// throws instead of being converted.
qint64 integer(const QCborMap &p, const char *key, qint64 fallback)
{
    const QCborValue v = p.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isInteger())
        throw common::Error(QStringLiteral("parameter “%1” must be an integer").arg(QLatin1String(key)),
                            wire::InvalidParams);
    return v.toInteger();
}

// Identifier counters live in MaxBillNo beside the bill number counters of nextBillNo. The prefix
// tells them apart: a table named Orders counts under "#ID:ORDERS".
const QString kIdCounterPrefix = QStringLiteral("#ID:");
// The most identifiers one NextId call hands out: an import of a large file, not a way to use up
// the range.
constexpr qint64 kMaxIdBlock = 1000000;
// The built-in administrator: every right, every department.
const QString kAdministrator = QStringLiteral("SYS");

} // namespace

TDatas::TDatas(ServerContext &context, ConnectionInfo connection)
    : m_ctx(context)
    , m_connection(std::move(connection))
    , m_reader(context.limits.maxBufferedRowBytes, context.limits.maxMessageBytes,
               context.limits.maxOpenCursors)
{ }

// The order matters. The admin object was given the account database, so it goes before that
// database does. The account set is released last, after its database is closed, so that it counts
// as in use for as long as this connection has it open.
TDatas::~TDatas()
{
    m_admin.reset();
    if (!m_sessionToken.isEmpty())
        m_ctx.sessions.remove(m_sessionToken);
    m_account.reset();
    if (!m_accountCode.isEmpty())
        m_ctx.sessions.release(m_accountCode);
}

void TDatas::idle() { m_reader.prepareNext(); }

// Names are tried in three places: the table below, then the account-set administration, then the
// operations of the posting layer. A name found in none of them gives MethodNotFound, logged in or
// not. The last two places need a login whatever the name.
QCborValue TDatas::call(const QString &method, const QCborMap &p)
{
    struct Method {
        QCborValue (TDatas::*run)(const QCborMap &);
        bool beforeLogin; // reachable before the user has logged in
    };
    // Built once, on the first call, and shared by all instances; names must match exactly, case
    // included. A true flag lifts only the login check: GetUsers and Login still throw
    // NoAccountSet until ConnectAct has succeeded.
    static const QHash<QString, Method> methods{
        {QStringLiteral("GetServerDate"), {&TDatas::getServerDate, true}},
        {QStringLiteral("GetAccounts"), {&TDatas::getAccounts, true}},
        {QStringLiteral("ConnectAct"), {&TDatas::connectAct, true}},
        {QStringLiteral("GetUsers"), {&TDatas::getUsers, true}},
        {QStringLiteral("Login"), {&TDatas::login, true}},
        {QStringLiteral("Open"), {&TDatas::open, true}}, // dspAccounts only, checked there
        {QStringLiteral("Fetch"), {&TDatas::fetch, true}},
        {QStringLiteral("CloseCursor"), {&TDatas::closeCursor, true}},
        {QStringLiteral("ChangePassword"), {&TDatas::changePassword, false}},
        {QStringLiteral("FetchLong"), {&TDatas::fetchLong, false}},
        {QStringLiteral("Execute"), {&TDatas::execute, false}},
        {QStringLiteral("Apply"), {&TDatas::apply, false}},
        {QStringLiteral("SetFilter"), {&TDatas::setFilter, false}},
        {QStringLiteral("NextBillNo"), {&TDatas::nextBillNo, false}},
        {QStringLiteral("NextId"), {&TDatas::nextId, false}},
    };
    const auto it = methods.constFind(method);
    if (it == methods.constEnd() && AccountSetAdmin::handles(method)) {
        if (!m_operator)
            throw common::Error(QStringLiteral("请先登录。"), wire::NotLoggedIn);
        AccountDb &db = accountDb();
        drainCursors();
        // Made once and kept for later calls. It is built from the operator and the account
        // database, so the login check and accountDb() above must come first.
        if (!m_admin)
            m_admin = std::make_unique<AccountSetAdmin>(m_ctx, *m_operator, m_accountCode, db);
        return m_admin->call(method, p);
    }
    if (it == methods.constEnd()) {
        // The custom operations of the posting layer (audit, unaudit), for logged-in operators.
        const Operation *op = m_ctx.postings.operation(method);
        if (!op)
            throw common::Error(QStringLiteral("no method “%1”").arg(method), wire::MethodNotFound);
        if (!m_operator)
            throw common::Error(QStringLiteral("请先登录。"), wire::NotLoggedIn);
        AccountDb &db = accountDb();
        drainCursors();
        return (*op)(db, *m_operator, p);
    }
    // Handlers whose flag is false rely on this check: changePassword, for one, dereferences
    // m_operator without testing it.
    if (!loggedIn() && !it->beforeLogin)
        throw common::Error(QStringLiteral("请先登录。"), wire::NotLoggedIn);
    return (this->*(it->run))(p);
}

// Only Apply looks at m_encodedParams. A method added here without reading the bytes itself would
// run with an empty parameter map.
bool TDatas::takesEncodedParams(const QString &method) const { return method == QLatin1String("Apply"); }

// The bytes are viewed, not copied, so the caller must keep them alive until the call returns. The
// rollback puts the former view back even when the call throws, so a later call cannot pick up a
// dangling one.
QCborValue TDatas::callEncoded(const QString &method, QByteArrayView params)
{
    // the same checks as any call; the method reads its params from the bytes
    const QScopedValueRollback keep(m_encodedParams, params);
    return call(method, {});
}

QCborValue TDatas::getServerDate(const QCborMap &) { return QDate::currentDate().toString(Qt::ISODate); }

// The watch is set before the connection is moved into the AccountDb, because c is empty
// afterwards. The last argument is the source name: peer "p" with account set "A1" gives "p [A1]".
std::unique_ptr<AccountDb> TDatas::openDb(std::unique_ptr<engine::Connection> c, const QString &what)
{
    c->setWatch(m_connection.watch);
    return std::make_unique<AccountDb>(std::move(c), m_ctx.log, m_ctx.translator,
                                       m_connection.peer + QStringLiteral(" [") + what + QLatin1Char(']'));
}

// Opened on first use. If opening throws, m_system stays null and the next call tries again.
AccountDb &TDatas::systemDb()
{
    // read only: the account-set list is changed by the administration tools, never by a client
    if (!m_system)
        m_system = openDb(m_ctx.accounts.openSystem(store::AccountStore::Access::ReadOnly),
                          QStringLiteral("system"));
    return *m_system;
}

// The gate for whatever needs an account set. It throws until ConnectAct has succeeded; from then
// on the reference stays good until this object is destroyed, since nothing else replaces
// m_account.
AccountDb &TDatas::accountDb()
{
    if (!m_account)
        throw common::Error(QStringLiteral("还没有选择帐套。"), wire::NoAccountSet);
    return *m_account;
}

// A system provider can be read before ConnectAct; with any other provider this throws
// NoAccountSet until an account set is bound.
AccountDb &TDatas::dbFor(const Provider &provider) { return provider.system ? systemDb() : accountDb(); }

void TDatas::drainCursors() { m_reader.drain(); }

// Replies 0 when the system database lists at least one row in Act_QXSys, and -1 when the table is
// empty or cannot be read. The error itself is not passed on to the client.
QCborValue TDatas::getAccounts(const QCborMap &)
{
    try {
        drainCursors();
        auto rows = systemDb().ownQuery(QStringLiteral("select count(*) from Act_QXSys"));
        return rows->next() && rows->value(0).toLongLong() > 0 ? 0 : -1;
    } catch (const common::Error &) {
        return -1;
    }
}

// Binds the connection to one account set for good. Asking again for the same code gives 0, and
// for a different one -1, leaving the first in place; a client that wants another set needs a new
// connection.
QCborValue TDatas::connectAct(const QCborMap &p)
{
    const QString code = text(p, "DataBaseName");
    if (m_account)
        return code == m_accountCode ? 0 : -1;
    // counted as in use before it is opened, so that it cannot be deleted or replaced meanwhile
    m_ctx.sessions.use(code);
    try {
        // only a listed account set with a safe code and an existing file is opened
        m_account = openDb(m_ctx.accounts.openAccountSet(code), code);
        // Set only after opening has succeeded, because the destructor releases whatever code
        // stands here. A failed attempt releases its own use in the handler below, so each use is
        // matched by one release.
        m_accountCode = code;
        return 0;
    } catch (const common::Error &) {
        m_ctx.sessions.release(code);
        return -1;
    }
}

// Works before login, so that a client can offer the users to choose from; hence just code and
// name are read. An account set without users gives an empty array.
QCborValue TDatas::getUsers(const QCborMap &)
{
    drainCursors();
    auto rows = accountDb().ownQuery(QStringLiteral("select uCode, uName from AppUser order by uCode"));
    QCborArray out;
    while (rows->next()) {
        QCborMap m;
        m.insert(QStringLiteral("uCode"), rows->value(0).toString());
        m.insert(QStringLiteral("uName"), rows->value(1).toString());
        out.append(m);
    }
    return out;
}

// The reply's status is 0 for success, 1 for an unknown user and 2 for a wrong password. Refusals
// are normal replies, not errors. A missing password counts as an empty one, while a missing code
// throws.
QCborValue TDatas::login(const QCborMap &p)
{
    const QString code = requiredText(p, "code");
    const QString password = text(p, "password");
    AccountDb &db = accountDb();
    drainCursors();
    // uCode compares without regard to case, as the column does
    auto rows = db.ownQuery(
        QStringLiteral("select ID, uCode, uName, uPassword, gName from AppUser where uCode = ? limit 1"),
        {code});
    const bool found = rows->next();
    std::optional<Operator> op;
    QString stored;
    if (found) {
        op = Operator{rows->value(0).toLongLong(), rows->value(1).toString(), rows->value(2).toString(),
                      rows->value(4).toString()};
        stored = rows->value(3).toString();
    }
    // Ends the query before the wait below and before the statements that follow on the same
    // connection; its values have been copied out above.
    rows.reset();
    // failures slow the next attempts for this user and from this address, across connections
    const QString userKey = found ? m_accountCode + QLatin1Char('/') + op->code.toLower() : QString();
    m_ctx.throttle.wait(userKey, m_connection.address, m_connection.watch.get());
    QCborMap result;
    // logins are noted for the administrator (never a password): who, into which account set
    if (!found) {
        m_ctx.log.note(QStringLiteral("login refused: no user %1 in %2").arg(code, m_accountCode),
                       m_connection.peer);
        m_ctx.throttle.failed({}, m_connection.address);
        result.insert(QStringLiteral("status"), 1);
        return result;
    }
    bool ok = store::verifyPassword(password, stored);
    // The prefix test keeps a stored hash from being compared as if it were a plain password;
    // without it, typing the hash text itself would log the user in.
    if (!ok && !stored.startsWith(QLatin1String("pbkdf2-")) && stored == password) {
        // a password stored in the clear (an old account set): accept it once and hash it now
        ok = true;
        db.own(QStringLiteral("update AppUser set uPassword = ? where ID = ?"),
               {store::hashPassword(password), op->id}, {0});
    }
    if (!ok) {
        m_ctx.log.note(
            QStringLiteral("login refused: wrong password for %1 in %2").arg(op->code, m_accountCode),
            m_connection.peer);
        m_ctx.throttle.failed(userKey, m_connection.address);
        result.insert(QStringLiteral("status"), 2);
        return result;
    }
    m_ctx.throttle.succeeded(userKey, m_connection.address);
    m_ctx.log.note(QStringLiteral("login: %1 in %2").arg(op->code, m_accountCode), m_connection.peer);
    // The administrator's rights do not depend on the group in its row. For the others the rights
    // are loaded here, and if that throws, m_operator has not been touched and the connection
    // keeps the login state it had.
    op->rights = op->code.compare(kAdministrator, Qt::CaseInsensitive) == 0
        ? GroupRights::administrator()
        : GroupRights::load(db, op->group);
    m_operator = op;
    // The database object gets the rights too, because it is there that an operator's reads are
    // limited.
    db.setRights(op->rights);
    // A second login on the same connection replaces the first: its session is removed before the
    // new one is added, so the connection has one token at a time and the destructor has one to
    // remove.
    if (!m_sessionToken.isEmpty())
        m_ctx.sessions.remove(m_sessionToken);
    m_sessionToken = m_ctx.sessions.add({m_accountCode, *op});
    result.insert(QStringLiteral("status"), 0);
    result.insert(QStringLiteral("id"), op->id);
    result.insert(QStringLiteral("code"), op->code);
    result.insert(QStringLiteral("name"), op->name);
    result.insert(QStringLiteral("group"), op->group);
    result.insert(QStringLiteral("session"), m_sessionToken);
    return result;
}

QCborValue TDatas::changePassword(const QCborMap &p)
{
    // both must be given: a missing new password must never become an empty one
    const QString oldPassword = requiredText(p, "oldPassword");
    const QString newPassword = requiredText(p, "newPassword");
    // Checked on the typed text, since what is stored is a hash of another length. size() counts
    // UTF-16 units, so a character outside the basic plane counts as two.
    if (newPassword.size() > 8)
        throw common::Error(QStringLiteral("密码最多 8 个字符。"));
    AccountDb &db = accountDb();
    drainCursors();
    const QString stored =
        db.connection()
            .scalar(QStringLiteral("select uPassword from AppUser where ID = ?"), {m_operator->id})
            .toString();
    if (!store::verifyPassword(oldPassword, stored)
        && !(stored == oldPassword && !stored.startsWith(u"pbkdf2-")))
        throw common::Error(QStringLiteral("原密码不正确。"));
    engine::Transaction t(db.connection());
    db.own(QStringLiteral("update AppUser set uPassword = ? where ID = ?"),
           {store::hashPassword(newPassword), m_operator->id}, {0});
    t.commit();
    return QCborValue(QCborValue::Null);
}

// Picks the client's commandText or, when that is blank, the dataset's own read statement. A
// provider without a dataset therefore has to be given a statement. Filters belong to a dataset
// and are left out where there is none.
QString TDatas::statementFor(const Provider &provider, const QCborMap &p, bool withFilter) const
{
    QString sql = text(p, "commandText");
    // the system database answers its own read statement and nothing else
    if (provider.system) {
        if (!sql.trimmed().isEmpty())
            throw common::Error(QStringLiteral("帐套列表只能按它自己的语句读取。"), wire::InvalidParams);
        return provider.dataset->qreadSql();
    }
    if (sql.trimmed().isEmpty()) {
        if (!provider.dataset)
            throw common::Error(QStringLiteral("“%1”需要一条语句。").arg(provider.name));
        sql = provider.dataset->qreadSql();
    }
    if (withFilter && provider.dataset)
        sql = m_filters.apply(provider.dataset->qname(), sql);
    // a scoped operator's reads are limited where they are translated (AccountDb)
    return sql;
}

QCborValue TDatas::open(const QCborMap &p)
{
    const Provider provider = findProvider(requiredText(p, "provider"));
    // Before login just the system provider may be opened, and without any commandText. The test
    // is on the raw text, so even a single blank is refused here, although statementFor would
    // treat it as no statement.
    if (!loggedIn() && (!provider.system || !text(p, "commandText").isEmpty()))
        throw common::Error(QStringLiteral("请先登录。"), wire::NotLoggedIn);
    const int packet = RowReader::packetSize(p, "packetSize");
    AccountDb &db = dbFor(provider);
    return m_reader.open(db, provider, statementFor(provider, p, true), packet);
}

QCborValue TDatas::fetch(const QCborMap &p)
{
    const QCborValue count = p.value(QStringLiteral("count"));
    // A missing or null count goes on as nullopt, which leaves the number of rows to the reader; a
    // given one is checked by packetSize as in open. A missing cursor becomes 0.
    return m_reader.fetch(integer(p, "cursor", 0),
                          count.isUndefined() || count.isNull()
                              ? std::nullopt
                              : std::optional<int>(RowReader::packetSize(p, "count")));
}

QCborValue TDatas::closeCursor(const QCborMap &p)
{
    m_reader.close(integer(p, "cursor", 0));
    return QCborValue(QCborValue::Null);
}

// Reads one memo or picture value of one row, found by its key fields. The statement is never run:
// it is translated only to learn its first table, which is why filters are not applied to it.
QCborValue TDatas::fetchLong(const QCborMap &p)
{
    const Provider provider = findProvider(requiredText(p, "provider"));
    if (provider.system)
        throw common::Error(QStringLiteral("帐套列表没有备注或图片字段。"), wire::InvalidParams);
    AccountDb &db = accountDb(); // a read: open cursors may stay open
    const QString statement = statementFor(provider, p, false);
    const QString tableName = db.translator().translate(statement).firstTable;
    const schema::Table *table = schema::Catalogue::instance().table(tableName);
    if (!table)
        throw common::Error(QStringLiteral("不能读取“%1”。").arg(tableName));
    const QString fieldName = requiredText(p, "field");
    const schema::Column *col = table->column(fieldName);
    if (!col || !col->isLong())
        throw common::Error(QStringLiteral("“%1”不是备注或图片字段。").arg(fieldName), wire::InvalidParams);
    QVariantMap key;
    const QCborMap keyMap = p.value(QStringLiteral("key")).toMap();
    for (auto it = keyMap.constBegin(); it != keyMap.constEnd(); ++it)
        key.insert(it.key().toString(), wire::fromCbor(it.value()));
    // The condition is built from the key values sent and the columns writable through this
    // provider. If no usable field remains, its sql is empty and the call stops below rather than
    // reading an arbitrary row.
    const RowMatcher::Condition where =
        RowMatcher(provider, writeColumns(provider, *table)).where(key, RowMatcher::Purpose::Find);
    if (where.sql.isEmpty())
        throw common::Error(QStringLiteral("没有用来找到这条记录的字段。"), wire::InvalidParams);
    // Names cannot be bound as parameters, so column and table are put in as the catalogue spells
    // them, not as the client sent them; the key values go in as parameters.
    auto rows = db.ownQuery(QStringLiteral("select \"%1\" from \"%2\" where %3 limit 1")
                                .arg(col->qname(), table->name, where.sql),
                            where.params);
    if (!rows->next())
        return QCborValue(QCborValue::Null);
    // The wire form depends on the column's type, so a field carrying that type is made up for
    // toWire. A row that no longer exists has already been answered with null above.
    Field f;
    f.type = col->type;
    return toWire(f, rows->value(0));
}

QCborValue TDatas::execute(const QCborMap &p)
{
    const Provider provider = findProvider(requiredText(p, "provider"));
    if (provider.system)
        throw common::Error(QStringLiteral("帐套列表不能这样修改。"));
    AccountDb &db = accountDb();
    drainCursors();
    const QString sql = requiredText(p, "commandText");
    // The commit is reached only if the statement did not throw, and the row count is sent after
    // it.
    engine::Transaction t(db.connection());
    const qint64 n = db.clientExecute(sql);
    t.commit();
    QCborMap result;
    result.insert(QStringLiteral("rowsAffected"), n);
    return result;
}

QCborValue TDatas::apply(const QCborMap &p)
{
    AccountDb &db = accountDb();
    drainCursors();
    // isNull, not isEmpty: parameters that came as zero bytes are still encoded ones. The exchange
    // clears the member as it is read, so the view is used up by this one apply.
    if (!m_encodedParams.isNull())
        return applyDeltas(db, m_ctx.postings, std::exchange(m_encodedParams, {}));
    return applyDeltas(db, m_ctx.postings, p);
}

QCborValue TDatas::setFilter(const QCborMap &p)
{
    // Exactly two elements are expected, the first a text; a second that is not text becomes an
    // empty filter. The filter is stored under the dataset name and works on statements built by
    // later opens, not on cursors already open.
    const QCborArray filter = p.value(QStringLiteral("Filter")).toArray();
    if (filter.size() != 2 || !filter[0].isString())
        throw common::Error(QStringLiteral("Filter must be [dataset name, filter text]"),
                            wire::InvalidParams);
    const QString name = filter[0].toString();
    const schema::Dataset *d = schema::Catalogue::instance().dataset(name);
    if (!d)
        throw common::Error(QStringLiteral("没有名为“%1”的数据集。").arg(name));
    m_filters.set(name, filter[1].toString());
    return QCborValue(QCborValue::Null);
}

// Numbers run per key and month. With prefix "XS", key "Sale" and date "2024-05-17" the counter is
// "Sale202405" and the first call returns "XS2024050001". The prefix is not part of the counter,
// so two prefixes with one key share a sequence. A new month has no counter row yet and begins at
// 1 again.
QCborValue TDatas::nextBillNo(const QCborMap &p)
{
    const QString prefix = requiredText(p, "prefix");
    const QString date = requiredText(p, "date");
    const QString key = requiredText(p, "key");
    if (date.size() < 7 || !QDate::fromString(date.left(10), Qt::ISODate).isValid())
        throw common::Error(QStringLiteral("单据日期“%1”不是 yyyy-MM-dd 格式。").arg(date),
                            wire::InvalidParams);
    const QString yearMonth = date.left(4) + date.mid(5, 2);
    const QString counter = key + yearMonth;
    AccountDb &db = accountDb();
    drainCursors();
    // Reading the counter and raising it belong in one transaction; apart, two connections could
    // read the same value and hand out the same number.
    engine::Transaction t(db.connection());
    const QVariant current =
        db.connection().scalar(QStringLiteral("select MaxNo from MaxBillNo where TableName = ?"), {counter});
    // MaxNo holds the next number to give, not the last one given: without a row, 1 is given and 2
    // stored. A stored zero or negative value is taken as 1.
    qint64 n = current.isNull() ? 1 : current.toLongLong();
    if (n <= 0)
        n = 1;
    // Giving out 9999 stores 10000, so the following call for this counter stops here, before
    // anything is written.
    if (n > 9999)
        throw common::Error(QStringLiteral("“%1”本月的单号已用完（9999）。").arg(prefix));
    if (current.isNull())
        db.own(QStringLiteral("insert into MaxBillNo(TableName, MaxNo) values (?, ?)"), {counter, n + 1});
    else
        db.own(QStringLiteral("update MaxBillNo set MaxNo = ? where TableName = ?"), {n + 1, counter});
    // Committed before the reply, so a number the client never uses leaves a gap and is not given
    // again.
    t.commit();
    return QString(prefix + yearMonth + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
}

// Returns the first identifier of the block; the client owns that one and the count - 1 after it.
QCborValue TDatas::nextId(const QCborMap &p)
{
    const QString tableName = requiredText(p, "table");
    // A block of consecutive identifiers for a client that adds many rows in one apply (an import).
    const qint64 count = integer(p, "count", 1);
    if (count < 1 || count > kMaxIdBlock)
        throw common::Error(QStringLiteral("parameter “count” must be from 1 to %1").arg(kMaxIdBlock),
                            wire::InvalidParams);
    const schema::Table *table = schema::Catalogue::instance().table(tableName);
    const schema::Column *id = table ? table->column(u"ID") : nullptr;
    if (!id)
        throw common::Error(QStringLiteral("表“%1”没有 ID。").arg(tableName), wire::InvalidParams);
    AccountDb &db = accountDb();
    drainCursors();
    const QString counter = kIdCounterPrefix + table->name.toUpper();
    engine::Transaction t(db.connection());
    // An empty table gives a null maximum, which converts to 0.
    const qint64 highest =
        db.connection()
            .scalar(QStringLiteral("select max(\"%1\") from \"%2\"").arg(id->qname(), table->name))
            .toLongLong();
    const QVariant reserved =
        db.connection().scalar(QStringLiteral("select MaxNo from MaxBillNo where TableName = ?"), {counter});
    // Both sources are needed: the table knows rows added without this counter, and the counter
    // knows blocks given out but not yet saved. With a highest ID of 41 and no counter, a count of
    // 1 returns 42 and stores 43. With 41 and a counter of 100, a count of 10 returns 100 and
    // stores 110.
    const qint64 n =
        std::max({highest + 1, reserved.isNull() ? qint64(1) : reserved.toLongLong(), qint64(1)});
    if (reserved.isNull())
        db.own(QStringLiteral("insert into MaxBillNo(TableName, MaxNo) values (?, ?)"), {counter, n + count});
    else
        db.own(QStringLiteral("update MaxBillNo set MaxNo = ? where TableName = ?"), {n + count, counter});
    t.commit();
    return n;
}

} // namespace module
