/*
 * Answers the report client's calls, which arrive as a method name with a map of parameters.
 * Attach has to come first: it looks up the login session and opens the instance's own connection
 * to that session's account set. Open then turns a provider name into a dataset, applies the
 * filter kept for it and starts a cursor, which Fetch reads on and CloseCursor ends. SetFilter
 * runs no query itself; its text takes effect at the next Open of that dataset.
 */
#include "server/module/tdatasbb.h"

#include "common/error.h"
#include "common/wire.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/accountdb.h"
#include "server/module/fields.h"
#include "server/module/serverlimits.h"
#include "server/store/accountstore.h"

#include <QCborArray>
#include <QDate>

namespace module {

// The context is kept by reference and used again in the destructor, so it has to outlive the
// instance.
TDatasBb::TDatasBb(ServerContext &context, ConnectionInfo connection)
    : m_ctx(context)
    , m_connection(std::move(connection))
    , m_reader(context.limits.maxBufferedRowBytes, context.limits.maxMessageBytes,
               context.limits.maxOpenCursors)
{ }

// The account set's connection is closed before the session is released, so the account is still
// marked in use for as long as the connection is open. The release pairs with the use call in
// attach; an instance that never attached has no session and releases nothing.
TDatasBb::~TDatasBb()
{
    m_db.reset();
    if (m_session)
        m_ctx.sessions.release(m_session->account);
}

// Both datasetOf and SetFilter check against this list, so a new report has to be named here
// before it can be opened or filtered.
const QStringList &TDatasBb::datasets()
{
    static const QStringList names{
        // sales analysis
        QStringLiteral("KhXsHz"), QStringLiteral("KhXsMx"), QStringLiteral("HpXsHz"),
        QStringLiteral("HpXsMx"), QStringLiteral("YwyXsHz"), QStringLiteral("YwyXsMx"),
        QStringLiteral("DqXsHz"), QStringLiteral("DqXsMx"), QStringLiteral("HplbXsHz"),
        QStringLiteral("HplbXsMx"), QStringLiteral("HpXsMlHz"), QStringLiteral("HpXsMlMx"),
        QStringLiteral("XsMlAdjs"), QStringLiteral("YwyYjtj"), QStringLiteral("XsddQk"),
        QStringLiteral("XsMsdj"), QStringLiteral("XsMlNb"), QStringLiteral("XsMlNbMx"),
        // purchase analysis
        QStringLiteral("GysGhHz"), QStringLiteral("GysGhMx"), QStringLiteral("HpCgHz"),
        QStringLiteral("HpCgMx"), QStringLiteral("YwyCgHz"), QStringLiteral("YwyCgMx"),
        QStringLiteral("CgddQk"), QStringLiteral("CgMfDj"),
        // stock
        QStringLiteral("CkkcHz"), QStringLiteral("CkkcMx"), QStringLiteral("HpCwb"),
        // receivables and payables
        QStringLiteral("YskZb"), QStringLiteral("YskZlfx"), QStringLiteral("YfkZb"),
        QStringLiteral("YfkZlfx"), QStringLiteral("YskMx"), QStringLiteral("YfkMx"),
        QStringLiteral("YskZlMx"), QStringLiteral("YfkZlMx"), QStringLiteral("JdqYsk"),
        QStringLiteral("CqYsk"), QStringLiteral("JdqYfk"), QStringLiteral("CqYfk"),
        // ledgers and summaries
        QStringLiteral("Fxt"), QStringLiteral("RqLsz"), QStringLiteral("GysLsz"), QStringLiteral("KhLsz"),
        QStringLiteral("SzLsz"), QStringLiteral("CkLsz"), QStringLiteral("SzHz"), QStringLiteral("XjyhHz"),
        QStringLiteral("YyqkHz"), QStringLiteral("SzMx"), QStringLiteral("XjyhMx"), QStringLiteral("Yylrb"),
        // general
        QStringLiteral("adoPub")};
    return names;
}

// Returns the spelling of the list whatever case the client used: "pkhxshz" gives "KhXsHz". An
// unknown provider gives an empty string, which Open turns into an error.
QString TDatasBb::datasetOf(const QString &provider)
{
    if (provider.compare(QLatin1String("pBbPub"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("adoPub");
    // adoPub is skipped because its provider does not follow the rule of "p" plus the name, so
    // "padoPub" finds nothing.
    for (const QString &d : datasets())
        if (d != QLatin1String("adoPub") && provider.compare(QLatin1Char('p') + d, Qt::CaseInsensitive) == 0)
            return d;
    return {};
}

QCborValue TDatasBb::attach(const QCborMap &p)
{
    const auto entry = m_ctx.sessions.find(p.value(QStringLiteral("session")).toString());
    if (!entry)
        throw common::Error(QStringLiteral("报表连接没有有效的登录会话。"), wire::NotLoggedIn);
    // A second Attach is refused because the instance holds one connection and one session, and
    // the destructor releases only that one.
    if (m_session)
        throw common::Error(QStringLiteral("报表连接已经绑定了会话。"));
    // The account is marked in use before its database is opened. If opening fails, the catch
    // block has to undo this itself, since m_session is not set yet and the destructor would
    // release nothing.
    m_ctx.sessions.use(entry->account);
    std::unique_ptr<engine::Connection> connection;
    try {
        connection = m_ctx.accounts.openAccountSet(entry->account);
    } catch (...) {
        m_ctx.sessions.release(entry->account);
        throw;
    }
    // Has to happen here, as the next statement moves the connection into the AccountDb and leaves
    // this pointer empty.
    connection->setWatch(m_connection.watch);
    m_db = std::make_unique<AccountDb>(std::move(connection), m_ctx.log, m_ctx.translator,
                                       m_connection.peer + QStringLiteral(" [") + entry->account
                                           + QLatin1Char(']'));
    m_db->setRights(entry->op.rights); // reports only read: the reader refuses every write
    // Set last, so authenticated() and the check in call turn true only once m_db is ready for
    // use.
    m_session = entry;
    return QCborValue(QCborValue::Null);
}

void TDatasBb::idle() { m_reader.prepareNext(); }

QCborValue TDatasBb::call(const QString &method, const QCborMap &p)
{
    if (method == QLatin1String("Attach"))
        return attach(p);
    if (method == QLatin1String("GetServerDate"))
        return QDate::currentDate().toString(Qt::ISODate);
    // Everything below may use m_db, which is null until Attach has succeeded. Attach and
    // GetServerDate are answered above because they work without it.
    if (!m_session)
        throw common::Error(QStringLiteral("报表连接没有有效的登录会话。"), wire::NotLoggedIn);
    if (method == QLatin1String("Open")) {
        const QString providerName = p.value(QStringLiteral("provider")).toString();
        const QString dataset = datasetOf(providerName);
        if (dataset.isEmpty())
            throw common::Error(QStringLiteral("没有名为“%1”的数据提供者。").arg(providerName),
                                wire::InvalidParams);
        Provider provider;
        provider.name = providerName;
        provider.freeSql = true;
        QString sql = p.value(QStringLiteral("commandText")).toString();
        if (sql.trimmed().isEmpty())
            sql = QStringLiteral("select * from "); // every report dataset's own statement: a placeholder
        const int packet = RowReader::packetSize(p, "packetSize");
        // The filter is put into the statement now, so a later SetFilter does not change a cursor
        // that is already open.
        return m_reader.open(*m_db, provider, m_filters.apply(dataset, sql), packet, true);
    }
    if (method == QLatin1String("Fetch")) {
        // A missing or null count is passed on as no value, which leaves the number of rows to the
        // reader; packetSize is asked only when the client sent one.
        const QCborValue count = p.value(QStringLiteral("count"));
        return m_reader.fetch(wire::toInteger(p.value(QStringLiteral("cursor"))),
                              count.isUndefined() || count.isNull()
                                  ? std::nullopt
                                  : std::optional<int>(RowReader::packetSize(p, "count")));
    }
    if (method == QLatin1String("CloseCursor")) {
        m_reader.close(wire::toInteger(p.value(QStringLiteral("cursor"))));
        return QCborValue(QCborValue::Null);
    }
    if (method == QLatin1String("SetFilter")) {
        // A value that is not an array reads as an empty one and fails the size test. The filter
        // text itself is not checked for type: anything but a string is taken as empty text.
        const QCborArray filter = p.value(QStringLiteral("Filter")).toArray();
        if (filter.size() != 2 || !filter[0].isString())
            throw common::Error(QStringLiteral("Filter must be [dataset name, filter text]"),
                                wire::InvalidParams);
        const QString name = filter[0].toString();
        // This takes the dataset name, without the provider's "p": "KhXsHz", not "pKhXsHz".
        if (!datasets().contains(name, Qt::CaseInsensitive))
            throw common::Error(QStringLiteral("没有名为“%1”的数据集。").arg(name));
        m_filters.set(name, filter[1].toString());
        return QCborValue(QCborValue::Null);
    }
    throw common::Error(QStringLiteral("no method “%1”").arg(method), wire::MethodNotFound);
}

} // namespace module
