/*
 * Records a payment to a supplier or a receipt from a customer and spreads it over that partner's
 * open documents. Changing the partner or the payment type in the header makes rebuildLines()
 * replace all lines, either with the stored settlements or with documents that still have
 * something open. allocate() then distributes the header amount, and ZbBeforePost() refuses a zero
 * amount or a line above its open figure. Lines can be appended only while m_rebuilding is set.
 * PaySettings carries the names, texts and filters in which the two directions differ.
 */
#include "client/documents/tfrmpaydj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/drilldown.h"
#include "client/lookups/lookups.h"
#include "client/lookups/tfrmkhxx.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

#include <QAction>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolBar>

namespace documents {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {
// Half a cent, used to compare amounts without tripping over rounding. With 100.00 open, a line of
// 100.004 passes and one of 100.01 is refused. The query for open documents in rebuildLines()
// writes the same 0.005 as a literal, so the two need to change together.
constexpr double kCent = 0.005;
}

PaySettings TfrmPayDj::paymentSettings()
{
    // The order of types matters: position plus one is stored in FKLX, so the first entry is 1 and
    // settles documents, and the second is 2 and has no lines. auditedOnly limits the documents
    // offered to those with uFlag = 1.
    return {.partner = PartnerSettings::supplierPartner(),
            .types = {QStringLiteral("应付款"), QStringLiteral("预付款")},
            .typeLabel = "付款类型:",
            .methodLabel = "付款方式:",
            .accountLabel = "付款来源:",
            .amountLabel = "付款金额:",
            .settledTable = "CGSHZB",
            .settledColumn = "YFJE",
            .settledType = "CGLX",
            .dateField = "aDDRQ",
            .settledShown = "aYFJE",
            .openShown = "aMFJE",
            .auditedOnly = true,
            .allocateText = "付款",
            .viewText = "查看购进单(&H)",
            .viewKind = "挂帐采购",
            .zeroMessage = "付款金额不能为零！",
            .overMessage = "本次付款不应该大于收货单未付金额。"};
}

PaySettings TfrmPayDj::receiptSettings()
{
    // The date field aSKQX does more than name a column: lineQuery() and rebuildLines() test for
    // it to show a due date instead of the document date.
    return {.partner = PartnerSettings::customerPartner(),
            .types = {QStringLiteral("应收款"), QStringLiteral("预收款")},
            .typeLabel = "收款类型:",
            .methodLabel = "收款方式:",
            .accountLabel = "收款去向:",
            .amountLabel = "收款金额:",
            .settledTable = "XSKDZB",
            .settledColumn = "YSJE",
            .settledType = "XSLX",
            .dateField = "aSKQX",
            .settledShown = "aYSJE",
            .openShown = "aMSJE",
            .auditedOnly = false,
            .allocateText = "收款",
            .viewText = "查看销售单(&H)",
            .viewKind = "挂帐销售",
            .zeroMessage = "收款金额不能为零！",
            .overMessage = "本次收款不应该大于销售单末收金额。",
            .remark = true};
}

TfrmPayDj::TfrmPayDj(const catalogue::WindowKind &kind, PaySettings settings, QWidget *parent)
    : TfrmComDj(kind, parent)
    , m_pay(std::move(settings))
{
    // The button opens the picker, while text typed into this edit is handled by sZbDataChange()
    // through the code field.
    m_partnerEdit = addPartnerEdit(0, 0, m_pay.partner.label, m_pay.partner.name, m_pay.partner.code,
                                   [this] { pickPartner(); });
    addEdit(0, 1, QStringLiteral("单    号:"), QStringLiteral("DJBH"))->setReadOnly(true);
    addEdit(0, 2, QStringLiteral("日    期:"), QStringLiteral("RQ"));
    addLookup(1, 0, m_pay.methodLabel, QStringLiteral("SFKFSID"), QStringLiteral("Sfkfs"),
              QStringLiteral("ID"), QStringLiteral("MC"));
    addLookup(1, 1, m_pay.accountLabel, QStringLiteral("ZHID"), QStringLiteral("Zh"), QStringLiteral("ID"),
              QStringLiteral("MC"));
    addEdit(1, 2, QStringLiteral("票    号:"), QStringLiteral("PH"));
    addEdit(2, 0, m_pay.amountLabel, QStringLiteral("JE"));
    if (m_pay.remark)
        addEdit(2, 1, QStringLiteral("备注:"), QStringLiteral("BZ"));
    // a prepayment (the second type) settles no document
    addList(2, 2, m_pay.typeLabel, QStringLiteral("aFKLX"), m_pay.types);

    auto *allocation = new QAction(m_pay.allocateText, this);
    allocation->setObjectName(QStringLiteral("aAllocate"));
    allocation->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    allocation->setShortcutContext(Qt::WindowShortcut);
    allocation->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    connect(allocation, &QAction::triggered, this, [this] { shell::guarded(this, [this] { allocate(); }); });
    toolBar()->addAction(allocation);
    // The action is attached to the form as well as to the toolbar, so its shortcut does not
    // depend on the toolbar alone.
    addAction(allocation);

    auto *view = new QAction(m_pay.viewText, this);
    view->setObjectName(QStringLiteral("aViewSettled"));
    view->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    view->setShortcutContext(Qt::WindowShortcut);
    connect(view, &QAction::triggered, this, [this] { shell::guarded(this, [this] { viewSettled(); }); });
    // This action has no toolbar button, and Qt activates a shortcut only for an action attached
    // to a widget, so this call is what makes Ctrl+H work.
    addAction(view);

    // The action reads KHID, which belongs to the customer settings, so it is created only for
    // them.
    if (m_pay.partner.table == u"KH") {
        auto *customer = new QAction(QStringLiteral("客户资料(&K)"), this);
        customer->setObjectName(QStringLiteral("aCustomer"));
        customer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        customer->setShortcutContext(Qt::WindowShortcut);
        connect(customer, &QAction::triggered, this, [this] {
            if (const Field *id = zbField(u"KHID"); id && id->asInteger() != 0)
                lookups::TfrmKhXx::show(id->asInteger(), this);
        });
        addAction(customer);
    }
}

void TfrmPayDj::FormShow()
{
    // Closing and reopening fetches the methods and accounts again, so entries changed since the
    // last opening appear.
    for (const char *list : {"Sfkfs", "Zh"}) {
        ClientDataSet *ds = shell::Data().dataSet(QString::fromLatin1(list));
        ds->close();
        ds->open();
    }
    // The combos reload after their datasets are reopened, otherwise they would still list the old
    // rows. The cast skips a control that is missing or of another kind.
    for (widgets::DbControl *c : {control(u"SFKFSID"), control(u"ZHID")})
        if (auto *combo = dynamic_cast<widgets::DbLookupCombo *>(c))
            combo->reloadList();
    TfrmComDj::FormShow();
    // The lines are the partner's documents: none is added or removed by hand.
    action(Action::Insert)->setVisible(false);
    action(Action::Delete)->setVisible(false);
}

void TfrmPayDj::ZbOnNewRecord(ClientDataSet &ds)
{
    TfrmComDj::ZbOnNewRecord(ds);
    const QString date = shell::Data().cn().serverDate();
    ds.field(u"RQ")->setAsString(date);
    ds.field(u"aFKLX")->setAsString(m_pay.types.value(0));
    // This must agree with the type text set just before: types[0] is position 0, stored as 1.
    ds.field(u"FKLX")->setValue(1);
    ds.field(u"CZY")->setAsString(shell::loginState().operatorName);
    // The first method is the default, but only when the list is open and has rows; otherwise the
    // field is left unset.
    if (ClientDataSet *methods = shell::Data().dataSet(u"Sfkfs"); methods->isActive() && !methods->isEmpty())
        ds.field(u"SFKFSID")->setValue(methods->field(u"ID")->value());
    ds.field(u"SYJY")->setValue(false);
    // A variant of the document brings its own number prefix; without one the prefix of the window
    // kind applies.
    const QString prefix = variant() ? variant()->prefix : m_kind.billPrefix;
    ds.field(u"DJBH")->setAsString(shell::NewBillNo(prefix, date, m_kind.counterKey));
}

void TfrmPayDj::ZbBeforePost(ClientDataSet &ds)
{
    // The absolute value is tested, so a negative amount such as -50 is accepted while 0.004
    // counts as zero.
    if (qAbs(ds.field(u"JE")->asFloat()) < kCent) {
        widgets::MessageBox::warning(this, QStringLiteral("录入错误"), m_pay.zeroMessage);
        if (widgets::DbControl *c = control(u"JE"))
            c->widget()->setFocus();
        // The exception stops the post, so the checks come before the base class does its own
        // work.
        throw clientdata::Abort();
    }
    // No line settles more than its document has open (the server refuses it as well).
    if (m_mx->isActive() && !m_mx->isEmpty()) {
        // The bookmark is restored only when every line passes. On a refusal the cursor stays on
        // the offending line with the amount column selected, so the user sees which one to
        // correct.
        const clientdata::Bookmark at = m_mx->bookmark();
        for (m_mx->first(); !m_mx->eof(); m_mx->next())
            if (mxField(u"JE")->asFloat() > mxField(m_pay.openShown)->asFloat() + kCent) {
                grid()->setSelectedColumn(grid()->columnOf(u"JE"));
                widgets::MessageBox::warning(this, QStringLiteral("录入错误"), m_pay.overMessage);
                throw clientdata::Abort();
            }
        m_mx->gotoBookmark(at);
    }
    TfrmComDj::ZbBeforePost(ds);
}

void TfrmPayDj::sZbDataChange(Field *field)
{
    const QString name = field->fieldName();
    if (name.compare(m_pay.partner.code, Qt::CaseInsensitive) == 0) {
        const QString code = field->asString().trimmed();
        if (code.isEmpty())
            return;
        ClientDataSet *ds = shell::GetPoolDataSet();
        ds->setCommandText(QStringLiteral("select ID, BH, MC, YXJE from %1 where BH = %2 or MC = %2")
                               .arg(m_pay.partner.table, shell::sqlText(code)));
        ds->open();
        if (ds->isEmpty()) {
            ds->close();
            pickPartner(); // no partner has that code: its picker opens
            return;
        }
        // The values are copied before the dataset is closed, because rebuildLines() below obtains
        // a pool dataset for its own queries.
        const QVariant id = ds->field(u"ID")->value(), balance = ds->field(u"YXJE")->value();
        const QString bh = ds->field(u"BH")->asString(), mc = ds->field(u"MC")->asString();
        ds->close();
        // The id has to be in the header before rebuildLines() runs, since the documents are
        // selected by it.
        zbField(m_pay.partner.id)->setValue(id);
        // The code is written back only if it differs, for example after a name was typed, so that
        // the change this raises does not repeat without end.
        if (field->asString() != bh)
            field->setAsString(bh);
        zbField(m_pay.partner.name)->setAsString(mc);
        zbField(u"JEA")->setValue(balance);
        rebuildLines();
    } else if (name == u"aFKLX") {
        // A text not in the list gives indexOf() -1 and so type 0, which is ignored; the second
        // text gives 1 + 1 = 2.
        const int type = int(m_pay.types.indexOf(field->asString())) + 1;
        // Lines are rebuilt only when the type really changes, so choosing the same type again
        // keeps amounts already entered.
        if (type > 0 && zbField(u"FKLX")->asInteger() != type) {
            zbField(u"FKLX")->setValue(type);
            rebuildLines();
        }
    } else if (name == u"SFKFSID") {
        zbField(u"aSFKFSMC")
            ->setAsString(shell::GetSQLValue(QStringLiteral("select MC from SFKFS where ID = ")
                                             + shell::sqlKey(field->asString()))
                              .toString());
        const QVariant account = shell::GetSQLValue(QStringLiteral("select ZHID from SFKFS where ID = ")
                                                    + shell::sqlKey(field->asString()));
        // A method without an account of its own returns 0 and leaves the chosen account in place.
        // Otherwise the change to ZHID leads to the branch below, which fills in the account name.
        if (account.toLongLong() != 0)
            zbField(u"ZHID")->setValue(account);
    } else if (name == u"ZHID") {
        zbField(u"aZHMC")->setAsString(shell::GetSQLValue(QStringLiteral("select MC from ZH where ID = ")
                                                          + shell::sqlKey(field->asString()))
                                           .toString());
    }
}

// appendLine() gets through because rebuildLines() holds m_rebuilding true; an append at another
// time is aborted before the base class sets its defaults.
void TfrmPayDj::MxOnNewRecord(ClientDataSet &ds)
{
    if (!m_rebuilding)
        throw clientdata::Abort(); // lines come from the partner's documents only
    TfrmComDj::MxOnNewRecord(ds);
}

QString TfrmPayDj::lineQuery(const QString &id) const
{
    // what the document had settled and has open besides this payment's own amount
    const QString date = m_pay.dateField == u"aSKQX" ? QStringLiteral("D.RQ+D.SKQX") : QStringLiteral("D.RQ");
    // The settled column of the document includes this payment, so M.JE is taken out of it again.
    // For a document of 1000 with 400 settled, 150 of that by this line, the line shows 250
    // settled and 1000 - 400 + 150 = 750 open.
    return QStringLiteral("select M.*, D.DJBH as aDDBH, %1 as %2, D.JE as aDDJE, D.%3 - M.JE as %4, "
                          "D.JE - D.%3 + M.JE as %5 from %6 M, %7 D, M inner join D on M.DDID=D.ID "
                          "where M.ZBID = %8 order by M.HH")
        .arg(date, m_pay.dateField, m_pay.settledColumn, m_pay.settledShown, m_pay.openShown,
             m_kind.tableName, m_pay.settledTable, shell::sqlKey(id));
}

// The settled figure passed in must exclude this payment, because the open amount is derived from
// it: 1000 less 250 gives 750. The caller must also have m_rebuilding set, or the append is
// aborted.
void TfrmPayDj::appendLine(const QVariant &ddid, const QString &billNo, const QVariant &date, double amount,
                           double settled, double thisPayment)
{
    m_mx->append();
    mxField(u"DDID")->setValue(ddid);
    mxField(u"aDDBH")->setAsString(billNo);
    mxField(m_pay.dateField)->setValue(date);
    mxField(u"aDDJE")->setValue(amount);
    mxField(m_pay.settledShown)->setValue(settled);
    mxField(m_pay.openShown)->setValue(amount - settled);
    mxField(u"JE")->setValue(thisPayment);
    m_mx->post();
}

void TfrmPayDj::rebuildLines()
{
    if (!m_mx->isActive())
        return; // a new document's defaults, before its lines are opened
    // The guard restores the old value on every way out, including the early return for a
    // prepayment and an exception from a query.
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    // An unfinished line edit is dropped instead of posted, because its line is about to be
    // deleted.
    if (m_mx->state() != DataSetState::Browse)
        m_mx->cancel();
    // Deleting shifts the remaining rows, so the loop goes back to the first one until none is
    // left.
    while (!m_mx->isEmpty()) {
        m_mx->first();
        m_mx->deleteRecord();
    }
    if (zbField(u"FKLX")->asInteger() != 1)
        return; // a prepayment settles nothing
    const QString partner = shell::sqlKey(zbField(m_pay.partner.id)->asString());
    const QString id = shell::sqlKey(zbField(u"ID")->asString());
    const bool dueDate = m_pay.dateField == u"aSKQX";
    ClientDataSet *ds = shell::GetPoolDataSet();
    // True only if the saved header still has the partner now entered. Changing the partner of a
    // saved payment therefore gives 0 rows and leads to the new partner's open documents, while
    // changing back brings the stored lines again.
    const bool stored = shell::GetSQLValue(QStringLiteral("select count(*) from %1 where ID = %2 and %3 = %4")
                                               .arg(m_kind.dataSet.toUpper(), id, m_pay.partner.id, partner))
                            .toLongLong()
        > 0;
    if (stored) {
        // this document's own settlements, with what the documents have settled besides them
        ds->setCommandText(
            QStringLiteral("select F.DDID, F.JE as BDJE, S.DJBH, S.RQ, %1 S.JE, S.%2 as SETTLED "
                           "from %3 F, %4 S where F.DDID = S.ID and ZBID = %5 order by F.HH")
                .arg(dueDate ? QStringLiteral("S.SKQX, ") : QString(), m_pay.settledColumn, m_kind.tableName,
                     m_pay.settledTable, id));
        ds->open();
    }
    // A saved payment that has no lines is treated like a new one and gets the open documents. The
    // dataset is closed first because its command is replaced.
    if (!stored || ds->isEmpty()) {
        ds->close();
        // The partner's documents on account with something open, oldest first; what the
        // server keeps settled counts, so a document another payment has settled is not offered.
        ds->setCommandText(
            QStringLiteral("select ID as DDID, 0 as BDJE, DJBH, RQ, %1 JE, %2 as SETTLED from %3 "
                           "where %4 = 2 and %5 = %6 and JE - %2 > 0.005 %7 order by ID")
                .arg(dueDate ? QStringLiteral("SKQX, ") : QString(), m_pay.settledColumn, m_pay.settledTable,
                     m_pay.settledType, m_pay.partner.id, partner,
                     m_pay.auditedOnly ? QStringLiteral(" and uFlag = 1") : QString()));
        ds->open();
    }
    for (ds->first(); !ds->eof(); ds->next()) {
        // BDJE is the amount this payment already has on the document, and 0 for a document newly
        // offered. It is subtracted from SETTLED below, so 400 with 150 of its own becomes 250, in
        // agreement with lineQuery().
        const double thisPayment = ds->field(u"BDJE")->asFloat();
        // SKQX is a number of days: with 30, the line shows the day 30 days after the document
        // date.
        const QDate date = ds->field(u"RQ")->asDate();
        appendLine(ds->field(u"DDID")->value(), ds->field(u"DJBH")->asString(),
                   dueDate ? date.addDays(int(ds->field(u"SKQX")->asInteger())) : date,
                   ds->field(u"JE")->asFloat(), ds->field(u"SETTLED")->asFloat() - thisPayment, thisPayment);
    }
    ds->close();
    m_mx->first();
    grid()->setSelectedColumn(grid()->columnOf(u"JE"));
}

// Fills the lines from the top until the header amount is used up, replacing amounts entered
// before. With 500 to spread over open amounts of 300, 400 and 100, the lines get 300, 200 and 0.
// What exceeds the open total is left unallocated.
void TfrmPayDj::allocate()
{
    if (FEditMode() == u"V" || !m_mx->isActive() || m_mx->isEmpty())
        return;
    if (!zbEditing())
        m_zb->edit();
    double rest = QString(zbField(u"JE")->asString()).remove(u',').toDouble();
    for (m_mx->first(); !m_mx->eof(); m_mx->next()) {
        const double open = mxField(m_pay.openShown)->asFloat();
        // The lower bound of 0 keeps an overpaid document, whose open figure is negative, from
        // adding money to the rest.
        const double amount = std::max(0.0, std::min(open, rest));
        rest -= amount;
        m_mx->edit();
        mxField(u"JE")->setValue(amount);
        m_mx->post();
    }
    m_mx->first();
    SetCanSave(true);
}

void TfrmPayDj::viewSettled()
{
    // A prepayment has no lines, so there is no document to open.
    if (m_mx->isActive() && !m_mx->isEmpty())
        OpenDocumentView(m_pay.viewKind, mxField(u"DDID")->value(), this);
}

void TfrmPayDj::pickPartner()
{
    if (FEditMode() == u"V")
        return;
    if (!zbEditing())
        m_zb->edit();
    // The table name chooses the picker here. The code it puts into the header goes through
    // sZbDataChange(), which also rebuilds the lines for the new partner.
    if (m_pay.partner.table == u"GYS")
        lookups::lookupSupplier(*m_zb, m_pay.partner.code, QStringLiteral("BH"), this);
    else
        lookups::lookupCustomer(*m_zb, m_pay.partner.code, QStringLiteral("BH"), this);
}

} // namespace documents
