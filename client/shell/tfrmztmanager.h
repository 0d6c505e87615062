#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QTableView;
class QToolButton;

namespace clientdata {
class ClientDataSet;
class DataSetModel;
} // namespace clientdata

namespace shell {

// The account-set manager ("帐套管理"): the server's list of account sets with the commands to
// create one from the built-in template, rename one and delete one. Every command is the
// server's operation (it checks the operator's right); the list is read again after each.
class TfrmZTManager : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZTManager(QWidget *parent = nullptr);
    ~TfrmZTManager() override;

    QTableView *grid() const { return m_grid; }
    clientdata::ClientDataSet *accounts() const { return m_accounts.get(); }

    // The commands; true when the server made the change.
    bool newAccountSet();
    bool deleteAccountSet();
    bool renameAccountSet();

    // "备份数据": the server backs the account set up into its backup folder; the file is then
    // downloaded to the file the user chooses (never over an existing one).
    static void backup(QWidget *parent);
    // "恢复数据": uploads a file the user chooses and restores it as a new account set under the
    // code and name typed.
    static void restore(QWidget *parent);

    // How the file of a backup or a restore is chosen (tests answer without a dialog): the
    // path, or empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &suggested)>;
    static void setFileChooser(FileChooser chooser);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();

    std::unique_ptr<clientdata::ClientDataSet> m_accounts;
    clientdata::DataSetModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QToolButton *m_manage = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace shell
