#pragma once

#include "server/module/moduleinstance.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWebSocketServer;
class QThread;

namespace module {

struct ServerContext;

// The transport: a WebSocket server on which each connection gets a module instance of its own,
// chosen by the path (/datas, /datasbb), living in a thread of its own and answering one call at
// a time. Bad frames get an error reply or close that connection, never the server.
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
    using Factory = std::function<std::unique_ptr<ModuleInstance>(ServerContext &, const QString &peer)>;

    explicit RpcServer(ServerContext &context, QObject *parent = nullptr);
    ~RpcServer() override;

    void addModule(const QString &path, Factory factory);
    // Starts listening; throws common::Error when it cannot.
    void listen(const Options &options);
    quint16 port() const;
    bool secure() const { return m_secure; }
    int connectionCount() const { return int(m_links.size()); }

    // Stops listening and ends every connection: calls in progress finish first.
    void shutdown();

Q_SIGNALS:
    void connectionCountChanged(int count);

private:
    void onNewConnection();
    void endConnection(const std::shared_ptr<struct ConnectionLink> &link);

    ServerContext &m_ctx;
    QWebSocketServer *m_server = nullptr;
    bool m_secure = false;
    QHash<QString, Factory> m_factories;
    QList<std::shared_ptr<struct ConnectionLink>> m_links;
};

} // namespace module
