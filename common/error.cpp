/*
 * Holds the message in UTF-8 too, so what() can return a pointer without converting.
 */
#include "common/error.h"

namespace common {

Error::Error(QString message, int code)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
    , m_code(code)
{ }

} // namespace common
