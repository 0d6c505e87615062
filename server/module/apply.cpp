#include "server/module/apply.h"

#include "common/cborin.h"
#include "common/cborout.h"
#include "common/error.h"
#include "common/utf8.h"
#include "common/wire.h"
#include "schema/catalogue.h"
#include "server/engine/connection.h"
#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"
#include "server/module/accountdb.h"
#include "server/module/fields.h"
#include "server/module/grouprights.h"
#include "server/module/posting.h"
#include "server/module/rowmatcher.h"
#include "server/store/passwordhash.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QScopeGuard>

#include <functional>
#include <optional>

namespace module {

using schema::FieldType;
using schema::WriteFlag;

namespace {

QString q(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A row's values as the client sent them, lined up with the writer's columns: the value of column
// i under the name the client gave it (a null name: not sent), and the values of names that are no
// column apart. Of two names for one column, the one that sorts first counts, and a name sent
// twice keeps its last value: as when a row's values were read into a map of names.
struct SentValues {
    struct Value {
        QString name;
        QVariant value;
        // as stored in its column, worked out once for the statement, the postings and the
        // re-read; where the value does not fit its column (`fits` false) the value itself
        QVariant stored;
        bool fits = false;
    };
    QVarLengthArray<Value, 24> sent; // one per column named
    QVarLengthArray<int, 64> at;     // by column: the place in `sent`, -1 when not named
    QList<std::pair<QString, QVariant>> others;

    explicit SentValues(qsizetype columns = 0)
        : at(columns, -1)
    { }
    bool has(qsizetype i) const { return i < at.size() && at[i] >= 0; }
    const Value &operator[](qsizetype i) const { return sent[at[i]]; }
    Value &operator[](qsizetype i) { return sent[at[i]]; }
    void put(qsizetype i, const QString &name, QVariant value)
    {
        if (i < 0) {
            for (auto &[n, v] : others)
                if (n == name) {
                    v = std::move(value);
                    return;
                }
            others.append({name, std::move(value)});
            return;
        }
        if (!has(i))
            assign(i, {name, std::move(value), {}, false});
        else if (Value &v = (*this)[i]; name == v.name || name < v.name) {
            v.name = name;
            v.value = std::move(value);
        }
    }
    // Column i's value, in place of any it had.
    void assign(qsizetype i, Value v)
    {
        if (i >= at.size())
            at.resize(i + 1, -1);
        if (has(i)) {
            (*this)[i] = std::move(v);
            return;
        }
        at[i] = int(sent.size());
        sent.append(std::move(v));
    }
};

// A row of a delta as the client sent it.
struct WireRow {
    QString change;
    SentValues oldValues, newValues;
};

// Reading the params of an Apply from their bytes, item by item: a request of many thousand rows
// is never held as a tree of values. Bytes read wrongly throw, and the request's transaction
// rolls back.
class ParamsReader
{
public:
    // As deep as QCborValue::fromCbor reads containers; deeper ones are refused, also unread.
    static constexpr int kMaxNesting = wire::CborIn::kMaxDepth;

    explicit ParamsReader(QByteArrayView bytes)
        : m_bytes(bytes)
        , m_in(bytes)
    { }

    // Whether the next item is a map, and a map of known length.
    bool atMap() const { return next() == wire::CborIn::Map; }
    bool atDefiniteMap() const { return atMap() && (quint8(m_bytes[m_in.offset()]) & 0x1f) != 31; }
    qsizetype offset() const { return m_in.offset(); }

    void check() const
    {
        if (!m_in.ok())
            malformed(QStringLiteral("an item is not well-formed CBOR"));
    }
    // Goes through the entries of the map at the reader; `entry` reads or skips each value, and is
    // told whether the entry is the map's last. Anything but a map is passed over.
    void forEachEntry(const std::function<void(const QString &key, bool last)> &entry)
    {
        const quint64 n = enter(wire::CborIn::Map);
        if (n == kNotThere)
            return;
        const qint64 entries = n == wire::CborIn::kIndefinite ? -1 : qint64(n);
        for (quint64 i = 0; n == wire::CborIn::kIndefinite ? !m_in.takeBreak() : i < n; ++i) {
            check();
            QString key;
            if (next() == wire::CborIn::TextString)
                key = readKey();
            else
                skip(); // a key that is no text names nothing
            entry(key, qint64(i) == entries - 1);
            check();
        }
        check();
    }
    // The elements of the array at the reader, in order; anything but an array is passed over.
    void forEachElement(const std::function<void()> &element)
    {
        const quint64 n = enter(wire::CborIn::Array);
        if (n == kNotThere)
            return;
        for (quint64 i = 0; n == wire::CborIn::kIndefinite ? !m_in.takeBreak() : i < n; ++i) {
            check();
            element();
            check();
        }
        check();
    }
    QCborValue value()
    {
        const QByteArrayView item = take();
        QCborParserError error;
        const QCborValue v = QCborValue::fromCbor(item.toByteArray(), &error);
        if (error.error != QCborError::NoError)
            malformed(error.errorString());
        return v;
    }
    void skip()
    {
        m_in.skip(kMaxNesting);
        check();
    }
    // The value at the reader as the wire gives it (wire::readValue): numbers, texts and yes/no
    // straight from the bytes, anything else through the wire's own reader.
    QVariant readValue()
    {
        using wire::CborIn;
        const qsizetype at = m_in.offset();
        CborIn::Major major;
        quint64 arg;
        quint8 info;
        if (!m_in.peek(major)) {
            check();
            malformed(QStringLiteral("a value is missing"));
        }
        switch (major) {
        case CborIn::Unsigned:
        case CborIn::Negative: {
            qint64 v;
            if (m_in.integer(v))
                return QVariant(v);
            break; // past qint64: as the wire's reader gives it
        }
        case CborIn::Simple: {
            double d;
            if (m_in.real(d))
                return QVariant(d);
            if (!m_in.head(major, arg, info))
                check();
            if (info == 20 || info == 21)
                return QVariant(info == 21);
            return {};
        }
        case CborIn::TextString: {
            QByteArrayView utf8;
            if (!m_in.text(utf8, m_chunks))
                check();
            if (!wire::validUtf8(utf8))
                malformed(QStringLiteral("a text is not UTF-8"));
            return QVariant(QString::fromUtf8(utf8));
        }
        default: break;
        }
        m_in.seek(at);
        const QByteArrayView item = take();
        QCborStreamReader r(item.data(), item.size());
        QVariant v = wire::readValue(r);
        if (r.lastError() != QCborError::NoError)
            malformed(r.lastError().toString());
        return v;
    }

private:
    static constexpr quint64 kNotThere = ~quint64(0) - 1;

    [[noreturn]] static void malformed(const QString &why)
    {
        throw common::Error(QStringLiteral("malformed params: %1").arg(why), wire::InvalidParams);
    }
    wire::CborIn::Major next() const
    {
        wire::CborIn::Major major;
        return m_in.peek(major) ? major : wire::CborIn::Major(0xff);
    }
    // Reads the head of the container of type `major` at the reader: its length (kIndefinite for
    // none), or kNotThere when the item is something else, which is passed over.
    quint64 enter(wire::CborIn::Major major)
    {
        if (next() != major) {
            skip();
            return kNotThere;
        }
        wire::CborIn::Major m;
        quint64 n;
        quint8 info;
        m_in.head(m, n, info);
        check();
        return n;
    }
    // The bytes of the item at the reader, which is read past.
    QByteArrayView take()
    {
        const qsizetype at = m_in.offset();
        skip();
        return m_bytes.sliced(at, m_in.offset() - at);
    }
    // The text key at the reader. The rows of a delta name the same fields in the same order: a
    // key seen before is not decoded again.
    QString readKey()
    {
        QByteArrayView bytes;
        if (!m_in.text(bytes, m_chunks))
            check();
        // mostly the key after the last one found
        const auto found = [&](qsizetype k) {
            if (k < 0 || k >= m_keys.size() || QByteArrayView(m_keys[k].utf8) != bytes)
                return false;
            m_lastKey = k;
            return true;
        };
        if (found(m_lastKey + 1))
            return m_keys[m_lastKey].text;
        for (qsizetype k = 0; k < m_keys.size(); ++k)
            if (found(k))
                return m_keys[k].text;
        if (!wire::validUtf8(bytes))
            throw common::Error(QStringLiteral("malformed params: a key is not UTF-8"), wire::InvalidParams);
        Key k{bytes.toByteArray(), QString::fromUtf8(bytes)};
        if (m_keys.size() < 256) { // a hostile request's endless names are not all kept
            m_keys.append(k);
            m_lastKey = m_keys.size() - 1;
        }
        return k.text;
    }

    struct Key {
        QByteArray utf8;
        QString text;
    };
    QByteArrayView m_bytes;
    wire::CborIn m_in;
    QByteArray m_chunks; // of a text that comes in pieces
    QList<Key> m_keys;
    qsizetype m_lastKey = -1;
};

// Thrown when the params do not come as the client writes them (what a delta holds before its rows,
// the deltas after what the request asks): they are then put in that order and read again.
struct NotInOrder { };

// The params with "deltas" last and each delta's "rows" last, the first of each key kept.
QByteArray inOrder(const QCborMap &params)
{
    const auto reordered = [](const QCborMap &m, const QString &last, const auto &lastValue) {
        QCborMap out;
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            if (it.key() != QCborValue(last) && !out.contains(it.key()))
                out.insert(it.key(), it.value());
        if (m.contains(last))
            out.insert(last, lastValue(m.value(last)));
        return out;
    };
    return QCborValue(reordered(params, QStringLiteral("deltas"),
                                [&](const QCborValue &deltas) {
                                    if (!deltas.isArray())
                                        return deltas;
                                    QCborArray out;
                                    for (const QCborValue &d : deltas.toArray())
                                        out.append(d.isMap() ? QCborValue(
                                                       reordered(d.toMap(), QStringLiteral("rows"),
                                                                 [](const QCborValue &rows) { return rows; }))
                                                             : d);
                                    return QCborValue(out);
                                }))
        .toCbor();
}

class DeltaWriter
{
public:
    DeltaWriter(AccountDb &db, const PostingRegistry &postings, const QCborMap &delta)
        : m_db(db)
    {
        m_provider = findProvider(delta.value(QStringLiteral("provider")).toString());
        if (m_provider.system)
            throw common::Error(QStringLiteral("帐套列表不能这样修改。"));
        if (m_provider.dataset && m_provider.dataset->readOnly)
            throw common::Error(QStringLiteral("“%1”是只读的。").arg(m_provider.name));
        QString statement = delta.value(QStringLiteral("commandText")).toString();
        if (statement.trimmed().isEmpty()) {
            if (!m_provider.dataset)
                throw common::Error(QStringLiteral("“%1”没有语句，不知道写哪个表。").arg(m_provider.name));
            statement = m_provider.dataset->qreadSql();
        }
        const QString tableName = db.translator().translate(statement).firstTable;
        m_table = schema::Catalogue::instance().table(tableName);
        if (!m_table)
            throw common::Error(QStringLiteral("不能写入“%1”。").arg(tableName));
        m_columns = writeColumns(m_provider, *m_table);
        m_matcher = std::make_unique<RowMatcher>(m_provider, m_columns);
        m_hasLevel = m_table->column(u"uFlag") != nullptr;
        m_handler = postings.find(m_provider.name);
        m_checked = postings.checked(m_provider.name);
        m_afterDelta = postings.afterDelta(m_provider.name);
        // the columns a written row is read back by, once for every row
        QStringList reread;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const schema::Column &c = *m_columns[i].column;
            m_names << c.qname();
            m_lowerNames << m_names.last().toLower();
            if (c.isLong() || c.secret())
                continue;
            reread << q(m_names.last());
            Field f;
            f.name = m_names.last();
            f.type = c.type;
            m_reread.append({i, f});
        }
        m_rereadColumns = reread.join(u", ");
        auto layout = std::make_shared<RowValues::Layout>();
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            if (!m_columns[i].column->secret() && !layout->contains(m_lowerNames[i]))
                layout->insert(m_lowerNames[i], int(i));
        m_layout = std::move(layout);
    }

    // Reads the values of a row's "old" or "new" map, lined up with the columns.
    SentValues read(ParamsReader &in) const
    {
        SentValues out(m_columns.size());
        qsizetype position = 0;
        in.forEachEntry(
            [&](const QString &key, bool) { out.put(columnAt(position++, key), key, in.readValue()); });
        for (qsizetype i = 0; i < out.at.size(); ++i) {
            const schema::Column &c = *m_columns[i].column;
            if (!out.has(i) || c.secret()) // a password is stored only as its hash
                continue;
            SentValues::Value &v = out[i];
            try {
                v.stored = toStored(c, v.value);
                v.fits = true;
            } catch (const common::Error &) {
                v.stored = v.value;
            }
        }
        return out;
    }

    // Writes one row and runs its postings; returns the values the server stored that differ
    // from what the client sent. The row's event is added to `events` when a check reads it.
    QCborMap write(const WireRow &row, QList<RowEvent> &events)
    {
        const QString &change = row.change;
        const SentValues &oldValues = row.oldValues, &newValues = row.newValues;
        checkRights(change, oldValues, newValues);
        const Aligned oldAt = align(oldValues), newAt = align(newValues);
        Aligned merged = oldAt; // the row as the client holds it after the change
        Change kind;
        bool watched = false; // an inserted row, watched for what its postings change of it
        const auto unwatch = qScopeGuard([&] {
            if (watched)
                m_db.connection().watchedRowChanged();
        });
        if (change == QLatin1String("insert")) {
            kind = Change::Insert;
            insert(newValues);
            merged = newAt;
            m_db.connection().watchRow(m_table->name, m_db.connection().lastInsertedRow());
            watched = true;
        } else if (change == QLatin1String("modify")) {
            kind = Change::Modify;
            modify(oldAt, newValues, newAt);
            for (qsizetype i = 0; i < merged.values.size(); ++i)
                if (newAt.values[i]) {
                    merged.values[i] = newAt.values[i];
                    merged.keys[i] = newAt.keys[i];
                    merged.stored[i] = newAt.stored[i];
                }
        } else if (change == QLatin1String("delete")) {
            kind = Change::Delete;
            remove(oldAt);
        } else {
            throw common::Error(QStringLiteral("unknown change kind “%1”").arg(change), wire::InvalidParams);
        }
        if (m_handler || m_checked || m_afterDelta) {
            RowEvent event;
            event.provider = m_provider.name;
            event.change = kind;
            if (kind != Change::Insert) // a new row has no old values
                event.oldValues = storedForm(oldValues);
            if (kind == Change::Insert) {
                event.newValues = storedForm(newValues);
            } else if (kind == Change::Modify) {
                SentValues all = oldValues;
                for (qsizetype i = 0; i < m_columns.size(); ++i)
                    if (newValues.has(i))
                        all.assign(i, newValues[i]);
                for (const auto &[name, value] : newValues.others)
                    all.put(-1, name, value);
                event.newValues = storedForm(all);
            }
            if (m_handler)
                (*m_handler)(m_db, event);
            if (m_checked || m_afterDelta)
                events.append(std::move(event));
        }
        // a new row nothing has changed since it was inserted is known without reading it back
        const bool asInserted = watched && !m_db.connection().watchedRowChanged();
        watched = false;
        return kind == Change::Delete ? QCborMap() : changedValues(merged, asInserted);
    }

    // Whether a request check reads the events of this provider's rows.
    bool checked() const { return m_checked; }
    // What runs after a delta of this provider, over the events of its rows; null for nothing.
    const DeltaHandler *afterDelta() const { return m_afterDelta; }

private:
    // A row's values lined up with m_columns, with the names the client gave them.
    struct Aligned {
        RowMatcher::Values values;
        QVarLengthArray<const QString *, 64> keys;
        QVarLengthArray<const QVariant *, 64> stored; // each value as stored
    };

    // The operator's group must hold the right the change needs, before anything is written.
    // The value a row names by `name` (case ignored), or null.
    const QVariant *valueOf(const SentValues &values, const QString &name) const
    {
        if (const int i = indexOf(name); i >= 0)
            return values.has(i) ? &values[i].value : nullptr;
        for (const auto &[n, v] : values.others)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }

    void checkRights(const QString &change, const SentValues &oldValues, const SentValues &newValues) const
    {
        const GroupRights *rights = m_db.rights();
        if (!rights)
            return;
        const Change c = change == QLatin1String("insert") ? Change::Insert
            : change == QLatin1String("delete")            ? Change::Delete
                                                           : Change::Modify;
        rights->checkWrite(m_table->name, c);
        if (!rights->isAdministrator() && m_table->name.compare(u"AppUser", Qt::CaseInsensitive) == 0) {
            const auto isSys = [this](const SentValues &values) {
                const QVariant *code = valueOf(values, QStringLiteral("uCode"));
                return code && code->toString().trimmed().compare(u"SYS", Qt::CaseInsensitive) == 0;
            };
            bool stored = false; // the row as stored, whatever the client says it read
            const QVariant *id = valueOf(oldValues, QStringLiteral("ID"));
            if (c != Change::Insert && id) {
                auto rows = m_db.ownQuery(QStringLiteral("select uCode from AppUser where ID = ?"), {*id});
                stored = rows->next()
                    && rows->value(0).toString().trimmed().compare(u"SYS", Qt::CaseInsensitive) == 0;
            }
            if (stored || isSys(oldValues) || isSys(newValues))
                throw common::Error(c == Change::Delete ? QStringLiteral("不能删除 'SYS - 管理员' 的资料!")
                                                        : QStringLiteral("不能修改 'SYS - 管理员' 的资料!"));
            // a user goes only into a group that grants nothing beyond the operator's own
            const QVariant *group = valueOf(newValues, QStringLiteral("gName"));
            if (group && !rights->covers(*GroupRights::load(m_db, group->toString())))
                throw common::Error(
                    QStringLiteral("不能把操作员分到权限超过您自己的组别“%1”。").arg(group->toString()));
        }
        // a document's audit level moves only as far as the group may audit or unaudit
        if (c == Change::Delete || !m_hasLevel)
            return;
        const auto level = [this](const SentValues &values) -> std::optional<qint64> {
            const QVariant *v = valueOf(values, QStringLiteral("uFlag"));
            if (!v)
                return std::nullopt;
            return v->toLongLong();
        };
        const std::optional<qint64> to = level(newValues);
        if (!to)
            return;
        qint64 from = 0;
        if (c == Change::Modify) {
            // the level as stored, not as the client says it read it
            from = level(oldValues).value_or(0);
            const QVariant *id = valueOf(oldValues, QStringLiteral("ID"));
            if (id && m_table->column(u"ID")) {
                auto rows = m_db.ownQuery(
                    QStringLiteral("select \"uFlag\" from %1 where \"ID\" = ?").arg(q(m_table->name)), {*id});
                if (rows->next())
                    from = rows->value(0).toLongLong();
            }
        }
        rights->checkLevel(m_table->name, from, *to);
    }

    // The index in m_columns of the column a client's name stands for (case ignored), -1 for
    // none. Names are remembered, since every row of a delta names the same columns.
    int indexOf(const QString &name) const
    {
        if (const auto it = m_index.constFind(name); it != m_index.cend())
            return *it;
        int found = -1;
        for (qsizetype i = 0; i < m_names.size(); ++i)
            if (name.compare(m_names[i], Qt::CaseInsensitive) == 0) {
                found = int(i);
                break;
            }
        // A writer lasts as long as its connection: what it remembers of a hostile client's endless
        // or long names is bounded.
        if (m_index.size() < kRememberedNames && name.size() <= kRememberedNameLength)
            m_index.insert(name, found);
        return found;
    }
    static constexpr qsizetype kRememberedNames = 256, kRememberedNameLength = 64;

    // The column of the name at `position` of a row's map: the rows of a delta name the same
    // columns in the same order, and the reader hands out the same text for a name it has seen, so
    // the last row's names are tried first. (They are held, so a text seen again is the same one.)
    int columnAt(qsizetype position, const QString &name) const
    {
        constexpr int kNone = -2; // a place that remembers no name
        if (position < m_lastNames.size() && m_lastColumns[position] != kNone
            && m_lastNames[position].constData() == name.constData()
            && m_lastNames[position].size() == name.size())
            return m_lastColumns[position];
        const int i = indexOf(name);
        const bool keep = name.size() <= kRememberedNameLength;
        if (position < m_lastNames.size()) {
            m_lastNames[position] = keep ? name : QString();
            m_lastColumns[position] = keep ? i : kNone;
        } else if (position == m_lastNames.size() && position < kRememberedNames && keep) {
            m_lastNames.append(name);
            m_lastColumns.append(i);
        }
        return i;
    }

    Aligned align(const SentValues &values) const
    {
        Aligned out;
        out.values.resize(m_columns.size());
        out.keys.resize(m_columns.size());
        out.stored.resize(m_columns.size());
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const SentValues::Value *v = values.has(i) ? &values[i] : nullptr;
            out.values[i] = v ? &v->value : nullptr;
            out.keys[i] = v ? &v->name : nullptr;
            out.stored[i] = v ? &v->stored : nullptr;
        }
        return out;
    }

