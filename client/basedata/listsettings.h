#pragma once

#include "client/widgets/gridcolumn.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace clientdata {
class ClientDataSet;
}

namespace basedata {

class TfrmComEdit;

// Makes the edit dialog of a list for one add or modify, over the list's dataset.
using EditDialogFactory = std::function<TfrmComEdit *(clientdata::ClientDataSet *ds, QWidget *parent)>;

// What a concrete list window is made of.
struct ListSettings {
    QString className;                  // the window's class name ("TfrmCust"), for the window registry
    QString objectName;                 // "frmCust": also the key of the stored grid layout
    QString caption;                    // "客户资料"; a caption with "资料" makes a base-data list
    QString tableName;                  // FTableName: the table of the text export ("KH")
    QString dataSetName;                // the data module's dataset shown ("Kh")
    QString commandText;                // the list's statement; empty keeps the dataset's own
    QList<widgets::GridColumn> columns; // titles left empty come from the fields' display labels
    QString referenceKind;        // CheckReference kind before a delete ("Cust"); empty: no client check
    bool categorised = false;     // TfrmComLbzl: the layout of lists with categories
    bool findEnabled = false;     // "查找" (the payment methods keep it)
    bool shrinkTwice = false;     // regions and warehouses: a smaller window
    EditDialogFactory editDialog; // none: add and modify stay disabled
};

} // namespace basedata
