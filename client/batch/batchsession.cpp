/*
 * Takes a command-line session from connecting to checked rights. open() connects, binds the
 * account set, logs in, fills the shared login state and loads the rights, in that order, and the
 * first refusal ends it with a BatchFailure. requireRight() then answers from what open() left
 * behind, so a session that was not opened holds no right.
 */
#include "client/batch/batchsession.h"

#include "client/batch/batchfailure.h"
#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/tsystemfunctionright.h"

namespace batch {

BatchSession::BatchSession()
    : m_modules(std::make_unique<shell::DataModules>())
{ }

BatchSession::~BatchSession() = default;

clientdata::RemoteConnection &BatchSession::connection() { return m_modules->data().cn(); }

void BatchSession::open(const ConnectionSettings &settings)
{
    clientdata::RemoteConnection &cn = connection();
    cn.setHost(settings.host);
    cn.setPort(settings.port);
    try {
        cn.connectToServer();
    } catch (const common::Error &e) {
        throw BatchFailure(
            Connection,
            QStringLiteral("找不到服务器 %1:%2: %3").arg(settings.host).arg(settings.port).arg(e.message()));
    }
    // From here on an exception of the connection passes through as it is; only a failed connect
    // is turned into a BatchFailure.
    if (cn.connectAct(settings.account) != 0)
        throw BatchFailure(Refused, QStringLiteral("没有帐套“%1”").arg(settings.account));
    const auto who = cn.login(settings.user, settings.password);
    // Status 2 has to be tested first, since the next test takes every other non-zero status as an
    // unknown user code.
    if (who.status == 2)
        throw BatchFailure(Refused, QStringLiteral("无效的密码"));
    if (who.status != 0)
        throw BatchFailure(Refused, QStringLiteral("无效的用户代码: %1").arg(settings.user));
    shell::LoginState &state = shell::loginState();
    state.accountNo = settings.account;
    state.operatorId = who.id;
    state.operatorCode = who.code;
    state.operatorName = who.name;
    state.operatorGroup = who.group;
    // the group's rights rows come from the account set, as in the client
    if (!shell::TSystemFunctionRight::groupRightsSource())
        shell::TSystemFunctionRight::setGroupRightsSource(&shell::TSystemFunctionRight::readFromServer);
    m_rights = std::make_unique<shell::TSystemFunctionRight>(who.code, who.group);
}

void BatchSession::requireRight(const QStringList &menus, const QString &caption) const
{
    if (m_rights && m_rights->isAdministrator())
        return;
    // One enabled menu item is enough. An empty list lets only an administrator through.
    for (const QString &menu : menus)
        if (m_rights && m_rights->isEnabled(menu))
            return;
    throw BatchFailure(
        Refused,
        QStringLiteral("用户 %1 没有“%2”的权限").arg(shell::loginState().operatorCode, caption.trimmed()));
}

} // namespace batch
