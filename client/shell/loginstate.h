#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// Where list, register and document windows place themselves, taken from the main window.
struct ChildGeometry {
    int top = 0, left = 0, height = 0, width = 0;
};

// Who is working in which account set: written by the account-set and login dialogs, read by
// every window for the rest of the run (one per process: loginState()).
//
// The operator's password is needed only to confirm a password change; it is kept as a salted
// digest in memory, never as text, and never written anywhere.
class LoginState
{
public:
    QString accountNo;   // account-set code (AccountNo)
    QString accountName; // account-set name (AccountName)
    QString computerName;
    qint64 operatorId = 0;
    QString operatorCode; // as stored (the server compares without regard to case)
    QString operatorName;
    QString operatorGroup;
    ChildGeometry child;

    // "SYS" in any case: the built-in administrator, whom no right restricts.
    static bool isAdministratorCode(QStringView code);
    bool isAdministrator() const { return isAdministratorCode(operatorCode); }

    void setOperatorPassword(const QString &password);
    bool operatorPasswordIs(const QString &password) const; // exact, case-sensitive

    void clear();

private:
    QByteArray digest(const QString &password) const;

    QByteArray m_salt, m_passwordDigest;
};

LoginState &loginState();

} // namespace shell
