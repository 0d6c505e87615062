#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace clientdata {
class ClientDataSet;
class DataSetModel;
class TData;
} // namespace clientdata

namespace shell {

// The account-set dialog: the server's account sets (dspAccounts) in a grid, "确定(&O)" or a
// double-click stores the chosen AccountNo and AccountName in the login state. Creating it runs
// the connect step; when that fails the dialog is not usable and is not shown. The grid's context
// menu holds the account-set commands ("新建帐套..." and the others).
class TfrmZTLogin : public QDialog
{
    Q_OBJECT
public:
    // connectStep: the connect step to run (ConnectStep on data's cn unless given).
    explicit TfrmZTLogin(clientdata::TData &data, QWidget *parent = nullptr,
                         std::function<bool()> connectStep = {});
    ~TfrmZTLogin() override;

    bool isUsable() const { return m_usable; }
    clientdata::ClientDataSet &cdsAccounts() { return *m_accounts; }

    QTableView *grid = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *gridMenu = nullptr;
    QToolButton *btnManage = nullptr; // "帐套管理": exists, hidden

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose();

    clientdata::TData &m_data;
    std::unique_ptr<clientdata::ClientDataSet> m_accounts;
    clientdata::DataSetModel *m_model = nullptr;
    bool m_usable = false;
};

} // namespace shell
