/*
 * Builds one form for several production documents, with the panel in the settings deciding which
 * header fields exist, which defaults a new document gets and what must be filled in before it is
 * posted. The constructor lays out the header, ZbOnNewRecord fills it, and ZbBeforePost checks it
 * before handing over to the base. Lines are read by lineQuery and filled by fillLineFromItem,
 * which treats the bill of material apart. A field added to one panel must be handled under the
 * same panel in these methods.
 */
#include "client/documents/tfrmproductiondj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/lookups/lookups.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

namespace documents {

using clientdata::ClientDataSet;
using clientdata::Field;
using Panel = ProductionSettings::Panel;

namespace {

// Takes the panel as an argument because it runs while the base class is being constructed, before
// m_production exists. Panels without a partner get empty partner settings.
PartnerSettings partnerOf(Panel panel)
{
    if (panel != Panel::Outsourcing)
        return {};
    PartnerSettings p = PartnerSettings::supplierPartner();
    p.name = QStringLiteral("GYSMC");
    return p;
}

} // namespace

TfrmProductionDj::TfrmProductionDj(const catalogue::WindowKind &kind, ProductionSettings settings,
                                   QWidget *parent)
    : TfrmPartnerDj(kind, partnerOf(settings.panel), parent)
    , m_production(settings)
{
    // Both captions used with this helper edit the same field, JSR; only the label differs between
    // the plans and the production order.
    const auto person = [this](int row, int column, const QString &label) {
        addEdit(row, column, label, QStringLiteral("JSR"), [this] { pickPerson(); });
    };
    switch (m_production.panel) {
    case Panel::Plan:
        addEdit(0, 0, QStringLiteral("单号:"), QStringLiteral("DJBH"))->setReadOnly(true);
        addEdit(0, 1, QStringLiteral("日期:"), QStringLiteral("RQ"));
        person(0, 2, QStringLiteral("经手人:"));
        addEdit(1, 0, QStringLiteral("备注:"), QStringLiteral("BZ"));
        break;
    case Panel::BillOfMaterial:
        addEdit(0, 0, QStringLiteral("单   号:"), QStringLiteral("DJBH"))->setReadOnly(true);
        addEdit(0, 1, QStringLiteral("日    期:"), QStringLiteral("RQ"));
        // The product is chosen through this edit's picker; the name and specification below are
        // read-only because pickProduct fills them together with the code.
        addEdit(0, 2, QStringLiteral("货品编号:"), QStringLiteral("aBH"), [this] { pickProduct(); });
        addEdit(1, 0, QStringLiteral("货品名称:"), QStringLiteral("aPM"))->setReadOnly(true);
        addEdit(1, 1, QStringLiteral("货品规格:"), QStringLiteral("aGG"))->setReadOnly(true);
        addEdit(1, 2, QStringLiteral("备    注:"), QStringLiteral("BZ"));
        break;
    case Panel::ProduceOrder:
        addEdit(0, 0, QStringLiteral("单    号:"), QStringLiteral("DJBH"))->setReadOnly(true);
        addEdit(0, 1, QStringLiteral("开单日期:"), QStringLiteral("RQ"));
        person(0, 2, QStringLiteral("生产工人:"));
        addLookup(1, 0, QStringLiteral("生产车间:"), QStringLiteral("CJID"), QStringLiteral("Cj"),
                  QStringLiteral("ID"), QStringLiteral("MC"));
        addEdit(1, 1, QStringLiteral("开工日期:"), QStringLiteral("BeginDate"));
        addEdit(1, 2, QStringLiteral("完工日期:"), QStringLiteral("EndDate"));
        addEdit(2, 0, QStringLiteral("备    注:"), QStringLiteral("BZ"));
        break;
    case Panel::Outsourcing:
        addEdit(0, 0, QStringLiteral("单    号:"), QStringLiteral("DJBH"))->setReadOnly(true);
        addEdit(0, 1, QStringLiteral("开单日期:"), QStringLiteral("RQ"));
        // The one panel that shows the partner, and so the one for which partnerOf returns the
        // supplier settings.
        addPartner(0, 2);
        addEdit(1, 0, QStringLiteral("交货日期:"), QStringLiteral("EndDate"));
        addEdit(1, 1, QStringLiteral("备    注:"), QStringLiteral("BZ"));
        break;
    }
}

// The server's date is fetched once and used for the document date, the bill number and the start
// and end dates, so they agree with each other and do not depend on the clock of the workstation.
void TfrmProductionDj::ZbOnNewRecord(ClientDataSet &ds)
{
    TfrmPartnerDj::ZbOnNewRecord(ds);
    const QString date = shell::Data().cn().serverDate();
    ds.field(u"RQ")->setAsString(date);
    ds.field(u"CZY")->setAsString(shell::loginState().operatorName);
    ds.field(u"DJBH")->setAsString(shell::NewBillNo(m_kind.billPrefix, date, m_kind.counterKey));
    if (m_production.panel == Panel::ProduceOrder)
        ds.field(u"BeginDate")->setAsString(date);
    // A production order therefore begins with start and end on the same day, until the clerk
    // changes them; an outsourcing order gets its delivery date this way.
    if (m_production.panel == Panel::ProduceOrder || m_production.panel == Panel::Outsourcing)
        ds.field(u"EndDate")->setAsString(date);
}

void TfrmProductionDj::ZbBeforePost(ClientDataSet &ds)
{
    // Throwing after the message leaves ZbBeforePost at once, so neither the later checks nor the
    // base handler run for a refused document.
    const auto refuse = [this](const QString &text) {
        widgets::MessageBox::warning(this, QStringLiteral("提示"), text);
        throw clientdata::Abort();
    };
    // An ID of 0 counts as not chosen. The test depends on the panel because the other panels
    // offer no workshop to choose.
    if (m_production.panel == Panel::ProduceOrder && ds.field(u"CJID")->asInteger() == 0)
        refuse(QStringLiteral("生产车间为空，不能保存！"));
    if (m_production.panel == Panel::Outsourcing && ds.field(u"GYSID")->asInteger() == 0)
        refuse(QStringLiteral("供应商为空，不能保存！"));
    TfrmPartnerDj::ZbBeforePost(ds);
}

// The table name comes from the window kind, so one query serves each of these documents. The
// item's columns get an "a" prefix to keep them apart from the columns of the line itself, and HH
// gives the lines their order.
QString TfrmProductionDj::lineQuery(const QString &id) const
{
    // an outer join: a line whose item was deleted is still listed, without its item's data
    return QStringLiteral(
               "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG from %1 M left join HP H "
               "on M.HPID = H.ID where ZBID = %2 order by M.HH")
        .arg(m_kind.tableName, shell::sqlKey(id));
}

// The base fills the line first; what follows adds the parent or the price on top of it. Fields
// are looked up before use because the line tables differ and a field may be absent.
void TfrmProductionDj::fillLineFromItem(const QVariantMap &item)
{
    TfrmPartnerDj::fillLineFromItem(item);
    if (m_production.panel == Panel::BillOfMaterial) {
        // a component, in the bill of its product; no price
        if (Field *parent = mxField(u"PARENTID"))
            parent->setValue(zbField(u"HPID")->value());
        return;
    }
    // The price is the item's JJ; an item without a value there gives 0.
    if (Field *price = mxField(u"DJ"))
        price->setValue(item.value(QStringLiteral("JJ")).toDouble());
}

widgets::GridPrintSettings TfrmProductionDj::printSettings() const
{
    widgets::GridPrintSettings s = TfrmPartnerDj::printSettings();
    // Tested by class name and not by panel, since several plans share the Plan panel and just
    // this one gets the extra header and footer.
    if (m_kind.className != u"TfrmSC_cgjh")
        return s;
    // the purchase plan goes to the suppliers' buyers: who printed it and when
    s.headerLeft = QStringLiteral("Veltor软件");
    s.footerLeft = QStringLiteral("打印：") + shell::loginState().operatorName;
    s.footerRight = QStringLiteral("打印日期：%[Today]");
    return s;
}

void TfrmProductionDj::pickPerson() { pickStaffInto(u"JSR"); }

// Puts the chosen product into the header: HPID is the reference to the item, and the other fields
// carry its code, name, unit and specification for display. Does nothing in view mode "V".
void TfrmProductionDj::pickProduct()
{
    if (FEditMode() == u"V")
        return;
    // The picker offers products only, no materials. When it is cancelled the result is empty and
    // the header stays as it was, not even put into edit mode.
    if (const std::optional<lookups::PickedRow> item =
            lookups::pickItem({.materials = false, .products = true}, this)) {
        // The header must be in edit mode before its fields are set; one already being edited is
        // left as it is.
        if (!zbEditing())
            m_zb->edit();
        zbField(u"HPID")->setValue(item->id);
        zbField(u"aBH")->setAsString(item->code);
        zbField(u"aPM")->setAsString(item->name);
        zbField(u"aDW")->setAsString(item->values.value(QStringLiteral("DW")).toString());
        zbField(u"aGG")->setAsString(item->values.value(QStringLiteral("GG")).toString());
    }
}

void TfrmProductionDj::aReferExecute()
{
    referLines(); // the plans and orders take the lines of the document before them; no partner
}

} // namespace documents
