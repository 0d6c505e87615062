/*
 * An in-memory server that speaks the client's wire protocol over a local web socket, so that
 * tests can script replies and inspect what was asked. Each decoded request is recorded, then
 * dropped, ignored or passed to answer(), which prefers a test's own handler to the built-in
 * methods. Open copies a table and, if rows are left over, keeps a cursor that Fetch advances
 * until the end or CloseCursor removes. Apply writes to the tables themselves and puts them all
 * back when too many rows fail.
 */
#include "tests/client/data/fakeserver.h"

#include "common/error.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace {

// The event loop every test needs: the client waits in local loops for its replies.
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "clientdata_test";
        static char *argv[] = {name, nullptr};
        // If an application already exists, m_app stays null and TearDown deletes nothing.
        if (!QCoreApplication::instance())
            m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QCoreApplication *m_app = nullptr;
};
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object.
[[maybe_unused]] ::testing::Environment *const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Rows from index from on, at most count of them, or all the rest when count is negative. With 7
// rows, from 6 and count 3 give just the last one. Long columns go out as null, and their values
// are read through fetchLong.
QCborArray packet(const FakeTable &t, int from, int count)
{
    QCborArray rows;
    const int end = count < 0 ? int(t.rows.size()) : std::min(int(t.rows.size()), from + count);
    for (int i = from; i < end; ++i) {
        QCborArray row;
        for (int c = 0; c < t.columns.size(); ++c)
            row.append(t.columns[c].isLong ? QCborValue(QCborValue::Null) : wire::toCbor(t.rows[i].value(c)));
        rows.append(row);
    }
    return rows;
}

// Null equals only null. Other values may also match by their text, so the number 5 equals the
// string "5" even if the types changed on the wire.
bool same(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

} // namespace

// Ignores case and gives -1 for an unknown name, which callers must check before using it as an
// index.
int FakeTable::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FakeServer::FakeServer()
    : m_server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode)
{
    // Port 0 lets the system pick a free port, so servers running side by side don't collide.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        QWebSocket *s = m_server.nextPendingConnection();
        s->setParent(this);
        connect(s, &QWebSocket::binaryMessageReceived, this, [this, s](const QByteArray &frame) {
            wire::Request r;
            QString why;
            if (!wire::decodeRequest(frame, r, &why)) {
                s->sendBinaryMessage(wire::encodeError(r.id, wire::InvalidRequest, why));
                return;
            }
            // Recorded before the checks below, so a test can also see requests that were dropped
            // or left without a reply.
            requests.append(r);
            if (dropOn.contains(r.method)) {
                s->abort();
                return;
            }
            // The connection stays open but no reply comes, which leaves the client waiting.
            if (ignore.contains(r.method))
                return;
            try {
                s->sendBinaryMessage(wire::encodeResult(r.id, answer(r)));
            } catch (const common::Error &e) {
                // An Error thrown while answering becomes an error reply with the same id, and the
                // connection goes on.
                s->sendBinaryMessage(wire::encodeError(r.id, wire::ServerError, e.message()));
            }
        });
    });
}

FakeServer::~FakeServer() = default;

// Method names in order of arrival, repeats included.
QStringList FakeServer::methods() const
{
    QStringList out;
    for (const auto &r : requests)
        out.append(r.method);
    return out;
}

QStringList FakeServer::opened() const
{
    QStringList out;
    for (const auto &r : requests)
        if (r.method == u"Open")
            out.append(r.params.value(QStringLiteral("provider")).toString());
    return out;
}

int FakeServer::count(const QString &method) const { return int(methods().count(method)); }

QCborValue FakeServer::answer(const wire::Request &r)
{
    // Checked first, so a test can replace a built-in method as well as add a new one.
    if (handlers.contains(r.method))
        return handlers.value(r.method)(r.params);
    if (r.method == u"Open")
        return open(r.params);
    if (r.method == u"Fetch")
        return fetch(r.params);
    if (r.method == u"CloseCursor") {
        m_cursors.remove(r.params.value(QStringLiteral("cursor")).toInteger());
        return QCborValue(QCborValue::Null);
    }
    if (r.method == u"Apply")
        return apply(r.params);
    if (r.method == u"FetchLong")
        return fetchLong(r.params);
    if (r.method == u"GetServerDate")
        return serverDate;
    // Runs nothing and reports one affected row whatever the command.
    if (r.method == u"Execute") {
        QCborMap m;
        m.insert(QStringLiteral("rowsAffected"), 1);
        return m;
    }
    throw common::Error(QStringLiteral("no such method: ") + r.method);
}

