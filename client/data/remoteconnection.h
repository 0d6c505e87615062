#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <memory>

class QWebSocket;

namespace clientdata {

// One WebSocket connection to a module of the application server: "/datas" (TDatas) or
// "/datasbb" (TDatasBb). A call sends one request and waits in a local event loop (user input
// excluded) for its reply; sendCall and waitFrame split the two. A refused call, a lost
// connection and a call that outlives the timeout all throw common::Error with the text for the
// user.
class RemoteConnection : public QObject
{
    Q_OBJECT
public:
    explicit RemoteConnection(QString path = QStringLiteral("/datas"), QObject *parent = nullptr);
    ~RemoteConnection() override;

    static constexpr quint16 kDefaultPort = 2110;

    void setHost(const QString &host) { m_host = host; }
    const QString &host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    const QString &path() const { return m_path; }
    // wss:// instead of ws://; the configuration (CA certificates, peer verification) is optional.
    void setTls(bool on) { m_tls = on; }
    bool tls() const { return m_tls; }
    void setSslConfiguration(const QSslConfiguration &c)
    {
        m_ssl = c;
        m_hasSsl = true;
    }
    // How long a call (and the connect) may wait for its answer; 0 waits for ever.
    void setCallTimeout(int ms) { m_timeoutMs = ms; }
    int callTimeout() const { return m_timeoutMs; }

    // Takes host, port, TLS and timeout from another connection whenever it connects (the report
    // connection reaches the same server as the main one).
    void followServerOf(const RemoteConnection *main) { m_follow = main; }
    // Connects on the first call instead of failing when not connected (the report connection).
    void setAutoConnect(bool on) { m_autoConnect = on; }
    // Runs after every successful connect, before connect() returns (the report module's Attach).
    void setAfterConnect(std::function<void(RemoteConnection &)> f) { m_afterConnect = std::move(f); }

    void connectToServer(); // throws common::Error when the server cannot be reached
    void disconnectFromServer();
    bool isConnected() const;

    // A call by method name; returns the reply's result.
    QCborValue call(const QString &method, const QCborMap &params = {});
    // The same, returning the whole reply frame (its result unread), for a caller that reads a
    // long result piece by piece. An error reply throws as call() does.
    QByteArray callFrame(const QString &method, const QCborMap &params = {});
    // A call sent without waiting for its reply, which waitFrame() then takes (returning as
    // callFrame does). Other calls, on this connection or another, may run in between: the server
    // works on this one meanwhile. Every sent call must be waited for.
    qint64 sendCall(const QString &method, const QCborMap &params = {});
    QByteArray waitFrame(qint64 id);
    // call() with its params map already encoded as CBOR (wire::CborOut): a long list of rows
    // goes out without a value tree built for it first.
    QCborValue callEncoded(const QString &method, const QByteArray &encodedParams);

    // The server's operations of docs/protocol.md.
    QString serverDate();                     // "YYYY-MM-DD"
    int getAccounts();                        // 0 or -1
    int connectAct(const QString &accountNo); // 0 or -1
    void setFilter(const QString &datasetName, const QString &filterText);
    struct LoginResult {
        int status = 1; // 0 logged in, 1 no such user, 2 wrong password
        qint64 id = 0;
        QString code, name, group;
    };
    LoginResult login(const QString &code, const QString &password);
    void changePassword(const QString &oldPassword, const QString &newPassword);
    QString nextBillNo(const QString &prefix, const QString &date, const QString &key);
    // A new ID for the table; with a count, the first of that many consecutive ones.
    qint64 nextId(const QString &table, qint64 count = 1);
    // The token a "/datasbb" connection attaches with; set by a successful login().
    const QString &sessionToken() const { return m_session; }
    void attach(const QString &sessionToken); // "/datasbb": binds to a logged-in session

Q_SIGNALS:
    void connectionLost();

private:
    void ensureSocket();
    QByteArray exchange(const QString &method, const QCborMap &params);
    qint64 send(const std::function<QByteArray(qint64 id)> &frameOf);
    static QCborValue resultOf(const QByteArray &frame);
    QByteArray waitFor(qint64 id);
    static QByteArray checkedFrame(QByteArray frame);
    void onBinary(const QByteArray &frame);
    void onDisconnected();

    QString m_path, m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = kDefaultPort;
    bool m_tls = false, m_hasSsl = false, m_autoConnect = false, m_connecting = false;
    QSslConfiguration m_ssl;
    int m_timeoutMs = 60000;
    std::function<void(RemoteConnection &)> m_afterConnect;
    const RemoteConnection *m_follow = nullptr;
    QWebSocket *m_socket = nullptr;
    qint64 m_nextId = 1;
    struct Waiting {
        bool done = false;
        bool lost = false;
        QByteArray frame;
    };
    QHash<qint64, std::shared_ptr<Waiting>> m_waiting;
    QString m_session;
};

} // namespace clientdata
