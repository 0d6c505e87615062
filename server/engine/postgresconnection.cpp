/*
 * Runs the engine's statements on one libpq connection and hands their rows out through cursors.
 * prepareText() rewrites the text before send() or executeScript() passes it to the server; run()
 * then collects a finished result, while query() wraps the arriving rows in a Stream owned by a
 * PostgresCursor. libpq allows one command in flight, so m_stream marks the query still arriving,
 * and finishStream() empties it into its cursor before another command starts. run() and receive()
 * wait in await(), where the watch can cancel a statement. Failures surface as common::Error.
 */
#include "server/engine/postgresconnection.h"

#include "common/error.h"
#include "server/engine/postgresschema.h"
#include "server/engine/statementwatch.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <deque>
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
    // A bare word in this set is left alone by prepareText() even if the catalogue knows it. With
    // a column called Date, date('now', 'localtime') has to stay a function call. In a statement
    // such a column must be written in double quotes, where this set is not consulted.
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
    // data owns the bytes that pointers refers to, so an element must not change once its pointer
    // is taken, and the object has to outlive the PQsendQueryParams call.
    std::vector<QByteArray> data;
    std::vector<const char *> pointers;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    explicit Values(const QVariantList &params)
    {
        const auto n = size_t(params.size());
        // The arrays start zero-filled: format 0 is text, and type 0 lets the server infer the
        // parameter's type from the statement.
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
            // 17 significant digits bring a double through text unchanged; fewer could return a
            // neighbouring value. 0.1 goes out as 0.10000000000000001.
            case QMetaType::Float: data[i] = QByteArray::number(v.toDouble(), 'g', 17); break;
            case QMetaType::QByteArray:
                data[i] = v.toByteArray();
                // Sent in binary, because a text value would end at its first zero byte; for
                // binary values libpq goes by lengths.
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

// One query's rows as libpq's single-row mode hands them out, a result a row. Rows wait here
// only when another statement had to run on the connection before the cursor read them.
struct PostgresConnection::Stream {
    PostgresConnection *c = nullptr; // while rows of the query may still arrive
    std::shared_ptr<qint64> held;    // the connection's count of rows not yet read past
    PGresult *meta = nullptr;        // the first result: names and types of the columns
    // Owned, in order of arrival. An entry may be the same object as meta, which is why the frees
    // below compare with it: meta is freed once, in the destructor.
    std::deque<PGresult *> waiting;
    PGresult *current = nullptr;
    int row = -1;
    QString error;
    bool cancelled = false;

    // Moves to the next row: false at the end; throws the query's error where its rows stop.
    bool next();
    // Takes the unread rows of the current result off the count. With 5 rows and row at 0, that is
    // 5 - (0 + 1) = 4, since next() has already taken off the one it stepped on.
    void leave()
    {
        if (!current)
            return;
        *held -= PQntuples(current) - (row + 1);
        if (current != meta)
            PQclear(current);
        current = nullptr;
    }
    // Draining is needed for more than the rows: the receive() that reaches the end clears the
    // connection's m_stream, which would otherwise point at a destroyed object. The second loop
    // serves a query that had already ended with rows still waiting.
    ~Stream()
    {
        // a cursor let go early: its query still runs to its end, its rows are dropped
        while (c) {
            c->receive(*this);
            for (PGresult *r : waiting) {
                *held -= PQntuples(r);
                if (r != meta)
                    PQclear(r);
            }
            waiting.clear();
        }
        leave();
        for (PGresult *r : waiting) {
            *held -= PQntuples(r);
            if (r != meta)
                PQclear(r);
        }
        PQclear(meta);
    }
};

// Steps within the current result, then to the next waiting one, and asks the connection when none
// waits. That loop ends because a receive() queues a row, sets c to null, or does both.
bool PostgresConnection::Stream::next()
{
    if (current && row + 1 < PQntuples(current)) {
        ++row;
        --*held;
        return true;
    }
    leave();
    while (waiting.empty() && c)
        c->receive(*this);
    while (!waiting.empty()) {
        current = waiting.front();
        waiting.pop_front();
        row = -1;
        if (PQntuples(current) > 0) {
            row = 0;
            --*held;
            return true;
        }
        leave();
    }
    if (!error.isEmpty()) {
        // Emptied as it is thrown, so a further call returns false instead of throwing again.
        const QString e = std::exchange(error, QString());
        throw common::Error(e);
    }
    return false;
}

namespace {

class PostgresCursor : public Cursor
{
public:
    PostgresCursor(std::unique_ptr<PostgresConnection::Stream> s, PostgresConnection *c)
        : m_s(std::move(s))
        , m_c(c)
    { }

    bool next() override { return m_s->next(); }
    int columnCount() const override { return PQnfields(m_s->meta); }
    QString columnName(int i) const override { return QString::fromUtf8(PQfname(m_s->meta, i)); }
    QVariant value(int i) const override
    {
        const PGresult *r = m_s->current;
        const int row = m_s->row;
        if (!r || row < 0 || row >= PQntuples(r) || PQgetisnull(r, row, i))
            return {};
        const char *v = PQgetvalue(r, row, i);
        const int len = PQgetlength(r, row, i);
        switch (PQftype(r, i)) {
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
            // 12 becomes the integer 12, while 12.5 and 12.00 contain a point and become doubles.
            // A whole number too large for 64 bits also falls through to the double.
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
        switch (PQftype(m_s->meta, i)) {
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
        // InvalidOid marks a computed column, such as a sum. Otherwise the lookup may run a query
        // on this same connection; the cursor's current row is not disturbed, as arriving rows go
        // to waiting.
        const Oid t = PQftable(m_s->meta, i);
        return t == InvalidOid ? QString() : m_c->tableName(t);
    }
    QString originColumn(int i) const override
    {
        const Oid t = PQftable(m_s->meta, i);
        const int col = PQftablecol(m_s->meta, i);
        // Zero means no plain table column, negative numbers are system columns; the cache key in
        // columnName() needs a positive number.
        return t == InvalidOid || col <= 0 ? QString() : m_c->columnName(t, col);
    }

private:
    std::unique_ptr<PostgresConnection::Stream> m_s;
    PostgresConnection *m_c;
};

} // namespace

// Applies three replacements in turn and keeps the text around the password: password='a b' user=x
// becomes password=*** user=x, and user:word@host in a URI becomes user:***@host. An unquoted
// value runs to the next white space, so in a URI the parameters after password= vanish too.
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
    // A failed connection still has an object to free, and its message has to be copied before
    // PQfinish. The destructor does not run after a throw from here.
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

// A cursor may outlive the connection. Clearing c keeps its stream from calling receive() on a
// dead object; rows it already holds stay readable, since libpq results do not depend on their
// connection.
PostgresConnection::~PostgresConnection()
{
    if (m_stream)
        m_stream->c = nullptr;
    if (m_pg)
        PQfinish(m_pg);
}

// Scans once from left to right, each branch consuming one piece of the text. Literals and
// dollar-quoted bodies are copied whole, so a question mark or name inside them is not rewritten.
// With a catalogue column Code, code = ? AND 'x?' = ? turns into "Code" = $1 AND 'x?' = $2.
QString PostgresConnection::prepareText(const QString &sql)
{
    const auto &names = postgresNames();
    QString out;
    out.reserve(sql.size() + 16);
    // Counts bare marks alone; a numbered one does not move it. The marks ?, ?, ?1 become $1, $2,
    // $1.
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
            // The comment is dropped but its newline stays, so the words on both sides remain
            // apart.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            i = j;
        } else if (c == QLatin1Char('$') && i + 1 < n && !sql[i + 1].isDigit()) {
            // a dollar-quoted body ($f$ ... $f$) stays as written
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // The closing tag must equal the opening one; without it the rest is copied. A $ that
            // opens no tag goes out as a single character, and so does the one in $1.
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

// Returns once PQgetResult can answer without blocking. poll() wakes on data or at its timeout, so
// with a watch mustStop() is asked about every 20 ms while the server is silent. The cancel is
// sent once and the wait goes on, as the server still has to end the statement.
bool PostgresConnection::await()
{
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
    return cancelled;
}

// Takes one row, or the end of the query. At the end PQgetResult is called until it returns null,
// which libpq requires before another command may be sent.
void PostgresConnection::receive(Stream &s)
{
    s.cancelled = await() || s.cancelled;
    PGresult *r = PQgetResult(m_pg);
    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        // The row is queued as well, so both refer to one object. For a query without rows the
        // empty final result becomes meta below, and the cursor still knows its columns.
        if (!s.meta)
            s.meta = r;
        *m_held += PQntuples(r);
        s.waiting.push_back(r);
        return;
    }
    // the end: the last result (the rows when single-row mode was refused, else none), or an error
    for (; r; r = PQgetResult(m_pg)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            const char *tuples = PQcmdTuples(r);
            if (tuples && *tuples)
                m_changes = QByteArray(tuples).toLongLong();
        } else if (s.error.isEmpty()) {
            s.error = errorText(r, m_pg);
        }
        if (!s.meta)
            s.meta = r;
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0) {
            *m_held += PQntuples(r);
            s.waiting.push_back(r);
        } else if (r != s.meta) {
            PQclear(r);
        }
    }
    if (!s.meta && s.error.isEmpty())
        s.error = errorText(nullptr, m_pg);
    // The watch's reason replaces the server's words about a cancelled statement. One that
    // finished before the cancel arrived has no error and keeps its rows. m_watch is tested again
    // because setWatch() may have changed it between two rows.
    if (s.cancelled && !s.error.isEmpty() && m_watch)
        s.error = m_watch->reason();
    s.c = nullptr;
    m_stream = nullptr;
}

void PostgresConnection::finishStream()
{
    while (m_stream)
        receive(*m_stream);
}

// Starts the statement; the caller must then fetch results until null. The order counts: the
// stream is emptied first, and the status is noted while the connection is at rest, because after
// sending libpq reports it as active.
void PostgresConnection::send(const QString &sql, const QVariantList &params)
{
    finishStream();
    m_streamFrom = PQtransactionStatus(m_pg);
    if (m_watch && m_watch->mustStop())
        throw common::Error(m_watch->reason());
    const QByteArray text = prepareText(sql).toUtf8();
    const Values v(params);
    if (!PQsendQueryParams(m_pg, text.constData(), int(params.size()), v.types.data(), v.pointers.data(),
                           v.lengths.data(), v.formats.data(), 0))
        throw common::Error(errorText(nullptr, m_pg));
}

// Reads to the final null even after an error, so the connection is free again before anything is
// thrown. The last result is kept, an earlier one is freed as the next arrives.
std::shared_ptr<PostgresConnection::Result> PostgresConnection::run(const QString &sql,
                                                                    const QVariantList &params)
{
    send(sql, params);
    const bool cancelled = await();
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
    // Empty for commands without a row count, so changes() keeps its figure: after an UPDATE of 4
    // rows and a COMMIT it is still 4.
    const char *tuples = PQcmdTuples(result->r);
    if (tuples && *tuples)
        m_changes = QByteArray(tuples).toLongLong();
    return result;
}

void PostgresConnection::execute(const QString &sql, const QVariantList &params) { run(sql, params); }

std::unique_ptr<Cursor> PostgresConnection::query(const QString &sql, const QVariantList &params)
{
    send(sql, params);
    PQsetSingleRowMode(m_pg); // refused, the rows come in one result: the same for the cursor
    auto s = std::make_unique<Stream>();
    s->c = this;
    s->held = m_held;
    // Set before receive(), which resets it when the query ends at once; set afterwards, it would
    // name a finished stream.
    m_stream = s.get();
    // The first row (or the end) before the cursor is handed out: a statement that fails at once
    // throws here.
    receive(*s);
    if (s->waiting.empty() && !s->error.isEmpty())
        throw common::Error(s->error);
    return std::make_unique<PostgresCursor>(std::move(s), this);
}

// PQexec takes several statements, stops at the first that fails and then returns that error. It
// blocks until done, so the watch is asked once, before the start, and changes() is not touched.
void PostgresConnection::executeScript(const QString &sql)
{
    finishStream();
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
        // The lock belongs to the transaction, so it is taken inside it and ends with COMMIT or
        // ROLLBACK. The wait behind another writer happens in run(), where the watch can give up;
        // the open transaction must then be ended here.
        run(QString::fromLatin1(kWriterLock), {});
    } catch (...) {
        rollback();
        throw;
    }
}

