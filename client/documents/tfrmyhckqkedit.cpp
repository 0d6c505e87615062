/*
 * Describes and guards the dialog for moving money between two accounts. The static settings
 * define the input fields and go to the base dialog at construction; the overrides then act on the
 * data set's events. A new record gets its date and operator, a typed staff code becomes a name,
 * and a post with equal accounts is stopped before the base checks run.
 */
#include "client/documents/tfrmyhckqkedit.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/drilldown.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

namespace documents {

using basedata::EditField;
using clientdata::ClientDataSet;
using clientdata::Field;

// Static because the constructor passes the result to its base before the dialog exists. The staff
// names are queried on each call, so a newly opened dialog lists the staff as they are then, in
// order of code.
basedata::EditSettings TfrmYhckqkEdit::settings()
{
    QStringList staff;
    FillListFromSQL(staff, QStringLiteral("select XM from YG order by BH"));
    basedata::EditSettings s;
    s.objectName = QStringLiteral("TfrmYhckqkEdit");
    s.fields = {{.label = "日期", .fieldName = "RQ"},
                {.label = "票号", .fieldName = "PH"},
                {.label = "金额", .fieldName = "JE"},
                {.label = "备注", .fieldName = "BZ"},
                {.label = "经办人",
                 .fieldName = "JSR",
                 .kind = EditField::Kind::PickList,
                 .items = staff},
                {.label = "转出帐户",
                 .fieldName = "ZCZHID",
                 .kind = EditField::Kind::Lookup,
                 .lookup = {"Zh", "ID", "MC", "ZH", "aZCZHMC"}},
                {.label = "转入帐户",
                 .fieldName = "ZRZHID",
                 .kind = EditField::Kind::Lookup,
                 .lookup = {"Zh", "ID", "MC", "ZH", "aZRZHMC"}}};
    // Both accounts must be listed here, because the equality check in dsBeforePost lets an empty
    // one through.
    s.mustInputFields = QStringLiteral("RQ; ZCZHID; ZRZHID");
    return s;
}

TfrmYhckqkEdit::TfrmYhckqkEdit(ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, settings(), parent)
{
    ClientDataSet *methods = shell::Data().dataSet(u"Sfkfs");
    if (!methods->isActive())
        methods->open();
}

void TfrmYhckqkEdit::dsOnNewRecord(ClientDataSet &ds)
{
    TfrmComEdit::dsOnNewRecord(ds);
    // today's transfer by the operator who entered it
    ds.field(u"RQ")->setAsString(ds.connection()->serverDate());
    ds.field(u"CZY")->setAsString(shell::loginState().operatorName);
}

void TfrmYhckqkEdit::dsBeforePost(ClientDataSet &ds)
{
    // Checked before the framework's checks hand out a new ID; an account left empty is reported
    // by the required-field check instead.
    const Field *from = ds.findField(u"ZCZHID");
    const Field *to = ds.findField(u"ZRZHID");
    // Accounts 3 and 3 are refused here. An empty or 0 account fails this condition and goes on to
    // the base.
    if (from && to && !from->isNull() && from->asInteger() != 0 && from->asInteger() == to->asInteger()) {
        widgets::MessageBox::warning(this, QStringLiteral("录入错误"),
                                     QStringLiteral("'转出帐户'与'转入帐户'不能相同, 请重新录入!"));
        if (widgets::DbControl *c = control(u"ZCZHID"))
            c->widget()->setFocus();
        // Throwing here skips the base call below, so a refused record uses up no ID.
        throw clientdata::Abort();
    }
    TfrmComEdit::dsBeforePost(ds);
}

// Only a change to JSR during an edit or insert is handled. Moving between records must not
// rewrite stored names, and the field pointer may be null.
void TfrmYhckqkEdit::sDataChange(ClientDataSet &ds, Field *field)
{
    TfrmComEdit::sDataChange(ds, field);
    const bool editing = ds.state() == clientdata::DataSetState::Edit || ds.state() == clientdata::DataSetState::Insert;
    if (!field || field->fieldName() != u"JSR" || !editing)
        return;
    // an employee's code typed is replaced by the employee's name
    const QString text = field->asString().trimmed();
    if (text.isEmpty())
        return;
    const QString name =
        shell::GetSQLValue(QStringLiteral("select XM from YG where BH = ") + shell::sqlText(text)).toString();
    // A text that matches no code is kept, so a person outside the staff list can be entered. The
    // comparison uses the untrimmed value, and once the field holds the name no further write
    // follows.
    if (!name.isEmpty() && name != field->asString())
        field->setAsString(name);
}

} // namespace documents
