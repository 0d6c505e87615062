#pragma once

#include "client/basedata/listsettings.h"
#include "client/basedata/tfrmcomedit.h"

namespace basedata {

// The edit dialogs of the base data by kind, for the lists and for the lookups, which open them
// on their own dataset: "Dq", "Kh", "Gys", "Ck", "Zh", "Sfkfs", "Srzclb", "Cj", "Qtkcbdlx", "Yglb",
// "Cyjsdw", "Hphsff", "Sjzl", "Hp" (the item picker's too) and "Yg". A library that has further
// dialogs registers them here.
EditDialogFactory editDialogFor(const QString &kind); // empty when none is registered
void registerEditDialog(const QString &kind, EditDialogFactory factory);

// The settings of the dialogs made from settings alone.
EditSettings areaEditSettings();     // TfrmAreaEdit
EditSettings sfkfsEditSettings();    // TfrmSfkfsEdit
EditSettings srzclbEditSettings();   // TfrmSrzclbEdit
EditSettings cjEditSettings();       // TfrmCjEdit: a new workshop gets the next XH
EditSettings qtkcbdlxEditSettings(); // TfrmQtkcbdlxEdit
EditSettings yglbEditSettings();     // staff categories
EditSettings cyjsdwEditSettings();   // units
EditSettings hphsffEditSettings();   // costing methods
EditSettings sjzlEditSettings();     // price kinds: a new one gets the next XH

} // namespace basedata
