#pragma once

#include "client/catalogue/windowkind.h"

#include <QString>
#include <QVariant>

// The statements of the base-data lists, without windows: the list windows and the command-line
// client read the same rows.
namespace basedata {

// The item list: every item with its category, or with a category those of it and of its direct
// subcategories.
QString itemListStatement(const QVariant &category = QVariant());
// The staff list within a department condition ("BM C where Y.BMID = C.ID ...").
QString staffListStatement(const QString &deptCondition);
// The statement a list of the kind opens with (the items, the staff of the operator's
// departments, the kind's own statement); empty: its dataset's own.
QString listStatement(const catalogue::WindowKind &kind);

} // namespace basedata
