#pragma once

#include "client/basedata/listsettings.h"
#include "client/basedata/tfrmcomedit.h"

namespace basedata {

// The edit dialogs of the base data by kind, for the lists and for the lookups, which open them
// on their own dataset: "Dq", "Kh", "Gys", "Ck", "Zh", "Sfkfs", "Srzclb". A library that has
// further dialogs (the items) registers them here.
EditDialogFactory editDialogFor(const QString &kind); // empty when none is registered
void registerEditDialog(const QString &kind, EditDialogFactory factory);

// The settings of the dialogs made from settings alone.
EditSettings areaEditSettings();   // TfrmAreaEdit
EditSettings sfkfsEditSettings();  // TfrmSfkfsEdit
EditSettings srzclbEditSettings(); // TfrmSrzclbEdit

} // namespace basedata
