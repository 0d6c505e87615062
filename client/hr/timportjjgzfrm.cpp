/*
 * Asks for a start and an end date in a modal form and hands them back through fromDate() and
 * toDate(), which the caller reads once the dialog has been accepted.
 */
#include "client/hr/timportjjgzfrm.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace hr {

TImportJjgzFrm::TImportJjgzFrm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请选择计件工资的日期范围"));
    setObjectName(QStringLiteral("ImportJjgzFrm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    m_from = new QDateEdit(first, this);
    // The last day of the month is found by going to the first of the next month and back one day,
    // which needs no table of month lengths: in a leap year 1 February becomes 1 March, then 29
    // February.
    m_to = new QDateEdit(first.addMonths(1).addDays(-1), this);
    auto *form = new QFormLayout(this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    form->addRow(QStringLiteral("开始日期："), m_from);
    form->addRow(QStringLiteral("结束日期："), m_to);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QDate TImportJjgzFrm::fromDate() const { return m_from->date(); }
QDate TImportJjgzFrm::toDate() const { return m_to->date(); }

} // namespace hr
