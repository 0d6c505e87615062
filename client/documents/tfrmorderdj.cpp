/*
 * Runs order documents that differ only in an OrderSettings value, one set for purchases and one
 * for sales. The settings supply the field and table names that the line query, the pricing of a
 * new line and the badge work with, so the methods hold few branches between the two kinds. Line
 * quantities come from the server through lineQuery(), and updateBadge() then judges progress from
 * those loaded figures. The badge is refreshed when a record is initialised and when its stop flag
 * changes.
 */
#include "client/documents/tfrmorderdj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/modalrunner.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace documents {

using clientdata::ClientDataSet;
using clientdata::Field;

OrderSettings TfrmOrderDj::purchaseSettings()
{
    // With priceWhileZero set, fillLineFromItem() keeps a price the line already has: a line at 11
    // stays at 11, while a line at 0 takes the item's JJ.
    return {.partner = PartnerSettings::supplierPartner(),
            .fulfilledBy = "CGSH",
            .fulfilled = "aSHSL",
            .open = "aMSSL",
            .price = "JJ",
            .priceWhileZero = true};
}

OrderSettings TfrmOrderDj::salesSettings()
{
    // Unlike the purchase settings, clampOpen stops the open figure at zero, so 12 issued against
    // 10 ordered gives 0 instead of -2. With priceWhileZero left false, choosing an item replaces
    // the line's price.
    return {.partner = PartnerSettings::customerPartner(),
            .fulfilledBy = "XSKD",
            .fulfilled = "aYTSL",
            .open = "aMTSL",
            .price = "JJJ",
            .clampOpen = true,
            .customerActions = true};
}

