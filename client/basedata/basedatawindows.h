#pragma once

#include "client/basedata/editdialogs.h"
#include "client/basedata/listsettings.h"
#include "client/shell/windowregistry.h"

namespace basedata {

// The settings of each base-data list of this library, by class name: TfrmArea, TfrmCust,
// TfrmVendCust, TfrmStockCode, TfrmArapZh, TfrmArapType, TfrmArapZcLb. Throws common::Error
// for another name.
ListSettings listSettings(const QString &className);
QStringList listClassNames();

// A new list window of that class (TfrmComJbzl, or TfrmComLbzl for the categorised ones).
QWidget *createListWindow(const ListSettings &settings, QWidget *parent);
// What the window registry calls to open the list of that class.
shell::WindowRegistry::Factory listWindowFactory(const QString &className);
// Registers the list of that class under the menu name it opens from.
void registerListWindow(shell::WindowRegistry &registry, const QString &menuName, const QString &className);

} // namespace basedata