// A watch that already demands a stop makes this throw before COMMIT is sent; the transaction is
// then still open for rollback() to end.
void PostgresConnection::commit() { run(QStringLiteral("COMMIT"), {}); }

void PostgresConnection::rollback()
{
    // PQexec would discard rows still arriving; this way the open cursor keeps them. It also
    // clears m_stream, so inTransaction() sees the present status.
    finishStream();
    if (inTransaction()) {
        // a stopped call must still end its transaction
        PGresult *r = PQexec(m_pg, "ROLLBACK");
        PQclear(r);
    }
}

// A failed transaction counts too, as it stays open until rolled back. For a query streaming
// outside a transaction the live status would be active and give true; the stored one is idle and
// gives false.
bool PostgresConnection::inTransaction() const
{
    // while a query streams the connection is busy: as it was when the query was sent
    const PGTransactionStatusType s =
        m_stream ? PGTransactionStatusType(m_streamFrom) : PQtransactionStatus(m_pg);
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

// The names are looked up while a cursor is open, which makes the connection receive the rest of
// its rows first: every table of the account set at once, every column of a table at once.
QString PostgresConnection::tableName(unsigned oid)
{
    // Names stay cached for the life of the connection, so a later rename is not seen. The query
    // adds the requested oid for tables outside the public schema. An oid not found is stored with
    // an empty name, which saves asking again.
    if (!m_tables.contains(oid)) {
        auto rows = query(QStringLiteral("SELECT oid, relname FROM pg_class WHERE relnamespace = "
                                         "'public'::regnamespace OR oid = ?::oid"),
                          {qint64(oid)});
        while (rows->next())
            m_tables.insert(unsigned(rows->value(0).toLongLong()), rows->value(1).toString());
        if (!m_tables.contains(oid))
            m_tables.insert(oid, QString());
    }
    return m_tables.value(oid);
}

QString PostgresConnection::columnName(unsigned oid, int column)
{
    // The column number takes the low 16 bits, enough for PostgreSQL's 16-bit column numbers.
    // Table 16385, column 3 gives 16385 * 65536 + 3 = 1073807363.
    const auto key = [oid](int c) { return (quint64(oid) << 16) | quint64(c); };
    if (!m_columns.contains(key(column))) {
        auto rows = query(
            QStringLiteral("SELECT attnum, attname FROM pg_attribute WHERE attrelid = ?::oid AND attnum > 0"),
            {qint64(oid)});
        while (rows->next())
            m_columns.insert(key(rows->value(0).toInt()), rows->value(1).toString());
        if (!m_columns.contains(key(column)))
            m_columns.insert(key(column), QString());
    }
    return m_columns.value(key(column));
}

} // namespace engine