// The base class is initialised before m_order, so settings.partner is copied out before settings
// is moved from.
TfrmOrderDj::TfrmOrderDj(const catalogue::WindowKind &kind, OrderSettings settings, QWidget *parent)
    : TfrmPartnerDj(kind, settings.partner, parent)
    , m_order(std::move(settings))
{
    addEdit(0, 0, QStringLiteral("日    期:"), QStringLiteral("RQ"));
    addEdit(0, 1, QStringLiteral("单    号:"), QStringLiteral("DJBH"))->setReadOnly(true);
    addEdit(0, 2, QStringLiteral("交货日期:"), QStringLiteral("JHRQ"));
    addPartner(1, 0);
    addSalesman(1, 1);
    addEdit(1, 2, QStringLiteral("交货地点:"), QStringLiteral("JHDD"));
    addEdit(2, 0, QStringLiteral("备    注:"), QStringLiteral("BZ"));
    addCheck(2, 1, QStringLiteral("中止执行"), QStringLiteral("ZT"));

    if (m_order.customerActions) {
        addCustomerShortcut();
        addShortcut(QStringLiteral("提货过程(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H),
                    QStringLiteral("aDeliveries"), [this] { showDeliveries(); });
    }

    // updateBadge() uses this label without a null check, so it has to exist before a record is
    // initialised or the ZT field changes.
    m_badge = addBadge();
}

void TfrmOrderDj::ZbOnNewRecord(ClientDataSet &ds)
{
    TfrmPartnerDj::ZbOnNewRecord(ds);
    // One server date fills the order date, the delivery date and the bill number, so they agree
    // whatever the clock of the workstation says.
    const QString date = shell::Data().cn().serverDate();
    ds.field(u"RQ")->setAsString(date);
    ds.field(u"JHRQ")->setAsString(date);
    ds.field(u"YWY")->setAsString(QString());
    ds.field(u"ZT")->setValue(false);
    ds.field(u"CZY")->setAsString(shell::loginState().operatorName);
    ds.field(u"DJBH")->setAsString(shell::NewBillNo(m_kind.billPrefix, date, m_kind.counterKey));
}

void TfrmOrderDj::sZbDataChange(Field *field)
{
    TfrmPartnerDj::sZbDataChange(field);
    if (field->fieldName().compare(u"ZT", Qt::CaseInsensitive) == 0)
        updateBadge();
}

void TfrmOrderDj::IniRecord()
{
    TfrmPartnerDj::IniRecord();
    updateBadge();
}

QString TfrmOrderDj::lineQuery(const QString &id) const
{
    // What the receipts or issues took of each line is summed on the server by their links; a line
    // nothing took yet has taken 0 (not an unknown that would leave its open quantity blank).
    const QString open = m_order.clampOpen
        ? QStringLiteral("iif(M.SL > %1, M.SL - %1, 0)").arg(m_order.fulfilled)
        : QStringLiteral("(M.SL - %1)").arg(m_order.fulfilled);
    // The subquery matches both the order number and the line number, so two lines for the same
    // item are counted separately. An ordered 10 with issues of 4 and 3 gives 7 fulfilled and 3
    // open. The arguments go in with one arg() call, which substitutes them in a single pass and
    // does not rescan inserted text for place markers.
    return QStringLiteral("select M.*, (select iif(sum(SL) is null, 0, sum(SL)) from %1 where SRCNO = M.DJBH "
                          "and SRCSEQ = M.HH) as %2, %3 as %4, H.BH as aBH, H.PM as aPM, H.DW as aDW, "
                          "H.GG as aGG from %5 M, HP H, M inner join H on M.HPID = H.ID where ZBID = %6 "
                          "order by M.HH")
        .arg(m_order.fulfilledBy, m_order.fulfilled, open, m_order.open, m_kind.tableName, shell::sqlKey(id));
}

void TfrmOrderDj::fillLineFromItem(const QVariantMap &item)
{
    TfrmPartnerDj::fillLineFromItem(item);
    Field *price = mxField(u"DJ");
    // A line set without this price field is skipped. An item map that lacks the price key yields
    // 0, because an empty QVariant converts to 0.
    if (price && (!m_order.priceWhileZero || price->asFloat() == 0))
        price->setValue(item.value(m_order.price).toDouble());
}

void TfrmOrderDj::updateBadge()
{
    // Without a header record there is no ZT value to read, so the badge is hidden before any
    // field is touched.
    if (!m_zb->isActive() || m_zb->isEmpty()) {
        m_badge->hide();
        return;
    }
    QString text, colour;
    // The stop flag is tested first, so a stopped order shows as stopped even when its lines are
    // fully carried out.
    if (zbField(u"ZT")->asBoolean()) {
        text = QStringLiteral("中止执行");
        colour = QStringLiteral("#FF0000");
    } else if (m_mx->isActive() && !m_mx->isEmpty()) {
        bool done = true;
        // The scan moves the cursor of the line dataset, so the current line is remembered and
        // restored afterwards.
        const clientdata::Bookmark at = m_mx->bookmark();
        // The scan ends at the first line still short. The 1e-9 absorbs floating-point rounding:
        // 10 ordered with 10 or 12 fulfilled counts as done, 9.5 does not.
        for (m_mx->first(); !m_mx->eof() && done; m_mx->next())
            done = mxField(u"SL")->asFloat() <= mxField(m_order.fulfilled)->asFloat() + 1e-9;
        m_mx->gotoBookmark(at);
        if (done) {
            text = QStringLiteral("执行完毕");
            colour = QStringLiteral("#008000");
        }
    }
    showBadge(m_badge, text, colour);
}

// Skips the partner check made by the base class and calls referLines() without a partner id or
// name.
void TfrmOrderDj::aReferExecute()
{
    // The purchase order takes the lines of a purchase plan, which names no partner.
    referLines();
}

void TfrmOrderDj::showDeliveries()
{
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmDeliveries"));
    dialog.setWindowTitle(QStringLiteral("提货过程"));
    // The dataset belongs to the dialog, which lives on the stack, so both go when the method
    // returns after the modal run.
    auto *ds = new ClientDataSet(QStringLiteral("Deliveries"), &dialog);
    ds->setConnection(&shell::Data().cn());
    ds->setProviderName(QStringLiteral("pTmp"));
    ds->setPacketRecords(-1);
    // Matching is by order number alone, so the issues of all lines of this order are listed
    // together. JE adds the NSL percentage to the amount: 10 pieces at 5 with NSL 13 give 10 * 5 *
    // 1.13 = 56.5.
    ds->setCommandText(
        QStringLiteral("select Z.DJBH, Z.RQ, H.BH, H.PM, H.DW, M.SL, M.DJ, M.NSL, "
                       "M.SL * M.DJ * (1 + M.NSL / 100) as JE from XSKDZB Z, XSKD M, HP H "
                       "where Z.ID = M.ZBID and M.HPID = H.ID and M.SRCNO = %1 order by Z.DJBH, M.HH")
            .arg(shell::sqlText(zbField(u"DJBH")->asString())));
    ds->open();
    auto *grid = new widgets::DataGrid(&dialog);
    grid->setObjectName(QStringLiteral("DBGridDeliveries"));
    grid->setReadOnly(true);
    grid->bind(ds,
               {{.fieldName = "DJBH", .title = "单号", .width = 110},
                {.fieldName = "RQ", .title = "日期", .width = 90},
                {.fieldName = "BH", .title = "货品编号", .width = 90},
                {.fieldName = "PM", .title = "品名", .width = 150},
                {.fieldName = "DW", .title = "单位", .width = 50},
                {.fieldName = "SL", .title = "数量", .width = 70},
                {.fieldName = "DJ", .title = "单价", .width = 80},
                {.fieldName = "JE", .title = "价税合计", .width = 100}});
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // A Close button has the reject role in Qt, so rejected() is the signal that ends the dialog.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(grid);
    layout->addWidget(buttons);
    dialog.resize(760, 360);
    widgets::execModal(dialog);
}

} // namespace documents
