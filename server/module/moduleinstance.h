#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <memory>
#include <stdexcept>

namespace engine {
class StatementWatch;
}

namespace module {

// Who a module instance serves: the client's address and the watch that stops its statements when
// it hangs up, when the server stops and when a call outlives its time limit.
struct ConnectionInfo {
    QString peer;    // address:port/path, for the statement log
    QString address; // the client's address alone
    std::shared_ptr<engine::StatementWatch> watch;
};

// A module instance of one client connection: its calls arrive one at a time.
class ModuleInstance
{
public:
    virtual ~ModuleInstance() = default;
    // Runs one call; failures throw common::Error (code = reply error code, 0 for ServerError).
    virtual QCborValue call(const QString &method, const QCborMap &params) = 0;
    // Methods whose params the module reads from their CBOR bytes itself, without a tree of
    // values (a long list of rows), and the call for them: the bytes run from the params map to
    // the end of the frame, unchecked (wire::readRequestHead).
    virtual bool takesEncodedParams(const QString &method) const { return false; }
    virtual QCborValue callEncoded(const QString &method, QByteArrayView params)
    {
        Q_UNUSED(params);
        throw std::logic_error("no params as bytes for " + method.toStdString());
    }
    // Whether the client has proved who it is (logged in, or attached to a logged-in session):
    // until then the transport allows it only small messages and a short while.
    virtual bool authenticated() const = 0;
    // Work done after a reply when no request waits (rows read ahead for the next Fetch); it must
    // leave every answer as it would have been without it.
    virtual void idle() { }
};

} // namespace module
