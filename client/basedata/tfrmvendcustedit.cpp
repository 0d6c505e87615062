/*
 * Sets up the edit dialogs for suppliers, customers, warehouses and accounts, which differ mainly
 * in the EditSettings each hands to TfrmComEdit. Suppliers and customers share one settings
 * builder and one class, with m_table choosing where the balance is read. After a save, the
 * partner and account dialogs query the stored figures by savedId and pass them to
 * refreshServerFigures. The account dialog also ties its bank fields to the chosen account kind.
 */
#include "client/basedata/tfrmvendcustedit.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"

namespace basedata {

namespace {

// The partner dialog's fields; the customer's region follows the full name.
EditSettings partnerSettings(bool customer)
{
    // The flag decides the object name, the label of QCJE, the region field and the required list.
    // Everything else is common, so a field added here appears in both dialogs.
    EditSettings s;
    s.objectName = customer ? QStringLiteral("frmCustomEdit") : QStringLiteral("frmVendCustEdit");
    s.pages = {QStringLiteral("基本信息"), QStringLiteral("银行信息")};
    s.fields = {
        {.label = "编号", .fieldName = "BH"},
        {.label = "简称", .fieldName = "MC"},
        {.label = "全称", .fieldName = "QC"},
        {.label = "联系人", .fieldName = "LXR"},
        {.label = "电话", .fieldName = "DH"},
        {.label = "传真", .fieldName = "CZ"},
        {.label = "地址", .fieldName = "DZ"},
        {.label = "网址", .fieldName = "WZ"},
        {.label = "电子邮箱", .fieldName = "DY"},
        {.label = "邮编", .fieldName = "YB"},
        {.label = customer ? "期初应收款" : "期初应付款", .fieldName = "QCJE"},
        {.label = "非使用中", .fieldName = "ZT", .kind = EditField::Kind::CheckBox, .newRowValue = false},
        {.label = "开户银行", .fieldName = "KHYH", .page = 1},
        {.label = "银行帐号", .fieldName = "YHZH", .page = 1},
        {.label = "纳税号", .fieldName = "NSH", .page = 1},
        {.label = "备注", .fieldName = "BZ", .page = 1}};
    // BH, MC and QC take indexes 0 to 2, so the region lands at 3 and LXR moves to 4. A field
    // added before QC means this index must change as well.
    if (customer)
        s.fields.insert(3,
                        {.label = "所属地区",
                         .fieldName = "DQID",
                         .kind = EditField::Kind::Lookup,
                         .lookup = {"Dq", "ID", "MC", "DQ", "aDQMC"}});
    s.mustInputFields = customer ? QStringLiteral("BH;MC;DQID") : QStringLiteral("BH;MC");
    return s;
}

} // namespace

TfrmVendCustEdit::TfrmVendCustEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmVendCustEdit(ds, partnerSettings(false), QStringLiteral("GYS"), parent)
{ }

// The table name goes into the SQL text as it stands, so derived dialogs pass a fixed name, as
// TfrmCustomEdit does with KH.
TfrmVendCustEdit::TfrmVendCustEdit(clientdata::ClientDataSet *ds, const EditSettings &settings,
                                   const QString &table, QWidget *parent)
    : TfrmComEdit(ds, settings, parent)
    , m_table(table)
{ }

void TfrmVendCustEdit::MyAfterApplyUpdates()
{
    // Without a saved key there is no row to read back.
    if (savedId().isEmpty())
        return;
    // The names in the second argument match the columns of the select, alias included. With QMJE
    // 500 and YXJE 120, aSJJE comes back as 380.
    refreshServerFigures(QStringLiteral("select QMJE, QMJE-YXJE as aSJJE from %1 where ID=%2")
                             .arg(m_table, shell::sqlKey(savedId())),
                         QStringLiteral("QMJE;aSJJE"));
}

// The balance read is inherited and works on KH through the table name given here.
TfrmCustomEdit::TfrmCustomEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmVendCustEdit(ds, partnerSettings(true), QStringLiteral("KH"), parent)
{ }

// ---- warehouse ----

namespace {
EditSettings stockSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmStockEdit");
    s.fields = {{.label = "序号", .fieldName = "XH", .hidden = true, .readOnly = true},
                {.label = "名称", .fieldName = "MC"},
                {.label = "所属部门",
                 .fieldName = "F1",
                 .kind = EditField::Kind::Lookup,
                 .lookup = {"Bm", "ID", "MC"}},
                {.label = "位置", .fieldName = "WZ"},
                {.label = "说明", .fieldName = "BZ"}};
    s.mustInputFields = QStringLiteral("MC;F1");
    // XH is filled through this setting, which is why its field above is hidden and read-only.
    s.runningNumber = QStringLiteral("XH");
    return s;
}
} // namespace

TfrmStockEdit::TfrmStockEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, stockSettings(), parent)
{ }

// ---- account ----

namespace {
EditSettings zhSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmZhEdit");
    // Items and values pair up by position: index 0 stores true, index 1 false. applyBankEnabling
    // relies on the bank kind being index 0, so reordering the items means changing it too. A new
    // row starts as a cash account.
    s.fields = {{.label = "帐户名称", .fieldName = "MC"},
                {.label = "类别",
                 .fieldName = "YHL",
                 .kind = EditField::Kind::RadioGroup,
                 .items = {"银行存款类", "现金类"},
                 .values = {true, false},
                 .newRowValue = false},
                {.label = "开户银行", .fieldName = "KHYH"},
                {.label = "银行帐号", .fieldName = "YHZH"},
                {.label = "期初余额", .fieldName = "QCJE"}};
    // KHYH and YHZH stay out of this list, since a cash account has them disabled and the user
    // could not fill them in.
    s.mustInputFields = QStringLiteral("MC");
    return s;
}
} // namespace

TfrmZhEdit::TfrmZhEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, zhSettings(), parent)
{
    // The fixed background keeps both fields white even while they are disabled.
    for (const char *name : {"KHYH", "YHZH"})
        control(QString::fromLatin1(name))->widget()->setStyleSheet(QStringLiteral("background: white;"));
    // The cast is unchecked and holds only while YHL is declared as a RadioGroup in zhSettings.
    auto *kind = static_cast<widgets::DbRadioGroup *>(control(u"YHL"));
    connect(kind, &widgets::DbRadioGroup::shown, this, &TfrmZhEdit::applyBankEnabling);
    // Connecting does not replay an earlier signal, so the state at opening has to be applied once
    // by hand.
    applyBankEnabling(kind->checkedIndex());
}

void TfrmZhEdit::applyBankEnabling(int index)
{
    // The bank and account number stay as they are; they can only be changed for a bank account.
    const bool bank = index == 0;
    // Any index other than 0 disables both fields, including a negative one for no choice.
    for (const char *name : {"KHYH", "YHZH"})
        control(QString::fromLatin1(name))->widget()->setEnabled(bank);
}

void TfrmZhEdit::MyAfterApplyUpdates()
{
    if (savedId().isEmpty())
        return;
    refreshServerFigures(QStringLiteral("select QMJE from ZH where ID = ") + shell::sqlKey(savedId()),
                         QStringLiteral("QMJE"));
}

} // namespace basedata