    // Values in the form the posting handlers and checks use: as stored in the table, by
    // names in lower case.
    RowValues storedForm(const SentValues &values) const
    {
        QList<int> at(m_columns.size(), -1);
        QList<QVariant> placed;
        placed.reserve(values.sent.size());
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            if (values.has(i) && !m_columns[i].column->secret()) {
                at[i] = int(placed.size());
                placed.append(values[i].stored);
            }
        QHash<QString, QVariant> others;
        for (const auto &[name, value] : values.others)
            others.insert(name.toLower(), value);
        return RowValues(m_layout, std::move(at), std::move(placed), std::move(others));
    }

    // The value a statement writes for column i: the password's hash, or the value as stored
    // (what does not fit its column is refused here, with the reason).
    QVariant storedValue(const SentValues &values, qsizetype i) const
    {
        const schema::Column &c = *m_columns[i].column;
        const SentValues::Value &sent = values[i];
        const QVariant &v = sent.value;
        if (c.secret()) {
            const QString plain = v.isNull() ? QString() : v.toString();
            if (plain.size() > 8)
                throw common::Error(QStringLiteral("密码最多 8 个字符。"));
            return store::hashPassword(plain);
        }
        return sent.fits ? sent.stored : toStored(c, v);
    }

    void insert(const SentValues &values)
    {
        QVarLengthArray<int, 64> columns; // the statement's, in order
        QVariantList params;
        params.reserve(values.sent.size());
        QList<int> hidden;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (!values.has(i) || m_columns[i].flag == WriteFlag::R)
                continue;
            const schema::Column &c = *m_columns[i].column;
            columns.append(int(i));
            if (c.secret())
                hidden << int(params.size());
            params << storedValue(values, i);
        }
        if (columns.isEmpty())
            throw common::Error(QStringLiteral("新记录没有可写的字段。"));
        // the rows of a delta mostly name the same columns: their statement is made once
        if (columns != m_insertColumns) {
            QStringList names, marks;
            for (int i : columns) {
                names << q(m_names[i]);
                marks << QStringLiteral("?");
            }
            m_insertColumns = columns;
            m_insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(q(m_table->name), names.join(u", "), marks.join(u", "));
        }
        m_db.own(m_insertSql, params, hidden);
    }

