#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace wire {

// Appends CBOR items (RFC 8949) to a byte array without building values first: the rows of a
// reply are written straight from the statement. Doubles go as 8-byte doubles and integers in
// their shortest form, as QCborValue::toCbor writes them, so either way gives the same bytes.
class CborOut
{
public:
    explicit CborOut(QByteArray &out)
        : m_out(out)
    { }

    void head(quint8 major, quint64 n)
    {
        char b[9];
        put(b, headInto(b, major, n));
    }
    void null() { put(char(0xf6)); }
    void boolean(bool b) { put(char(b ? 0xf5 : 0xf4)); }
    void integer(qint64 v) { v >= 0 ? head(0, quint64(v)) : head(1, quint64(-1 - v)); }
    void real(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        char b[9];
        b[0] = char(0xfb);
        bigEndian(b + 1, bits, 8);
        put(b, 9);
    }
    // Text already in UTF-8 (the caller makes sure it is valid UTF-8).
    void utf8(QByteArrayView text) { headed(3, text); }
    void text(QStringView text) { utf8(text.toUtf8()); }
    void bytes(QByteArrayView b) { headed(2, b); }
    void tag(quint64 t) { head(6, t); }
    void arrayHead(quint64 n) { head(4, n); }
    void mapHead(quint64 n) { head(5, n); }
    // An item encoded elsewhere.
    void raw(QByteArrayView cbor) { put(cbor.data(), cbor.size()); }

    QByteArray &bytes() { return m_out; }

private:
    static void bigEndian(char *b, quint64 v, int width)
    {
        for (int i = width - 1; i >= 0; --i, v >>= 8)
            b[i] = char(v & 0xff);
    }
    // The head's bytes into b (at most 9); their count.
    static int headInto(char *b, quint8 major, quint64 n)
    {
        const char m = char(major << 5);
        if (n < 24) {
            b[0] = char(m | char(n));
            return 1;
        }
        const int width = n <= 0xff ? 1 : n <= 0xffff ? 2 : n <= 0xffffffffULL ? 4 : 8;
        b[0] = char(m | (width == 1 ? 24 : width == 2 ? 25 : width == 4 ? 26 : 27));
        bigEndian(b + 1, n, width);
        return 1 + width;
    }
    // A head and the bytes it announces.
    void headed(quint8 major, QByteArrayView payload)
    {
        char b[9];
        const int n = headInto(b, major, quint64(payload.size()));
        char *to = grow(n + payload.size());
        std::memcpy(to, b, size_t(n));
        if (!payload.isEmpty())
            std::memcpy(to + n, payload.data(), size_t(payload.size()));
    }
    void put(char c) { *grow(1) = c; }
    void put(const char *p, qsizetype n)
    {
        if (n <= 0)
            return;
        if (p >= m_out.constData() && p < m_out.constData() + m_out.size()) {
            m_out.append(p, n); // bytes of the array itself, which growing may move
            return;
        }
        std::memcpy(grow(n), p, size_t(n));
    }
    // n more bytes at the end, to be written; the array grows by half again when it must, so that
    // many small items cost few reallocations.
    char *grow(qsizetype n)
    {
        const qsizetype size = m_out.size();
        if (m_out.capacity() - size < n)
            m_out.reserve(std::max(size + n, size + size / 2 + 256));
        m_out.resize(size + n);
        // resize leaves the array unshared: its bytes are ours to write without data()'s check
        return const_cast<char *>(m_out.constData()) + size;
    }

    QByteArray &m_out;
};

} // namespace wire
