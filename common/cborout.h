#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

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
        const char m = char(major << 5);
        if (n < 24) {
            m_out.append(char(m | char(n)));
        } else if (n <= 0xff) {
            m_out.append(char(m | 24));
            m_out.append(char(n));
        } else if (n <= 0xffff) {
            m_out.append(char(m | 25));
            bigEndian(n, 2);
        } else if (n <= 0xffffffffULL) {
            m_out.append(char(m | 26));
            bigEndian(n, 4);
        } else {
            m_out.append(char(m | 27));
            bigEndian(n, 8);
        }
    }
    void null() { m_out.append(char(0xf6)); }
    void boolean(bool b) { m_out.append(char(b ? 0xf5 : 0xf4)); }
    void integer(qint64 v) { v >= 0 ? head(0, quint64(v)) : head(1, quint64(-1 - v)); }
    void real(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        m_out.append(char(0xfb));
        bigEndian(bits, 8);
    }
    // Text already in UTF-8 (the caller makes sure it is valid UTF-8).
    void utf8(QByteArrayView text)
    {
        head(3, quint64(text.size()));
        m_out.append(text);
    }
    void text(QStringView text) { utf8(text.toUtf8()); }
    void bytes(QByteArrayView b)
    {
        head(2, quint64(b.size()));
        m_out.append(b);
    }
    void tag(quint64 t) { head(6, t); }
    void arrayHead(quint64 n) { head(4, n); }
    void mapHead(quint64 n) { head(5, n); }
    // An item encoded elsewhere.
    void raw(QByteArrayView cbor) { m_out.append(cbor); }

    QByteArray &bytes() { return m_out; }

private:
    void bigEndian(quint64 v, int width)
    {
        char b[8];
        for (int i = width - 1; i >= 0; --i, v >>= 8)
            b[i] = char(v & 0xff);
        m_out.append(b, width);
    }

    QByteArray &m_out;
};

} // namespace wire
