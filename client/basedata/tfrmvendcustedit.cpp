#include "client/basedata/tfrmvendcustedit.h"

#include "client/basedata/dbcontrols.h"
#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

namespace basedata {

namespace {

EditField edit(const char *label, const char *field, int page = 0)
{
    EditField f;
    f.label = QString::fromUtf8(label);
    f.fieldName = QString::fromLatin1(field);
    f.page = page;
    return f;
}

// The partner dialog's fields; the customer's region follows the full name.
EditSettings partnerSettings(bool customer)
{
    EditSettings s;
    s.objectName = customer ? QStringLiteral("frmCustomEdit") : QStringLiteral("frmVendCustEdit");
    s.pages = {QStringLiteral("基本信息"), QStringLiteral("银行信息")};
    s.fields = {edit("编号", "BH"), edit("简称", "MC"), edit("全称", "QC")};
    if (customer) {
        EditField region = edit("所属地区", "DQID");
        region.kind = EditField::Kind::Lookup;
        region.lookup = {QStringLiteral("Dq"), QStringLiteral("ID"), QStringLiteral("MC"),
                         QStringLiteral("DQ"), QStringLiteral("aDQMC")};
        s.fields << region;
    }
    s.fields << edit("联系人", "LXR") << edit("电话", "DH") << edit("传真", "CZ") << edit("地址", "DZ")
             << edit("网址", "WZ") << edit("电子邮箱", "DY") << edit("邮编", "YB")
             << edit(customer ? "期初应收款" : "期初应付款", "QCJE");
    EditField inactive = edit("非使用中", "ZT");
    inactive.kind = EditField::Kind::CheckBox;
    inactive.newRowValue = false;
    s.fields << inactive;
    s.fields << edit("开户银行", "KHYH", 1) << edit("银行帐号", "YHZH", 1) << edit("纳税号", "NSH", 1)
             << edit("备注", "BZ", 1);
    s.mustInputFields = customer ? QStringLiteral("BH;MC;DQID") : QStringLiteral("BH;MC");
    return s;
}

} // namespace

TfrmVendCustEdit::TfrmVendCustEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmVendCustEdit(ds, partnerSettings(false), QStringLiteral("GYS"), parent)
{ }

TfrmVendCustEdit::TfrmVendCustEdit(clientdata::ClientDataSet *ds, const EditSettings &settings,
                                   const QString &table, QWidget *parent)
    : TfrmComEdit(ds, settings, parent)
    , m_table(table)
{ }

void TfrmVendCustEdit::MyAfterApplyUpdates()
{
    if (savedId().isEmpty())
        return;
    refreshServerFigures(QStringLiteral("select QMJE, QMJE-YXJE as aSJJE from %1 where ID=%2")
                             .arg(m_table, shell::sqlKey(savedId())),
                         QStringLiteral("QMJE;aSJJE"));
}

TfrmCustomEdit::TfrmCustomEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmVendCustEdit(ds, partnerSettings(true), QStringLiteral("KH"), parent)
{ }

// ---- warehouse ----

namespace {
EditSettings stockSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmStockEdit");
    EditField xh = edit("序号", "XH");
    xh.hidden = true;
    xh.readOnly = true;
    EditField dept = edit("所属部门", "F1");
    dept.kind = EditField::Kind::Lookup;
    dept.lookup = {QStringLiteral("Bm"), QStringLiteral("ID"), QStringLiteral("MC"), QString(), QString()};
    s.fields = {xh, edit("名称", "MC"), dept, edit("位置", "WZ"), edit("说明", "BZ")};
    s.mustInputFields = QStringLiteral("MC;F1");
    return s;
}
} // namespace

TfrmStockEdit::TfrmStockEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, stockSettings(), parent)
{ }

void TfrmStockEdit::dsOnNewRecord(clientdata::ClientDataSet &ds)
{
    TfrmComEdit::dsOnNewRecord(ds);
    if (ds.state() == clientdata::DataSetState::Insert)
        shell::SQLToFields(QStringLiteral("select iif(isnull(max(XH)), 1, max(XH)+1) from CK"), ds,
                           QStringLiteral("XH"), false);
}

// ---- account ----

namespace {
EditSettings zhSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmZhEdit");
    EditField kind = edit("类别", "YHL");
    kind.kind = EditField::Kind::RadioGroup;
    kind.items = {QStringLiteral("银行存款类"), QStringLiteral("现金类")};
    kind.values = {true, false};
    kind.newRowValue = false;
    s.fields = {edit("帐户名称", "MC"), kind, edit("开户银行", "KHYH"), edit("银行帐号", "YHZH"),
                edit("期初余额", "QCJE")};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}
} // namespace

TfrmZhEdit::TfrmZhEdit(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, zhSettings(), parent)
{
    for (const char *name : {"KHYH", "YHZH"})
        control(QString::fromLatin1(name))->widget()->setStyleSheet(QStringLiteral("background: white;"));
    auto *kind = static_cast<DbRadioGroup *>(control(u"YHL"));
    connect(kind, &DbRadioGroup::shown, this, &TfrmZhEdit::applyBankEnabling);
    applyBankEnabling(kind->checkedIndex());
}

void TfrmZhEdit::applyBankEnabling(int index)
{
    // The bank and account number stay as they are; they can only be changed for a bank account.
    const bool bank = index == 0;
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
