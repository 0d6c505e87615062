#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace clientdata {
class TData;
}

namespace shell {

// The login dialog ("用户登录"). Creating it binds this connection to the chosen account set
// (ConnectAct); when the server refuses, the dialog is not usable and is not shown. The server
// checks code and password (Login); each kind of failure is counted, and the fifth of a kind
// closes the dialog as cancelled. Whatever the result, the code box's text is remembered for this
// computer in System/Login.ini.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(clientdata::TData &data, QWidget *parent = nullptr);

    bool isUsable() const { return m_usable; }
    int codeFailures() const { return m_codeFailures; }
    int passwordFailures() const { return m_passwordFailures; }

    QComboBox *cbCode = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare();
    void check();
    void updateOk();

    clientdata::TData &m_data;
    QStandardItemModel *m_users = nullptr;
    bool m_usable = false;
    bool m_shown = false;
    int m_codeFailures = 0;
    int m_passwordFailures = 0;
};

} // namespace shell
