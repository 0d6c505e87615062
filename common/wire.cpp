/*
 * Turns values, requests and replies into CBOR frames and back, along two routes. One builds
 * QCborValue and QCborMap trees; the other writes through CborOut or reads from a
 * QCborStreamReader, and has to agree with the first. The encoders put the id first, then the
 * method and params, or the result or error. readRequestHead and readReplyHead depend on that
 * order and return false on another, which leaves the frame to decodeRequest or decodeReply. The
 * one changing state is a slot per thread, where preEncoded leaves bytes for encodeResult to take.
 */
#include "common/wire.h"

#include "common/cborout.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace wire {

namespace {
// The encoders that write through CborOut spell id, method, params and result again as literals,
// so a changed key has to change in both places.
const QString kId = QStringLiteral("id");
const QString kMethod = QStringLiteral("method");
const QString kParams = QStringLiteral("params");
const QString kResult = QStringLiteral("result");
const QString kError = QStringLiteral("error");
const QString kCode = QStringLiteral("code");
const QString kMessage = QStringLiteral("message");

// Decodes the frame as one map. `out` is set only on success, and `why` may be null.
bool parseMap(const QByteArray &frame, QCborMap &out, QString *why)
{
    QCborStreamReader reader(frame);
    const QCborValue v = QCborValue::fromCbor(reader);
    const QCborError err = reader.lastError();
    if (err != QCborError::NoError) {
        if (why)
            *why = QStringLiteral("malformed CBOR at byte %1: %2")
                       .arg(reader.currentOffset())
                       .arg(err.toString());
        return false;
    }
    // fromCbor stops after the first item, so bytes left over show only as an offset short of the
    // frame's end.
    if (reader.currentOffset() != frame.size()) {
        if (why)
            *why = QStringLiteral("a message must be one CBOR item; more follows at byte %1")
                       .arg(reader.currentOffset());
        return false;
    }
    if (!v.isMap()) {
        if (why)
            *why = QStringLiteral("a message must be a CBOR map");
        return false;
    }
    out = v.toMap();
    return true;
}
} // namespace

qint64 toInteger(const QCborValue &v, qint64 fallback)
{
    if (v.isInteger())
        return v.toInteger();
    // NaN has to go here: it compares false with both limits below and would reach the cast.
    if (!v.isDouble() || std::isnan(v.toDouble()))
        return fallback;
    // 2^63 is the first double past the range; every double below it converts exactly
    const double d = v.toDouble();
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // The cast drops the fraction: 2.7 gives 2 and -2.7 gives -2.
    return qint64(d);
}

namespace {
// The types that toCbor and writeValue both send as a CBOR integer; sharing the list keeps the two
// alike.
bool isIntegral(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}
} // namespace

