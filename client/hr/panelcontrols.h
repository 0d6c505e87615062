#pragma once

#include "client/hr/singletablesettings.h"

#include <QList>

#include <functional>

class QGridLayout;
class QWidget;

namespace clientdata {
class ClientDataSet;
}
namespace widgets {
class DbControl;
}

namespace hr {

// The staff names the approver and assessor boxes offer: staff of the operator's departments,
// by name, read once per box.
QStringList staffNamesOfOperatorDepartments();

// Lays out the controls of `fields` over `ds` in two columns of label and control on `grid`. A
// code box's button (and double click) runs pickStaff, the new department's runs pickDepartment.
QList<widgets::DbControl *> addPanelControls(QGridLayout *grid, clientdata::ClientDataSet *ds,
                                             const QList<PanelField> &fields,
                                             const std::function<void()> &pickStaff,
                                             const std::function<void()> &pickDepartment);

// Puts a picked staff member's code, name and department into the fields named (the dataset goes
// into edit state first); nothing when the pick was cancelled. True when a member was picked.
bool pickStaffInto(QWidget *parent, clientdata::ClientDataSet &ds, const QString &codeField,
                   const QString &nameField, const QString &deptField);

} // namespace hr
