/*
 * A base dialog for editing records of a dataset that belongs to the caller and must outlive the
 * dialog. Derived editors put their controls into body(). The save button posts and applies the
 * changes, and every way of closing passes through done, which drops whatever is still pending.
 */
#include "client/hr/tedittablefrm.h"

#include "client/data/clientdataset.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace hr {

TEditTableFrm::TEditTableFrm(clientdata::ClientDataSet &ds, QWidget *parent)
    : QDialog(parent)
    , m_ds(ds)
{
    setWindowTitle(QStringLiteral("单表信息编辑"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("保存(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // okClicked is virtual, so a derived editor's version runs from this button.
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TEditTableFrm::okClicked()
{
    save();
    accept();
}

bool TEditTableFrm::save()
{
    try {
        // The record being edited is posted first, so that it belongs to the changes counted and
        // sent below.
        if (m_ds.state() == clientdata::DataSetState::Edit
            || m_ds.state() == clientdata::DataSetState::Insert)
            m_ds.post();
        if (m_ds.changeCount() > 0)
            m_ds.applyUpdates(0);
        return true;
    } catch (const common::Error &) {
        widgets::MessageBox::information(this, QStringLiteral("提示"), QStringLiteral("保存失败！"));
        return false;
    }
}

// accept and reject both end in this override. The open record is cancelled before the change log,
// and both before QDialog::done, so the caller gets the dataset back without pending changes.
void TEditTableFrm::done(int result)
{
    if (m_ds.isActive()) {
        if (m_ds.state() == clientdata::DataSetState::Edit
            || m_ds.state() == clientdata::DataSetState::Insert)
            m_ds.cancel();
        if (m_ds.changeCount() > 0)
            m_ds.cancelUpdates();
    }
    QDialog::done(result);
}

} // namespace hr