QCborValue FakeServer::open(const QCborMap &p)
{
    const QString provider = p.value(QStringLiteral("provider")).toString();
    const QString sql = p.value(QStringLiteral("commandText")).toString();
    FakeTable t;
    // A result registered for the exact command text wins over the provider's table.
    if (!sql.isEmpty() && m_results.contains(sql))
        t = m_results.value(sql);
    else if (m_tables.contains(provider))
        t = m_tables.value(provider);
    else
        throw common::Error(QStringLiteral("no answer for ") + provider + u' ' + sql);
    // A missing packet size means -1, all rows at once.
    const int packetSize = int(p.value(QStringLiteral("packetSize")).toInteger(-1));
    QCborArray fields;
    for (const FakeColumn &c : t.columns) {
        QCborMap f;
        f.insert(QStringLiteral("name"), c.name);
        f.insert(QStringLiteral("type"), c.type);
        f.insert(QStringLiteral("size"), c.size);
        f.insert(QStringLiteral("flag"), c.flag);
        f.insert(QStringLiteral("caption"), c.caption);
        f.insert(QStringLiteral("format"), c.format);
        f.insert(QStringLiteral("long"), c.isLong);
        fields.append(f);
    }
    QCborMap m;
    m.insert(QStringLiteral("fields"), fields);
    m.insert(QStringLiteral("rows"), packet(t, 0, packetSize));
    // A cursor is kept only if rows remain, otherwise the reply carries 0. Seven rows with packet
    // size 3 leave a cursor at position 3. It is built from the copy t, so later Apply calls don't
    // alter what it delivers.
    const bool eof = packetSize < 0 || packetSize >= t.rows.size();
    qint64 cursor = 0;
    if (!eof) {
        cursor = m_nextCursor++;
        m_cursors.insert(cursor, Cursor{t, packetSize, packetSize});
    }
    m.insert(QStringLiteral("cursor"), cursor);
    m.insert(QStringLiteral("eof"), eof);
    return m;
}

QCborValue FakeServer::fetch(const QCborMap &p)
{
    const qint64 id = p.value(QStringLiteral("cursor")).toInteger();
    if (!m_cursors.contains(id))
        throw common::Error(QStringLiteral("no such cursor"));
    Cursor &c = m_cursors[id];
    const int count = int(p.value(QStringLiteral("count")).toInteger(c.packet));
    QCborMap m;
    m.insert(QStringLiteral("rows"), packet(c.table, c.pos, count));
    // The position may run past the end: with 7 rows and packets of 3 it goes 3, 6, 9, and eof is
    // set at 9. With 6 rows it is set at 6, so no empty packet follows.
    c.pos = count < 0 ? int(c.table.rows.size()) : c.pos + count;
    const bool eof = c.pos >= c.table.rows.size();
    m.insert(QStringLiteral("eof"), eof);
    // Done last, because c refers into m_cursors and removal ends its life.
    if (eof)
        m_cursors.remove(id);
    return m;
}

QCborValue FakeServer::fetchLong(const QCborMap &p)
{
    const FakeTable &t = m_tables[p.value(QStringLiteral("provider")).toString()];
    const int col = t.column(p.value(QStringLiteral("field")).toString());
    const QCborMap key = p.value(QStringLiteral("key")).toMap();
    // Takes the first row whose key columns all match. An empty key matches the first row, and no
    // match gives null.
    for (const QVariantList &row : t.rows) {
        bool match = true;
        for (auto it = key.begin(); it != key.end() && match; ++it)
            match = same(row.value(t.column(it.key().toString())), wire::fromCbor(it.value()));
        if (match)
            return wire::toCbor(row.value(col));
    }
    return QCborValue(QCborValue::Null);
}

