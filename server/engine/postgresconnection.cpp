#include "server/engine/postgresconnection.h"

#include "common/error.h"
#include "server/engine/postgresschema.h"
#include "server/engine/statementwatch.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <libpq-fe.h>
#include <poll.h>

namespace engine {

namespace {

// Type oids of the result columns we convert (pg_type.h is a server header).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// All write transactions of one database queue on this lock (advisory locks are per database).
constexpr const char *kWriterLock = "SELECT pg_advisory_xact_lock(5647426)";

// Words that are SQL's own even where a catalogue column carries the same name.
const QSet<QString> &keywords()
{
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char *w :
             {"select",    "from",    "where",    "and",      "or",        "not",      "null",    "is",
              "in",        "as",      "on",       "join",     "left",      "right",    "inner",   "outer",
              "full",      "cross",   "group",    "by",       "order",     "having",   "limit",   "offset",
              "union",     "all",     "distinct", "insert",   "into",      "values",   "update",  "set",
              "delete",    "case",    "when",     "then",     "else",      "end",      "like",    "between",
              "exists",    "asc",     "desc",     "begin",    "commit",    "rollback", "create",  "table",
              "index",     "unique",  "default",  "true",     "false",     "with",     "cast",    "coalesce",
              "count",     "sum",     "min",      "max",      "avg",       "substr",   "length",  "lower",
              "upper",     "text",    "date",     "function", "returns",   "language", "sql",     "stable",
              "immutable", "replace", "trigger",  "new",      "return",    "plpgsql",  "execute", "each",
              "row",       "before",  "after",    "for",      "collation", "if",       "double",  "precision",
              "bigint",    "bytea",   "check",    "declare",  "time",     "year",    "month",
              "day",       "hour",    "minute",   "second",   "position",  "trim",     "both",    "leading",
              "trailing"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Libpq keeps the values it is given as C strings: text for everything but blobs.
struct Values {
    std::vector<QByteArray> data;
    std::vector<const char *> pointers;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    explicit Values(const QVariantList &params)
    {
        const auto n = size_t(params.size());
        data.resize(n);
        pointers.resize(n);
        lengths.resize(n);
        formats.resize(n);
        types.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant &v = params[qsizetype(i)];
            if (!v.isValid() || v.isNull()) {
                pointers[i] = nullptr;
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool: data[i] = v.toBool() ? "1" : "0"; break;
            case QMetaType::Double:
            case QMetaType::Float: data[i] = QByteArray::number(v.toDouble(), 'g', 17); break;
            case QMetaType::QByteArray:
                data[i] = v.toByteArray();
                formats[i] = 1;
                types[i] = kBytea;
                break;
            case QMetaType::QDate: data[i] = v.toDate().toString(Qt::ISODate).toUtf8(); break;
            case QMetaType::QDateTime:
                data[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                break;
            default: data[i] = v.toString().toUtf8(); break;
            }
            pointers[i] = data[i].constData();
            lengths[i] = int(data[i].size());
        }
    }
};

QString errorText(const PGresult *r, PGconn *c)
{
    if (r) {
        const char *primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        if (primary)
            return QString::fromUtf8(primary);
    }
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

} // namespace

// One statement's rows, all fetched.
struct PostgresConnection::Result {
    PGresult *r = nullptr;
    ~Result() { PQclear(r); }
};

namespace {

class PostgresCursor : public Cursor
{
public:
    PostgresCursor(std::shared_ptr<PostgresConnection::Result> r, PostgresConnection *c)
        : m_r(std::move(r))
        , m_c(c)
        , m_rows(PQntuples(m_r->r))
    { }

    bool next() override { return ++m_row < m_rows; }
    int columnCount() const override { return PQnfields(m_r->r); }
    QString columnName(int i) const override { return QString::fromUtf8(PQfname(m_r->r, i)); }
    QVariant value(int i) const override
    {
        if (m_row < 0 || m_row >= m_rows || PQgetisnull(m_r->r, m_row, i))
            return {};
        const char *v = PQgetvalue(m_r->r, m_row, i);
        const int len = PQgetlength(m_r->r, m_row, i);
        switch (PQftype(m_r->r, i)) {
        case kBool: return QVariant(qint64(v[0] == 't' ? 1 : 0));
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: return QVariant(QByteArray::fromRawData(v, len).toLongLong());
        case kFloat4:
        case kFloat8: return QVariant(QByteArray::fromRawData(v, len).toDouble());
        case kNumeric: {
            // sum() of whole numbers comes as numeric: whole stays whole, as on SQLite
            const QByteArray t = QByteArray::fromRawData(v, len);
            bool ok = false;
            if (!t.contains('.')) {
                const qint64 n = t.toLongLong(&ok);
                if (ok)
                    return QVariant(n);
            }
            return QVariant(t.toDouble());
        }
        case kBytea: {
            size_t n = 0;
            unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
            QByteArray out(reinterpret_cast<const char *>(b), qsizetype(n));
            PQfreemem(b);
            return QVariant(out);
        }
        default: return QVariant(QString::fromUtf8(v, len));
        }
    }
    QString declaredType(int i) const override
    {
        switch (PQftype(m_r->r, i)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8: return QStringLiteral("INTEGER");
        case kFloat4:
        case kFloat8:
        case kNumeric: return QStringLiteral("REAL");
        case kBytea: return QStringLiteral("BLOB");
        default: return QStringLiteral("TEXT");
        }
    }
    QString originTable(int i) const override
    {
        const Oid t = PQftable(m_r->r, i);
        return t == InvalidOid ? QString() : m_c->tableName(t);
    }
    QString originColumn(int i) const override
    {
        const Oid t = PQftable(m_r->r, i);
        const int col = PQftablecol(m_r->r, i);
        return t == InvalidOid || col <= 0 ? QString() : m_c->columnName(t, col);
    }

private:
    std::shared_ptr<PostgresConnection::Result> m_r;
    PostgresConnection *m_c;
    int m_rows;
    int m_row = -1;
};

} // namespace

QString PostgresConnection::redacted(const QString &conninfo)
{
    // key = value pairs (values bare or single-quoted) and postgresql:// URIs
    static const QRegularExpression pair(QStringLiteral(R"((password\s*=\s*)('(?:[^'\\]|\\.)*'|\S+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral(R"(^(postgres(?:ql)?://[^:/@]*:)[^@]*@)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out = conninfo;
    out.replace(pair, QStringLiteral("\\1***"));
    out.replace(uri, QStringLiteral("\\1***@"));
    static const QRegularExpression param(QStringLiteral("([?&]password=)[^&]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    out.replace(param, QStringLiteral("\\1***"));
    return out;
}

PostgresConnection::PostgresConnection(const QString &conninfo)
{
    const QByteArray ci = conninfo.toUtf8();
    m_pg = PQconnectdb(ci.constData());
    if (!m_pg || PQstatus(m_pg) != CONNECTION_OK) {
        // libpq's message names host and user, never the password
        const QString msg =
            m_pg ? QString::fromUtf8(PQerrorMessage(m_pg)).trimmed() : QStringLiteral("out of memory");
        PQfinish(m_pg);
        m_pg = nullptr;
        throw common::Error(QStringLiteral("cannot connect to PostgreSQL: %1").arg(msg));
    }
    PQsetNoticeProcessor(
        m_pg, [](void *, const char *) {}, nullptr);
    m_where = QStringLiteral("postgresql:%1@%2")
                  .arg(QString::fromUtf8(PQdb(m_pg)), QString::fromUtf8(PQhost(m_pg)));
    // Text in, text out as UTF-8; dates are ISO text in the tables, so no date style matters.
    executeScript(QStringLiteral("SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; "
                                 "SET client_min_messages = warning"));
}

PostgresConnection::~PostgresConnection()
{
    if (m_pg)
        PQfinish(m_pg);
}

QString PostgresConnection::prepareText(const QString &sql)
{
    const auto &names = postgresNames();
    QString out;
    out.reserve(sql.size() + 16);
    int mark = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (c == QLatin1Char('"')) {
                // a quoted name of the catalogue in any case: the tables' one spelling
                QString name = sql.mid(i + 1, j - i - 1);
                name.replace(QLatin1String("\"\""), QLatin1String("\""));
                const auto it = names.constFind(name.toLower());
                out += it != names.constEnd() ? quoted(*it) : QStringView(sql).mid(i, j + 1 - i).toString();
            } else {
                out += QStringView(sql).mid(i, j + 1 - i);
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            i = j;
        } else if (c == QLatin1Char('$') && i + 1 < n && !sql[i + 1].isDigit()) {
            // a dollar-quoted body ($f$ ... $f$) stays as written
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j + 1 - i);
                const qsizetype end = sql.indexOf(tag, j + 1);
                const qsizetype stop = end < 0 ? n : end + tag.size();
                out += QStringView(sql).mid(i, stop - i);
                i = stop;
            } else {
                out += c;
                ++i;
            }
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            out += QLatin1Char('$')
                + (j > i + 1 ? QStringView(sql).mid(i + 1, j - i - 1).toString() : QString::number(++mark));
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i + 1;
            while (j < n
                   && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString lower = word.toLower();
            const auto it = names.constFind(lower);
            if (it != names.constEnd() && !keywords().contains(lower))
                out += quoted(*it);
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::shared_ptr<PostgresConnection::Result> PostgresConnection::run(const QString &sql,
                                                                    const QVariantList &params)
{
    if (m_watch && m_watch->mustStop())
        throw common::Error(m_watch->reason());
    const QByteArray text = prepareText(sql).toUtf8();
    const Values v(params);
    if (!PQsendQueryParams(m_pg, text.constData(), int(params.size()), v.types.data(), v.pointers.data(),
                           v.lengths.data(), v.formats.data(), 0))
        throw common::Error(errorText(nullptr, m_pg));
    // Wait for the answer, cancelling the statement when the watch says so.
    bool cancelled = false;
    while (PQisBusy(m_pg)) {
        pollfd p{PQsocket(m_pg), POLLIN, 0};
        ::poll(&p, 1, m_watch ? 20 : 1000);
        if (!PQconsumeInput(m_pg))
            break;
        if (!cancelled && m_watch && m_watch->mustStop()) {
            if (PGcancel *cancel = PQgetCancel(m_pg)) {
                char buf[256];
                PQcancel(cancel, buf, sizeof buf);
                PQfreeCancel(cancel);
            }
            cancelled = true;
        }
    }
    auto result = std::make_shared<Result>();
    QString error;
    while (PGresult *r = PQgetResult(m_pg)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && error.isEmpty())
            error = errorText(r, m_pg);
        PQclear(result->r);
        result->r = r;
    }
    if (!result->r && error.isEmpty())
        error = errorText(nullptr, m_pg);
    if (!error.isEmpty()) {
        if (cancelled)
            throw common::Error(m_watch->reason());
        throw common::Error(error);
    }
    const char *tuples = PQcmdTuples(result->r);
    if (tuples && *tuples)
        m_changes = QByteArray(tuples).toLongLong();
    return result;
}

void PostgresConnection::execute(const QString &sql, const QVariantList &params) { run(sql, params); }

std::unique_ptr<Cursor> PostgresConnection::query(const QString &sql, const QVariantList &params)
{
    return std::make_unique<PostgresCursor>(run(sql, params), this);
}

void PostgresConnection::executeScript(const QString &sql)
{
    if (m_watch && m_watch->mustStop())
        throw common::Error(m_watch->reason());
    const QByteArray text = prepareText(sql).toUtf8();
    PGresult *r = PQexec(m_pg, text.constData());
    const ExecStatusType st = PQresultStatus(r);
    const QString error = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? QString() : errorText(r, m_pg);
    PQclear(r);
    if (!error.isEmpty())
        throw common::Error(error);
}

void PostgresConnection::begin()
{
    run(QStringLiteral("BEGIN"), {});
    try {
        run(QString::fromLatin1(kWriterLock), {});
    } catch (...) {
        rollback();
        throw;
    }
}

void PostgresConnection::commit() { run(QStringLiteral("COMMIT"), {}); }

void PostgresConnection::rollback()
{
    if (inTransaction()) {
        // a stopped call must still end its transaction
        PGresult *r = PQexec(m_pg, "ROLLBACK");
        PQclear(r);
    }
}

bool PostgresConnection::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(m_pg);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PostgresConnection::savepoint(const QString &name)
{
    run(QStringLiteral("SAVEPOINT ") + quoted(name), {});
}
void PostgresConnection::release(const QString &name)
{
    run(QStringLiteral("RELEASE SAVEPOINT ") + quoted(name), {});
}
void PostgresConnection::rollbackTo(const QString &name)
{
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + quoted(name), {});
}

void PostgresConnection::setQueryOnly()
{
    executeScript(QStringLiteral("SET default_transaction_read_only = on"));
}

QString PostgresConnection::tableName(unsigned oid)
{
    const auto it = m_tables.constFind(oid);
    if (it != m_tables.constEnd())
        return *it;
    const QString name =
        scalar(QStringLiteral("SELECT relname FROM pg_class WHERE oid = ?::oid"), {qint64(oid)}).toString();
    m_tables.insert(oid, name);
    return name;
}

QString PostgresConnection::columnName(unsigned oid, int column)
{
    const quint64 key = (quint64(oid) << 16) | quint64(column);
    const auto it = m_columns.constFind(key);
    if (it != m_columns.constEnd())
        return *it;
    const QString name = scalar(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = ?::oid "
                                               "AND attnum = ?"),
                                {qint64(oid), column})
                             .toString();
    m_columns.insert(key, name);
    return name;
}

} // namespace engine