    // The condition that finds the row the client read, from its old values.
    RowMatcher::Condition findRow(const Aligned &old, const Aligned &changed) const
    {
        RowMatcher::Condition c = m_matcher->where(old.values, RowMatcher::Purpose::Find, changed.values);
        if (c.sql.isEmpty())
            throw common::Error(QStringLiteral("没有用来找到这条记录的字段，不能保存。"));
        return c;
    }

    void expectOneRow(qint64 changes) const
    {
        if (changes == 0)
            throw common::Error(QStringLiteral("记录已被其他用户修改或删除，未能保存。"));
        if (changes > 1)
            throw common::Error(QStringLiteral("找到多条相同的记录，未能保存。"));
    }

    void modify(const Aligned &old, const SentValues &changed, const Aligned &changedAt)
    {
        QStringList sets;
        QVariantList params;
        QList<int> hidden;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (!changed.has(i) || m_columns[i].flag == WriteFlag::R)
                continue;
            const schema::Column &c = *m_columns[i].column;
            sets << q(m_names[i]) + QStringLiteral(" = ?");
            if (c.secret())
                hidden << int(params.size());
            params << storedValue(changed, i);
        }
        if (sets.isEmpty())
            return;
        const RowMatcher::Condition where = findRow(old, changedAt);
        m_db.own(
            QStringLiteral("update %1 set %2 where %3").arg(q(m_table->name), sets.join(u", "), where.sql),
            params + where.params, hidden);
        expectOneRow(m_db.connection().changes());
    }

    void remove(const Aligned &old)
    {
        const RowMatcher::Condition where = findRow(old, {});
        m_db.own(QStringLiteral("delete from %1 where %2").arg(q(m_table->name), where.sql), where.params);
        expectOneRow(m_db.connection().changes());
    }

    // Re-reads the written row and answers the columns whose stored values differ from the row as
    // the client holds it (what it read, with its changes): defaults, and the figures postings
    // keep, which the client never sends.
    // `asInserted`: the row was inserted and nothing changed it since, so that what it holds is
    // what the insert bound (and the columns' defaults), where the engine can tell.
    QCborMap changedValues(const Aligned &merged, bool asInserted = false) const
    {
        QCborMap out;
        if (m_reread.isEmpty())
            return out;
        QVarLengthArray<QVariant, 64> stored;
        if (asInserted)
            for (qsizetype k = 0; k < m_reread.size(); ++k) {
                const qsizetype i = m_reread[k].first;
                const bool bound = merged.values[i] && m_columns[i].flag != WriteFlag::R;
                const std::optional<QVariant> v = m_db.connection().insertedValue(
                    *m_columns[i].column, bound ? *merged.stored[i] : QVariant());
                if (!v) {
                    stored.clear();
                    break;
                }
                stored.append(*v);
            }
        if (stored.isEmpty()) {
            const RowMatcher::Condition where = m_matcher->where(merged.values, RowMatcher::Purpose::Reread);
            if (where.sql.isEmpty())
                return out;
            if (where.sql != m_rereadWhere) {
                m_rereadWhere = where.sql;
                m_rereadSql = QStringLiteral("select %1 from %2 where %3 limit 2")
                                  .arg(m_rereadColumns, q(m_table->name), where.sql);
            }
            auto rows = m_db.ownQuery(m_rereadSql, where.params);
            if (!rows->next())
                return out;
            for (qsizetype k = 0; k < m_reread.size(); ++k)
                stored.append(rows->value(int(k)));
            if (rows->next())
                return out; // not one row: nothing reliable to report
        }
        for (qsizetype k = 0; k < m_reread.size(); ++k) {
            const qsizetype i = m_reread[k].first;
            const Field &f = m_reread[k].second;
            const QVariant *held = merged.values[i];
            const QVariant heldStored = held ? *merged.stored[i] : QVariant();
            // the same value in the same form goes on the wire alike: no need to write both out
            if (heldStored.typeId() == stored[k].typeId() && heldStored == stored[k])
                continue;
            const QCborValue now = toWire(f, stored[k]);
            const QCborValue sent = held ? toWire(f, heldStored) : QCborValue(QCborValue::Null);
            if (now != sent)
                out.insert(held ? *merged.keys[i] : m_names[i], now);
        }
        return out;
    }

    AccountDb &m_db;
    Provider m_provider;
    const schema::Table *m_table = nullptr;
    QList<WriteColumn> m_columns;
    QStringList m_names, m_lowerNames; // of m_columns
    std::unique_ptr<RowMatcher> m_matcher;
    bool m_hasLevel = false;
    bool m_checked = false; // a check reads the events of this provider's rows
    const PostingHandler *m_handler = nullptr;
    const DeltaHandler *m_afterDelta = nullptr;
    QList<std::pair<qsizetype, Field>> m_reread;       // index in m_columns, and how it goes on the wire
    std::shared_ptr<const RowValues::Layout> m_layout; // of the rows the postings see
    QString m_rereadColumns;
    mutable QString m_rereadWhere, m_rereadSql; // the last row's condition and statement
    QVarLengthArray<int, 64> m_insertColumns;   // the last insert's columns and statement
    QString m_insertSql;
    mutable QHash<QString, int> m_index;
    mutable QVarLengthArray<QString, 64> m_lastNames; // of the last row read, by position
    mutable QVarLengthArray<int, 64> m_lastColumns;
};

