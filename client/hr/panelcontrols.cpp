/*
 * Builds the data-bound edit panel of a record window and fills staff fields from a pick dialog.
 * addPanelControls turns a list of field descriptions into controls on a grid, all bound to one
 * dataset, and returns them in the same order. What a pick button does comes in as a callback;
 * pickStaffInto does the work such a callback needs, writing the chosen person into the dataset
 * but leaving the post to its caller.
 */
#include "client/hr/panelcontrols.h"

#include "client/data/clientdataset.h"
#include "client/lookups/lookups.h"
#include "client/shell/deptscope.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/dbcontrols.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace hr {

// Borrows the pool dataset and closes it again before returning. deptIds is joined into the
// statement as it stands, so it must already be a comma-separated list of IDs.
QStringList staffNamesOfOperatorDepartments()
{
    QStringList names;
    clientdata::ClientDataSet *q = shell::GetPoolDataSet();
    q->setCommandText(QStringLiteral(" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.ID in (")
                      + shell::deptScope().deptIds + QStringLiteral(") order by Y.XM "));
    q->open();
    for (q->first(); !q->eof(); q->next())
        names << q->fieldAt(0)->asString();
    q->close();
    return names;
}

QList<widgets::DbControl *> addPanelControls(QGridLayout *grid, clientdata::ClientDataSet *ds,
                                             const QList<PanelField> &fields,
                                             const std::function<void()> &pickStaff,
                                             const std::function<void()> &pickDepartment)
{
    using K = PanelField::Kind;
    QList<widgets::DbControl *> controls;
    QWidget *parent = grid->parentWidget();
    int row = 0, column = 0;
    // A row holds two fields and a field takes two grid columns, so logical column 1 has its label
    // in grid column 2 and its control in 3. A memo needs a row of its own: Text, Memo, Text land
    // in rows 0, 1 and 2.
    for (const PanelField &f : fields) {
        widgets::DbControl *control = nullptr;
        const bool wide = f.kind == K::Memo;
        if (wide && column != 0) {
            ++row;
            column = 0;
        }
        switch (f.kind) {
        case K::Text:
        case K::Date: control = new widgets::DbEdit(ds, f.field, parent); break;
        case K::Code:
        case K::NewDept: {
            auto *edit = new widgets::DbEdit(ds, f.field, parent);
            // The button's lambda runs long after this call has returned, so it keeps its own copy
            // of the callback instead of a reference to the parameter.
            const std::function<void()> pick = f.kind == K::Code ? pickStaff : pickDepartment;
            edit->setDoubleClickAction(pick);
            QAction *button =
                edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("pick_") + f.field);
            QObject::connect(button, &QAction::triggered, parent, [pick] { pick(); });
            control = edit;
            break;
        }
        case K::Memo: {
            auto *memo = new widgets::DbMemo(ds, f.field, parent);
            memo->setMaximumHeight(60);
            control = memo;
            break;
        }
        case K::PickList: {
            const QStringList items = f.items;
            control = new widgets::DbPickList(
                ds, f.field, [items] { return items; }, parent);
            break;
        }
        case K::StaffNames: {
            auto *names = new widgets::DbPickList(ds, f.field, &staffNamesOfOperatorDepartments, parent);
            names->setObjectName(QStringLiteral("COMBGEMPLOYEE"));
            control = names;
            break;
        }
        case K::Check: control = new widgets::DbCheckBox(ds, f.field, f.label, parent); break;
        }
        QWidget *w = control->widget();
        // A name set in the switch, as for the staff list, is kept; the other controls can be
        // found by their field name.
        if (w->objectName().isEmpty())
            w->setObjectName(f.field);
        // A check box shows its caption itself, so its label cell stays empty and the box still
        // lines up with the other controls.
        if (f.kind == K::Check) {
            grid->addWidget(w, row, column * 2 + 1);
        } else {
            grid->addWidget(new QLabel(f.label, parent), row, column * 2, Qt::AlignRight | Qt::AlignTop);
            grid->addWidget(w, row, column * 2 + 1, 1, wide ? 3 : 1);
        }
        controls << control;
        if (wide || ++column == 2) {
            ++row;
            column = 0;
        }
    }
    return controls;
}

bool pickStaffInto(QWidget *parent, clientdata::ClientDataSet &ds, const QString &codeField,
                   const QString &nameField, const QString &deptField)
{
    const std::optional<lookups::PickedStaff> picked = lookups::pickStaff(parent);
    if (!picked)
        return false;
    // A record already being inserted or edited stays in that state. A cancelled pick has returned
    // before this point, so it leaves the dataset untouched.
    if (ds.state() != clientdata::DataSetState::Edit && ds.state() != clientdata::DataSetState::Insert)
        ds.edit();
    if (!codeField.isEmpty())
        ds.field(codeField)->setValue(picked->code);
    if (!nameField.isEmpty())
        ds.field(nameField)->setValue(picked->name);
    if (!deptField.isEmpty())
        ds.field(deptField)->setValue(picked->department);
    return true;
}

} // namespace hr
