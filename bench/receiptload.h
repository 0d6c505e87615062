#pragma once

#include "tests/support/onthreads.h"

// What the posting benches share: the 10-line purchase receipt they save, a synchronous protocol
// client that saves it through a server, and running work on several threads at once.
#include "common/wire.h"

#include <QCborMap>
#include <QList>
#include <QUrl>
#include <QWebSocket>

#include <functional>

namespace bench {

constexpr int kLines = 10;

struct Line {
    int item;
    int quantity;
    double price;
};

struct Receipt {
    qint64 id;
    int supplier, warehouse, kind, account;
    double amount;
    QList<Line> lines;
};

// A receipt of 10 lines over items 1-20 of the demo account set, made from its number.
Receipt makeReceipt(qint64 id);

// A synchronous protocol client logged in as SYS.
class Client
{
public:
    Client(const QUrl &url, const QString &account);
    wire::Reply call(const QString &method, const QCborMap &params);
    // Saves one receipt (lines and header in one Apply); false when the server refused any of it.
    bool save(const Receipt &r);

private:
    QWebSocket m_socket;
    QList<QByteArray> m_frames;
    qint64 m_id = 0;
};

inline double perSecond(int documents, qint64 ns) { return documents / (ns / 1e9); }

} // namespace bench
