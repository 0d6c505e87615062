/*
 * Lists the users and edits one of them, guarding the administrator's row and offering only those
 * groups whose rights the operator's own group covers. The list class checks the current row
 * before it passes a modify or delete on to TfrmComJbzl. The dialog works out its groups once,
 * during construction: they go into the settings for TfrmComEdit and are read back into m_groups,
 * which supplies the default group of a new row.
 */
#include "client/basedata/tfrmsysuser.h"

#include "client/data/clientdataset.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

#include <QComboBox>
#include <QHash>

namespace basedata {

namespace {

const QString kTitle = QStringLiteral("用户管理");

ListSettings userListSettings() { return listSettings(QStringLiteral("TfrmSysUser")); }

EditSettings userEditSettings(const QStringList &groups)
{
    EditSettings s;
    s.objectName = QStringLiteral("frmSysUserEdit");
    s.caption = QStringLiteral("用户资料");
    // The group field has to stay third, because the TfrmSysUserEdit constructor reads its items
    // back with index 2.
    s.fields = {{.label = "用户代码", .fieldName = "uCode"},
                {.label = "用户名称", .fieldName = "uName"},
                {.label = "组别", .fieldName = "gName", .kind = EditField::Kind::ComboList, .items = groups}};
    s.mustInputFields = QStringLiteral("uCode;gName");
    return s;
}

// The rights rows of every group: group → object name → FuncItems.
QHash<QString, QHash<QString, QString>> groupRights()
{
    // One query serves all groups, so groupsToHandOut compares them without a round trip for each.
    // If a group has two rows for one object, the later row read replaces the earlier.
    QHash<QString, QHash<QString, QString>> out;
    const shell::PooledRows ds(QStringLiteral("select UserGroupNo, ObjectName, FuncItems & '' as aItems from "
                                              "Sys_GroupFuncRight where CompanyCode='QX'"));
    for (int pos = 0; pos < ds->recordCount(); ++pos)
        out[ds->valueAt(pos, 0).toString()].insert(ds->valueAt(pos, 1).toString(),
                                                   ds->valueAt(pos, 2).toString());
    return out;
}

} // namespace

TfrmSysUser::TfrmSysUser(QWidget *parent)
    : TfrmComJbzl(userListSettings(), parent)
{ }

bool TfrmSysUser::currentIsAdministrator() const
{
    // A missing, closed or empty data set counts as "not the administrator", so the call then goes
    // on to the base class.
    const clientdata::ClientDataSet *ds = dataSet();
    return ds && ds->isActive() && !ds->isEmpty()
        && shell::LoginState::isAdministratorCode(ds->field(u"uCode")->asString().trimmed());
}

void TfrmSysUser::LoadEditForm(const QString &mode)
{
    // Only mode "M" is held back, and only for other operators: the administrator may edit this
    // row.
    if (mode == u"M" && currentIsAdministrator() && !shell::loginState().isAdministrator()) {
        widgets::MessageBox::warning(this, kTitle, QStringLiteral("不能修改 'SYS - 管理员' 的资料!"));
        return;
    }
    TfrmComJbzl::LoadEditForm(mode);
}

void TfrmSysUser::aDelExecute()
{
    // Unlike modifying, deleting this row is refused to the administrator too.
    if (currentIsAdministrator()) {
        widgets::MessageBox::warning(this, kTitle, QStringLiteral("不能删除 'SYS - 管理员' 的资料!"));
        return;
    }
    TfrmComJbzl::aDelExecute();
}

QStringList TfrmSysUserEdit::groupsToHandOut()
{
    QStringList all;
    {
        const shell::PooledRows ds(QStringLiteral("select gName from AppUserGroup order by gName"));
        for (int pos = 0; pos < ds->recordCount(); ++pos)
            all << ds->valueAt(pos, 0).toString();
    }
    const shell::LoginState &login = shell::loginState();
    if (login.isAdministrator())
        return all;
    // the operator's group as stored now, not as it was at login
    const QString own = shell::GetSQLValue(QStringLiteral("select gName from AppUser where ID=")
                                           + QString::number(login.operatorId))
                            .toString();
    // If the operator's group has no rights rows, mine is empty and only groups without rights
    // rows pass.
    const auto rights = groupRights();
    const QHash<QString, QString> mine = rights.value(own);
    // With own rights 0302 → "A,B", a group holding 0302 → "A" is offered; one holding "A,C", or
    // an object missing from mine, is not.
    QStringList out;
    for (const QString &g : all) {
        bool within = true;
        const QHash<QString, QString> theirs = rights.value(g);
        for (auto it = theirs.cbegin(); it != theirs.cend() && within; ++it) {
            if (!mine.contains(it.key())) {
                within = false;
                break;
            }
            // Skipping empty parts lets an object with no items pass on its key alone.
            const QStringList have = mine.value(it.key()).split(u',', Qt::SkipEmptyParts);
            for (const QString &item : it.value().split(u',', Qt::SkipEmptyParts))
                within = within && have.contains(item);
        }
        if (within)
            out << g;
    }
    return out;
}

TfrmSysUserEdit::TfrmSysUserEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, userEditSettings(groupsToHandOut()), parent)
    , m_groups(settings().fields.value(2).items)
{ }

void TfrmSysUserEdit::showStep(const QString &mode)
{
    // The control is set either way on each call, so it opens again after the administrator's row.
    TfrmComEdit::showStep(mode);
    // the administrator stays in the group it has
    if (DbControl *c = control(u"gName"))
        if (QWidget *w = c->widget())
            w->setEnabled(
                !shell::LoginState::isAdministratorCode(dataSet()->field(u"uCode")->asString().trimmed()));
}

void TfrmSysUserEdit::dsOnNewRecord(clientdata::ClientDataSet &ds)
{
    TfrmComEdit::dsOnNewRecord(ds);
    if (!m_groups.isEmpty())
        ds.field(u"gName")->setValue(m_groups.first());
}

} // namespace basedata
