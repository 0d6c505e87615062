/*
 * Adapts the common document form to vouchers whose lines book amounts to categories instead of
 * items. The line column aBH, an item code elsewhere, holds the category code here, so the base
 * form's path from a changed code to itemChanged is reused with a different table. Header changes
 * arrive in sZbDataChange, which fills in names and the default account, and the header total
 * follows the JE of the lines.
 */
#include "client/documents/tfrmcashdj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"

namespace documents {

using clientdata::ClientDataSet;
using clientdata::Field;

// The base constructor has bound the grid by the time this body runs, so the aBH column can be
// fetched, retitled and put back. The kind must have that column.
TfrmCashDj::TfrmCashDj(const catalogue::WindowKind &kind, CashSettings settings, QWidget *parent)
    : TfrmComDj(kind, parent)
    , m_cash(std::move(settings))
{
    addEdit(0, 0, QStringLiteral("单    号:"), QStringLiteral("DJBH"))->setReadOnly(true);
    addEdit(0, 1, QStringLiteral("日    期:"), QStringLiteral("RQ"));
    addEdit(0, 2, QStringLiteral("经办人:"), QStringLiteral("JSR"), [this] { pickPerson(); });
    addLookup(1, 0, m_cash.methodLabel, QStringLiteral("SFKFSID"), QStringLiteral("Sfkfs"),
              QStringLiteral("ID"), QStringLiteral("MC"));
    addLookup(1, 1, m_cash.accountLabel, QStringLiteral("ZHID"), QStringLiteral("Zh"), QStringLiteral("ID"),
              QStringLiteral("MC"));
    // the voucher number and the remark the tables keep, offered too
    addEdit(1, 2, QStringLiteral("票    号:"), QStringLiteral("PH"));
    addEdit(2, 0, QStringLiteral("备    注:"), QStringLiteral("BZ"));
    catalogue::GridColumn code = grid()->column(grid()->columnOf(u"aBH"));
    code.title = m_cash.categoryTitle;
    grid()->setColumn(grid()->columnOf(u"aBH"), code);
}

// The lists are reopened and the combos reloaded before the base runs, because the base may start
// a new document at once.
void TfrmCashDj::FormShow()
{
    // fresh names of the payment methods and accounts
    for (const char16_t *list : {u"Sfkfs", u"Zh"}) {
        ClientDataSet *ds = shell::Data().dataSet(list);
        ds->close();
        ds->open();
    }
    for (const char16_t *f : {u"SFKFSID", u"ZHID"})
        if (auto *combo = dynamic_cast<widgets::DbLookupCombo *>(control(f)))
            combo->reloadList();
    TfrmComDj::FormShow();
}

// The base goes first, since it sets the numeric fields to 0. The date is the server's, and the
// bill number is made from that same date, so the two agree whatever the client's clock says.
void TfrmCashDj::ZbOnNewRecord(ClientDataSet &ds)
{
    TfrmComDj::ZbOnNewRecord(ds);
    const QString date = shell::Data().cn().serverDate();
    ds.field(u"RQ")->setAsString(date);
    ds.field(u"CZY")->setAsString(shell::loginState().operatorName);
    ds.field(u"DJBH")->setAsString(shell::NewBillNo(m_kind.billPrefix, date, m_kind.counterKey));
}

void TfrmCashDj::sZbDataChange(Field *field)
{
    const QString name = field->fieldName();
    if (name == u"SFKFSID") {
        if (Field *n = zbField(u"aSFKFSMC"))
            n->setAsString(shell::GetSQLValue(QStringLiteral("select MC from SFKFS where ID = ")
                                              + shell::sqlKey(field->asString()))
                               .toString());
        // the method's default account
        const QVariant account = shell::GetSQLValue(QStringLiteral("select ZHID from SFKFS where ID = ")
                                                    + shell::sqlKey(field->asString()));
        // A method without an account, null or 0, leaves the chosen account alone. Otherwise
        // setting ZHID is a field change of its own, and the branch below fills in the account's
        // name.
        if (account.toLongLong() != 0)
            zbField(u"ZHID")->setValue(account);
    } else if (name == u"ZHID") {
        if (Field *n = zbField(u"aZHMC"))
            n->setAsString(shell::GetSQLValue(QStringLiteral("select MC from ZH where ID = ")
                                              + shell::sqlKey(field->asString()))
                               .toString());
    } else if (name == u"JSR") {
        // A staff code typed here is replaced by the name. The replacement is a change too and
        // comes back through this branch; the comparison with the text keeps an equal name from
        // being written again.
        const QString text = field->asString().trimmed();
        if (!text.isEmpty()) {
            const QString xm =
                shell::GetSQLValue(QStringLiteral("select XM from YG where BH = ") + shell::sqlText(text))
                    .toString();
            if (!xm.isEmpty() && xm != text)
                field->setAsString(xm);
        }
    }
}

// JE is the single factor, so a line going from 100 to 130 raises the header's JE by 30.
void TfrmCashDj::TotalField(char kind, Field *field) { runningTotal(kind, field, {QStringLiteral("JE")}); }

// Takes the category's code and name in place of item columns. There is no aPM among them, which
// keeps the base form's in-place item list from opening.
QString TfrmCashDj::lineQuery(const QString &id) const
{
    return QStringLiteral("select M.*, L.BH as aBH, L.MC as aMC from %1 M, SRZCLB L, M inner join L on "
                          "M.SRZCLBID=L.ID where ZBID = %2")
        .arg(m_kind.tableName, shell::sqlKey(id));
}

// The values are copied out before the dataset closes. An unknown code opens the picker, and a
// choice there writes aBH again, which leads back here with a code that exists.
void TfrmCashDj::itemChanged(const QString &code)
{
    // the category by its code (of either kind: the picker offers one kind only)
    ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(QStringLiteral("select * from SRZCLB where 1=1 and BH = ") + shell::sqlText(code));
    ds->open();
    const bool found = !ds->isEmpty();
    const QVariant id = found ? ds->field(u"ID")->value() : QVariant();
    const QString name = found ? ds->field(u"MC")->asString() : QString();
    ds->close();
    if (!found) {
        DBGrid1EditButtonClick(grid()->columnOf(u"aBH"));
        return;
    }
    mxField(u"SRZCLBID")->setValue(id);
    mxField(u"aMC")->setAsString(name);
}

// A column of -1, as columnOf gives for a missing field, ends here, as do a read-only grid and
// view mode. The dialog writes its BH into aBH of the current line.
void TfrmCashDj::DBGrid1EditButtonClick(int column)
{
    if (grid()->isReadOnly() || FEditMode() == u"V" || column < 0)
        return;
    const Field *f = grid()->fieldOf(column);
    if (!f || f->fieldName() != u"aBH")
        return;
    lookups::lookupCategory(m_cash.categories, *lines(), QStringLiteral("aBH"), QStringLiteral("BH"), this);
}

// View mode is checked inside pickStaffInto, so it needs no test here.
void TfrmCashDj::pickPerson() { pickStaffInto(u"JSR"); }

} // namespace documents
