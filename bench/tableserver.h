/*
 * Builds the table once in the constructor, then answers each binary frame with one binary result
 * under the request's id. Open sends the fields and the first packet of rows and places the
 * cursor; each Fetch continues from there until eof. The cursor position and the packet size
 * belong to the server and not to a socket, so an Open on one connection restarts the reading for
 * all of them.
 */
#pragma once

// A small in-process server for client benches: it answers Open and Fetch over one generated
// table, so a bench measures the client and not the database.
#include "common/wire.h"

#include <QCborArray>
#include <QCborMap>
#include <QObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

// The caption is read as UTF-8 and the other texts as Latin-1, so only the caption may hold
// Chinese.
struct BenchColumn {
    const char *name, *type, *flag, *caption, *format;
};

class TableServer : public QObject
{
public:
    template <typename Columns, typename MakeRow>
    TableServer(const Columns &columns, int rowCount, MakeRow makeRow)
        : m_server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode)
        , m_count(rowCount)
    {
        for (int i = 0; i < rowCount; ++i)
            m_rows.append(makeRow(i));
        for (const BenchColumn &c : columns) {
            QCborMap f;
            f.insert(QStringLiteral("name"), QString::fromLatin1(c.name));
            f.insert(QStringLiteral("type"), QString::fromLatin1(c.type));
            f.insert(QStringLiteral("size"), 0);
            f.insert(QStringLiteral("flag"), QString::fromLatin1(c.flag));
            f.insert(QStringLiteral("caption"), QString::fromUtf8(c.caption));
            f.insert(QStringLiteral("format"), QString::fromLatin1(c.format));
            f.insert(QStringLiteral("long"), false);
            m_fields.append(f);
        }
        // Port 0 lets the system pick a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *s = m_server.nextPendingConnection();
            s->setParent(this);
            connect(s, &QWebSocket::binaryMessageReceived, this, [s, this](const QByteArray &frame) {
                wire::Request r;
                wire::decodeRequest(frame, r);
                s->sendBinaryMessage(wire::encodeResult(r.id, answer(r)));
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QCborArray slice(int from, int count) const
    {
        // A negative count means all the remaining rows; a start at or past the end gives an empty
        // array.
        const int end = count < 0 ? m_count : std::min(m_count, from + count);
        QCborArray rows;
        for (int i = from; i < end; ++i)
            rows.append(m_rows.at(i));
        return rows;
    }
    QCborValue answer(const wire::Request &r)
    {
        QCborMap m;
        if (r.method == u"Open") {
            m_packet = int(r.params.value(QStringLiteral("packetSize")).toInteger(-1));
            m.insert(QStringLiteral("fields"), m_fields);
            m.insert(QStringLiteral("rows"), slice(0, m_packet));
            // With 250 rows and packetSize 100, Open leaves m_pos at 100 with eof false; two
            // Fetches move it to 200 and 250, and the second reports eof.
            m_pos = m_packet < 0 ? m_count : m_packet;
            m.insert(QStringLiteral("cursor"), m_pos >= m_count ? 0 : 1);
            m.insert(QStringLiteral("eof"), m_pos >= m_count);
        } else if (r.method == u"Fetch") {
            // A Fetch without a count takes the packet size of the last Open.
            const int count = int(r.params.value(QStringLiteral("count")).toInteger(m_packet));
            m.insert(QStringLiteral("rows"), slice(m_pos, count));
            m_pos = count < 0 ? m_count : std::min(m_count, m_pos + count);
            m.insert(QStringLiteral("eof"), m_pos >= m_count);
        }
        return m;
    }

    QWebSocketServer m_server;
    QCborArray m_rows, m_fields;
    int m_count;
    int m_pos = 0, m_packet = -1;
};
