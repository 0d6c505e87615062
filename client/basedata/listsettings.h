#pragma once

#include "client/catalogue/windowkind.h"

#include <functional>

class QWidget;

namespace clientdata {
class ClientDataSet;
}

namespace basedata {

class TfrmComEdit;

// Makes the edit dialog of a list for one add or modify, over the list's dataset.
using EditDialogFactory = std::function<TfrmComEdit *(clientdata::ClientDataSet *ds, QWidget *parent)>;

// What a list window is made of: its window kind from the catalogue and the edit dialog its
// editKind names (none: add and modify stay disabled).
struct ListSettings : catalogue::WindowKind {
    EditDialogFactory editDialog;
};

// The settings of a list kind: the kind with its edit dialog.
ListSettings listSettings(const catalogue::WindowKind &kind);
// The settings of the list kind of a class ("TfrmCust"); throws common::Error for another name.
ListSettings listSettings(QStringView className);

} // namespace basedata
