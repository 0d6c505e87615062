/*
 * Keeps the single login record of the process and checks passwords against a salted SHA-256
 * digest. Before setOperatorPassword has run, and after clear, the digest is empty and
 * operatorPasswordIs refuses every password.
 */
#include "client/shell/loginstate.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace shell {

bool LoginState::isAdministratorCode(QStringView code)
{
    return code.compare(u"SYS", Qt::CaseInsensitive) == 0;
}

QByteArray LoginState::digest(const QString &password) const
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(m_salt);
    h.addData(password.toUtf8());
    return h.result();
}

void LoginState::setOperatorPassword(const QString &password)
{
    m_salt.resize(16);
    // Four 32-bit values fill the 16 bytes just reserved. The salt must be in place before digest
    // runs, as digest reads it.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_salt.data()), 4);
    m_passwordDigest = digest(password);
}

bool LoginState::operatorPasswordIs(const QString &password) const
{
    return !m_passwordDigest.isEmpty() && digest(password) == m_passwordDigest;
}

void LoginState::clear() { *this = LoginState(); }

LoginState &loginState()
{
    static LoginState state;
    return state;
}

} // namespace shell
