#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <memory>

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
    // Whether the client has proved who it is (logged in, or attached to a logged-in session):
    // until then the transport allows it only small messages and a short while.
    virtual bool authenticated() const = 0;
    // Work done after a reply when no request waits (rows read ahead for the next Fetch); it must
    // leave every answer as it would have been without it.
    virtual void idle() { }
};

} // namespace module
