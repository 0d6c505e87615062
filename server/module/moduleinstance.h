#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>

namespace module {

// A module instance of one client connection: its calls arrive one at a time.
class ModuleInstance
{
public:
    virtual ~ModuleInstance() = default;
    // Runs one call; failures throw common::Error (code = reply error code, 0 for ServerError).
    virtual QCborValue call(const QString &method, const QCborMap &params) = 0;
};

} // namespace module
