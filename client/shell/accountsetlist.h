#pragma once

#include <memory>

class QDialog;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace clientdata {
class ClientDataSet;
class DataSetModel;
class RemoteConnection;
} // namespace clientdata

namespace shell {

// The list of account sets as the login dialog and the account-set manager show it.

// The system database's list of account sets, every row at open, under its captions.
std::unique_ptr<clientdata::ClientDataSet> accountSetList(clientdata::RemoteConnection &cn);
// The dialog's layout with the product's banner on top; the dialog adds its rows below it.
QVBoxLayout *accountSetLayout(QDialog *dialog);
// A read-only grid of the list's code and name, one row selected at a time; `model` is set to
// the grid's model.
QTableView *accountSetGrid(QWidget *parent, clientdata::ClientDataSet *accounts,
                           clientdata::DataSetModel *&model);

} // namespace shell
