#pragma once

#include "client/basedata/tfrmcomedit.h"
#include "client/basedata/tfrmcomjbzl.h"

namespace basedata {

// The user list ("用户管理"): the users of the account set with their edit dialog. The
// administrator's own row is neither modified nor deleted here (the server refuses it as well).
class TfrmSysUser : public TfrmComJbzl
{
    Q_OBJECT
public:
    explicit TfrmSysUser(QWidget *parent = nullptr);

protected:
    void LoadEditForm(const QString &mode) override;
    void aDelExecute() override;

private:
    bool currentIsAdministrator() const;
};

// One user: code, name and group. The group list holds the groups the operator may hand out:
// every group for SYS; for others the groups whose rights are all within the operator's own
// group's (the server checks the same). A new user has an empty password; passwords change in
// "更改密码" only.
class TfrmSysUserEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    TfrmSysUserEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);
    void showStep(const QString &mode) override;

    // The groups the logged-in operator may hand out, in name order.
    static QStringList groupsToHandOut();

protected:
    void dsOnNewRecord(clientdata::ClientDataSet &ds) override;

private:
    QStringList m_groups;
};

} // namespace basedata
