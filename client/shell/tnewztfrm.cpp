/*
 * Builds one dialog in three variants and checks its boxes before it closes with OK. The
 * constructor creates just the boxes the mode needs and leaves the other pointers null; confirm()
 * relies on that null to know when there is no code to check, so the two must change together. An
 * empty company name is accepted.
 */
#include "client/shell/tnewztfrm.h"

#include "client/shell/enterastab.h"
#include "client/shell/tfrmroot.h"
#include "client/widgets/messagebox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TNewZTFrm::TNewZTFrm(Mode mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_mode(mode)
{
    setObjectName(mode == Mode::New          ? QStringLiteral("NewZTFrm")
                      : mode == Mode::Rename ? QStringLiteral("EditZTFrm")
                                             : QStringLiteral("HuiFZTFrm"));
    setWindowTitle(mode == Mode::New          ? QStringLiteral("新建帐套")
                       : mode == Mode::Rename ? QStringLiteral("修改帐套")
                                              : QStringLiteral("帐套恢复"));
    auto *form = new QFormLayout;
    // Adds one labelled row and returns its edit box, which the dialog owns. A null hint, as for
    // the name box, leaves out the label to its right.
    const auto box = [this, form](const char *name, const char *label, const char *hint, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        auto *row = new QHBoxLayout;
        row->addWidget(e);
        if (hint)
            row->addWidget(new QLabel(QString::fromUtf8(hint), this));
        form->addRow(QString::fromUtf8(label), row);
        return e;
    };
    // Renaming has no code box, so edtCode stays null there and must be tested before use.
    if (mode != Mode::Rename)
        edtCode = box("edtCode", "帐套代码", mode == Mode::New ? "（字母或数字）" : "（目录名称）", 20);
    edtName = box("edtName", "帐套名称", nullptr, 50);
    if (mode == Mode::New)
        edtCompany = box("edtCompany", "单位名称", nullptr, 50);
    auto *ok = new QPushButton(mode == Mode::New           ? QStringLiteral("创建")
                                   : mode == Mode::Restore ? QStringLiteral("恢复")
                                                           : QStringLiteral("确定"),
                               this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // OK goes through confirm() rather than straight to accept(), so an empty box keeps the dialog
    // open.
    connect(ok, &QPushButton::clicked, this, &TNewZTFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    new EnterAsTab(this, EnterAsTab::None);
}

bool TNewZTFrm::confirm()
{
    // The null test must come first because of Rename. Text of spaces counts as empty, but only a
    // trimmed copy is tested: " AB " passes and the box keeps its spaces.
    if (edtCode && edtCode->text().trimmed().isEmpty()) {
        widgets::MessageBox::warning(this, windowTitle(), QStringLiteral("帐套代码不能为空"));
        edtCode->setFocus();
        return false;
    }
    if (edtName->text().trimmed().isEmpty()) {
        widgets::MessageBox::warning(this, windowTitle(), QStringLiteral("帐套名称不能为空"));
        edtName->setFocus();
        return false;
    }
    accept();
    return true;
}

} // namespace shell
