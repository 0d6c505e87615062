/*
 * Changes the operator's password in three stages, all in confirm(): the old password is compared
 * with the login state, the new one with its repetition, and then both go to the server. The login
 * state takes the new password only after the server call has returned without an error. A stage
 * that fails shows a message and returns false, which leaves the dialog open for another try.
 */
#include "client/shell/tfrmsyspassword.h"

#include "client/data/tdata.h"
#include "client/shell/datamodules.h"
#include "client/shell/enterastab.h"
#include "client/shell/loginstate.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QCborMap>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
const QString kTitle = QStringLiteral("更改密码");
// The column holds 8 characters; the server refuses a longer password too.
constexpr int kPasswordLength = 8;
} // namespace

TfrmSysPassword::TfrmSysPassword(QWidget *parent)
    : TFrmRoot(parent)
{
    setObjectName(QStringLiteral("frmSysPassword"));
    setWindowTitle(kTitle);
    auto *form = new QFormLayout;
    // Builds one masked box and adds it as the next form row, so the order of the three calls
    // below is the order on screen.
    const auto box = [this, form](const char *name, const char *label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        // The limit also cuts pasted text, so a box never holds more than eight characters.
        e->setMaxLength(kPasswordLength);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    edtOld = box("edtOld", "原 密 码:");
    edtNew = box("edtNew", "新 密 码:");
    edtConfirm = box("edtConfirm", "核对密码:");
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new EnterAsTab(this, EnterAsTab::None);
    setFixedSize(300, 160);
}

bool TfrmSysPassword::confirm()
{
    const QString oldPassword = edtOld->text();
    const QString newPassword = edtNew->text();
    // Both local checks come before the server call, so a mistyped entry changes nothing and the
    // focus goes to the box to correct.
    if (!loginState().operatorPasswordIs(oldPassword)) {
        widgets::MessageBox::warning(this, kTitle, QStringLiteral("原口令输入错误，不能成功修改！"));
        edtOld->setFocus();
        return false;
    }
    if (newPassword != edtConfirm->text()) {
        widgets::MessageBox::warning(this, kTitle, QStringLiteral("口令核对错误，不能成功修改！"));
        edtConfirm->setFocus();
        return false;
    }
    QCborMap p;
    p.insert(QStringLiteral("oldPassword"), oldPassword);
    p.insert(QStringLiteral("newPassword"), newPassword);
    try {
        // A refusal arrives as common::Error; returning from the handler skips the update of the
        // login state, which therefore keeps the old password.
        Data().cn().call(QStringLiteral("ChangePassword"), p);
    } catch (const common::Error &e) {
        widgets::MessageBox::warning(this, kTitle, e.message());
        return false;
    }
    // Later checks of the old password in this session compare with the login state, so without
    // this line a second change would still expect the previous password.
    loginState().setOperatorPassword(newPassword);
    widgets::MessageBox::information(this, kTitle, QStringLiteral("口令已成功修改，请紧记！"));
    return true;
}

} // namespace shell
