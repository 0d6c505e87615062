/*
 * Collects an item, an operation and a number for a bulk change, without making the change itself.
 * The item choices come from the shared list behind GzItemInfors(), so that list must be loaded
 * before the dialog is built. The OK button runs the three entries through check() and closes the
 * dialog only when no refusal comes back; the caller then reads the entries.
 */
#include "client/hr/tmodifyitemfrm.h"

#include "client/hr/payrollsheet.h"
#include "client/hr/tgziteminfors.h"
#include "client/widgets/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace hr {

TModifyItemFrm::TModifyItemFrm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量修改"));
    setObjectName(QStringLiteral("ModifyItemFrm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *form = new QFormLayout(this);
    m_item = new QComboBox(this);
    for (const TGzItemInfor &i : GzItemInfors().items())
        m_item->addItem(i.name);
    // With no index selected, currentText() is empty, so check() refuses until the user has made a
    // choice; the same goes for the operation box below.
    m_item->setCurrentIndex(-1);
    m_operation = new QComboBox(this);
    m_operation->addItems(bulkOperationNames());
    m_operation->setCurrentIndex(-1);
    m_value = new QLineEdit(this);
    form->addRow(QStringLiteral("工资项目"), m_item);
    form->addRow(QStringLiteral("操作"), m_operation);
    form->addRow(QStringLiteral("数值"), m_value);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("开始修改(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, [this] {
        const QString refusal = check(itemName(), operation(), value());
        if (!refusal.isEmpty()) {
            widgets::MessageBox::information(this, QStringLiteral("提示"), refusal);
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString TModifyItemFrm::itemName() const { return m_item->currentText(); }
QString TModifyItemFrm::operation() const { return m_operation->currentText(); }
QString TModifyItemFrm::value() const { return m_value->text(); }

// Static, with the entries as arguments, so it can be run without a dialog. It stops at the first
// fault, so the user gets one message at a time.
QString TModifyItemFrm::check(const QString &item, const QString &operation, const QString &value)
{
    // The explicit test for an empty name matters because LoadMonth() does not filter out unnamed
    // items, and FindByName() would match one of those.
    if (item.isEmpty() || !GzItemInfors().FindByName(item))
        return QStringLiteral("工资项目不能为空！");
    BulkOperation op;
    if (!bulkOperationByName(operation, &op))
        return QStringLiteral("操作不能为空！");
    if (value.trimmed().isEmpty())
        return QStringLiteral("数值不能为空！");
    bool ok = false;
    value.trimmed().toDouble(&ok);
    if (!ok)
        return QStringLiteral("“%1”不是有效的数值。").arg(value.trimmed());
    return {};
}

} // namespace hr
