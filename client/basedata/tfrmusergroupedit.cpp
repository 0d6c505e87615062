#include "client/basedata/tfrmusergroupedit.h"

#include "client/widgets/dbcontrols.h"

namespace basedata {

namespace {

EditSettings groupEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmUserGroupEdit");
    s.caption = QStringLiteral("用户组别");
    s.fields = {{.label = "用户组别", .fieldName = "gName"},
                {.label = "所属部门",
                 .fieldName = "bmid",
                 .kind = EditField::Kind::Lookup,
                 .lookup = {"Bm", "ID", "MC", "BM", "mc"}}};
    s.mustInputFields = QStringLiteral("gName;bmid");
    s.autoId = false; // the name is the key
    return s;
}

} // namespace

TfrmUserGroupEdit::TfrmUserGroupEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, groupEditSettings(), parent)
{ }

void TfrmUserGroupEdit::showStep(const QString &mode)
{
    TfrmComEdit::showStep(mode);
    // users and rights rows name the group: renaming it would leave them behind
    if (DbControl *c = control(u"gName"))
        c->widget()->setEnabled(isAddMode());
}

} // namespace basedata
