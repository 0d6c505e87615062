/*
 * Reads one customer's record while the window is being built and shows six of its fields as
 * labels, so the query is closed before anything appears and later changes to the record do not
 * show.
 */
#include "client/lookups/tfrmkhxx.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/modalrunner.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookups {

TfrmKhXx::TfrmKhXx(qint64 customerId, QWidget *parent)
    : shell::TFrmRoot(parent)
{
    setObjectName(QStringLiteral("frmKhXx"));
    setWindowTitle(QStringLiteral("客户资料"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    clientdata::ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(QStringLiteral("select * from KH where ID = ") + shell::sqlNumber(customerId));
    ds->open();
    // The order of this table is both the row order on screen and the index that value() takes: 0
    // is QC, 5 is YHZH.
    const struct {
        const char *label, *field;
    } rows[] = {{"客户全称：", "QC"},  {"地    址：", "DZ"},   {"电    话：", "DH"},
                {"纳 税 号：", "NSH"}, {"开户银行：", "KHYH"}, {"银行帐号：", "YHZH"}};
    for (const auto &r : rows) {
        // With no such customer or no such column the label stays empty, but its row is still
        // added, so the indexes hold.
        const clientdata::Field *f = ds->isEmpty() ? nullptr : ds->findField(QString::fromLatin1(r.field));
        auto *v = new QLabel(f ? f->asString() : QString(), this);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(r.label), v);
        m_values << v;
    }
    ds->close();
    layout->addLayout(form);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// QList::value gives null for a row outside 0 to 5.
QLabel *TfrmKhXx::value(int row) const { return m_values.value(row); }

void TfrmKhXx::show(qint64 customerId, QWidget *parent)
{
    TfrmKhXx window(customerId, parent);
    widgets::execModal(window);
}

} // namespace lookups
