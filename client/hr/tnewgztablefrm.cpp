/*
 * Asks for the year and month of a new payroll sheet and whether the previous month is carried
 * into it. The dialog makes no sheet: tryAccept() puts the choice to PayrollMonth::refusal() and
 * closes only when the answer is empty, after which the caller reads month() and carryOver().
 */
#include "client/hr/tnewgztablefrm.h"

#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/messagebox.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace hr {

TNewGzTableFrm::TNewGzTableFrm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新建工资表"));
    setObjectName(QStringLiteral("NewGzTableFrm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The server's date comes first, so a wrong clock on the client does not propose the wrong
    // month. The local date steps in only when the server's text does not parse as an ISO date.
    QDate today = QDate::fromString(shell::Data().cn().serverDate(), Qt::ISODate);
    if (!today.isValid())
        today = QDate::currentDate();
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_year = new QSpinBox(this);
    // The range has to be set before the value: a new spin box allows 0 to 99 and would cut a year
    // such as 2024 down to 99.
    m_year->setRange(1900, 9999);
    m_year->setValue(today.year());
    m_month = new QSpinBox(this);
    m_month->setRange(1, 12);
    m_month->setValue(today.month());
    row->addWidget(new QLabel(QStringLiteral("日期："), this));
    row->addWidget(m_year);
    row->addWidget(new QLabel(QStringLiteral("年"), this));
    row->addWidget(m_month);
    row->addWidget(new QLabel(QStringLiteral("月"), this));
    layout->addLayout(row);
    m_carry = new QCheckBox(QStringLiteral("将上月工资带入本月"), this);
    layout->addWidget(m_carry);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, [this] { shell::guarded(this, [this] { tryAccept(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PayrollMonth::Month TNewGzTableFrm::month() const { return {m_year->value(), m_month->value()}; }
bool TNewGzTableFrm::carryOver() const { return m_carry->isChecked(); }

void TNewGzTableFrm::tryAccept()
{
    // The carry-over choice goes into the test too, so the same month may be refused with the box
    // ticked and allowed without it. After a refusal the dialog stays open with the entries as
    // they were.
    const QString refusal = PayrollMonth::refusal(month(), carryOver());
    if (!refusal.isEmpty()) {
        widgets::MessageBox::information(this, QStringLiteral("提示"), refusal);
        return;
    }
    accept();
}

} // namespace hr
