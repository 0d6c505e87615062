/*
 * Holds the rows of one remote query in memory, lets callers scroll, sort, filter and edit them,
 * and sends the edits back as a change log. Values live in a column store under storage row
 * numbers that stay fixed until the dataset closes; m_natural keeps their natural order and m_view
 * the shown ones, so cursor positions index m_view while bookmarks, log and originals use storage
 * rows. Open brings the first packet, and Fetch the later ones over a server cursor. An edit fills
 * m_buffer, post() stores and logs it, and applyDeltas() sends the logged rows and settles each by
 * the reply.
 */
#include "client/data/clientdataset.h"

#include "client/data/numberformat.h"
#include "client/data/remoteconnection.h"
#include "common/cborin.h"
#include "common/cborout.h"
#include "common/utf8.h"
#include "common/wire.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStringEncoder>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace clientdata {

namespace {

const QString kProvider = QStringLiteral("provider");
const QString kCommandText = QStringLiteral("commandText");
// The rows of a packet when every remaining row is read: small enough that reading one overlaps
// the server's reading of the next, large enough that their calls cost little.
constexpr int kFetchAllPacket = 256;

// A type name missing from the table counts as text, so a column of a type this client does not
// know still gets a field and can be shown.
schema::FieldType typeFromName(const QString &t)
{
    using schema::FieldType;
    static const QHash<QString, FieldType> types = {
        {QStringLiteral("integer"), FieldType::Integer},   {QStringLiteral("smallint"), FieldType::SmallInt},
        {QStringLiteral("float"), FieldType::Float},       {QStringLiteral("decimal"), FieldType::Decimal},
        {QStringLiteral("text"), FieldType::Text},         {QStringLiteral("date"), FieldType::Date},
        {QStringLiteral("datetime"), FieldType::DateTime}, {QStringLiteral("boolean"), FieldType::Boolean},
        {QStringLiteral("memo"), FieldType::Memo},         {QStringLiteral("blob"), FieldType::Blob},
    };
    return types.value(t, FieldType::Text);
}

// Any name other than the three written ones gives R, the flag a field also gets when the reply
// carries none.
schema::WriteFlag flagFromName(const QString &f)
{
    if (f == u"W")
        return schema::WriteFlag::W;
    if (f == u"WM")
        return schema::WriteFlag::WM;
    if (f == u"WMK")
        return schema::WriteFlag::WMK;
    return schema::WriteFlag::R;
}

// Values equal for the change log: both null, or both set and equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // A null against a set value counts as a change, so turning an empty number into 0 is logged
    // and sent; two nulls are equal whatever their types.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QString changeName(ChangeKind k)
{
    switch (k) {
    case ChangeKind::Insert: return QStringLiteral("insert");
    case ChangeKind::Modify: return QStringLiteral("modify");
    case ChangeKind::Delete: return QStringLiteral("delete");
    }
    return {};
}

// Sort order of two values of one field: null first, then by type.
int compareValues(const QVariant &a, const QVariant &b, const QByteArray *ka, const QByteArray *kb)
{
    // With a null and b set this gives 0 - 1 = -1, so the null sorts first; two nulls give 0 and
    // leave the decision to the next key.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (ka && kb)
        return ka->compare(*kb);
    switch (a.typeId()) {
    case QMetaType::QString: return QString::compare(a.toString(), b.toString());
    case QMetaType::QDate: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Whatever is neither text nor a date is compared as a double: integers, decimals and booleans
    // alike.
    default: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

} // namespace

// What one dataset sends in an Apply call. rows[i] and kinds[i] describe the i-th map in wireRows,
// and the reply names a row by that i, so the three must grow together.
struct ClientDataSet::Delta {
    ClientDataSet *ds;
    std::vector<int> rows;
    std::vector<ChangeKind> kinds;
    QByteArray wireRows; // the rows' changes, CBOR maps one after another
};

// ---- RecordView ----

QVariant RecordView::value(int fieldIndex) const
{
    // Loose values come first: they are the edit buffer or a row being calculated, which the store
    // does not hold yet. With neither values nor a row the view stands for no record, and each
    // field reads as empty.
    if (m_values)
        return m_values[fieldIndex];
    return m_row >= 0 ? m_ds->m_store.value(m_row, fieldIndex) : QVariant();
}

QVariant RecordView::value(const Field *field) const
{
    // A field that has no column in the open dataset has index -1 and reads as empty instead of
    // reaching outside the row.
    return field && field->index() >= 0 ? value(field->index()) : QVariant();
}

QVariant RecordView::value(QStringView fieldName) const { return value(m_ds->findField(fieldName)); }

// ---- set-up ----

ClientDataSet::ClientDataSet(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    setObjectName(name);
}

ClientDataSet::~ClientDataSet() = default;

// Looks through the columns of the open dataset, not through m_allFields, so a closed dataset
// finds nothing even when its fields were declared. Of two columns with one name the first is
// found.
Field *ClientDataSet::findField(QStringView name) const
{
    for (Field *f : m_fields)
        if (name.compare(f->m_name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field *ClientDataSet::field(QStringView name) const
{
    if (Field *f = findField(name))
        return f;
    throw common::Error(QStringLiteral("%1: 字段 '%2' 不存在").arg(m_name, name.toString()));
}

// Finds the field or makes it. A field that exists keeps its own type, kind and size, since the
// arguments serve for a new one alone. Being declared is what gives a calculated field a column at
// the next open and what lets clone() copy a field while the dataset is closed.
Field *ClientDataSet::fieldSetup(const QString &name, schema::FieldType type, Field::Kind kind, int size)
{
    for (const auto &f : m_allFields)
        if (name.compare(f->m_name, Qt::CaseInsensitive) == 0) {
            f->m_declared = true;
            return f.get();
        }
    m_allFields.push_back(std::unique_ptr<Field>(new Field(this, name, type, kind, size)));
    Field *f = m_allFields.back().get();
    f->m_declared = true;
    return f;
}

Field *ClientDataSet::addField(const QString &name, schema::FieldType type, Field::Kind kind, int size)
{
    // The column count and the store's column types are fixed by buildFields() at the open, so a
    // name without a column cannot get one until the next open.
    if (isActive() && !findField(name))
        throw common::Error(QStringLiteral("%1: 打开的数据集不能增加字段 '%2'").arg(m_name, name));
    Field *f = fieldSetup(name, type, kind, size);
    f->m_added = true;
    return f;
}

void ClientDataSet::checkActive() const
{
    if (!isActive())
        throw common::Error(QStringLiteral("%1: 数据集没有打开").arg(m_name));
}

void ClientDataSet::checkWritable() const
{
    if (m_readOnly)
        throw common::Error(QStringLiteral("%1: 数据集是只读的, 不能修改").arg(m_name));
}

// ---- open, close, execute ----

void ClientDataSet::buildFields(const QCborArray &fields)
{
    // Gives each field its column index. The order matters: server columns first, as the cells of
    // a reply are matched by position, then fields added on the client, then calculated ones.
    // Field objects outlive a close and are matched by name again, so pointers to them and their
    // declared settings last from one open to the next.
    for (const auto &f : m_allFields) {
        f->m_index = -1;
        f->m_fromServer = false;
    }
    m_fields.clear();
    for (const QCborValue &v : fields) {
        const QCborMap m = v.toMap();
        const QString name = m.value(QStringLiteral("name")).toString();
        Field *f = nullptr;
        // The test on m_index keeps two server columns of one name apart. For columns ID and ID,
        // the first takes the known field and gets index 0; the second finds that one taken and
        // gets a new Field with index 1.
        for (const auto &g : m_allFields)
            if (g->m_kind == Field::Kind::Data && g->m_index < 0
                && name.compare(g->m_name, Qt::CaseInsensitive) == 0) {
                f = g.get();
                break;
            }
        if (!f) {
            m_allFields.push_back(
                std::unique_ptr<Field>(new Field(this, name, schema::FieldType::Text, Field::Kind::Data, 0)));
            f = m_allFields.back().get();
        }
        f->m_type = typeFromName(m.value(QStringLiteral("type")).toString());
        f->m_size = int(m.value(QStringLiteral("size")).toInteger());
        f->m_flag = flagFromName(m.value(QStringLiteral("flag")).toString());
        f->m_long = m.value(QStringLiteral("long")).toBool();
        // A label or format already there wins over the server's. The same test keeps the caption
        // of the first open in later opens.
        if (f->m_label.isEmpty())
            f->m_label = m.value(QStringLiteral("caption")).toString();
        if (f->m_displayFormat.isEmpty())
            f->m_displayFormat = m.value(QStringLiteral("format")).toString();
        f->m_fromServer = true;
        f->m_index = int(m_fields.size());
        m_fields.append(f);
    }
    // An added data field that the server did send already has its index from the loop before; the
    // rest get a column here that starts out empty in each row read.
    for (const auto &f : m_allFields)
        if (f->m_added && f->m_kind == Field::Kind::Data && f->m_index < 0) {
            f->m_index = int(m_fields.size());
            m_fields.append(f.get());
        }
    for (const auto &f : m_allFields)
        if (f->m_declared && f->m_kind == Field::Kind::Calculated && f->m_index < 0) {
            f->m_index = int(m_fields.size());
            m_fields.append(f.get());
        }
    m_width = int(m_fields.size());
    std::vector<schema::FieldType> types;
    types.reserve(size_t(m_width));
    for (const Field *f : std::as_const(m_fields))
        types.push_back(f->m_type);
    m_store.reset(types);
}

// Sends the Open call without waiting, and open() takes the reply. A caller can thus send this for
// several datasets and then open them one by one, with their calls overlapping. Calling it again
// while a call is out, or on an open dataset, does nothing.
void ClientDataSet::requestOpen()
{
    if (isActive() || m_openSent)
        return;
    if (!m_conn)
        throw common::Error(QStringLiteral("%1: 数据集没有连接").arg(m_name));
    if (m_hooks.beforeOpen)
        m_hooks.beforeOpen(*this);
    if (isActive()) // a before-open hook may have opened it
        return;
    QCborMap p;
    p.insert(kProvider, m_provider);
    if (!m_commandText.isEmpty())
        p.insert(kCommandText, m_commandText);
    // Zero and negative packet sizes both go out as -1, which asks for all rows at once.
    p.insert(QStringLiteral("packetSize"), m_packetRecords > 0 ? m_packetRecords : -1);
    m_openSent = m_conn->sendCall(QStringLiteral("Open"), p);
}

void ClientDataSet::open()
{
    requestOpen();
    if (!m_openSent)
        return; // open already
    // Stays raised until open() returns, its hooks included, so fetchMore() called from a view or
    // a hook in that time declines instead of starting a fetch of its own.
    const QScopedValueRollback busy(m_busy, m_busy + 1);
    // m_openSent is zeroed before the wait, so a failed wait leaves no call marked as pending, and
    // a later open() sends a new one.
    const QByteArray frame = m_conn->waitFrame(std::exchange(m_openSent, 0));

    // Has to come before the count is raised, since notifyReset() is silent while controls are
    // disabled. The matching call follows once the count is lowered, so that views get both halves
    // of the reset.
    notifyReset(true);
    ++m_disableCount; // views hear of the new rows once, at the reset
    m_store.clear();
    m_status.clear();
    m_original.clear();
    m_longLoaded.clear();
    m_natural.clear();
    m_view.clear();
    m_log.clear();
    // The totals are kept by column index, and the indexes are about to be given out anew.
    m_sums.clear();
    m_fields.clear();
    m_width = 0;
    // Set directly, without setState(): the hooks run while rows are read need an open dataset,
    // but nobody may hear of the new state before the rows are in.
    m_state = DataSetState::Browse;
    try {
        const QCborMap r = appendReply(frame, true);
        m_cursor = r.value(QStringLiteral("cursor")).toInteger();
        // A cursor of 0 means that the server holds nothing more, whatever the reply says of the
        // end.
        m_allFetched = r.value(QStringLiteral("eof")).toBool() || m_cursor == 0;
        if (m_allFetched)
            m_cursor = 0;
        // A sort over part of the rows would be wrong as soon as the next packet came, so a sorted
        // dataset reads everything at its open. This is also why showAppended() can put new rows
        // at the end of the view.
        if (!m_sortKeys.isEmpty()) {
            while (!m_allFetched)
                fetchPacket();
            sortView();
        }
    } catch (...) {
        --m_disableCount;
        m_state = DataSetState::Inactive;
        notifyReset(false);
        throw;
    }
    --m_disableCount;
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    // Put back so that setState() sees a change from Inactive to Browse; with the state left at
    // Browse it would return early and send neither the signal nor the hook.
    m_state = DataSetState::Inactive;
    setState(DataSetState::Browse);
    notifyReset(false);
    notifyCurrent();
    if (m_hooks.afterOpen)
        m_hooks.afterOpen(*this);
    if (!isEmpty() && m_hooks.afterScroll)
        m_hooks.afterScroll(*this);
    notifyRecordChange();
}

void ClientDataSet::close()
{
    if (m_openSent) { // the rows asked for: taken, so that the server's cursor is closed below
        try {
            open();
        } catch (const common::Error &) {
            return; // nothing was opened
        }
    }
    if (!isActive())
        return;
    if (m_hooks.beforeClose)
        m_hooks.beforeClose(*this);
    // Taken before the members are reset, as the server is told last, when the dataset is closed
    // for its views. It is 0 when all rows were read, and then no call is made.
    const qint64 cursor = m_allFetched ? 0 : m_cursor;
    notifyReset(true);
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    m_store.clear();
    m_status.clear();
    m_original.clear();
    m_longLoaded.clear();
    m_natural.clear();
    m_view.clear();
    m_log.clear();
    m_sums.clear();
    m_heldShown.clear();
    m_holdingShown = false;
    // Lets a fetch that was waiting for its reply notice that the dataset it began with is gone:
    // it compares this count with the one it noted before the wait.
    ++m_opened;
    m_cur = -1;
    m_bof = m_eof = true;
    m_cursor = 0;
    m_allFetched = true;
    // A Field pointer kept by a window must not index into the next set of columns. With -1 its
    // value reads as empty, and setting it throws.
    for (Field *f : std::as_const(m_fields)) {
        f->m_index = -1;
        f->m_fromServer = false;
    }
    m_fields.clear();
    m_width = 0;
    setState(DataSetState::Inactive);
    notifyReset(false);
    // The server drops a cursor read to its end by itself; a lost connection has none left.
    if (cursor != 0 && m_conn && m_conn->isConnected()) {
        QCborMap p;
        p.insert(QStringLiteral("cursor"), cursor);
        m_conn->call(QStringLiteral("CloseCursor"), p);
    }
    if (m_hooks.afterClose)
        m_hooks.afterClose(*this);
}

// Runs the command text through the provider and gives the number of rows it affected. The rows
// held here and the state of the dataset are not touched, so it works on a closed dataset too.
qint64 ClientDataSet::execute()
{
    if (!m_conn)
        throw common::Error(QStringLiteral("%1: 数据集没有连接").arg(m_name));
    QCborMap p;
    p.insert(kProvider, m_provider);
    p.insert(kCommandText, m_commandText);
    const QCborMap r = m_conn->call(QStringLiteral("Execute"), p).toMap();
    return r.value(QStringLiteral("rowsAffected")).toInteger();
}

void ClientDataSet::refresh()
{
    checkActive();
    // An edit with changes is posted here and so enters the log, which makes the next test refuse
    // the refresh. An edit without changes is cancelled and does not stand in its way.
    checkBrowseMode();
    if (!m_log.empty())
        throw common::Error(QStringLiteral("%1: 有未保存的修改, 不能刷新").arg(m_name));
    if (m_hooks.beforeRefresh)
        m_hooks.beforeRefresh(*this);
    // The position is kept as a number, not as a bookmark, since the storage rows are numbered
    // anew by the open. If fewer rows come back, setRecNo() stops at the last one.
    const int rec = recNo();
    close();
    open();
    if (rec > 1)
        setRecNo(rec);
    if (m_hooks.afterRefresh)
        m_hooks.afterRefresh(*this);
}

// ---- rows ----

int ClientDataSet::newStorageRow()
{
    // Makes an empty row with the status Pending: it passes any filter and is left out of
    // recomputed sums until post() gives it another status. The caller still has to place it in
    // m_natural and m_view.
    const int row = m_store.appendRow();
    m_status.push_back(Pending);
    return row;
}

int ClientDataSet::serverColumns() const
{
    // Counts the leading columns that came from the server, relying on buildFields() placing them
    // first. Cell c of a reply's row belongs to field c below this count.
    int n = 0;
    while (n < m_width && m_fields[n]->m_fromServer)
        ++n;
    return n;
}

void ClientDataSet::appendRow(std::vector<QVariant> &cells, std::vector<int> &shown)
{
    // The order counts: the calculated cells are worked out before the row is written, and the row
    // and its status must exist before passes() reads them. A row the filter rejects still stays
    // in the store and in m_natural, where a later refilter() finds it.
    calculate(cells.data());
    const int row = m_store.appendRow();
    m_store.writeRow(row, cells.data());
    m_status.push_back(Unchanged);
    m_natural.push_back(row);
    if (passes(row))
        shown.push_back(row);
}

void ClientDataSet::appendRows(const QCborArray &rows)
{
    const qsizetype n = rows.size();
    if (n == 0)
        return;
    m_store.reserve(n);
    const int serverCount = serverColumns();
    std::vector<int> shown;
    shown.reserve(size_t(n));
    std::vector<QVariant> cells(static_cast<size_t>(m_width));
    for (qsizetype i = 0; i < n; ++i) {
        std::fill(cells.begin(), cells.end(), QVariant());
        const QCborArray values = rows.at(i).toArray();
        // A row shorter than the columns leaves the rest empty, and surplus cells are ignored.
        // Added and calculated columns lie beyond serverCount and are not filled from the reply.
        const int count = std::min(serverCount, int(values.size()));
        for (int c = 0; c < count; ++c) {
            const QCborValue v = values.at(c);
            if (!v.isNull())
                cells[size_t(c)] = m_fields[c]->coerce(wire::fromCbor(v));
        }
        appendRow(cells, shown);
    }
    showAppended(shown);
}

namespace {

// Whether a packet's reply says it is the last, when it says so before its rows (as the server
// does); nothing when the rows come first (or the reply cannot be read here: appendReply says so).
std::optional<bool> endToldFirst(const QByteArray &frame)
{
    using wire::CborIn;
    // Walks the keys of the reply without building values, and stops at the first sign of an
    // answer, so that fetchRest() can send its next call before the rows are read.
    CborIn in(frame);
    QByteArray chunks;
    CborIn::Major major;
    quint64 n = 0;
    quint8 info = 0;
    const auto mapHead = [&](quint64 &count) {
        return in.head(major, count, info) && major == CborIn::Map && count != CborIn::kIndefinite;
    };
    quint64 top = 0;
    if (!mapHead(top))
        return std::nullopt;
    for (; top > 0; --top) {
        QByteArrayView key;
        if (!in.text(key, chunks))
            return std::nullopt;
        if (key != "result") {
            if (!in.skip())
                return std::nullopt;
            continue;
        }
        quint64 entries = 0;
        if (!mapHead(entries))
            return std::nullopt;
        for (; entries > 0; --entries) {
            if (!in.text(key, chunks))
                return std::nullopt;
            // The rows come before the end marker here. Stepping over them to reach it would cost
            // the time that this look ahead is meant to save.
            if (key == "rows")
                return std::nullopt;
            if (key == "eof") {
                // In CBOR, false and true are the simple values 20 and 21; anything else under
                // this key gives no answer.
                if (!in.head(major, n, info) || major != CborIn::Simple || (info != 20 && info != 21))
                    return std::nullopt;
                return info == 21;
            }
            if (!in.skip())
                return std::nullopt;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// What reading texts straight into the store reuses from one cell to the next.
struct TextScratch {
    QByteArray utf8;
    std::vector<char16_t> utf16;
};

// UTF-8 text decoded into the scratch buffers; false when it is not whole UTF-8.
bool decodeText(QByteArrayView utf8, TextScratch &scratch, QStringView &out)
{
    // A text has no more UTF-16 units than UTF-8 bytes: 办公 takes 6 bytes and 2 units, and a
    // character of 4 bytes takes 2 units. The byte count is therefore room enough.
    if (scratch.utf16.size() < size_t(utf8.size())) // grown, never shrunk: no fill for each text
        scratch.utf16.resize(size_t(utf8.size()));
    const qsizetype n = wire::decodeUtf8(utf8, scratch.utf16.data());
    if (n < 0)
        return false;
    // The view points into the scratch buffer and holds until the next text is decoded, so the
    // caller has to store it before it reads another cell.
    out = QStringView(scratch.utf16.data(), n);
    return true;
}

// A date written yyyy-MM-dd, without QDate::fromString's general parsing; invalid for anything else.
QDate isoDate(QByteArrayView t)
{
    const auto digits = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    // The length is tested first, as digits() reads fixed positions without checks of its own.
    // "2024-03-05" gives 2024, 3 and 5; "2024-3-5" has 8 characters and is left to the caller's
    // slower parsing.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return {};
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// The item at `in` as wire::readValue reads it.
QVariant readValueAt(wire::CborIn &in, const QByteArray &frame)
{
    // Skipping the item first tells where it ends, so the stream reader gets exactly its bytes and
    // `in` already stands behind it, whether or not the value could be read.
    const qsizetype from = in.offset();
    if (!in.skip())
        return {};
    QCborStreamReader reader(frame.constData() + from, in.offset() - from);
    QVariant v = wire::readValue(reader);
    return reader.lastError() == QCborError::NoError ? v : QVariant();
}

// One cell of a reply's row into a new row of the store: a number or a text of its field's own
// type goes in without a variant in between, anything else through the field's conversion, as
// coerce() would give it. False when the cell cannot be read.
bool putCell(wire::CborIn &in, const QByteArray &frame, RowStore &store, int row, int column,
             const Field &field, TextScratch &scratch)
{
    using schema::FieldType;
    using wire::CborIn;
    const FieldType type = field.dataType();
    const bool integral = type == FieldType::Integer || type == FieldType::SmallInt;
    const bool fractional = type == FieldType::Float || type == FieldType::Decimal;
    // A null needs no write, because the cell of a row just appended is empty.
    if (in.nextIsNull())
        return in.skip();
    const qsizetype from = in.offset();
    CborIn::Major major;
    if (!in.peek(major))
        return false;
    switch (major) {
    case CborIn::Unsigned:
    case CborIn::Negative:
        // A whole number may arrive for a field with decimals, and is then stored as a double: 5
        // becomes 5.0. For a field of another type, such as text, nothing is read here and the
        // general path below converts it.
        if (qint64 v; (integral || fractional) && in.integer(v)) {
            integral ? store.setInteger(row, column, v) : store.setDouble(row, column, double(v));
            return true;
        }
        break;
    // Floating-point numbers share this major type with true and false. A boolean, or a float for
    // a field without decimals, leaves the switch and is converted below.
    case CborIn::Simple:
        if (double d; fractional && in.real(d)) {
            store.setDouble(row, column, d);
            return true;
        }
        break;
    case CborIn::TextString:
        if (type == FieldType::Text || type == FieldType::Memo) {
            QByteArrayView utf8;
            if (!in.text(utf8, scratch.utf8))
                return false;
            switch (store.setTextUtf8(row, column, utf8)) {
            case RowStore::Put::Done: return true;
            case RowStore::Put::Invalid: return false;
            // The store did not take the UTF-8 bytes as they are, so the text is decoded to UTF-16
            // and stored through setText() instead.
            case RowStore::Put::Elsewhere: break;
            }
            QStringView text;
            if (!decodeText(utf8, scratch, text))
                return false;
            store.setText(row, column, text);
            return true;
        }
        break;
    case CborIn::Tag:
        // a date as the server writes one: read as wire::readValue reads it, without a variant
        if (type == FieldType::Date) {
            CborIn::Major m;
            quint64 tag;
            quint8 info;
            if (!in.head(m, tag, info))
                return false;
            if (tag == quint64(wire::kTagDate)) {
                if (!in.peek(m))
                    return false;
                if (m != CborIn::TextString) // no date: the cell stays empty
                    return in.skip();
                QByteArrayView utf8;
                if (!in.text(utf8, scratch.utf8))
                    return false;
                QDate d = isoDate(utf8);
                // Other ISO spellings go through Qt's parser. A text that is no date in either
                // way, such as "2024-02-30", leaves the cell empty, but the row still counts as
                // read.
                if (QStringView text; !d.isValid()) {
                    if (!decodeText(utf8, scratch, text))
                        return false;
                    d = QDate::fromString(text, Qt::ISODate);
                }
                if (d.isValid())
                    store.setDate(row, column, d);
                return true;
            }
            // The tag has been consumed by now. Going back to the start of the item lets the
            // general path read the tag and its content together.
            in.seek(from);
        }
        break;
    default: break;
    }
    const QVariant v = readValueAt(in, frame);
    if (v.isValid())
        store.setValue(row, column, field.coerce(v));
    return in.ok();
}

} // namespace

// Reads an Open or Fetch reply in one pass: "fields" builds the columns, "rows" go into the store,
// and the other entries, such as the cursor and the end marker, come back as a map. An "error"
// entry is thrown with the server's message and code. A reply that breaks off throws as well, and
// rows stored before that point stay in the store without being shown.
QCborMap ClientDataSet::appendReply(const QByteArray &frame, bool withFields)
{
    using wire::CborIn;
    CborIn in(frame);
    QCborMap rest;
    QCborArray lateRows; // rows sent before the fields (never by our server)
    bool fieldsBuilt = false;
    const auto fail = [] { throw common::Error(QStringLiteral("服务器的回答无法读取。")); };
    // the item at the reader as a value tree: the parts of a reply that are not its rows
    const auto tree = [&] {
        const qsizetype from = in.offset();
        if (!in.skip())
            fail();
        return QCborValue::fromCbor(frame.sliced(from, in.offset() - from));
    };
    // The length of the container at the reader (kIndefinite for none), and whether its next
    // item is there: a definite one counts down, an indefinite one ends at its break.
    const auto enter = [&](CborIn::Major want) {
        CborIn::Major major;
        quint64 n;
        quint8 info;
        if (!in.head(major, n, info) || major != want)
            fail();
        return n;
    };
    const auto more = [&](quint64 &left) {
        // For a length of 3 the last line gives true three times, counting down to 0, and then
        // false. For an open length a reader in error must end in fail(), or the caller would go
        // on to an item that is not there.
        if (left == CborIn::kIndefinite)
            return !in.takeBreak() && (in.ok() || (fail(), false));
        return left > 0 && (--left, true);
    };
    QByteArray keyChunks;
    // keys of a map at the reader, each handed to `entry` with the reader at its value
    const auto eachKey = [&](const std::function<void(QByteArrayView)> &entry) {
        for (quint64 left = enter(CborIn::Map); more(left);) {
            QByteArrayView key;
            if (!in.text(key, keyChunks))
                fail();
            entry(key);
        }
    };
    std::vector<int> shown;
    eachKey([&](QByteArrayView top) {
        if (top != "result") {
            const QCborValue v = tree();
            if (top == "error")
                throw common::Error(v[QStringLiteral("message")].toString(),
                                    int(v[QStringLiteral("code")].toInteger()));
            return;
        }
        eachKey([&](QByteArrayView key) {
            if (key == "fields") {
                buildFields(tree().toArray());
                fieldsBuilt = true;
                return;
            }
            // On an open the rows cannot be stored before the columns exist, so rows that come too
            // early are kept as a value tree and added at the end. For a Fetch the columns stand
            // from the open, and the rows are read at once.
            if (key != "rows" || (withFields && !fieldsBuilt)) {
                const QCborValue v = tree();
                if (key == "rows")
                    lateRows = v.toArray();
                else
                    rest.insert(QString::fromUtf8(key), v);
                return;
            }
            // the rows, one at a time: only one row's values exist as variants at once
            quint64 rowsLeft = enter(CborIn::Array);
            // The count is the reply's own word. Each row takes at least one byte, so the frame's
            // size limits what is reserved when the count is larger.
            if (rowsLeft != CborIn::kIndefinite)
                m_store.reserve(qsizetype(std::min<quint64>(rowsLeft, quint64(frame.size()))));
            const int serverCount = serverColumns();
            std::vector<QVariant> cells(static_cast<size_t>(m_width));
            // without calculated values to work out, a row goes straight into the store
            const bool direct = !m_hooks.onCalcFields || (m_hooks.calcNeeded && !m_hooks.calcNeeded(*this));
            TextScratch scratch;
            while (more(rowsLeft)) {
                // Taken when there is no calculation hook, or when calcNeeded says that it has
                // nothing to do; calculated columns then stay empty. The steps after the cells
                // must match those of appendRow(): status, natural order, filter.
                if (direct) {
                    const int row = m_store.appendRow();
                    quint64 left = enter(CborIn::Array);
                    // Cells beyond the server's columns are stepped over, not refused, and a
                    // shorter row leaves its last cells empty.
                    for (int c = 0; more(left); ++c)
                        if (!(c < serverCount ? putCell(in, frame, m_store, row, c, *m_fields[c], scratch)
                                              : in.skip()))
                            fail();
                    m_status.push_back(Unchanged);
                    m_natural.push_back(row);
                    if (passes(row))
                        shown.push_back(row);
                    continue;
                }
                // a row with values to work out goes as variants, read by one reader of its bytes
                std::fill(cells.begin(), cells.end(), QVariant());
                // Moves `in` over the whole row first. The stream reader then works on those bytes
                // alone, and the next turn of the loop starts at the next row in either branch.
                const qsizetype from = in.offset();
                if (!in.skip())
                    fail();
                QCborStreamReader reader(frame.constData() + from, in.offset() - from);
                if (!reader.isArray() || !reader.enterContainer())
                    fail();
                for (int c = 0; reader.lastError() == QCborError::NoError && reader.hasNext(); ++c) {
                    const QVariant v = wire::readValue(reader);
                    if (c < serverCount && v.isValid())
                        cells[size_t(c)] = m_fields[c]->coerce(v);
                }
                if (reader.lastError() != QCborError::NoError || !reader.leaveContainer())
                    fail();
                appendRow(cells, shown);
            }
        });
    });
    // Bytes left over after the outer map are an error too: such a frame is not one whole reply.
    if (!in.ok() || !in.atEnd())
        fail();
    // Without a field list from the server, the fields added or declared on the client still need
    // their columns and the store its types.
    if (withFields && !fieldsBuilt)
        buildFields({});
    // Done once for the packet, so a view gets a single insertion of many rows instead of one for
    // each row.
    showAppended(shown);
    if (!lateRows.isEmpty())
        appendRows(lateRows);
    return rest;
}

void ClientDataSet::showAppended(const std::vector<int> &shown)
{
    if (shown.empty())
        return;
    if (m_holdingShown) { // shown at once when the fetch that holds them ends
        m_heldShown.insert(m_heldShown.end(), shown.begin(), shown.end());
        return;
    }
    // With 50 rows in the view and 20 new ones, first is 50 and last 69. Views need the range
    // before the rows go in, so the signals have to enclose the change of m_view.
    const int first = int(m_view.size());
    const int last = first + int(shown.size()) - 1;
    if (!controlsDisabled())
        Q_EMIT rowsAboutToBeInserted(first, last);
    m_view.insert(m_view.end(), shown.begin(), shown.end());
    // The totals are kept up even while controls are disabled, since sum() returns the stored
    // total without counting again.
    for (int row : shown)
        addToSums(row, 1);
    if (!controlsDisabled()) {
        Q_EMIT rowsInserted(first, last);
        if (!m_sums.empty())
            Q_EMIT sumsChanged();
    }
}

void ClientDataSet::fetchPacket()
{
    if (m_allFetched || !m_conn)
        return;
    QCborMap p;
    p.insert(QStringLiteral("cursor"), m_cursor);
    p.insert(QStringLiteral("count"), m_packetRecords > 0 ? m_packetRecords : -1);
    ++m_busy; // till the rows are in
    // Runs on an exception too, so a failed call cannot leave the dataset marked busy, which would
    // stop fetchMore() for good.
    const auto done = qScopeGuard([this] { endFetch(); });
    const QCborMap r = appendReply(m_conn->callFrame(QStringLiteral("Fetch"), p), false);
    // Zeroing the cursor keeps later calls from using it, as the server drops a cursor that was
    // read to its end.
    if (r.value(QStringLiteral("eof")).toBool()) {
        m_allFetched = true;
        m_cursor = 0;
    }
}

void ClientDataSet::endFetch()
{
    // Fetches nest, as when an open reads further packets, and the signal goes out when the
    // outermost one ends. As it runs from scope guards, it also reports a fetch that failed.
    if (--m_busy == 0)
        Q_EMIT fetched();
}

bool ClientDataSet::fetchMore()
{
    // While another fetch waits for its reply, a view that scrolls may ask again; it is turned
    // away so that two requests do not run on one cursor. False means that nothing was read.
    if (!isActive() || m_allFetched || m_busy > 0)
        return false;
    fetchPacket();
    return true;
}

void ClientDataSet::fetchRest()
{
    // In packets, each asked for before the one in hand is read: the server reads the next rows
    // while these go into the store.
    QCborMap p;
    p.insert(QStringLiteral("cursor"), m_cursor);
    p.insert(QStringLiteral("count"), kFetchAllPacket);
    // The count of closes as it stands now. If it differs after a wait, the columns and rows this
    // loop was filling are gone.
    const quint64 opened = m_opened;
    qint64 ahead = m_conn->sendCall(QStringLiteral("Fetch"), p);
    // a call sent is always taken, also when reading the one before it failed
    const auto takeAhead = qScopeGuard([&] {
        if (ahead)
            try {
                m_conn->waitFrame(ahead);
            } catch (const common::Error &) { }
    });
    while (ahead) {
        // Zeroed as it is handed over, so that the guard above does not wait for a frame already
        // taken.
        const QByteArray frame = m_conn->waitFrame(std::exchange(ahead, 0));
        if (m_opened != opened) // closed meanwhile (by a window that went away): not its rows now
            return;
        // True only when the reply plainly says that more follows; an unknown answer compares
        // unequal to false. With 600 rows left the replies bring 256, 256 and 88: the second call
        // goes out before the first 256 rows are stored, and after the third, which says it is the
        // last, none is sent.
        if (endToldFirst(frame) == false)
            ahead = m_conn->sendCall(QStringLiteral("Fetch"), p);
        const QCborMap r = appendReply(frame, false);
        if (r.value(QStringLiteral("eof")).toBool()) {
            m_allFetched = true;
            m_cursor = 0;
            return;
        }
        if (!ahead) // the end came after the rows: the next packet is asked for now
            ahead = m_conn->sendCall(QStringLiteral("Fetch"), p);
    }
}

void ClientDataSet::fetchAll()
{
    if (!isActive())
        return;
    if (!m_allFetched && m_conn) {
        ++m_busy;
        // Guards run in reverse order of their making. The one below shows the held rows first,
        // and this one then reports the end of the fetch, so whoever hears of it finds the rows in
        // the view.
        const auto done = qScopeGuard([this] { endFetch(); });
        // the views hear of the rows once, when they are all in (or the fetch failed)
        m_holdingShown = true;
        const quint64 opened = m_opened;
        const auto show = qScopeGuard([this, opened] {
            if (m_opened != opened) // closed meanwhile: what was held went with its rows
                return;
            m_holdingShown = false;
            showAppended(std::exchange(m_heldShown, {}));
        });
        fetchRest();
    }
    // The end mark may have been set when the cursor stood on the last row known then. Now that
    // rows follow the current one, the cursor is no longer at the end.
    if (m_eof && !m_view.empty() && m_cur < int(m_view.size()) - 1)
        m_eof = false;
}

// Reads the rest in packets of the given size and calls back after each, for progress and for
// stopping. When the callback returns false, the rest stays on the server and a later fetch goes
// on from there. The result is true when every row is in, and false after a stop or when the
// dataset was closed meanwhile.
bool ClientDataSet::fetchAll(const std::function<bool(int rows)> &onPacket, int packetRows)
{
    const int packet = m_packetRecords;
    m_packetRecords = std::max(packetRows, 1);
    try {
        while (isActive() && !m_allFetched) {
            fetchPacket();
            if (!onPacket(recordCount()))
                break;
        }
    } catch (...) {
        // The dataset's own packet size was replaced for the loop, and has to come back on the way
        // out through an exception as well.
        m_packetRecords = packet;
        throw;
    }
    m_packetRecords = packet;
    if (!isActive())
        return false;
    if (m_eof && !m_view.empty() && m_cur < int(m_view.size()) - 1)
        m_eof = false;
    return m_allFetched;
}

void ClientDataSet::ensureFetched(int pos)
{
    // Counts shown rows, not read ones. Under a filter that few rows pass, one position may take
    // several packets, or the whole rest of the rows.
    while (pos >= int(m_view.size()) && !m_allFetched)
        fetchPacket();
}

bool ClientDataSet::passes(int row) const
{
    const quint8 s = m_status[size_t(row)];
    // Rows taken away stay in the store, so each rebuild of the view has to leave them out here,
    // whatever the filter says.
    if (s == Deleted || s == Dropped)
        return false;
    // A new row not yet posted is shown despite the filter; otherwise the row being typed could
    // vanish before its fields are filled.
    if (s == Pending || !m_filtered || !m_hooks.filterRecord)
        return true;
    // The filter gets the row as an argument and judges it without the cursor moving, so no scroll
    // hooks run.
    return m_hooks.filterRecord(RecordView(this, row));
}

void ClientDataSet::rebuildView()
{
    // The current row is remembered by its storage row, because its position may change. If the
    // filter now hides it, the cursor goes to the first row shown.
    const int keep = m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1;
    m_view.clear();
    // Starting from the natural order means that a removed sort leaves no trace, and that rows
    // with equal keys keep that order in the stable sort.
    for (int row : m_natural)
        if (passes(row))
            m_view.push_back(row);
    if (!m_sortKeys.isEmpty())
        sortView();
    m_cur = keep >= 0 ? positionOf(keep) : -1;
    if (m_cur < 0)
        m_cur = m_view.empty() ? -1 : 0;
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    // A filter changes which rows count, so the totals are worked out again over the new view.
    recomputeSums();
}

// Orders m_view by the sort keys and leaves m_natural alone. Text is encoded once per row
// beforehand, as doing it inside the comparison would repeat the work for each pair compared.
void ClientDataSet::sortView()
{
    struct Key {
        int index;
        bool desc;
        std::vector<QByteArray> text; // GBK bytes: Chinese text then sorts by pinyin
    };
    std::vector<Key> keys;
    QStringEncoder gbk("GBK");
    for (const SortKey &k : std::as_const(m_sortKeys)) {
        Field *f = findField(k.field);
        // A key that names no column of this dataset is passed over, and the other keys still
        // apply.
        if (!f)
            continue;
        Key key{f->index(), k.descending, {}};
        if (f->isText() && gbk.isValid()) {
            // Indexed by storage row, like m_status, so the comparison can use the row numbers
            // directly; places of rows not in the view stay empty.
            key.text.resize(m_status.size());
            for (int row : m_view)
                key.text[size_t(row)] = gbk.encode(m_store.value(row, key.index).toString());
        }
        keys.push_back(std::move(key));
    }
    if (keys.empty())
        return;
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (const Key &k : keys) {
            const QByteArray *ka = k.text.empty() ? nullptr : &k.text[size_t(a)];
            const QByteArray *kb = k.text.empty() ? nullptr : &k.text[size_t(b)];
            const int c = ka ? ka->compare(*kb)
                             : compareValues(m_store.value(a, k.index), m_store.value(b, k.index), ka, kb);
            // Descending turns the comparison around instead of reversing the result, so rows with
            // equal keys keep their order both ways. Nulls, first when ascending, come last.
            if (c != 0)
                return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
}

int ClientDataSet::positionOf(int row) const
{
    // A search from the front, and -1 for a row that is not shown. Code that needs the positions
    // of many rows should build a table, as applyDeltas() does.
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// ---- values ----

RecordView ClientDataSet::currentRecord() const
{
    // The order decides what hooks see: the row under calculation first, then the edit buffer,
    // then the stored row. With no current row the result is a record whose fields are all empty.
    if (m_calcValues)
        return RecordView(this, m_calcValues);
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return RecordView(this, m_buffer.data());
    if (m_cur >= 0 && m_cur < int(m_view.size()))
        return RecordView(this, m_view[size_t(m_cur)]);
    return RecordView(this, static_cast<const QVariant *>(nullptr));
}

std::vector<QVariant> ClientDataSet::rowValues(int row) const
{
    std::vector<QVariant> out(static_cast<size_t>(m_width));
    m_store.readRow(row, out.data());
    return out;
}

void ClientDataSet::recalculate(int row)
{
    if (!m_hooks.onCalcFields)
        return;
    std::vector<QVariant> cells = rowValues(row);
    calculate(cells.data());
    m_store.writeRow(row, cells.data());
}

QVariant ClientDataSet::fieldValue(const Field *f) const
{
    const int i = f->m_index;
    if (i < 0 || i >= m_width)
        return {};
    if (m_calcValues)
        return m_calcValues[i];
    const bool editing = m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    const int row =
        editing ? m_editRow : (m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1);
    if (row < 0)
        return {};
    // One number per cell: with 12 columns, row 3 and column 5 give 3 * 12 + 5 = 41. It holds
    // because the width does not change while the dataset is open, and it is worked out in 64 bits
    // so that many rows cannot overflow it.
    const qint64 key = qint64(row) * m_width + i;
    auto *self = const_cast<ClientDataSet *>(this);
    // Memos and blobs are read from the server when first asked for, and then kept, an empty one
    // too. The cell is marked after the call, so one that failed is asked for again. During an
    // edit the buffer needs the value as well, or post() would write the old empty cell over it.
    if (f->m_long && f->m_fromServer && !m_longLoaded.count(key)) {
        const QVariant v = fetchLong(f, row);
        self->m_longLoaded.insert(key);
        self->m_store.setValue(row, i, v);
        if (editing)
            self->m_buffer[size_t(i)] = v;
        return v;
    }
    return editing ? m_buffer[size_t(i)] : m_store.value(row, i);
}

QVariant ClientDataSet::fetchLong(const Field *f, int row) const
{
    const quint8 s = m_status[size_t(row)];
    // The server does not know a row that was inserted here, so there is nothing to ask for.
    if (s == Inserted || s == Pending || !m_conn)
        return {};
    // The server still holds the row as it was read, so it has to be found by the original values
    // and not by those edited since.
    const auto orig = m_original.find(row);
    const std::vector<QVariant> stored = orig != m_original.end() ? orig->second : rowValues(row);
    const QVariant *values = stored.data();
    QCborMap key;
    for (Field *g : m_fields)
        if (g->m_fromServer && !g->m_long
            && (g->m_flag == schema::WriteFlag::WM || g->m_flag == schema::WriteFlag::WMK))
            key.insert(g->m_name, wire::toCbor(values[g->m_index]));
    QCborMap p;
    p.insert(kProvider, m_provider);
    if (!m_commandText.isEmpty())
        p.insert(kCommandText, m_commandText);
    p.insert(QStringLiteral("field"), f->m_name);
    p.insert(QStringLiteral("key"), key);
    return f->coerce(wire::fromCbor(m_conn->call(QStringLiteral("FetchLong"), p)));
}

void ClientDataSet::setFieldValue(Field *f, const QVariant &v)
{
    const int i = f->m_index;
    if (i < 0 || i >= m_width)
        throw common::Error(QStringLiteral("%1: 字段 '%2' 不在数据集中").arg(m_name, f->m_name));
    // While onCalcFields runs, a write goes into the row being calculated. It needs no edit state
    // and sends no signals, which lets the hook fill rows as they are read.
    if (m_calcValues) {
        m_calcValues[i] = f->coerce(v);
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw common::Error(
            QStringLiteral("%1: 数据集不在编辑状态, 不能修改字段 '%2'").arg(m_name, f->m_name));
    m_buffer[size_t(i)] = f->coerce(v);
    // Marks the cell as loaded, or the next read would fetch the server's value over the one just
    // set.
    if (f->m_long)
        m_longLoaded.insert(qint64(m_editRow) * m_width + i);
    m_modified = true;
    // A calculated field set by hand starts no new calculation, which would overwrite it at once.
    if (!f->isCalculated())
        calculate(m_buffer.data());
    notifyRowChanged(m_cur);
    if (controlsDisabled())
        return;
    // sum() adds the difference the edit buffer makes, so the shown totals follow the typing
    // before the row is posted.
    if (!m_sums.empty())
        Q_EMIT sumsChanged();
    Q_EMIT fieldChanged(f);
    if (m_hooks.onDataChange)
        m_hooks.onDataChange(*this, f);
}

void ClientDataSet::calculate(QVariant *values)
{
    if (!m_hooks.onCalcFields)
        return;
    // Field reads and writes are sent to `values` by this pointer for as long as the hook runs.
    // The earlier target is put back rather than null, so a calculation started inside another one
    // returns to the outer row, on an exception too.
    QVariant *saved = m_calcValues;
    m_calcValues = values;
    try {
        m_hooks.onCalcFields(*this);
    } catch (...) {
        m_calcValues = saved;
        throw;
    }
    m_calcValues = saved;
}

void ClientDataSet::normalizeNumbers(bool nullAsZero)
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    auto round = [&](Field::Kind kind) {
        for (Field *f : std::as_const(m_fields)) {
            if (f->m_kind != kind || !f->isNumeric())
                continue;
            QVariant &v = m_buffer[size_t(f->m_index)];
            // An empty number becomes 0 in data fields when the caller asks for it, as post()
            // does. Calculated fields keep their nulls.
            if (v.isNull()) {
                if (nullAsZero && kind == Field::Kind::Data)
                    v = f->coerce(0);
            } else if (!f->m_displayFormat.isEmpty()) {
                v = f->coerce(roundToFormat(v.toDouble(), f->m_displayFormat));
            }
        }
    };
    // Inputs are rounded before the calculation and results after it, so the amount agrees with
    // the figures shown. With the format "0.00", 3 × 2.346 is taken as 3 × 2.35 = 7.05, not as
    // 7.038 shown as 7.04.
    round(Field::Kind::Data);
    calculate(m_buffer.data());
    round(Field::Kind::Calculated);
    notifyRowChanged(m_cur);
}

// ---- cursor ----

void ClientDataSet::moveTo(int pos)
{
    // Expects a position inside the view, or -1 when it is empty, and an edit already ended; the
    // callers see to both. They also set m_bof and m_eof afterwards, so the scroll hooks still see
    // the old marks.
    if (m_hooks.beforeScroll)
        m_hooks.beforeScroll(*this);
    m_cur = pos;
    notifyCurrent();
    if (m_hooks.afterScroll)
        m_hooks.afterScroll(*this);
    notifyRecordChange();
}

void ClientDataSet::first()
{
    checkActive();
    checkBrowseMode();
    moveTo(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataSet::next()
{
    checkActive();
    checkBrowseMode();
    // Reads a further packet when the cursor stands on the last row in hand, so that a loop over
    // next() goes through the whole result.
    ensureFetched(m_cur + 1);
    if (m_cur + 1 < int(m_view.size())) {
        moveTo(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        // Past the last row the cursor stays where it is and m_eof is raised. Arriving on the last
        // row does not raise it, so a loop that runs until the end still handles that row.
        if (m_hooks.beforeScroll)
            m_hooks.beforeScroll(*this);
        m_eof = true;
    }
}

void ClientDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        if (m_hooks.beforeScroll)
            m_hooks.beforeScroll(*this);
        m_bof = true;
    }
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    // The last row is not known until all packets are in, so this may take long on a large result.
    fetchAll();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

int ClientDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance > 0)
        ensureFetched(m_cur + distance);
    // On row index 7 of 10, a move by 5 goes to 9 and returns 2; since 2 is not 5, the end mark is
    // raised below. In an empty view both limits are -1, which keeps the cursor at -1.
    const int target = std::clamp(m_cur + distance, m_view.empty() ? -1 : 0, int(m_view.size()) - 1);
    const int moved = target - m_cur;
    if (moved != 0) {
        moveTo(target);
        m_bof = m_eof = false;
    }
    if (moved != distance) {
        if (distance > 0)
            m_eof = true;
        else
            m_bof = true;
    }
    return moved;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    // Record numbers start at 1 and positions at 0. A number past the end goes to the last row:
    // 500 of 120 rows gives position 119. When the cursor is there already, no hook runs.
    ensureFetched(recNo - 1);
    if (m_view.empty())
        return;
    const int pos = std::clamp(recNo - 1, 0, int(m_view.size()) - 1);
    if (pos != m_cur && pos >= 0) {
        moveTo(pos);
        m_bof = pos == 0;
        m_eof = false;
    }
}

Bookmark ClientDataSet::bookmark() const
{
    // A bookmark is the storage row, so it survives sorting, filtering and insertions, but not a
    // close, after which the rows are numbered anew.
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1;
}

bool ClientDataSet::bookmarkValid(Bookmark b) const
{
    return b >= 0 && b < qint64(m_status.size()) && positionOf(int(b)) >= 0;
}

void ClientDataSet::gotoBookmark(Bookmark b)
{
    checkActive();
    checkBrowseMode();
    const int pos = b >= 0 && b < qint64(m_status.size()) ? positionOf(int(b)) : -1;
    if (pos < 0)
        throw common::Error(QStringLiteral("%1: 记录已不存在").arg(m_name));
    moveTo(pos);
    m_bof = m_eof = false;
}

bool ClientDataSet::locate(QStringView fieldName, const QVariant &value)
{
    checkActive();
    checkBrowseMode();
    Field *f = field(fieldName);
    // The search covers the whole result and so reads all of it first. The value is converted to
    // the field's type, to compare like with like. A miss leaves the cursor where it was.
    fetchAll();
    const QVariant want = f->coerce(value);
    for (size_t pos = 0; pos < m_view.size(); ++pos)
        if (sameValue(m_store.value(m_view[pos], f->index()), want)) {
            moveTo(int(pos));
            m_bof = m_eof = false;
            return true;
        }
    return false;
}

// ---- editing ----

void ClientDataSet::setState(DataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
    if (m_hooks.onStateChange)
        m_hooks.onStateChange(*this);
}

void ClientDataSet::checkBrowseMode()
{
    // Called before the cursor moves or the rows change, as the edit buffer belongs to the current
    // row. If a hook of post() throws, the exception also stops the caller's move, and the edit
    // stays open.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void ClientDataSet::startInsert(int pos)
{
    if (m_hooks.beforeInsert)
        m_hooks.beforeInsert(*this);
    if (m_hooks.beforeScroll)
        m_hooks.beforeScroll(*this);
    const int row = newStorageRow();
    // A new row has no memo on the server, so each long field is marked as loaded from the start.
    for (Field *f : std::as_const(m_fields))
        if (f->m_long)
            m_longLoaded.insert(qint64(row) * m_width + f->m_index);
    // In natural order the new row stands before the row it was inserted at.
    auto at = m_natural.end();
    if (pos < int(m_view.size()))
        at = std::find(m_natural.begin(), m_natural.end(), m_view[size_t(pos)]);
    m_natural.insert(at, row);
    if (!controlsDisabled())
        Q_EMIT rowsAboutToBeInserted(pos, pos);
    m_view.insert(m_view.begin() + pos, row);
    m_cur = pos;
    m_buffer.assign(size_t(m_width), QVariant());
    m_editRow = row;
    m_bof = m_eof = false;
    if (!controlsDisabled())
        Q_EMIT rowsInserted(pos, pos);
    setState(DataSetState::Insert);
    try {
        if (m_hooks.onNewRecord)
            m_hooks.onNewRecord(*this);
        calculate(m_buffer.data());
    } catch (...) {
        // The new row is not added.
        m_buffer.clear();
        m_editRow = -1;
        m_cur = -1;
        if (!controlsDisabled())
            Q_EMIT rowsAboutToBeRemoved(pos, pos);
        m_view.erase(m_view.begin() + pos);
        m_natural.erase(std::find(m_natural.begin(), m_natural.end(), row));
        // The storage row is marked and not removed, since removing it would shift the numbers
        // that bookmarks, log and originals rely on.
        m_status[size_t(row)] = Dropped;
        if (!controlsDisabled())
            Q_EMIT rowsRemoved(pos, pos);
        m_cur = std::min(pos, int(m_view.size()) - 1);
        setState(DataSetState::Browse);
        notifyCurrent();
        throw;
    }
    // Defaults filled in by onNewRecord do not count as the user's changes. A new row left
    // untouched is therefore cancelled by checkBrowseMode() and not posted.
    m_modified = false;
    notifyRowChanged(pos);
    notifyCurrent();
    if (m_hooks.afterInsert)
        m_hooks.afterInsert(*this);
    if (m_hooks.afterScroll)
        m_hooks.afterScroll(*this);
    notifyRecordChange();
}

void ClientDataSet::append()
{
    checkActive();
    checkWritable();
    checkBrowseMode();
    // With rows still on the server, the new row would stand before the packets that come later
    // and not at the end.
    fetchAll();
    startInsert(int(m_view.size()));
}

void ClientDataSet::insert()
{
    checkActive();
    checkWritable();
    checkBrowseMode();
    // In an empty view the cursor is at -1, and the new row goes to position 0.
    startInsert(std::max(m_cur, 0));
}

void ClientDataSet::edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // With no row to edit, an edit starts a new one, so typing into an empty grid works.
    if (m_view.empty()) {
        append();
        return;
    }
    checkWritable();
    if (m_hooks.beforeEdit)
        m_hooks.beforeEdit(*this);
    const int row = m_view[size_t(m_cur)];
    // Memo values are read before the copy, so the buffer holds them.
    for (Field *f : std::as_const(m_fields))
        if (f->m_long && f->m_fromServer && !m_longLoaded.count(qint64(row) * m_width + f->m_index)) {
            m_store.setValue(row, f->m_index, fetchLong(f, row));
            m_longLoaded.insert(qint64(row) * m_width + f->m_index);
        }
    m_buffer = rowValues(row);
    m_editRow = row;
    m_modified = false;
    setState(DataSetState::Edit);
    if (m_hooks.afterEdit)
        m_hooks.afterEdit(*this);
}

void ClientDataSet::post()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Comes before the hook, so that beforePost checks the rounded figures that will be stored.
    if (m_normalizeOnPost)
        normalizeNumbers(true);
    if (m_hooks.beforePost)
        m_hooks.beforePost(*this);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return; // the hook posted or cancelled itself
    const int row = m_editRow;
    // The stored values leave the totals here and the new ones enter after the write. For an
    // amount going from 100 to 120 under a total of 500, it runs 500, 400, 520. A new row's stored
    // cells are empty and take nothing away.
    addToSums(row, -1);
    if (m_state == DataSetState::Insert) {
        m_status[size_t(row)] = Inserted;
        m_log.push_back(row);
    } else {
        std::vector<QVariant> cells = rowValues(row);
        bool changed = false;
        for (int i = 0; i < m_width && !changed; ++i)
            changed = !sameValue(cells[size_t(i)], m_buffer[size_t(i)]);
        // A row is logged at its first change, with its values as read. Later edits find it
        // Modified or Inserted and add nothing, so many edits go out as one change against the
        // server's original.
        if (changed && m_status[size_t(row)] == Unchanged) {
            m_original.emplace(row, std::move(cells));
            m_status[size_t(row)] = Modified;
            m_log.push_back(row);
        }
    }
    m_store.writeRow(row, m_buffer.data());
    addToSums(row, 1);
    // Follows the write, because leaving the edit state makes views read the row from the store
    // again.
    leaveEditing();
    if (m_hooks.afterPost)
        m_hooks.afterPost(*this);
    notifyRecordChange();
}

void ClientDataSet::leaveEditing()
{
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    setState(DataSetState::Browse);
    notifyRowChanged(m_cur);
    if (!m_sums.empty() && !controlsDisabled())
        Q_EMIT sumsChanged();
}

void ClientDataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (m_hooks.beforeCancel)
        m_hooks.beforeCancel(*this);
    if (m_state == DataSetState::Insert) {
        // Both numbers are noted first, as m_cur is cleared next and leaveEditing() forgets the
        // row.
        const int pos = m_cur, row = m_editRow;
        m_cur = -1; // no row shows the edit buffer while the new one goes
        if (!controlsDisabled())
            Q_EMIT rowsAboutToBeRemoved(pos, pos);
        m_view.erase(m_view.begin() + pos);
        m_natural.erase(std::find(m_natural.begin(), m_natural.end(), row));
        m_status[size_t(row)] = Dropped;
        if (!controlsDisabled())
            Q_EMIT rowsRemoved(pos, pos);
        m_cur = std::min(pos, int(m_view.size()) - 1);
        m_eof = m_view.empty();
        notifyCurrent();
    }
    leaveEditing();
    if (m_hooks.afterCancel)
        m_hooks.afterCancel(*this);
    notifyRecordChange();
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw common::Error(QStringLiteral("%1: 数据集为空, 不能删除").arg(m_name));
    checkWritable();
    if (m_state == DataSetState::Edit) { // the edit is discarded with the row
        m_buffer.clear();
        m_editRow = -1;
        m_modified = false;
        setState(DataSetState::Browse);
    }
    // Nothing has been removed yet, so a hook that throws here keeps the row in place.
    if (m_hooks.beforeDelete)
        m_hooks.beforeDelete(*this);
    if (m_hooks.beforeScroll)
        m_hooks.beforeScroll(*this);
    const int pos = m_cur, row = m_view[size_t(pos)];
    addToSums(row, -1);
    // An inserted row is unknown to the server, so it leaves the log as if it had not been. An
    // unchanged one is logged with its original. A modified one has its log entry and original
    // already and just changes its status. Deleted rows stay in m_natural, so revertRow() can
    // bring them back to their place.
    switch (m_status[size_t(row)]) {
    case Inserted:
        m_status[size_t(row)] = Dropped;
        dropFromLog(row);
        m_natural.erase(std::find(m_natural.begin(), m_natural.end(), row));
        break;
    case Unchanged:
        m_original.emplace(row, rowValues(row));
        m_status[size_t(row)] = Deleted;
        m_log.push_back(row);
        break;
    default: m_status[size_t(row)] = Deleted; break;
    }
    if (!controlsDisabled())
        Q_EMIT rowsAboutToBeRemoved(pos, pos);
    m_view.erase(m_view.begin() + pos);
    // The row that moves up takes the cursor; after deleting the last row the cursor goes to the
    // one before it, and to -1 in an empty view.
    m_cur = std::min(pos, int(m_view.size()) - 1);
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    if (!controlsDisabled()) {
        Q_EMIT rowsRemoved(pos, pos);
        if (!m_sums.empty())
            Q_EMIT sumsChanged();
    }
    notifyCurrent();
    if (m_hooks.afterDelete)
        m_hooks.afterDelete(*this);
    if (m_hooks.afterScroll)
        m_hooks.afterScroll(*this);
    notifyRecordChange();
}

// ---- change log ----

bool ClientDataSet::updateStatus(ChangeKind *kind) const
{
    // A new row that is not yet posted has no status to report, and neither has an unchanged one.
    const int row = m_state == DataSetState::Insert ? -1 : int(bookmark());
    if (row < 0)
        return false;
    switch (m_status[size_t(row)]) {
    case Inserted:
        if (kind)
            *kind = ChangeKind::Insert;
        return true;
    case Modified:
        if (kind)
            *kind = ChangeKind::Modify;
        return true;
    default: return false;
    }
}

void ClientDataSet::dropFromLog(int row)
{
    const auto it = std::find(m_log.begin(), m_log.end(), row);
    if (it != m_log.end())
        m_log.erase(it);
}

void ClientDataSet::revertRow(int row)
{
    // Undoes one logged change in the store, the statuses and the log. The view is left as it is,
    // so callers have to run rebuildView() afterwards, between the two halves of a reset.
    const auto orig = m_original.find(row);
    switch (m_status[size_t(row)]) {
    case Inserted:
        m_status[size_t(row)] = Dropped;
        m_natural.erase(std::find(m_natural.begin(), m_natural.end(), row));
        break;
    case Modified:
    case Deleted:
        if (orig != m_original.end())
            m_store.writeRow(row, orig->second.data());
        m_status[size_t(row)] = Unchanged;
        recalculate(row);
        break;
    default: break;
    }
    if (orig != m_original.end())
        m_original.erase(orig);
    dropFromLog(row);
}

void ClientDataSet::dropFromLog(const std::vector<int> &rows)
{
    // One pass with a flag for each row. Searching the log for each of many rows would take time
    // in the square of their number after a long import.
    std::vector<bool> gone(m_status.size(), false);
    for (int row : rows)
        gone[size_t(row)] = true;
    std::erase_if(m_log, [&](int row) { return gone[size_t(row)]; });
}

void ClientDataSet::acceptRow(int row, bool dropLog)
{
    // Makes the present values the ones later changes are measured against. A row whose deletion
    // was accepted leaves the natural order for good. With dropLog false the caller removes the
    // log entries itself, all at once.
    switch (m_status[size_t(row)]) {
    case Inserted:
    case Modified: m_status[size_t(row)] = Unchanged; break;
    case Deleted:
        m_status[size_t(row)] = Dropped;
        m_natural.erase(std::find(m_natural.begin(), m_natural.end(), row));
        break;
    default: break;
    }
    m_original.erase(row);
    if (dropLog)
        dropFromLog(row);
}

void ClientDataSet::cancelUpdates()
{
    if (!isActive())
        return;
    cancel();
    notifyReset(true);
    // A copy, since revertRow() takes entries out of m_log while the loop runs.
    const std::vector<int> log = m_log;
    for (int row : log)
        revertRow(row);
    rebuildView();
    notifyReset(false);
    notifyCurrent();
    notifyRecordChange();
}

void ClientDataSet::revertRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit)
        cancel();
    const int row = int(bookmark());
    if (row < 0 || m_status[size_t(row)] == Unchanged)
        return;
    notifyReset(true);
    revertRow(row);
    rebuildView();
    notifyReset(false);
    notifyCurrent();
    notifyRecordChange();
}

void ClientDataSet::mergeChangeLog()
{
    // Treats the logged changes as saved without sending them: after this, applyUpdates() has
    // nothing left to send for these rows.
    checkBrowseMode();
    const std::vector<int> log = m_log;
    for (int row : log)
        acceptRow(row, false);
    m_log.clear();
}

QVariantMap ClientDataSet::rowMap(const QVariant *values, bool writtenOnly, bool skipLong) const
{
    QVariantMap m;
    for (Field *f : m_fields) {
        // Fields that exist on the client alone are left out, so the map holds what the server
        // knows of the row.
        if (f->m_kind != Field::Kind::Data || !f->m_fromServer)
            continue;
        if ((writtenOnly && !f->isWritten()) || (skipLong && f->m_long))
            continue;
        m.insert(f->m_name, values[f->m_index]);
    }
    return m;
}

int ClientDataSet::applyUpdates(int maxErrors) { return applyDeltas({this}, maxErrors); }

int ClientDataSet::applyTogether(std::initializer_list<ClientDataSet *> sets, int maxErrors)
{
    return applyDeltas(QList<ClientDataSet *>(sets), maxErrors);
}

int ClientDataSet::applyTogether(const QList<ClientDataSet *> &sets, int maxErrors)
{
    return applyDeltas(sets, maxErrors);
}

// Works in stages: collect each dataset's logged rows, send them in one call, take over the
// server's values and accept the saved rows, hand each refused row to its reconcile hook, then
// bring views and sums up to date. Returns the number of errors. An error without a handler is
// thrown at the very end, when the datasets are consistent again.
int ClientDataSet::applyDeltas(const QList<ClientDataSet *> &sets, int maxErrors)
{
    // A row's values as a CBOR map of the fields given, by name (in UTF-8 by field index).
    std::vector<QByteArray> names;
    const auto writeValues = [&names](wire::CborOut &out, const QVarLengthArray<const Field *, 64> &fields,
                                      const QVariant *cells) {
        out.mapHead(quint64(fields.size()));
        for (const Field *f : fields) {
            out.utf8(names[size_t(f->m_index)]);
            wire::writeValue(out, cells[f->m_index]);
        }
    };
    RemoteConnection *conn = nullptr;
    std::vector<Delta> deltas;
    for (ClientDataSet *ds : sets)
        ds->m_lastRefused = 0;
    for (ClientDataSet *ds : sets) {
        if (!ds->isActive())
            continue;
        ds->checkBrowseMode();
        if (ds->m_hooks.beforeApplyUpdates)
            ds->m_hooks.beforeApplyUpdates(*ds);
        // Called again because the hook may have changed fields and left an edit open, which would
        // then be missing from the log.
        ds->checkBrowseMode();
        Delta d{ds, {}, {}, {}};
        wire::CborOut out(d.wireRows);
        // the fields an old row is found by: every field read, long ones aside
        QVarLengthArray<const Field *, 64> readFields, fields;
        names.assign(size_t(ds->m_width), QByteArray());
        for (const Field *f : std::as_const(ds->m_fields)) {
            if (f->m_kind == Field::Kind::Data && f->m_fromServer && !f->m_long)
                readFields.append(f);
            if (f->m_index >= 0 && f->m_index < ds->m_width)
                names[size_t(f->m_index)] = f->m_name.toUtf8();
        }
        // A copy, as a row edited back to its original is taken out of m_log inside the loop.
        const std::vector<int> log = ds->m_log;
        for (int row : log) {
            ChangeKind kind;
            fields.clear();
            switch (ds->m_status[size_t(row)]) {
            case Inserted:
                kind = ChangeKind::Insert;
                for (const Field *f : std::as_const(ds->m_fields))
                    if (f->isWritten()
                        && (!f->m_long || ds->m_longLoaded.count(qint64(row) * ds->m_width + f->m_index)))
                        fields.append(f);
                // CBOR writes the number of entries ahead of them: here "new", and "change", which
                // is added after the switch. A modification has "old" as well and so counts 3. A
                // new entry has to be added to these counts too.
                out.mapHead(2);
                out.utf8("new");
                // straight from the store: a long import is no variant per value
                out.mapHead(quint64(fields.size()));
                for (const Field *f : std::as_const(fields)) {
                    out.utf8(names[size_t(f->m_index)]);
                    ds->m_store.writeValue(out, row, f->m_index);
                }
                break;
            case Modified: {
                kind = ChangeKind::Modify;
                const std::vector<QVariant> rowCells = ds->rowValues(row);
                const QVariant *cells = rowCells.data();
                const std::vector<QVariant> &orig = ds->m_original.at(row);
                // Only what differs from the original is sent as new. If price alone went from 5
                // to 6, the old map carries the fields read and the new map just the price.
                for (const Field *f : std::as_const(ds->m_fields))
                    if (f->isWritten() && !sameValue(orig[size_t(f->m_index)], cells[f->m_index]))
                        fields.append(f);
                if (fields.isEmpty()) { // edited back to what was read: nothing to send
                    ds->acceptRow(row);
                    continue;
                }
                out.mapHead(3);
                out.utf8("old");
                writeValues(out, readFields, orig.data());
                out.utf8("new");
                writeValues(out, fields, cells);
                break;
            }
            case Deleted:
                kind = ChangeKind::Delete;
                out.mapHead(2);
                out.utf8("old");
                writeValues(out, readFields, ds->m_original.at(row).data());
                break;
            default: continue;
            }
            out.utf8("change");
            out.text(changeName(kind));
            d.rows.push_back(row);
            d.kinds.push_back(kind);
        }
        // A dataset without changes gets no delta. The delta numbers in the reply therefore index
        // `deltas`, not `sets`.
        if (d.rows.empty())
            continue;
        if (!ds->m_conn)
            throw common::Error(QStringLiteral("%1: 数据集没有连接").arg(ds->m_name));
        if (conn && conn != ds->m_conn)
            throw common::Error(QStringLiteral("一次保存的数据集必须在同一个连接上"));
        conn = ds->m_conn;
        // Moved after the last write, because `out` writes into d.wireRows until then.
        deltas.push_back(std::move(d));
    }
    // With nothing to send the server is not called, but the after hooks still run, so each open
    // dataset sees both halves of the pair.
    if (deltas.empty()) {
        for (ClientDataSet *ds : sets)
            if (ds->isActive() && ds->m_hooks.afterApplyUpdates)
                ds->m_hooks.afterApplyUpdates(*ds);
        return 0;
    }

    QByteArray params;
    {
        qsizetype size = 64;
        for (const Delta &d : deltas)
            size += d.wireRows.size() + 64;
        params.reserve(size);
        wire::CborOut out(params);
        out.mapHead(2);
        out.utf8("maxErrors");
        out.integer(maxErrors);
        out.utf8("deltas");
        out.arrayHead(quint64(deltas.size()));
        for (Delta &d : deltas) {
            // The command text is sent when there is one, and the entry count has to follow that.
            out.mapHead(d.ds->m_commandText.isEmpty() ? 2 : 3);
            out.text(kProvider);
            out.text(d.ds->m_provider);
            if (!d.ds->m_commandText.isEmpty()) {
                out.text(kCommandText);
                out.text(d.ds->m_commandText);
            }
            out.utf8("rows");
            out.arrayHead(quint64(d.rows.size()));
            // The encoded rows are copied as they are; their number must match the array head just
            // written, which holds because each row appended one map. The buffer is then freed, so
            // a large import is not held twice during the call.
            out.raw(d.wireRows);
            d.wireRows = QByteArray();
        }
    }
    // If the call throws, no row has been accepted yet: the log and the originals stay, and the
    // same changes can be sent again.
    const QCborMap r = conn->callEncoded(QStringLiteral("Apply"), params).toMap();

    const int errorCount = int(r.value(QStringLiteral("errorCount")).toInteger());
    const bool applied = r.value(QStringLiteral("applied")).toBool();
    const QCborArray errors = r.value(QStringLiteral("errors")).toArray();
    // Row and delta numbers come from the reply and are used as indexes below, so each pair is
    // checked first.
    auto inRange = [&](qint64 d, qint64 row) {
        return d >= 0 && d < qint64(deltas.size()) && row >= 0 && row < qint64(deltas[size_t(d)].rows.size());
    };
    std::vector<bool> structural(deltas.size(), false);   // rows came back or went away
    std::vector<std::vector<int>> touched(deltas.size()); // rows whose values changed here
    std::vector<std::vector<bool>> failed(deltas.size());
    for (size_t d = 0; d < deltas.size(); ++d)
        failed[d].assign(deltas[d].rows.size(), false);
    for (const QCborValue &e : errors) {
        const qint64 d = e[QStringLiteral("delta")].toInteger(), row = e[QStringLiteral("row")].toInteger();
        if (inRange(d, row))
            failed[size_t(d)][size_t(row)] = true;
    }
    for (ClientDataSet *ds : sets)
        ds->m_lastRefused = 0;
    for (size_t d = 0; d < deltas.size(); ++d)
        deltas[d].ds->m_lastRefused += int(std::count(failed[d].begin(), failed[d].end(), true));

    // When nothing was applied, rows without an error stay in the log as well, since the server
    // did not keep them either.
    if (applied) {
        for (const QCborValue &c : r.value(QStringLiteral("changed")).toArray()) {
            const qint64 d = c[QStringLiteral("delta")].toInteger(),
                         row = c[QStringLiteral("row")].toInteger();
            if (!inRange(d, row))
                continue;
            ClientDataSet *ds = deltas[size_t(d)].ds;
            const int stored = deltas[size_t(d)].rows[size_t(row)];
            const QCborMap values = c[QStringLiteral("values")].toMap();
            if (!ds->m_hooks.onCalcFields) { // nothing worked out from them: the cells alone
                for (auto it = values.begin(); it != values.end(); ++it)
                    if (Field *f = ds->findField(it.key().toString()); f && !f->isCalculated())
                        ds->m_store.setValue(stored, f->m_index, f->coerce(wire::fromCbor(it.value())));
                touched[size_t(d)].push_back(stored);
                continue;
            }
            // A calculated field may depend on what the server filled in, so the row is read,
            // changed, calculated and written back as a whole.
            std::vector<QVariant> cells = ds->rowValues(stored);
            for (auto it = values.begin(); it != values.end(); ++it)
                if (Field *f = ds->findField(it.key().toString()); f && !f->isCalculated())
                    cells[size_t(f->m_index)] = f->coerce(wire::fromCbor(it.value()));
            ds->calculate(cells.data());
            ds->m_store.writeRow(stored, cells.data());
            touched[size_t(d)].push_back(stored);
        }
        for (size_t d = 0; d < deltas.size(); ++d) {
            std::vector<int> accepted;
            accepted.reserve(deltas[d].rows.size());
            for (size_t i = 0; i < deltas[d].rows.size(); ++i)
                if (!failed[d][i]) {
                    // The log entries are kept here and removed together after the loop, which
                    // keeps a long apply from searching the log for each row.
                    deltas[d].ds->acceptRow(deltas[d].rows[i], false);
                    accepted.push_back(deltas[d].rows[i]);
                }
            deltas[d].ds->dropFromLog(accepted);
        }
    }

    // Keeps the first message that no handler dealt with; later ones are dropped in its favour.
    QString unhandled;
    bool aborted = false;
    for (const QCborValue &e : errors) {
        const qint64 d = e[QStringLiteral("delta")].toInteger(), row = e[QStringLiteral("row")].toInteger();
        const QString message = e[QStringLiteral("message")].toString();
        // An error that names no row sent from here cannot be handed to a reconcile hook, so it
        // fails the call.
        if (!inRange(d, row)) {
            if (unhandled.isEmpty())
                unhandled = message;
            continue;
        }
        ClientDataSet *ds = deltas[size_t(d)].ds;
        const int stored = deltas[size_t(d)].rows[size_t(row)];
        // After an Abort the remaining row errors reach no handler and are not thrown; their rows
        // stay in the log.
        if (aborted)
            continue;
        if (!ds->m_hooks.onReconcileError) {
            if (unhandled.isEmpty())
                unhandled = message;
            continue;
        }
        UpdateError err;
        err.kind = deltas[size_t(d)].kinds[size_t(row)];
        err.message = message;
        err.bookmark = stored;
        // The handler gets the row as read and, unless it was deleted, as it should become. Long
        // fields are left out of the old values, as they may not have been loaded.
        const auto orig = ds->m_original.find(stored);
        if (orig != ds->m_original.end())
            err.oldValues = ds->rowMap(orig->second.data(), false, true);
        if (err.kind != ChangeKind::Delete)
            err.newValues = ds->rowMap(ds->rowValues(stored).data(), false, false);
        ReconcileAction action = ReconcileAction::Skip;
        try {
            action = ds->m_hooks.onReconcileError(*ds, err);
        } catch (const common::Error &ex) { // the handler gave up: the row fails the call
            if (unhandled.isEmpty())
                unhandled = ex.message().isEmpty() ? message : ex.message();
            continue;
        }
        // Skip and Abort leave the row logged for the next apply. Merge takes it as saved. Correct
        // writes the handler's new values into the row, which stays logged. Cancel and Refresh put
        // back the values read, which may bring a deleted row back or take an inserted one away,
        // so the view is rebuilt.
        switch (action) {
        case ReconcileAction::Skip: break;
        case ReconcileAction::Abort: aborted = true; break;
        case ReconcileAction::Merge: ds->acceptRow(stored); break;
        case ReconcileAction::Correct: {
            std::vector<QVariant> cells = ds->rowValues(stored);
            for (auto it = err.newValues.begin(); it != err.newValues.end(); ++it)
                if (Field *f = ds->findField(it.key()); f && !f->isCalculated())
                    cells[size_t(f->m_index)] = f->coerce(it.value());
            ds->calculate(cells.data());
            ds->m_store.writeRow(stored, cells.data());
            touched[size_t(d)].push_back(stored);
            break;
        }
        case ReconcileAction::Cancel:
        case ReconcileAction::Refresh:
            ds->revertRow(stored);
            structural[size_t(d)] = true;
            break;
        }
    }

    for (size_t d = 0; d < deltas.size(); ++d) {
        ClientDataSet *ds = deltas[d].ds;
        if (structural[d]) {
            ds->notifyReset(true);
            ds->rebuildView();
            ds->notifyReset(false);
            ds->notifyCurrent();
        } else {
            ds->recomputeSums();
            if (!touched[d].empty()) {
                // Turns the view around once, from storage row to position, instead of searching
                // it for each changed row. Hidden rows keep -1, which notifyRowChanged() ignores.
                std::vector<int> position(ds->m_status.size(), -1);
                for (size_t i = 0; i < ds->m_view.size(); ++i)
                    position[size_t(ds->m_view[i])] = int(i);
                for (int row : touched[d])
                    ds->notifyRowChanged(position[size_t(row)]);
            }
        }
        if (!ds->m_sums.empty() && !ds->controlsDisabled())
            Q_EMIT ds->sumsChanged();
    }
    for (ClientDataSet *ds : sets)
        if (ds->isActive() && ds->m_hooks.afterApplyUpdates)
            ds->m_hooks.afterApplyUpdates(*ds);
    // Thrown last, so the caller who catches it finds accepted rows out of the log, refused ones
    // in it, and the views up to date.
    if (!unhandled.isEmpty())
        throw common::Error(unhandled);
    return errorCount;
}

// ---- order, filter, sums ----

void ClientDataSet::setSortKeys(const QList<SortKey> &keys)
{
    // On a closed dataset the keys are just kept, and open() sorts by them. On an open one all
    // rows are read first, as the order needs every row.
    m_sortKeys = keys;
    if (!isActive())
        return;
    checkBrowseMode();
    fetchAll();
    notifyReset(true);
    rebuildView();
    notifyReset(false);
    notifyCurrent();
}

void ClientDataSet::setIndexFieldNames(const QString &names)
{
    QList<SortKey> keys;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts))
        keys.append({n.trimmed(), false});
    setSortKeys(keys);
}

QString ClientDataSet::indexFieldNames() const
{
    QStringList names;
    for (const SortKey &k : m_sortKeys)
        if (!k.descending)
            names.append(k.field);
    // Names alone cannot express a descending key, so one such key makes the result empty rather
    // than a list that would sort differently when set again.
    return names.size() == m_sortKeys.size() ? names.join(u';') : QString();
}

void ClientDataSet::setFiltered(bool on)
{
    m_filtered = on;
    refilter();
}

void ClientDataSet::refilter()
{
    if (!isActive())
        return;
    // Ends an edit first, since the rebuild may hide or move the row that the buffer belongs to.
    // Rows still on the server are judged as their packets arrive.
    checkBrowseMode();
    notifyReset(true);
    rebuildView();
    notifyReset(false);
    notifyCurrent();
    notifyRecordChange();
}

void ClientDataSet::addToSums(int row, double sign)
{
    // Touches just the columns that sum() has been asked for. Whether the row counts at all is up
    // to the caller.
    for (auto &[index, total] : m_sums)
        total += sign * m_store.number(row, index);
}

void ClientDataSet::recomputeSums()
{
    for (auto &[index, total] : m_sums) {
        total = 0;
        for (int row : m_view)
            if (m_status[size_t(row)] != Pending)
                total += m_store.number(row, index);
    }
}

double ClientDataSet::sum(QStringView fieldName)
{
    Field *f = findField(fieldName);
    if (!f)
        return 0;
    const int i = f->index();
    // The first request for a column adds up the shown rows; from then on the total is kept
    // current with each change. It covers the rows read so far.
    auto it = m_sums.find(i);
    if (it == m_sums.end()) {
        double total = 0;
        for (int row : m_view)
            if (m_status[size_t(row)] != Pending)
                total += m_store.number(row, i);
        it = m_sums.emplace(i, total).first;
    }
    double total = it->second;
    // The store still has the old value during an edit, so the difference is added: a total of 500
    // with 100 stored and 130 typed gives 530. A new row's cell is empty in the store, and its
    // whole value is added.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        total += m_buffer[size_t(i)].toDouble() - m_store.number(m_editRow, i);
    return total;
}

// ---- views ----

void ClientDataSet::disableControls() { ++m_disableCount; }

void ClientDataSet::enableControls()
{
    // A call without a matching disableControls() is ignored, so the count cannot go below zero.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // Changes made meanwhile sent no signals, so the views are told to read everything anew, the
    // cursor and sums included.
    Q_EMIT aboutToReset();
    Q_EMIT reset();
    Q_EMIT currentChanged(m_cur);
    Q_EMIT sumsChanged();
    Q_EMIT controlsEnabledChanged(true);
}

void ClientDataSet::notifyReset(bool before)
{
    if (controlsDisabled())
        return;
    if (before)
        Q_EMIT aboutToReset();
    else
        Q_EMIT reset();
}

void ClientDataSet::notifyRowChanged(int pos)
{
    if (!controlsDisabled() && pos >= 0)
        Q_EMIT rowChanged(pos);
}

void ClientDataSet::notifyCurrent()
{
    if (!controlsDisabled())
        Q_EMIT currentChanged(m_cur);
}

void ClientDataSet::notifyRecordChange()
{
    // A null field tells the hook that the whole record may have changed, after a move, a post or
    // a deletion, as against the single field that setFieldValue() passes.
    if (!controlsDisabled() && m_hooks.onDataChange)
        m_hooks.onDataChange(*this, nullptr);
}

RecordView ClientDataSet::record(int pos) const
{
    if (pos < 0 || pos >= int(m_view.size()))
        return RecordView(this, static_cast<const QVariant *>(nullptr));
    // The row in edit is shown from the buffer, so a grid displays what is being typed before it
    // is stored.
    if (pos == m_cur && (m_state == DataSetState::Edit || m_state == DataSetState::Insert))
        return RecordView(this, m_buffer.data());
    return RecordView(this, m_view[size_t(pos)]);
}

QVariant ClientDataSet::valueAt(int pos, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_width)
        return {};
    return record(pos).value(fieldIndex);
}

QString ClientDataSet::displayTextAt(int pos, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_width || pos < 0 || pos >= int(m_view.size()))
        return {};
    const Field *f = m_fields[fieldIndex];
    const int row = m_view[size_t(pos)];
    // Memo values are read when a row is opened, never while a view scrolls.
    if (f->m_long && f->m_fromServer && !m_longLoaded.count(qint64(row) * m_width + fieldIndex))
        return f->dataType() == schema::FieldType::Blob ? QStringLiteral("(BLOB)") : QStringLiteral("(MEMO)");
    return f->displayText(record(pos));
}

QString ClientDataSet::editTextAt(int pos, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_width)
        return {};
    return m_fields[fieldIndex]->editText(valueAt(pos, fieldIndex));
}

// Copies the set-up but not the rows: the new dataset is closed, shares the connection and opens
// with the same command and order. The calculation hooks come along, because calculated columns
// need them; the other hooks, the filter among them, do not.
ClientDataSet *ClientDataSet::clone(QObject *parent) const
{
    auto *c = new ClientDataSet(m_name, parent);
    c->m_conn = m_conn;
    c->m_provider = m_provider;
    c->m_commandText = m_commandText;
    c->m_packetRecords = m_packetRecords;
    c->m_readOnly = m_readOnly;
    c->m_normalizeOnPost = m_normalizeOnPost;
    for (const auto &f : m_allFields) {
        // Fields that came from an earlier open and are no longer in use are left behind; the
        // clone's own open makes what the server sends.
        if (!f->m_declared && !f->isActive())
            continue;
        Field *g = c->fieldSetup(f->m_name, f->m_type, f->m_kind, f->m_size);
        g->m_added = f->m_added;
        g->m_label = f->m_label;
        g->m_displayFormat = f->m_displayFormat;
        g->m_editFormat = f->m_editFormat;
        g->m_visible = f->m_visible;
        g->m_readOnly = f->m_readOnly;
        g->m_onGetText = f->m_onGetText;
    }
    c->m_hooks.onCalcFields = m_hooks.onCalcFields;
    c->m_hooks.calcNeeded = m_hooks.calcNeeded;
    c->m_sortKeys = m_sortKeys;
    return c;
}

} // namespace clientdata
