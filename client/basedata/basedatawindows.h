#pragma once

#include "client/basedata/listsettings.h"
#include "client/shell/windowregistry.h"

namespace basedata {

// A new list window of a kind: TfrmComJbzl, or TfrmComLbzl for a categorised list.
QWidget *createListWindow(const catalogue::WindowKind &kind, QWidget *parent);
QWidget *createListWindow(const ListSettings &settings, QWidget *parent);
// Registers the list frameworks for their families and the lists that are subclasses.
void registerWindows(shell::WindowRegistry &registry);

} // namespace basedata
