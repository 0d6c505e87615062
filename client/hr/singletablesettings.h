#pragma once

#include "client/catalogue/gridcolumn.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace hr {

// A control of a personnel window's edit panel (or of the contract editor).
struct PanelField {
    enum class Kind {
        Text,       // a text box
        Code,       // the staff code box: its button picks a staff member
        NewDept,    // the transfer's new department: its button copies a picked member's department
        Date,       // a date box
        Memo,       // a memo box
        PickList,   // an editable drop-down with fixed entries (or none: a free-text box)
        StaffNames, // the approver and assessor boxes: staff of the operator's departments
        Check,      // a check box (the label is its text)
    };
    QString label;
    QString field;
    Kind kind = Kind::Text;
    QStringList items;
};

// What differs between the personnel record windows: their grid columns, their edit panel (or
// the contract's modal editor) and where a picked staff member's code, name and department go.
struct SingleTableSettings {
    QString className;
    QString dateField; // compared with the date range; empty: no date condition
    QList<catalogue::GridColumn> columns;
    QList<PanelField> panel;
    bool modalEditor = false; // the contract window: TYgHtInforFrm instead of a panel
    QString codeField = QStringLiteral("F_code");
    QString nameField = QStringLiteral("F_name");
    QString deptField = QStringLiteral("F_dept");
};

// The settings of a window class (TRs_SingleFrm, TRs_PxFrm, ...); null for another class.
const SingleTableSettings *singleTableSettings(const QString &className);
const QList<SingleTableSettings> &allSingleTableSettings();

} // namespace hr
