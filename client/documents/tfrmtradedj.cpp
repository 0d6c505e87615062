/*
 * Drives the header, lines and status badge of purchase and sales documents through the field
 * names in m_trade, so one set of handlers serves several tables. The user picks texts, and
 * sZbDataChange turns them into stored numbers, looks up names, and recomputes the settled and
 * open amounts. typeRule is the hook where derived documents clear fields that do not fit the
 * type; it runs after the form shows and after the type text changes. The badge is redrawn from
 * the header's current values.
 */
#include "client/documents/tfrmtradedj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/lookups/lookups.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace documents {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {
// The order matters: FPLX stores the position plus one, so 收据 is 1, 普通发票 is 2 and 增值税发票 is 3.
// Reordering the list would change the meaning of stored documents.
const QStringList kInvoices{QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")};
} // namespace

// The base is initialised before m_trade, so settings.partner is read while settings is still
// whole. After the move only m_trade may be used, as the body does.
TfrmTradeDj::TfrmTradeDj(const catalogue::WindowKind &kind, TradeSettings settings, QWidget *parent)
    : TfrmPartnerDj(kind, settings.partner, parent)
    , m_trade(std::move(settings))
{
    addEdit(0, 0, QStringLiteral("日    期:"), QStringLiteral("RQ"));
    addEdit(0, 1, QStringLiteral("单    号:"), QStringLiteral("DJBH"))->setReadOnly(true);
    addList(0, 2, m_trade.typeLabel, m_trade.typeText, m_trade.types);
    addPartner(1, 0);
    if (m_trade.invoice)
        addList(1, 1, QStringLiteral("发票类型:"), QStringLiteral("aFPLX"), kInvoices);
    addSalesman(1, 2);
    addLookup(2, 0, m_trade.warehouseLabel, QStringLiteral("CKID"), QStringLiteral("Ck"),
              QStringLiteral("ID"), QStringLiteral("MC"));
    // A cash document names the account the money goes through; its method proposes the account.
    addLookup(2, 1, m_trade.methodLabel, QStringLiteral("SFKFSID"), QStringLiteral("Sfkfs"),
              QStringLiteral("ID"), QStringLiteral("MC"));
    addLookup(2, 2, m_trade.accountLabel, QStringLiteral("ZHID"), QStringLiteral("Zh"), QStringLiteral("ID"),
              QStringLiteral("MC"));
    addEdit(3, 0, QStringLiteral("备    注:"), QStringLiteral("BZ"));

    // Without a picker name there is no shortcut and no pull action.
    if (!m_trade.pullPicker.isEmpty())
        addShortcut(m_trade.pullText, QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("aPull"),
                    [this] { pullDocument(); });

    m_badge = addBadge();
}

void TfrmTradeDj::FormShow()
{
    // The lists the header looks up in are read again before the form shows.
    for (const char *list : {"Ck", "Sfkfs", "Zh"}) {
        ClientDataSet *ds = shell::Data().dataSet(QString::fromLatin1(list));
        ds->close();
        ds->open();
    }
    for (widgets::DbControl *c : {control(u"CKID"), control(u"SFKFSID"), control(u"ZHID")})
        if (auto *combo = dynamic_cast<widgets::DbLookupCombo *>(c))
            combo->reloadList();
    TfrmComDj::FormShow();
    // Comes after the base has shown the form, so the rule and the badge work on the header as it
    // then stands.
    typeRule();
}

void TfrmTradeDj::ZbOnNewRecord(ClientDataSet &ds)
{
    TfrmComDj::ZbOnNewRecord(ds);
    const QString date = shell::Data().cn().serverDate();
    ds.field(u"RQ")->setAsString(date);
    ds.field(u"CKID")->setValue(0);
    // Only the text is set here; sZbDataChange derives the number from it, 1 for the first entry.
    ds.field(m_trade.typeText)->setAsString(m_trade.types.value(0));
    if (m_trade.invoice)
        ds.field(u"aFPLX")->setAsString(kInvoices[0]);
    // Takes the row the list's cursor is on. With the list closed or empty the method is left
    // unset.
    if (m_trade.methodFromList)
        if (ClientDataSet *methods = shell::Data().dataSet(u"Sfkfs");
            methods->isActive() && !methods->isEmpty())
            ds.field(u"SFKFSID")->setValue(methods->field(u"ID")->value());
    ds.field(u"YWY")->setAsString(QString());
    ds.field(u"CZY")->setAsString(shell::loginState().operatorName);
    const QString prefix = variant() ? variant()->prefix : m_kind.billPrefix;
    ds.field(u"DJBH")->setAsString(shell::NewBillNo(prefix, date, m_kind.counterKey));
}

