#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace common {

// The one error type of the system. It carries the text the user sees; the engine, the translator
// and the server operations throw it, and it is caught at the call boundary and at each window
// action, never swallowed.
class Error : public std::exception
{
public:
    explicit Error(QString message, int code = 0);

    const QString &message() const { return m_message; }
    int code() const { return m_code; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_code;
};

} // namespace common
