#include "client/documents/tfrmsalount.h"

#include "client/data/clientdataset.h"
#include "client/lookups/tfrmkhxx.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

#include <QAction>

namespace documents {

TradeSettings TfrmSalOunt::settings()
{
    return {.partnerTable = "KH",
            .partnerId = "KHID",
            .partnerCode = "aKHBH",
            .partnerName = "aKHMC",
            .partnerLabel = "客    户:",
            .typeField = "XSLX",
            .typeText = "aXSLX",
            .typeLabel = "销售类型:",
            .warehouseLabel = "送 货 仓:",
            .settled = "YSJE",
            .settledShown = "YSJE1",
            .open = "MSJE",
            .cashBadge = "现款销售",
            .settledBadge = "收款完毕",
            .methodLabel = "收款方式:",
            .accountLabel = "收款去向:",
            .needPartner = "请先录入客户资料。",
            .referCaption = "引用销售订单",
            .supplier = false};
}

TfrmSalOunt::TfrmSalOunt(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmSalOunt(kind, settings(), parent)
{ }

TfrmSalOunt::TfrmSalOunt(const catalogue::WindowKind &kind, TradeSettings settings, QWidget *parent)
    : TfrmTradeDj(kind, std::move(settings), parent)
{
    auto *customer = new QAction(QStringLiteral("客户资料(&K)"), this);
    customer->setObjectName(QStringLiteral("aCustomer"));
    customer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    customer->setShortcutContext(Qt::WindowShortcut);
    connect(customer, &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { showCustomer(); }); });
    addAction(customer);
}

void TfrmSalOunt::showCustomer()
{
    if (const clientdata::Field *id = zbField(u"KHID"); id && id->asInteger() != 0)
        lookups::TfrmKhXx::show(id->asInteger(), this);
}

void TfrmSalOunt::fillLineFromItem(const QVariantMap &item)
{
    TfrmTradeDj::fillLineFromItem(item);
    if (clientdata::Field *cost = mxField(u"CBDJ"))
        cost->setValue(item.value(QStringLiteral("JQJ")));
    if (clientdata::Field *price = mxField(u"DJ"))
        price->setValue(shell::GetSQLValue(QStringLiteral("select JJJ from HP  where ID = ")
                                           + shell::sqlKey(item.value(QStringLiteral("ID")).toString()))
                            .toDouble());
}

void TfrmSalOunt::typeRule()
{
    TfrmTradeDj::typeRule();
    if (!zbEditing())
        return;
    // Cash: nothing to collect later; on account: no payment method or account.
    if (zbField(u"XSLX")->asInteger() == 1) {
        if (clientdata::Field *term = zbField(u"SKQX"); term && term->asInteger() != 0)
            term->setValue(0);
    } else {
        for (const char16_t *name : {u"SFKFSID", u"ZHID"})
            if (clientdata::Field *f = zbField(name); f && f->asInteger() != 0)
                f->setValue(0);
    }
}

} // namespace documents