// Reads a row of a delta: its change and its old and new values, the first of each that it names.
WireRow readRow(ParamsReader &in, const DeltaWriter &writer)
{
    WireRow row;
    bool change = false, oldSeen = false, newSeen = false;
    in.forEachEntry([&](const QString &key, bool) {
        if (key == QLatin1String("change") && !change) {
            row.change = in.value().toString();
            change = true;
        } else if (key == QLatin1String("old") && !oldSeen) {
            row.oldValues = writer.read(in);
            oldSeen = true;
        } else if (key == QLatin1String("new") && !newSeen) {
            row.newValues = writer.read(in);
            newSeen = true;
        } else {
            in.skip();
        }
    });
    return row;
}

// The writers of a connection's deltas, by provider and statement: a document's lines and header
// come with every save, and working out how their rows are written costs more than writing them.
struct WriterCache {
    static constexpr int kCapacity = 64;
    const PostingRegistry *postings = nullptr;
    QHash<QString, std::shared_ptr<DeltaWriter>> byKey;
};

std::shared_ptr<DeltaWriter> writerFor(AccountDb &db, const PostingRegistry &postings, const QCborMap &delta)
{
    std::shared_ptr<void> &slot = db.applyWriters();
    if (!slot)
        slot = std::make_shared<WriterCache>();
    auto &cache = *static_cast<WriterCache *>(slot.get());
    if (cache.postings != &postings) {
        cache.byKey.clear();
        cache.postings = &postings;
    }
    const QString key = delta.value(QStringLiteral("provider")).toString() + QChar(u'\n')
        + delta.value(QStringLiteral("commandText")).toString();
    if (const auto it = cache.byKey.constFind(key); it != cache.byKey.cend())
        return *it;
    auto writer = std::make_shared<DeltaWriter>(db, postings, delta);
    if (cache.byKey.size() >= WriterCache::kCapacity) // a client's endless statements are not all kept
        cache.byKey.clear();
    cache.byKey.insert(key, writer);
    return writer;
}

} // namespace

