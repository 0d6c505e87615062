// The request decoder: any bytes a network sends become a request or a refusal, never a crash.
// The params of a decoded request are read as the server reads them (every value converted).
#include "common/wire.h"

#include <QCborArray>
#include <QCborMap>

#include <cstddef>
#include <cstdint>

namespace {

void readAll(const QCborValue &v, int depth)
{
    // The server converts values of rows one level down (a delta's row, a value list).
    (void)wire::fromCbor(v);
    if (depth > 3)
        return;
    if (v.isMap())
        for (auto it = v.toMap().cbegin(); it != v.toMap().cend(); ++it)
            readAll(it.value(), depth + 1);
    else if (v.isArray())
        for (const QCborValue &item : v.toArray())
            readAll(item, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray frame = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    wire::Request request;
    QString why;
    if (wire::decodeRequest(frame, request, &why)) {
        readAll(request.params, 0);
        // what the server answers with: the reply encodes and decodes again
        wire::Reply reply;
        if (!wire::decodeReply(wire::encodeResult(request.id, request.params), reply))
            __builtin_trap();
    }
    // the head of a request whose params a module reads from the bytes
    wire::Request head;
    QByteArrayView params;
    if (wire::readRequestHead(frame, head, params)
        && (params.data() < frame.constData()
            || params.data() + params.size() != frame.constData() + frame.size()))
        __builtin_trap();
    wire::Reply reply;
    (void)wire::decodeReply(frame, reply, &why);
    return 0;
}