QCborValue FakeServer::apply(const QCborMap &p)
{
    // Missing means 0, so a single failed row undoes the whole call.
    const int maxErrors = int(p.value(QStringLiteral("maxErrors")).toInteger());
    // Taken before any write; it covers every table, since one call may carry deltas for several
    // providers.
    const QHash<QString, FakeTable> before = m_tables;
    QCborArray errors, changed;
    const QCborArray deltas = p.value(QStringLiteral("deltas")).toArray();
    for (qsizetype d = 0; d < deltas.size(); ++d) {
        const QCborMap delta = deltas[d].toMap();
        const QString provider = delta.value(QStringLiteral("provider")).toString();
        FakeTable &t = m_tables[provider];
        const QCborArray rows = delta.value(QStringLiteral("rows")).toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QCborMap row = rows[i].toMap();
            const QString change = row.value(QStringLiteral("change")).toString();
            QVariantMap oldv, newv;
            const QCborMap o = row.value(QStringLiteral("old")).toMap(),
                           n = row.value(QStringLiteral("new")).toMap();
            for (auto it = o.begin(); it != o.end(); ++it)
                oldv.insert(it.key().toString(), wire::fromCbor(it.value()));
            for (auto it = n.begin(); it != n.end(); ++it)
                newv.insert(it.key().toString(), wire::fromCbor(it.value()));
            // The two positions in the request let the client tie the message to the row it sent.
            auto fail = [&](const QString &message) {
                QCborMap e;
                e.insert(QStringLiteral("delta"), d);
                e.insert(QStringLiteral("row"), i);
                e.insert(QStringLiteral("message"), message);
                errors.append(e);
            };
            if (refuse) {
                // The hook sees the old values overlaid with the new ones, so unchanged columns
                // are there too if the client sent them. An empty message lets the row through.
                QVariantMap whole = oldv;
                for (auto it = newv.begin(); it != newv.end(); ++it)
                    whole.insert(it.key(), it.value());
                const QString message = refuse(provider, change, whole);
                if (!message.isEmpty()) {
                    fail(message);
                    continue;
                }
            }
            int found = -1;
            if (change != u"insert") {
                int matches = 0;
                for (int r = 0; r < t.rows.size(); ++r) {
                    bool match = true;
                    for (int c = 0; c < t.columns.size() && match; ++c) {
                        const FakeColumn &col = t.columns[c];
                        // Only columns flagged WM or WMK whose old value was sent take part in
                        // finding the row. If such a column was 5 when read and is 6 by now,
                        // nothing matches and the row fails.
                        if ((col.flag == u"WM" || col.flag == u"WMK") && oldv.contains(col.name))
                            match = same(t.rows[r].value(c), oldv.value(col.name));
                    }
                    if (match) {
                        ++matches;
                        found = r;
                    }
                }
                // No match and several matches both fail, so found is used only when it points at
                // the single matching row.
                if (matches != 1) {
                    fail(QStringLiteral("记录未找到或已被别的用户修改"));
                    continue;
                }
            }
            if (change == u"delete") {
                t.rows.removeAt(found);
                continue;
            }
            if (change == u"insert") {
                t.rows.append(QVariantList(t.columns.size()));
                found = int(t.rows.size()) - 1;
            }
            // Taken after the append above, which may move the rows in memory.
            QVariantList &stored = t.rows[found];
            for (auto it = newv.begin(); it != newv.end(); ++it)
                if (const int c = t.column(it.key()); c >= 0 && t.columns[c].flag != u"R")
                    stored[c] = it.value();
            if (changeOnWrite) {
                QVariantMap whole;
                for (int c = 0; c < t.columns.size(); ++c)
                    whole.insert(t.columns[c].name, stored[c]);
                // The hook gets the row as stored and returns the values the server sets itself.
                // They may fill R columns too, but each name must be a column of the table, as it
                // is used as an index unchecked.
                const QVariantMap server = changeOnWrite(provider, change, whole);
                QCborMap values;
                for (auto it = server.begin(); it != server.end(); ++it) {
                    stored[t.column(it.key())] = it.value();
                    values.insert(it.key(), wire::toCbor(it.value()));
                }
                if (!values.isEmpty()) {
                    QCborMap ch;
                    ch.insert(QStringLiteral("delta"), d);
                    ch.insert(QStringLiteral("row"), i);
                    ch.insert(QStringLiteral("values"), values);
                    changed.append(ch);
                }
            }
        }
    }
    // A negative limit accepts any number of errors. With a limit of 1, one failed row leaves the
    // others written, while two restore every table.
    const bool applied = maxErrors < 0 || errors.size() <= maxErrors;
    if (!applied)
        m_tables = before;
    QCborMap m;
    m.insert(QStringLiteral("errorCount"), errors.size());
    m.insert(QStringLiteral("applied"), applied);
    m.insert(QStringLiteral("errors"), errors);
    // After a restore the server's values are no longer in the tables, so none are reported.
    m.insert(QStringLiteral("changed"), applied ? changed : QCborArray());
    return m;
}
