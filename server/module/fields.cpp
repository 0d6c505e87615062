/*
 * Resolves a request's provider name, describes the columns of a query result, and converts values
 * between stored form and CBOR. A provider from findProvider goes into describeResult, which takes
 * write flags from writeColumns and marks columns it cannot type with byValue; typeComputedFields
 * then types those from sample rows. Going out, toWire defines the encoding and the writeWire
 * overloads stream the same encoding through writeRef, turning to toWire for the rarer pairs of
 * value and type. Coming in, toStored turns a client value into what the column keeps, or throws.
 * toWire and writeRef must therefore change together.
 */
#include "server/module/fields.h"

#include "common/cborout.h"
#include "common/error.h"
#include "common/utf8.h"
#include "common/wire.h"
#include "server/engine/connection.h"

#include <QDate>
#include <QDateTime>

namespace module {

using schema::FieldType;
using schema::WriteFlag;

namespace {

const char *flagName(WriteFlag f)
{
    switch (f) {
    case WriteFlag::W: return "W";
    case WriteFlag::WM: return "WM";
    case WriteFlag::WMK: return "WMK";
    case WriteFlag::R: return "R";
    }
    // Reached only by a value outside the enumerators; it is reported as R, the flag that joined
    // and computed columns get.
    return "R";
}

const QStringList &freeSqlProviders()
{
    static const QStringList names{QStringLiteral("pTmp"), QStringLiteral("pTmpf"), QStringLiteral("pTmpl"),
                                   QStringLiteral("pQryPub"), QStringLiteral("pPub")};
    return names;
}

// Fills only what the schema column tells. column, isLong and byValue keep their defaults, so a
// caller that needs them sets them after this call, and assigning the result over a Field drops
// what was set there before.
Field fromColumn(const schema::Column &c, WriteFlag flag)
{
    Field f;
    f.name = c.qname();
    f.type = c.type;
    f.size = c.size;
    f.flag = flag;
    f.caption = c.qcaption();
    f.format = c.qformat();
    return f;
}

QDate parseDate(const QString &text) { return QDate::fromString(text.left(10), Qt::ISODate); }

// The two overloads let isIsoDate read QString and UTF-8 alike. The uchar cast keeps a byte of
// 0x80 or more from being sign-extended; such a byte is never a digit or a dash.
char16_t unitAt(const QString &text, int i) { return text[i].unicode(); }
char16_t unitAt(QByteArrayView text, int i) { return uchar(text[i]); }

// "yyyy-MM-dd" (and anything after it) naming a valid date of the years 1 to 9999: the text
// that formatting the date gives back. Text as QString or as UTF-8.
template <typename Text> bool isIsoDate(const Text &text)
{
    // The length test comes first because the reads at 4 and 7 need it.
    if (text.size() < 10 || unitAt(text, 4) != u'-' || unitAt(text, 7) != u'-')
        return false;
    int digits[8], n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = unitAt(text, i);
        if (c < u'0' || c > u'9')
            return false;
        digits[n++] = c - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    // The digits alone are not enough: "2024-02-30" gets this far and is refused by
    // QDate::isValid.
    return year >= 1 && QDate::isValid(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

QDateTime parseDateTime(const QString &text)
{
    // 19 is the length of "yyyy-MM-dd HH:mm:ss"; anything after it, such as fractions of a second,
    // is cut off. "2024-03-05T08:30:00.123" is read as 2024-03-05 08:30:00.
    if (text.size() >= 19) {
        QDateTime dt = QDateTime::fromString(text.left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt;
    }
    // Text that is short or has an unreadable time still counts if its first ten characters are a
    // date, and then means midnight. Otherwise the result is invalid, which toWire tests for.
    const QDate d = parseDate(text);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace

// Names match without regard to case, and the result carries the listed or catalogue spelling
// rather than the caller's. A free-SQL name returns before the catalogue is asked, so such a
// provider has no dataset and later code must test for that. An unknown name throws InvalidParams.
Provider findProvider(const QString &name)
{
    Provider p;
    for (const QString &n : freeSqlProviders())
        if (name.compare(n, Qt::CaseInsensitive) == 0) {
            p.name = n;
            p.freeSql = true;
            return p;
        }
    const auto &cat = schema::Catalogue::instance();
    p.dataset = cat.datasetByProvider(name);
    if (!p.dataset)
        throw common::Error(QStringLiteral("没有名为“%1”的数据提供者。").arg(name), wire::InvalidParams);
    p.name = p.dataset->qprovider();
    p.system = cat.isSystemDataset(p.dataset);
    return p;
}

// byValue and column are for the server's own use and are not sent.
QCborMap Field::toCbor() const
{
    QCborMap m;
    m.insert(QStringLiteral("name"), name);
    m.insert(QStringLiteral("type"), schema::fieldTypeName(type));
    m.insert(QStringLiteral("size"), size);
    m.insert(QStringLiteral("flag"), QString::fromLatin1(flagName(flag)));
    m.insert(QStringLiteral("caption"), caption);
    m.insert(QStringLiteral("format"), format);
    m.insert(QStringLiteral("long"), isLong);
    return m;
}

// Pairs each column of the table with its write flag. When the table is the one the provider's
// writable dataset names, the dataset decides, and a column it does not list gets W. For any other
// table, a read-only dataset or free SQL, every column gets WM.
QList<WriteColumn> writeColumns(const Provider &provider, const schema::Table &table)
{
    QList<WriteColumn> out;
    const bool own = provider.dataset && !provider.dataset->readOnly
        && table.name.compare(QLatin1String(provider.dataset->table), Qt::CaseInsensitive) == 0;
    for (const schema::Column *c : table.columns) {
        WriteFlag flag = WriteFlag::WM;
        if (own) {
            const schema::Column *dc = provider.dataset->column(c->qname());
            flag = dc ? dc->flag : WriteFlag::W;
        }
        out.append({c, flag});
    }
    return out;
}

QList<Field> describeResult(const Provider &provider, const QString &writtenTable,
                            const engine::Cursor &cursor)
{
    const auto &cat = schema::Catalogue::instance();
    // An unknown or empty table name gives no table; then no column counts as written and none
    // gets a schema column to write to.
    const schema::Table *table = provider.system ? cat.systemTable(writtenTable) : cat.table(writtenTable);
    const QList<WriteColumn> writable = table ? writeColumns(provider, *table) : QList<WriteColumn>();
    QList<Field> out;
    for (int i = 0; i < cursor.columnCount(); ++i) {
        const QString name = cursor.columnName(i);
        const QString originTable = cursor.originTable(i);
        const QString originColumn = cursor.originColumn(i);
        Field f;
        // The result name must equal the origin column's name, so an aliased column of the written
        // table is handled like a joined one and becomes R.
        const bool fromWritten = table && !originTable.isEmpty()
            && originTable.compare(table->name, Qt::CaseInsensitive) == 0
            && originColumn.compare(name, Qt::CaseInsensitive) == 0;
        if (fromWritten) {
            for (const WriteColumn &w : writable)
                if (originColumn.compare(QLatin1String(w.column->name), Qt::CaseInsensitive) == 0) {
                    f = fromColumn(*w.column, w.flag);
                    f.column = w.column;
                    break;
                }
            // The flag was settled by writeColumns; only the caption and format are replaced here.
            if (provider.dataset) {
                // captions and formats as the dataset lists them
                if (const schema::Column *dc = provider.dataset->column(name)) {
                    f.caption = dc->qcaption();
                    f.format = dc->qformat();
                }
            }
            // The result's own spelling wins, since the match above ignored case and fromColumn
            // put in the schema's spelling.
            f.name = name;
            // Long values of the written table stay on the server until asked for; free-SQL
            // results carry them inline.
            f.isLong = f.column && f.column->isLong() && !provider.freeSql;
        } else if (!originTable.isEmpty()) {
            // a column of a joined table
            const schema::Table *ot = cat.table(originTable);
            const schema::Column *oc = ot ? ot->column(originColumn) : nullptr;
            if (oc) {
                f = fromColumn(*oc, WriteFlag::R);
                f.name = name;
            } else {
                // The catalogue does not know this column, so its type is left to
                // typeComputedFields. A dataset entry below still supplies caption and format.
                f.name = name;
                f.byValue = true;
            }
            if (provider.dataset)
                if (const schema::Column *dc = provider.dataset->column(name)) {
                    f.caption = dc->qcaption();
                    f.format = dc->qformat();
                }
        } else {
            // No origin table means an expression. Unless the dataset lists the name, it stays
            // byValue; if it does, fromColumn replaces the whole Field, including the byValue set
            // here.
            f.name = name;
            f.byValue = true;
            if (provider.dataset)
                if (const schema::Column *dc = provider.dataset->column(name)) {
                    // a computed column the dataset lists: its type, caption and format
                    f = fromColumn(*dc, WriteFlag::R);
                    f.name = name;
                }
        }
        out.append(f);
    }
    return out;
}

// Run this after describeResult, which sets byValue, with rows whose columns are in the same order
// as fields. The type found only describes the column: toWire tests byValue first and sends each
// value by its own type.
void typeComputedFields(QList<Field> &fields, const QList<QVariantList> &firstRows)
{
    for (int i = 0; i < fields.size(); ++i) {
        Field &f = fields[i];
        if (!f.byValue)
            continue;
        // Also the outcome when there are no rows or only nulls: Text of size 255.
        FieldType t = FieldType::Text;
        bool seen = false;
        int longest = 0;
        for (const QVariantList &row : firstRows) {
            const QVariant &v = row.value(i);
            if (v.isNull() || !v.isValid())
                continue;
            switch (v.typeId()) {
            case QMetaType::LongLong:
                // An integer sets the type only if it is the first value seen, so 1.5 followed by
                // 2 stays Float, while 1 followed by 2.5 becomes Float.
                if (!seen)
                    t = FieldType::Integer;
                break;
            case QMetaType::Double: t = FieldType::Float; break;
            case QMetaType::QByteArray: t = FieldType::Blob; break;
            default:
                t = FieldType::Text;
                longest = std::max(longest, int(v.toString().size()));
                break;
            }
            seen = true;
            // Text and blob settle the type, even after numbers; this leaves the loop over rows.
            if (t == FieldType::Text || t == FieldType::Blob)
                break;
        }
        f.type = t;
        f.size = t == FieldType::Text ? std::max(longest, 255) : 0;
        f.flag = WriteFlag::R;
    }
}

QCborValue toWire(const Field &field, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QCborValue(QCborValue::Null);
    // Must precede the switch, because a byValue field's type is a guess from a few rows.
    if (field.byValue)
        return wire::toCbor(v);
    switch (field.type) {
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString)
            return QCborValue(!v.toString().isEmpty() && v.toString() != QLatin1String("0"));
        // Any nonzero number is true, so 1 and -1 both are.
        return QCborValue(v.toDouble() != 0);
    case FieldType::Integer:
    case FieldType::SmallInt: {
        if (v.typeId() == QMetaType::LongLong) // exact, also past what a double holds
            return QCborValue(v.toLongLong());
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return wire::toCbor(v);
        // A whole number kept as text or real goes out as an integer, "12" as 12, while "2.5"
        // stays 2.5 rather than being truncated.
        if (d == double(qint64(d)))
            return QCborValue(qint64(d));
        return QCborValue(d);
    }
    case FieldType::Float:
    case FieldType::Decimal: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QCborValue(d) : wire::toCbor(v);
    }
    case FieldType::Date: {
        // a stored ISO date goes as it is: formatting it again costs more than the rest of the row
        const QString text = v.toString();
        if (isIsoDate(text))
            return QCborValue(QCborTag(wire::kTagDate), text.size() == 10 ? text : text.left(10));
        const QDate d = parseDate(text);
        // Text that names no date is sent untagged as it stands, so the client still sees what is
        // stored.
        return d.isValid() ? wire::toCbor(QVariant(d)) : QCborValue(v.toString());
    }
    case FieldType::DateTime: {
        const QDateTime dt = parseDateTime(v.toString());
        return dt.isValid() ? wire::toCbor(QVariant(dt)) : QCborValue(v.toString());
    }
    case FieldType::Text:
    case FieldType::Memo:
        if (v.typeId() == QMetaType::QByteArray)
            return QCborValue(v.toByteArray());
        return QCborValue(v.toString());
    case FieldType::Blob: return wire::toCbor(v);
    }
    return wire::toCbor(v);
}

namespace {

// toWire(field, value).toCbor() for a value at hand; `value` gives it as a variant where the
// common pairs of stored value and field type do not serve.
template <typename Value>
void writeRef(wire::CborOut &out, const Field &field, const engine::ValueRef &v, const Value &value)
{
    using Kind = engine::ValueRef::Kind;
    const auto slow = [&] { out.raw(toWire(field, value()).toCbor()); };
    if (v.kind == Kind::Null)
        return out.null();
    // CBOR text must be valid UTF-8, so bytes that are not go through a variant instead of being
    // copied out raw.
    if (v.kind == Kind::Variant || (v.kind == Kind::Text && !wire::validUtf8(v.bytes)))
        return slow();
    // the common pairs of stored value and field type, written as toWire writes them; the rest
    // (numbers kept as text, dates and times to parse) go through toWire itself
    const FieldType t = field.type;
    // byValue is part of asIs, and asIs is tested first in each case, which keeps toWire's order
    // of byValue before type.
    const bool asIs = field.byValue || t == FieldType::Blob;
    const bool integral = t == FieldType::Integer || t == FieldType::SmallInt;
    const bool fractional = t == FieldType::Float || t == FieldType::Decimal;
    const bool text = t == FieldType::Text || t == FieldType::Memo;
    switch (v.kind) {
    case Kind::Integer:
        if (asIs || integral)
            return out.integer(v.integer);
        // Sent as a real, as toWire does: a stored 3 in a Decimal column goes out as 3.0.
        if (fractional)
            return out.real(double(v.integer));
        if (t == FieldType::Boolean)
            return out.boolean(v.integer != 0);
        break;
    case Kind::Real:
        if (asIs || fractional)
            return out.real(v.real);
        if (t == FieldType::Boolean)
            return out.boolean(v.real != 0);
        // A real in an integer column ends up in toWire, which turns 5.0 into 5.
        break;
    case Kind::Text:
        if (asIs || text)
            return out.utf8(v.bytes);
        if (t == FieldType::Date && isIsoDate(v.bytes)) {
            out.tag(wire::kTagDate);
            // isIsoDate has shown the first ten bytes to be ASCII, so the cut cannot split a
            // character.
            return out.utf8(v.bytes.first(10));
        }
        break;
    case Kind::Blob:
        if (asIs || text)
            return out.bytes(v.bytes);
        break;
    default: break;
    }
    slow();
}

} // namespace

void writeWire(wire::CborOut &out, const Field &field, const engine::Cursor &rows, int column)
{
    writeRef(out, field, rows.valueRef(column), [&] { return rows.value(column); });
}

void writeWire(wire::CborOut &out, const Field &field, const QVariant &stored)
{
    using Kind = engine::ValueRef::Kind;
    engine::ValueRef v;
    // Declared outside the switch so that the converted bytes live until writeRef has run.
    QByteArray utf8;
    if (!stored.isValid() || stored.isNull()) {
        v.kind = Kind::Null;
    } else {
        switch (stored.typeId()) {
        case QMetaType::LongLong:
            v.kind = Kind::Integer;
            v.integer = stored.toLongLong();
            break;
        case QMetaType::Double:
            v.kind = Kind::Real;
            v.real = stored.toDouble();
            break;
        case QMetaType::QString:
            utf8 = stored.toString().toUtf8();
            v.kind = Kind::Text;
            v.bytes = utf8;
            break;
        case QMetaType::QByteArray:
            v.kind = Kind::Blob;
            // Read in place without a copy; `stored` keeps the array alive during the call.
            v.bytes = *static_cast<const QByteArray *>(stored.constData());
            break;
        default: v.kind = Kind::Variant; break;
        }
    }
    writeRef(out, field, v, [&] { return stored; });
}

// The reverse of toWire, for one column. Null gives an invalid QVariant for every type, before any
// check of type or length.
QVariant toStored(const schema::Column &c, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (c.type) {
    case FieldType::Boolean:
        // Text is true as "true" in any case or as a nonzero number; "false" and other words
        // convert to 0. The result is always 1 or 0.
        if (v.typeId() == QMetaType::QString)
            return QVariant(qint64(v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                   || (v.toString().toDouble() != 0)));
        return QVariant(qint64(v.toDouble() != 0 ? 1 : 0));
    case FieldType::Integer:
    case FieldType::SmallInt: {
        if (v.typeId() == QMetaType::LongLong) // exact, also past what a double holds
            return QVariant(v.toLongLong());
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw common::Error(QStringLiteral("字段“%1”需要整数，收到“%2”。").arg(c.qname(), v.toString()));
        // 3.0 is stored as the integer 3, but 2.5 is kept as a real, not rounded or refused.
        return d == double(qint64(d)) ? QVariant(qint64(d)) : QVariant(d);
    }
    case FieldType::Float:
    case FieldType::Decimal: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw common::Error(QStringLiteral("字段“%1”需要数字，收到“%2”。").arg(c.qname(), v.toString()));
        return QVariant(d);
    }
    case FieldType::Date:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        // The time of day is dropped. Text, below, is stored as received without a check.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date().toString(Qt::ISODate);
        return v.toString();
    case FieldType::DateTime:
        // The same layout that parseDateTime reads back; a bare date gets midnight.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (v.typeId() == QMetaType::QDate)
            return QString(v.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        return v.toString();
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = v.typeId() == QMetaType::Bool ? QString::number(v.toBool() ? -1 : 0) : v.toString();
        // Only Text is limited, not Memo, and a size of 0 means no limit. Length counts UTF-16
        // units, so a character outside the basic plane counts as two. The value is put into the
        // message last, so a "%1" inside it is not replaced.
        if (c.type == FieldType::Text && c.size > 0 && !c.secret() && s.size() > c.size)
            throw common::Error(QStringLiteral("字段“%1”最多 %2 个字符，“%3”太长。")
                                    .arg(c.qcaption().isEmpty() ? c.qname() : c.qcaption())
                                    .arg(c.size)
                                    .arg(s));
        return s;
    }
    case FieldType::Blob: return v.toByteArray();
    }
    return v;
}

} // namespace module