// The base handler runs first, then the branch for the changed field. Several branches write other
// header fields, so they compare before writing or act on non-zero values only, which keeps the
// chain of changes finite.
void TfrmTradeDj::sZbDataChange(Field *field)
{
    const QString name = field->fieldName();
    TfrmPartnerDj::sZbDataChange(field);
    if (name.compare(m_trade.typeText, Qt::CaseInsensitive) == 0) {
        // A text not in the list gives -1 + 1 = 0 and leaves the stored type alone; the second
        // entry, 挂帐 by default, gives 1 + 1 = 2.
        const int type = int(m_trade.types.indexOf(field->asString())) + 1;
        if (type > 0 && zbField(m_trade.typeField)->asInteger() != type)
            zbField(m_trade.typeField)->setValue(type);
        typeRule();
    } else if (name == u"aFPLX") {
        const int invoice = int(kInvoices.indexOf(field->asString())) + 1;
        // The lines are rewritten only when the invoice type really changes, so setting the same
        // text again does not overwrite tax rates edited by hand.
        if (invoice > 0 && zbField(u"FPLX")->asInteger() != invoice) {
            zbField(u"FPLX")->setValue(invoice);
            // Every line takes the invoice's tax rate; the cursor comes back to its line.
            const double rate = taxRate(invoice);
            if (!m_mx->isActive())
                return;
            const clientdata::Bookmark at = m_mx->bookmark();
            // A line still being entered is posted first, so the loop starts from a settled data
            // set.
            if (m_mx->state() != DataSetState::Browse)
                m_mx->post();
            for (m_mx->first(); !m_mx->eof(); m_mx->next()) {
                m_mx->edit();
                mxField(u"NSL")->setValue(rate);
                m_mx->post();
            }
            m_mx->gotoBookmark(at);
        }
    } else if (name == u"CKID") {
        if (Field *n = zbField(u"aCKMC"))
            n->setAsString(shell::GetSQLValue(QStringLiteral("select MC from CK where ID = ")
                                              + shell::sqlKey(field->asString()))
                               .toString());
    } else if (name == u"SFKFSID") {
        if (Field *n = zbField(u"aSFKFSMC"))
            n->setAsString(shell::GetSQLValue(QStringLiteral("select MC from SFKFS where ID = ")
                                              + shell::sqlKey(field->asString()))
                               .toString());
        // The method proposes its account but does not force it: a method without one leaves ZHID
        // as it is, and the user can still choose another afterwards.
        if (field->asInteger() != 0) {
            const QVariant account = shell::GetSQLValue(QStringLiteral("select ZHID from SFKFS where ID = ")
                                                        + shell::sqlKey(field->asString()));
            if (account.toLongLong() != 0)
                zbField(u"ZHID")->setValue(account);
        }
    } else if (name == u"ZHID") {
        if (Field *n = zbField(u"aZHMC"))
            n->setAsString(shell::GetSQLValue(QStringLiteral("select MC from ZH where ID = ")
                                              + shell::sqlKey(field->asString()))
                               .toString());
    }
    // A cash document counts as settled in full. With JE 500 and 200 received, type 2 shows 200
    // settled and 300 open, while type 1 shows 500 and 0. The stored settled amount is read here
    // but not written; only the shown and open fields are.
    if (name.compare(m_trade.typeField, Qt::CaseInsensitive) == 0 || name == u"JE") {
        const double je = zbField(u"JE") ? zbField(u"JE")->asFloat() : 0;
        const bool cash = zbField(m_trade.typeField)->asInteger() == 1;
        const double settled =
            cash ? je : (zbField(m_trade.settled) ? zbField(m_trade.settled)->asFloat() : 0);
        if (Field *f = zbField(m_trade.settledShown))
            f->setValue(settled);
        if (Field *f = zbField(m_trade.open))
            f->setValue(je - settled);
        updateBadge();
    }
}

// A new line starts with the rate of the header's invoice type, or of type 1 when the header has
// no FPLX field.
void TfrmTradeDj::MxOnNewRecord(ClientDataSet &ds)
{
    TfrmComDj::MxOnNewRecord(ds);
    if (!m_trade.invoice)
        return; // the lines keep the framework's defaults
    if (Field *rate = ds.findField(u"NSL"))
        rate->setValue(taxRate(int(zbField(u"FPLX") ? zbField(u"FPLX")->asInteger() : 1)));
}

void TfrmTradeDj::IniRecord()
{
    TfrmComDj::IniRecord();
    updateBadge();
}

// The base rule only redraws the badge. Overrides call it first and then add their own field
// clearing.
void TfrmTradeDj::typeRule() { updateBadge(); }

// Depends on an active, non-empty header, and hides the badge otherwise or when the document has
// no invoice type.
void TfrmTradeDj::updateBadge()
{
    if (!m_badge || !m_trade.invoice || !m_zb->isActive() || m_zb->isEmpty()) {
        if (m_badge)
            m_badge->hide();
        return;
    }
    const int type = int(zbField(m_trade.typeField) ? zbField(m_trade.typeField)->asInteger() : 0);
    const double je = zbField(u"JE") ? zbField(u"JE")->asFloat() : 0;
    const double settled = zbField(m_trade.settled) ? zbField(m_trade.settled)->asFloat() : 0;
    QString text, colour;
    if (type == 1) {
        text = m_trade.cashBadge;
        // On account, the badge appears once the settled amount covers a non-zero total. The small
        // margin absorbs floating-point error, so 300 against a sum stored as 299.9999999 still
        // counts as covered. In the remaining cases the text stays empty.
        colour = QStringLiteral("#0000FF");
    } else if (type == 2 && je != 0 && je <= settled + 0.000001) {
        text = m_trade.settledBadge;
        colour = QStringLiteral("#008000");
    }
    showBadge(m_badge, text, colour);
}

// Does nothing in mode V, and needs a partner before the picker opens. The lines go straight into
// m_mx; the header changes only if the picker returns another partner.
void TfrmTradeDj::pullDocument()
{
    if (FEditMode() == u"V")
        return;
    if (!partnerEntered())
        return;
    // The window follows the document's own date, not today's: a document of 31 March offers those
    // from 1 March on.
    const QDate date = zbField(u"RQ")->asDate();
    const QString partner = lookups::pullDocumentLines(m_trade.pullPicker, *m_mx, m_kind.tableName,
                                                       date.addDays(-30), date, this);
    if (!partner.isEmpty() && partner != zbField(m_partner.code)->asString()) {
        // The header may still be in browse state here, and it has to be in edit state before the
        // partner field is written.
        if (!zbEditing())
            m_zb->edit();
        zbField(m_partner.code)->setAsString(partner);
    }
}

} // namespace documents
