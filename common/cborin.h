#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <limits>

namespace wire {

// Reads CBOR items (RFC 8949) from bytes in memory, head by head, without building values: the
// rows of a reply go from the frame into their store. Any well-formed CBOR is read (definite and
// indefinite lengths, every width of head and of float); a malformed or truncated item makes ok()
// false, and every read after it fails.
class CborIn
{
public:
    enum Major : quint8 {
        Unsigned = 0,
        Negative = 1,
        ByteString = 2,
        TextString = 3,
        Array = 4,
        Map = 5,
        Tag = 6,
        Simple = 7,
    };
    // the length of an indefinite-length string, array or map
    static constexpr quint64 kIndefinite = ~quint64(0);
    // containers nested deeper than this are refused when skipped
    static constexpr int kMaxDepth = 1024;

    explicit CborIn(QByteArrayView bytes)
        : m_begin(bytes.data())
        , m_p(bytes.data())
        , m_end(bytes.data() + bytes.size())
    { }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p >= m_end; }
    qsizetype offset() const { return m_p - m_begin; }
    // Back to an offset read before (to read an item again another way).
    void seek(qsizetype offset) { m_p = m_begin + offset; }

    // The next item's major type, without reading it; false at the end or after an error.
    bool peek(Major &major) const
    {
        if (!m_ok || m_p >= m_end)
            return false;
        major = Major(quint8(*m_p) >> 5);
        return true;
    }
    bool nextIsNull() const { return m_ok && m_p < m_end && quint8(*m_p) == 0xf6; }
    // Reads the break that ends an indefinite-length container, if it is next.
    bool takeBreak()
    {
        if (!m_ok || m_p >= m_end || quint8(*m_p) != 0xff)
            return false;
        ++m_p;
        return true;
    }

    // Reads one head: its major type and argument, kIndefinite for an indefinite length. For
    // major type 7 `info` tells a float's width (25, 26, 27) from a simple value (under 24, or 24
    // with the value in `arg`).
    bool head(Major &major, quint64 &arg, quint8 &info)
    {
        if (!m_ok || m_p >= m_end)
            return fail();
        const quint8 b = quint8(*m_p++);
        major = Major(b >> 5);
        info = b & 0x1f;
        if (info < 24) {
            arg = info;
            return true;
        }
        if (info == 31) {
            if (major == Unsigned || major == Negative || major == Tag || major == Simple)
                return fail(); // a break has no place here; the others have no indefinite form
            arg = kIndefinite;
            return true;
        }
        if (info > 27)
            return fail();
        const int width = 1 << (info - 24);
        if (m_end - m_p < width)
            return fail();
        arg = 0;
        for (int i = 0; i < width; ++i)
            arg = (arg << 8) | quint8(m_p[i]);
        m_p += width;
        return true;
    }

    // A whole number that fits a qint64; anything else fails and leaves the reader where it was.
    bool integer(qint64 &v)
    {
        return takeHead([&](Major major, quint64 arg, quint8) {
            constexpr quint64 kLargest = quint64(std::numeric_limits<qint64>::max());
            if ((major != Unsigned && major != Negative) || arg > kLargest)
                return false;
            v = major == Unsigned ? qint64(arg) : -1 - qint64(arg);
            return true;
        });
    }

    // A float of any width; anything else fails and leaves the reader where it was.
    bool real(double &d)
    {
        return takeHead([&](Major major, quint64 arg, quint8 info) {
            if (major != Simple)
                return false;
            if (info == 27) {
                std::memcpy(&d, &arg, sizeof d);
            } else if (info == 26) {
                const auto bits = quint32(arg);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                d = f;
            } else if (info == 25) {
                d = halfToDouble(quint16(arg));
            } else {
                return false;
            }
            return true;
        });
    }

    // A text string's UTF-8 bytes: a view of the frame, or of `chunks` when it comes in pieces.
    // The bytes are not checked to be UTF-8.
    bool text(QByteArrayView &utf8, QByteArray &chunks)
    {
        Major major;
        quint64 n;
        quint8 info;
        if (!head(major, n, info) || major != TextString)
            return fail();
        if (n != kIndefinite) {
            if (quint64(m_end - m_p) < n)
                return fail();
            utf8 = QByteArrayView(m_p, qsizetype(n));
            m_p += n;
            return true;
        }
        chunks.resize(0);
        while (!takeBreak()) {
            QByteArrayView piece;
            QByteArray nested;
            if (!m_ok || m_p >= m_end || quint8(*m_p) >> 5 != TextString || (quint8(*m_p) & 0x1f) == 31)
                return fail(); // a chunk is a definite-length text
            if (!text(piece, nested))
                return false;
            chunks.append(piece);
        }
        utf8 = chunks;
        return true;
    }

    // Reads past one item, whatever it holds.
    bool skip(int depth = kMaxDepth)
    {
        if (depth <= 0)
            return fail();
        Major major;
        quint64 n;
        quint8 info;
        if (!head(major, n, info))
            return false;
        switch (major) {
        case Unsigned:
        case Negative:
        case Simple: return true;
        case ByteString:
        case TextString:
            if (n != kIndefinite) {
                if (quint64(m_end - m_p) < n)
                    return fail();
                m_p += n;
                return true;
            }
            while (!takeBreak()) {
                Major piece;
                if (!peek(piece) || piece != major || (quint8(*m_p) & 0x1f) == 31 || !skip(depth - 1))
                    return fail();
            }
            return true;
        case Tag: return skip(depth - 1);
        case Array:
        case Map: {
            if (n != kIndefinite && n > quint64(m_end - m_p))
                return fail();                        // more items than bytes left
            const int perItem = major == Map ? 2 : 1; // a key and its value
            for (quint64 i = 0; n == kIndefinite ? !takeBreak() : i < n; ++i)
                for (int k = 0; k < perItem; ++k)
                    if (!skip(depth - 1))
                        return false;
            return m_ok;
        }
        }
        return fail();
    }

private:
    // Reads a head and hands it to `take`; when `take` refuses it, the reader is left before it.
    template <typename Take> bool takeHead(const Take &take)
    {
        const char *at = m_p;
        Major major;
        quint64 arg;
        quint8 info;
        if (!head(major, arg, info))
            return false;
        if (take(major, arg, info))
            return true;
        m_p = at;
        return false;
    }
    bool fail()
    {
        m_ok = false;
        m_p = m_end;
        return false;
    }
    static double halfToDouble(quint16 h)
    {
        const int exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
        double v;
        if (exponent == 0)
            v = std::ldexp(mantissa, -24);
        else if (exponent != 31)
            v = std::ldexp(mantissa + 1024, exponent - 25);
        else
            v = mantissa == 0 ? std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::quiet_NaN();
        return h & 0x8000 ? -v : v;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

} // namespace wire
