#pragma once

#include "server/module/moduleinstance.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QSslConfiguration;
class QTcpSocket;
class QTimer;
class QWebSocketServer;

namespace module {

struct ServerContext;
struct ConnectionLink;
class Listener;

// The transport: a WebSocket server on which each connection gets a module instance of its own,
// chosen by the path (/datas, /datasbb), living in a thread of its own and answering one call at
// a time. Bad frames get an error reply or close that connection, never the server.
//
// It keeps every client within the limits of ServerContext::limits: connections in all and per
// address (counted from the moment a socket is accepted, so half-open handshakes count too), a
// deadline to log in, an idle time, message sizes before and after login, queued requests and
// unread replies. The network thread never waits for a module: a connection that goes away has
// its statements stopped and its thread ends on its own.
class RpcServer : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 port = 2110;
        QString certificateFile; // both set: wss://
        QString keyFile;
    };
    using Factory = std::function<std::unique_ptr<ModuleInstance>(ServerContext &, const ConnectionInfo &)>;

    explicit RpcServer(ServerContext &context, QObject *parent = nullptr);
    ~RpcServer() override;

    void addModule(const QString &path, Factory factory);
    Factory factory(const QString &path) const;
    // Starts listening; throws common::Error when it cannot.
    void listen(const Options &options);
    quint16 port() const;
    bool secure() const { return m_secure; }
    // Clients connected (handshake done, not yet gone).
    int connectionCount() const;
    // Connections not wholly closed yet, those that are still closing included: a closing one's
    // thread may still be closing its databases.
    int linkCount() const { return int(m_links.size()); }
    // The most connections taken at once: the setting, or fewer when the open-file limit is low.
    int connectionCap() const { return m_cap; }

    // Stops listening and ends every connection: running statements are stopped, then the
    // connections' threads are waited for.
    void shutdown();

Q_SIGNALS:
    void connectionCountChanged(int count);

private:
    void onIncoming(qintptr descriptor);
    void accept(QTcpSocket *socket, const QHostAddress &address);
    void onUpgraded();
    void onMessage(const std::shared_ptr<ConnectionLink> &link, const QByteArray &frame);
    void onReply(const std::shared_ptr<ConnectionLink> &link, const QByteArray &frame, bool authenticated,
                 qint64 requestBytes);
    void close(const std::shared_ptr<ConnectionLink> &link, const QString &why);
    void endConnection(const std::shared_ptr<ConnectionLink> &link);
    void finish(const std::shared_ptr<ConnectionLink> &link);
    void sweep();
    int liveConnections(const QHostAddress *from = nullptr) const;

    ServerContext &m_ctx;
    Listener *m_listener = nullptr;
    QWebSocketServer *m_ws = nullptr;
    QTimer *m_sweep = nullptr;
    std::unique_ptr<QSslConfiguration> m_ssl;
    bool m_secure = false;
    int m_cap = 0;
    QHash<QString, Factory> m_factories;
    QList<std::shared_ptr<ConnectionLink>> m_links;
};

} // namespace module