namespace {

QCborMap applyInOrder(AccountDb &db, const PostingRegistry &postings, QByteArrayView params)
{
    qint64 maxErrors = 0;
    bool seenMax = false, seenDeltas = false;
    QCborArray errors, changed;
    QList<RowEvent> events; // of the rows written

    engine::Transaction transaction(db.connection());
    bool stopped = false;
    ParamsReader in(params);
    if (!in.atDefiniteMap())
        throw NotInOrder();
    const auto readDeltas = [&] {
        qsizetype d = -1;
        // what is no array holds no deltas, as a delta that is no map holds no rows
        in.forEachElement([&] {
            ++d;
            if (stopped)
                return in.skip();
            if (in.atMap() && !in.atDefiniteMap())
                throw NotInOrder();
            QCborMap delta; // all but its rows
            std::shared_ptr<DeltaWriter> writer;
            QString setupError;
            const auto makeWriter = [&] {
                try {
                    writer = writerFor(db, postings, delta);
                } catch (const common::Error &e) {
                    if (e.code() == wire::InvalidParams)
                        throw;
                    setupError = e.message();
                }
            };
            bool seenRows = false;
            in.forEachEntry([&](const QString &key, bool last) {
                if (key != QLatin1String("rows")) {
                    if (!delta.contains(key))
                        delta.insert(key, in.value());
                    else
                        in.skip();
                    return;
                }
                if (!last)
                    throw NotInOrder();
                seenRows = true;
                makeWriter();
                QList<RowEvent> deltaEvents; // for what runs after the delta
                qsizetype r = -1;
                in.forEachElement([&] {
                    ++r;
                    if (stopped)
                        return in.skip();
                    // what cannot be read fails the request; what cannot be written, the row
                    std::optional<WireRow> row;
                    if (writer)
                        row = readRow(in, *writer);
                    else
                        in.skip();
                    try {
                        if (!writer)
                            throw common::Error(setupError);
                        // A row that fails must leave nothing behind only when the others may
                        // still be stored; with no errors allowed, the first failure rolls back
                        // the request.
                        std::optional<engine::Savepoint> point;
                        if (maxErrors != 0)
                            point.emplace(db.connection(), QStringLiteral("row"));
                        QList<RowEvent> rowEvents;
                        const QCborMap values = writer->write(*row, rowEvents);
                        if (point)
                            point->release();
                        if (writer->afterDelta())
                            deltaEvents += writer->checked() ? rowEvents : std::move(rowEvents);
                        if (writer->checked())
                            events += std::move(rowEvents);
                        if (!values.isEmpty()) {
                            QCborMap c;
                            c.insert(QStringLiteral("delta"), d);
                            c.insert(QStringLiteral("row"), r);
                            c.insert(QStringLiteral("values"), values);
                            changed.append(c);
                        }
                    } catch (const common::Error &e) {
                        QCborMap err;
                        err.insert(QStringLiteral("delta"), d);
                        err.insert(QStringLiteral("row"), r);
                        err.insert(QStringLiteral("message"), e.message());
                        errors.append(err);
                        if (maxErrors >= 0 && errors.size() > maxErrors)
                            stopped = true;
                    }
                });
                if (writer && writer->afterDelta() && !deltaEvents.isEmpty() && !stopped)
                    (*writer->afterDelta())(db, deltaEvents);
            });
            if (!seenRows)
                makeWriter(); // a delta without rows (or one that is no map) is still looked at
        });
    };
    in.forEachEntry([&](const QString &key, bool last) {
        if (key == QLatin1String("maxErrors") && !seenMax) {
            if (seenDeltas)
                throw NotInOrder();
            maxErrors = wire::toInteger(in.value());
            seenMax = true;
        } else if (key == QLatin1String("deltas") && !seenDeltas) {
            if (!last)
                throw NotInOrder();
            seenDeltas = true;
            readDeltas();
        } else {
            in.skip();
        }
    });
    if (in.offset() != params.size())
        throw common::Error(QStringLiteral("malformed params: more follows them"), wire::InvalidParams);
    const bool applied = maxErrors < 0 || errors.size() <= maxErrors;
    if (applied) {
        // What holds across the rows of a request (a document's total against its lines)
        // refuses the request as a whole.
        for (const RequestCheck &check : postings.checks())
            check(db, events);
        transaction.commit();
    }
    QCborMap result;
    result.insert(QStringLiteral("errorCount"), errors.size());
    result.insert(QStringLiteral("applied"), applied);
    result.insert(QStringLiteral("errors"), errors);
    result.insert(QStringLiteral("changed"), applied ? changed : QCborArray());
    return result;
}

} // namespace

QCborMap applyDeltas(AccountDb &db, const PostingRegistry &postings, const QCborMap &params)
{
    return applyInOrder(db, postings, inOrder(params));
}

QCborMap applyDeltas(AccountDb &db, const PostingRegistry &postings, QByteArrayView params)
{
    try {
        return applyInOrder(db, postings, params);
    } catch (const NotInOrder &) {
        // what was written so far is rolled back: the request runs again in the client's order
    }
    QCborStreamReader reader(params.data(), params.size());
    const QCborValue whole = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError || reader.currentOffset() != params.size())
        throw common::Error(QStringLiteral("malformed params"), wire::InvalidParams);
    return applyInOrder(db, postings, inOrder(whole.toMap()));
}

} // namespace module
