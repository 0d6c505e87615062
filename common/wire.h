#pragma once

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QString>
#include <QVariant>

// The wire protocol between client and server: WebSocket binary frames, each one CBOR message
// shaped like JSON-RPC 2.0 (docs/protocol.md).
namespace wire {

// The largest message either side accepts.
constexpr qint64 kMaxMessageBytes = 64 * 1024 * 1024;

// Error codes of a reply.
enum ErrorCode : int {
    ParseError = -32700,     // the frame is not a CBOR map
    InvalidRequest = -32600, // not shaped like a request
    MethodNotFound = -32601,
    InvalidParams = -32602,
    ServerError = -32000,  // the operation failed; the message is for the user
    NotLoggedIn = -32001,  // the operation needs a logged-in session
    NoAccountSet = -32002, // the operation needs an account set (ConnectAct)
};

// CBOR tags of dates: RFC 8943 full-date text for dates, RFC 3339 text (tag 0) for date-times.
constexpr quint64 kTagDate = 1004;

// Values: null, integer, double, text, boolean, QDate, QDateTime, bytes.
QCborValue toCbor(const QVariant &v);
QVariant fromCbor(const QCborValue &v);
// Writes the value as toCbor(v).toCbor() would, straight onto the bytes.
class CborOut;
void writeValue(CborOut &out, const QVariant &v);
// The same for the item at a stream reader, read without building a QCborValue; the reader moves
// past the item.
QVariant readValue(QCborStreamReader &reader);

// A value read as an integer: an integer as it is, a double cut toward zero and held to the range
// of qint64 (QCborValue::toInteger casts one outside it, which is undefined), anything else (NaN
// included) the fallback.
qint64 toInteger(const QCborValue &v, qint64 fallback = 0);

struct Request {
    qint64 id = 0;
    QString method;
    QCborMap params;
};

struct Reply {
    qint64 id = 0;
    bool ok = true;
    QCborValue result;
    int errorCode = 0;
    QString errorMessage;
};

QByteArray encodeRequest(const Request &r);
// A request whose params map is already encoded (a long list of rows written as it is read).
QByteArray encodeRequest(qint64 id, const QString &method, QByteArrayView encodedParams);
QByteArray encodeResult(qint64 id, const QCborValue &result);

// A result already encoded as CBOR (rows written straight from a statement): encodeResult writes
// its bytes as they stand. The marker lives only inside the process; it never goes on the wire. The
// bytes wait on the thread that made them: encode the reply there, before the next preEncoded.
QCborValue preEncoded(QByteArray cbor);
QByteArray encodeError(qint64 id, int code, const QString &message);

// Decoding fails (returns false and says why) on anything that is not a well-formed message.
bool decodeRequest(const QByteArray &frame, Request &out, QString *why = nullptr);
// A request as encodeRequest writes it (a map of the id, the method and the params, in that
// order): its id and method in `out`, and the bytes from its params map to the frame's end, not
// decoded nor checked (out.params stays empty): whoever reads them refuses what is malformed, or
// what follows the map. False for a frame shaped otherwise, which decodeRequest then reads whole.
bool readRequestHead(const QByteArray &frame, Request &out, QByteArrayView &params);
bool decodeReply(const QByteArray &frame, Reply &out, QString *why = nullptr);

// The head of a reply as encodeResult and encodeError write it: a map whose first entry is the id
// and whose second the result or the error. Only those keys are read, so a reply of many rows is
// not walked through; false for a frame shaped otherwise, which decodeReply then reads whole.
struct ReplyHead {
    qint64 id = 0;
    bool error = false;
};
bool readReplyHead(const QByteArray &frame, ReplyHead &out);

} // namespace wire
