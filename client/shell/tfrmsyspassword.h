#pragma once

#include "client/shell/tfrmroot.h"

class QLineEdit;
class QPushButton;

namespace shell {

// The password change of the logged-in operator ("更改密码"): the old password, the new one and
// its confirmation. The change is the server's operation, which keeps only a salted hash; the
// dialog checks the old password against the login and the confirmation first, and lets no more
// than the 8 characters the column holds be typed.
class TfrmSysPassword : public TFrmRoot
{
    Q_OBJECT
public:
    explicit TfrmSysPassword(QWidget *parent = nullptr);

    QLineEdit *edtOld = nullptr;
    QLineEdit *edtNew = nullptr;
    QLineEdit *edtConfirm = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // "确定(&O)": true when the password was changed (the dialog then closes).
    bool confirm();
};

} // namespace shell