QCborValue toCbor(const QVariant &v)
{
    // isNull also catches a variant that has a type but no value, so an integer without a value
    // goes as null and not as 0. A null QString inside a variant does not count as null in Qt 6
    // and goes as empty text.
    if (!v.isValid() || v.isNull())
        return QCborValue(QCborValue::Null);
    if (isIntegral(v.typeId()))
        return QCborValue(v.toLongLong());
    switch (v.typeId()) {
    case QMetaType::Bool: return QCborValue(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float: return QCborValue(v.toDouble());
    case QMetaType::QByteArray: return QCborValue(v.toByteArray());
    case QMetaType::QDate: return QCborValue(QCborTag(kTagDate), v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime: {
        // RFC 3339 needs an offset: the wall-clock time with this side's offset at that time
        const QDateTime wall = v.toDateTime();
        // Built only to learn the offset in force at that date and time, so summer and winter
        // dates can get different ones.
        const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
        // With a local offset of +02:00, a wall time of 12:00 goes as 12:00+02:00. The readers
        // drop the offset and get 12:00 back, whatever their own zone.
        return QCborValue(QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, local.offsetFromUtc()));
    }
    default: return QCborValue(v.toString());
    }
}

// The cases have to follow toCbor one for one: a type handled in only one of them would get
// different bytes depending on the route.
void writeValue(CborOut &out, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return out.null();
    if (isIntegral(v.typeId()))
        return out.integer(v.toLongLong());
    switch (v.typeId()) {
    case QMetaType::Bool: return out.boolean(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float: return out.real(v.toDouble());
    // Borrows the bytes inside the variant instead of copying them. The cast holds because typeId
    // has just matched this exact type; the same goes for QString below.
    case QMetaType::QByteArray: return out.bytes(*static_cast<const QByteArray *>(v.constData()));
    case QMetaType::QString: return out.text(*static_cast<const QString *>(v.constData()));
    // A CBOR tag applies to the item right after it, so the tag has to be written before the text.
    case QMetaType::QDate: out.tag(kTagDate); return out.text(v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime: return out.raw(toCbor(v).toCbor()); // rare: its offset as toCbor gives it
    default: return out.text(v.toString());
    }
}

// The reverse of toCbor. Null, undefined, arrays and maps become an invalid QVariant, and so does
// a date that does not parse.
QVariant fromCbor(const QCborValue &v)
{
    switch (v.type()) {
    case QCborValue::Integer: return QVariant(qint64(v.toInteger()));
    case QCborValue::Double: return QVariant(v.toDouble());
    case QCborValue::String: return QVariant(v.toString());
    case QCborValue::ByteArray: return QVariant(v.toByteArray());
    case QCborValue::True: return QVariant(true);
    case QCborValue::False: return QVariant(false);
    case QCborValue::DateTime: {
        // A date-time is the wall-clock time the user entered: its offset is not applied.
        const QString text = v.taggedValue().toString();
        // The first 19 characters are the date and time to the second; fractions and the offset
        // come after them and are cut off.
        QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case QCborValue::Tag:
        if (v.tag() == QCborTag(kTagDate)) {
            const QDate d = QDate::fromString(v.taggedValue().toString(), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        // Tag 0 gets here when QCborValue kept it as a plain tag instead of its own DateTime type.
        if (v.tag() == QCborTag(QCborKnownTags::DateTimeString)) {
            const QString text = v.taggedValue().toString();
            QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        // Another tag is dropped and its content read; nested tags peel off one by one through the
        // recursion.
        return fromCbor(v.taggedValue());
    default: return {};
    }
}

namespace {
// The text at the reader, chunk by chunk, into `text`; false when it could not be read whole.
bool readText(QCborStreamReader &r, QString &text)
{
    // A string of indefinite length comes in several chunks, so one call may return only part of
    // it. EndOfString also means the reader has moved on to the next item.
    auto chunk = r.readString();
    for (; chunk.status == QCborStreamReader::Ok; chunk = r.readString())
        text += chunk.data;
    return chunk.status == QCborStreamReader::EndOfString;
}
} // namespace

// Gives what fromCbor would give for the same item. Each number is taken before r.next(), which
// moves the reader off it. The result carries no sign of a read error; that stays in the reader's
// lastError.
QVariant readValue(QCborStreamReader &r)
{
    // Drops the success flag of wire::readText: a text that breaks off gives the part read so far.
    const auto readText = [&r] {
        QString text;
        wire::readText(r, text);
        return text;
    };
    switch (r.type()) {
    case QCborStreamReader::UnsignedInteger: {
        const quint64 u = r.toUnsignedInteger();
        r.next();
        // past qint64 a decoder holds it as a double
        return u > quint64(std::numeric_limits<qint64>::max()) ? QVariant(double(u)) : QVariant(qint64(u));
    }
    case QCborStreamReader::NegativeInteger: {
        const quint64 n = quint64(r.toNegativeInteger()); // the value is -n
        r.next();
        // The magnitude may be one more than the qint64 maximum: 2^63 is still the minimum value,
        // and only beyond that is a double needed.
        if (n > quint64(std::numeric_limits<qint64>::max()) + 1)
            return QVariant(-double(n));
        // Subtracting in unsigned arithmetic avoids negating a qint64 that cannot hold 2^63. For n
        // = 5 it wraps to 2^64 - 5, which converts to -5.
        return QVariant(qint64(0 - n));
    }
    case QCborStreamReader::Float16: {
        const double d = double(float(r.toFloat16()));
        r.next();
        return QVariant(d);
    }
    case QCborStreamReader::Float: {
        const double d = double(r.toFloat());
        r.next();
        return QVariant(d);
    }
    case QCborStreamReader::Double: {
        const double d = r.toDouble();
        r.next();
        return QVariant(d);
    }
    // No r.next() here or for byte arrays: reading to the end of the string has already moved the
    // reader on.
    case QCborStreamReader::String: return QVariant(readText());
    case QCborStreamReader::ByteArray: {
        QByteArray bytes;
        auto chunk = r.readByteArray();
        for (; chunk.status == QCborStreamReader::Ok; chunk = r.readByteArray())
            bytes += chunk.data;
        return QVariant(bytes);
    }
    case QCborStreamReader::SimpleType: {
        const QCborSimpleType t = r.toSimpleType();
        r.next();
        if (t == QCborSimpleType::True || t == QCborSimpleType::False)
            return QVariant(t == QCborSimpleType::True);
        // Null, undefined and other simple values all become an invalid QVariant.
        return {};
    }
    case QCborStreamReader::Tag: {
        const QCborTag tag = r.toTag();
        // fromCbor takes the tag and its content together, so the tag must not be stepped over
        // first.
        if (tag != QCborTag(kTagDate) && tag != QCborTag(QCborKnownTags::DateTimeString))
            return fromCbor(QCborValue::fromCbor(r));
        r.next();
        if (!r.isString()) {
            // A date tag on something other than text has no value, but its content is still
            // stepped over, so that the next read starts at the next item.
            r.next();
            return {};
        }
        const QString text = readText();
        if (tag == QCborTag(kTagDate)) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default: return fromCbor(QCborValue::fromCbor(r));
    }
}

// QCborMap keeps the order of insertion, so these three lines fix the order that readRequestHead
// expects.
QByteArray encodeRequest(const Request &r)
{
    QCborMap m;
    m.insert(kId, r.id);
    m.insert(kMethod, r.method);
    m.insert(kParams, r.params);
    return m.toCborValue().toCbor();
}

// Nothing checks encodedParams: it has to be one complete CBOR map, since the map head below
// promises three pairs and the frame ends with these bytes.
QByteArray encodeRequest(qint64 id, const QString &method, QByteArrayView encodedParams)
{
    QByteArray frame;
    // With a method name under 24 bytes, the map head, the three keys, the name's head and an id
    // of up to 9 bytes take at most 28 bytes, so the frame is allocated once.
    frame.reserve(encodedParams.size() + method.size() + 32);
    CborOut out(frame);
    out.mapHead(3);
    out.utf8("id");
    out.integer(id);
    out.utf8("method");
    out.text(method);
    out.utf8("params");
    out.raw(encodedParams);
    return frame;
}

namespace {
// A tag no encoder of ours writes: it only marks an encoded result between the module and the reply.
constexpr quint64 kTagPreEncoded = 0x7fff'ff01;

// The bytes of the last pre-encoded result made on this thread, with the number that names them.
// Rows run to megabytes: a QCborValue would copy them twice on the way to the frame.
struct PendingResult {
    // Goes up by one with each preEncoded, so the first marker on a thread carries 1.
    quint64 serial = 0;
    QByteArray bytes;
};
// One slot per thread needs no lock, but it holds a single result: a second preEncoded replaces
// the first one's bytes.
thread_local PendingResult pendingResult;
} // namespace

QCborValue preEncoded(QByteArray cbor)
{
    pendingResult.bytes = std::move(cbor);
    return QCborValue(QCborTag(kTagPreEncoded), qint64(++pendingResult.serial));
}

QByteArray encodeResult(qint64 id, const QCborValue &result)
{
    if (result.isTag() && result.tag() == QCborTag(kTagPreEncoded)) {
        // Two cases end here: a later preEncoded has moved the serial on (marker 4 against serial
        // 5), or the bytes were already taken and are null. The caller still gets a frame with the
        // id, as an error.
        if (quint64(result.taggedValue().toInteger()) != pendingResult.serial || pendingResult.bytes.isNull())
            return encodeError(id, ServerError,
                               QStringLiteral("the result was lost on its way to the reply"));
        // Taking the bytes out leaves the slot null, so a marker can be used once, and the memory
        // goes when this call returns.
        const QByteArray body = std::exchange(pendingResult.bytes, QByteArray());
        QByteArray frame;
        // The map head, both keys and an id of up to 9 bytes take at most 20 bytes.
        frame.reserve(body.size() + 24);
        CborOut out(frame);
        out.mapHead(2);
        out.utf8("id");
        out.integer(id);
        out.utf8("result");
        out.raw(body);
        return frame;
    }
    QCborMap m;
    m.insert(kId, id);
    m.insert(kResult, result);
    return m.toCborValue().toCbor();
}

QByteArray encodeError(qint64 id, int code, const QString &message)
{
    QCborMap e;
    e.insert(kCode, code);
    e.insert(kMessage, message);
    QCborMap m;
    m.insert(kId, id);
    m.insert(kError, e);
    return m.toCborValue().toCbor();
}

// `out` stays untouched when the frame is not a map; when only the shape is wrong, its id alone is
// set.
bool decodeRequest(const QByteArray &frame, Request &out, QString *why)
{
    QCborMap m;
    if (!parseMap(frame, m, why))
        return false;
    const QCborValue id = m.value(kId), method = m.value(kMethod), params = m.value(kParams);
    // Missing or null params pass and become an empty map; another type is refused. An id past
    // qint64 decodes as a double and so is refused too.
    if (!id.isInteger() || !method.isString()
        || !(params.isMap() || params.isUndefined() || params.isNull())) {
        if (why)
            *why = QStringLiteral("a request needs an integer id, a method name and a params map");
        // Keeps a usable id so that an error reply can still name the request; 0 stands for none.
        out.id = id.isInteger() ? id.toInteger() : 0;
        return false;
    }
    out.id = id.toInteger();
    out.method = method.toString();
    out.params = params.isMap() ? params.toMap() : QCborMap();
    return true;
}

bool readRequestHead(const QByteArray &frame, Request &out, QByteArrayView &params)
{
    QCborStreamReader r(frame);
    // A map of indefinite length, or with more or fewer than three entries, is left to
    // decodeRequest.
    if (!r.isMap() || !r.isLengthKnown() || r.length() != 3 || !r.enterContainer())
        return false;
    // Reads a key and moves the reader on to its value, so the calls below have to run in the
    // order of the entries.
    const auto key = [&r](const QString &expected) {
        QString k;
        return r.isString() && readText(r, k) && k == expected;
    };
    // A negative id returns false here too, though decodeRequest accepts one.
    if (!key(kId) || !r.isUnsignedInteger()
        || r.toUnsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
        return false;
    const qint64 id = qint64(r.toUnsignedInteger());
    r.next();
    QString method;
    if (!key(kMethod) || !r.isString() || !readText(r, method) || !key(kParams) || !r.isMap())
        return false;
    // Set only once every check has passed, so a false return leaves `out` and `params` as they
    // were.
    out.id = id;
    out.method = method;
    out.params = QCborMap();
    // The reader stands at the head of the params map, so its offset is where the map starts. The
    // view points into the frame, which has to outlive it.
    params = QByteArrayView(frame).sliced(r.currentOffset());
    return true;
}

bool decodeReply(const QByteArray &frame, Reply &out, QString *why)
{
    QCborMap m;
    if (!parseMap(frame, m, why))
        return false;
    // A missing or non-numeric id reads as 0 and does not fail the reply.
    out.id = toInteger(m.value(kId));
    // Tested before the result, so a reply holding both counts as an error.
    if (m.contains(kError)) {
        // An error that is not a map reads as an empty one, giving code 0 and an empty message.
        const QCborMap e = m.value(kError).toMap();
        out.ok = false;
        // Clamped before narrowing to int: 5000000000 becomes 2147483647 instead of wrapping to an
        // unrelated code.
        out.errorCode = int(std::clamp<qint64>(toInteger(e.value(kCode)), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
        out.errorMessage = e.value(kMessage).toString();
        return true;
    }
    // Asks for the key and not the value, because a null result is still a success.
    if (!m.contains(kResult)) {
        if (why)
            *why = QStringLiteral("a reply needs a result or an error");
        return false;
    }
    out.ok = true;
    out.result = m.value(kResult);
    return true;
}

namespace {
// The text of a key at the reader; null when there is none to read whole.
QString readKey(QCborStreamReader &reader)
{
    // Starts empty but not null, so that an empty key read whole differs from the null of a failed
    // read.
    QString key(QLatin1StringView(""));
    return reader.isString() && readText(reader, key) ? key : QString();
}
} // namespace

bool readReplyHead(const QByteArray &frame, ReplyHead &out)
{
    QCborStreamReader reader(frame);
    if (!reader.isMap() || !reader.enterContainer() || readKey(reader) != kId || !reader.isInteger())
        return false;
    out.id = reader.toInteger();
    // Steps over the id to the second key.
    if (!reader.next())
        return false;
    const QString second = readKey(reader);
    if (second != kResult && second != kError)
        return false;
    out.error = second == kError;
    // Reading the second key also parses the head of its value, so damage there shows here. The
    // rest stays unread, and true says nothing about it.
    return reader.lastError() == QCborError::NoError;
}

} // namespace wire
