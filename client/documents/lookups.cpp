/*
 * Describes and runs the selection dialogs of the documents. The settings functions hold the
 * statement, filters and columns of a list, and two private helpers run the dialog made from them:
 * pick returns the chosen row to the caller, while lookup gives the dialog a target dataset with
 * paired field lists and reports whether it was accepted. Staff and tree nodes come from windows
 * of their own, built under shell::guarded so that a failure ends as no choice.
 */
#include "client/documents/lookups.h"

#include "client/basedata/modalrunner.h"
#include "client/basedata/tfrmeemployee.h"
#include "client/documents/tfrmselectitem.h"
#include "client/documents/tsearchmodalfrm.h"
#include "client/shell/shellmessages.h"

#include <QCheckBox>

#include <memory>

namespace documents {

namespace {

// Sets the field and the width; the title keeps the default of GridColumn.
widgets::GridColumn col(const char *field, int width)
{
    widgets::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.width = width;
    return c;
}

QList<widgets::GridColumn> partnerColumns()
{
    return {col("BH", 80), col("S1", 60), col("MC", 120), col("LXR", 70), col("DH", 110)};
}

// Turns the dialog's state into a result. The code comes from the column the settings name as
// codeField; a row without that column gives an empty code, not a failure.
std::optional<PickedRow> picked(const TfrmComHelp &dialog)
{
    if (!dialog.picked())
        return std::nullopt;
    const QVariantMap &row = dialog.pickedRow();
    return PickedRow{dialog.pickedId(), row.value(dialog.settings().codeField).toString(),
                     dialog.pickedName(), row};
}

// Takes over the dialog, which is destroyed on return, so the choice is read out before that.
// Whether something was chosen is decided by picked(), not by the result of execute().
std::optional<PickedRow> pick(std::unique_ptr<TfrmComHelp> dialog)
{
    dialog->setPickMode(true);
    dialog->execute();
    return picked(*dialog);
}

// The target is set before execute(), because the dialog itself writes the chosen row there. False
// means the dialog was not accepted.
bool lookup(std::unique_ptr<TfrmComHelp> dialog, clientdata::ClientDataSet &target,
            const QString &targetFields, const QString &sourceFields)
{
    dialog->setTarget(&target, targetFields, sourceFields);
    return dialog->execute() == QDialog::Accepted;
}

// The two boxes are preset before the dialog runs, so the first list already follows the options.
std::unique_ptr<TfrmSelectItem> itemPicker(const ItemPickOptions &options, QWidget *parent)
{
    auto dialog = std::make_unique<TfrmSelectItem>(parent);
    dialog->materialBox()->setChecked(options.materials);
    dialog->productBox()->setChecked(options.products);
    return dialog;
}

} // namespace

HelpSettings supplierHelpSettings()
{
    HelpSettings s;
    s.objectName = QStringLiteral("frmSelectGys");
    s.caption = QStringLiteral("选择供应商");
    s.dataSetName = QStringLiteral("GysHelp");
    // The statement ends inside its where clause, so further conditions can follow with "and"
    // before the order clause. aSJJE is worked out by the query: QMJE 1000 and YXJE 50 give 950.
    s.selectSql = QStringLiteral(" select *,QMJE-YXJE as aSJJE  from GYS  where not ZT ");
    s.orderSql = QStringLiteral(" order by BH");
    s.filters = {{QStringLiteral("编号"), QStringLiteral("%BH")},
                 {QStringLiteral("名称"), QStringLiteral("%MC")},
                 {QStringLiteral("联系人"), QStringLiteral("%LXR")},
                 {QStringLiteral("助记码"), QStringLiteral("%S1")}};
    s.columns = partnerColumns();
    s.editKind = QStringLiteral("GYS");
    s.referenceKind = QStringLiteral("Pur");
    return s;
}

// The join brings in a second table that also has MC, so the filters and the order clause carry
// the K. prefix; a bare MC would be ambiguous. The inner join also leaves out a customer whose
// DQID matches no DQ row.
HelpSettings customerHelpSettings()
{
    HelpSettings s;
    s.objectName = QStringLiteral("frmSelectKh");
    s.caption = QStringLiteral("选择客户");
    s.dataSetName = QStringLiteral("KhHelp");
    s.selectSql =
        QStringLiteral(" select K.*,D.MC as aDQMC,K.QMJE-K.YXJE as aSJJE  from KH K inner join DQ D on "
                       "K.DQID=D.ID  where 1=1 and not K.ZT  ");
    s.orderSql = QStringLiteral(" order by K.BH");
    s.filters = {{QStringLiteral("编号"), QStringLiteral("%K.BH")},
                 {QStringLiteral("名称"), QStringLiteral("%K.MC")},
                 {QStringLiteral("助记码"), QStringLiteral("%K.S1")},
                 {QStringLiteral("联系人"), QStringLiteral("%K.LXR")}};
    s.columns = partnerColumns();
    s.editKind = QStringLiteral("KH");
    s.referenceKind = QStringLiteral("Cust");
    return s;
}

// The caption is more than a title: categoryHelpSettings compares against these texts to choose
// its condition, so both must keep using this function.
QString categoryCaption(CategoryKind kind)
{
    switch (kind) {
    case CategoryKind::All: return QStringLiteral("选择收支类别");
    case CategoryKind::Expense: return QStringLiteral("选择收支类别 - 支出类");
    case CategoryKind::Income: return QStringLiteral("选择收支类别 - 收入类");
    }
    return {};
}

// Derives the kind from the caption. The expense caption adds "SRL = False", the caption for both
// kinds adds nothing, and a different caption, not just the income one, adds "SRL = True".
HelpSettings categoryHelpSettings(const QString &caption)
{
    HelpSettings s;
    s.objectName = QStringLiteral("frmSelectSrzclb");
    s.caption = caption;
    s.dataSetName = QStringLiteral("SrzclbHelp");
    // The kind condition and the conditions of the edits all follow "where 1=1".
    s.selectSql = QStringLiteral("select *,iif(SRL,'收入类','支出类') as aSRL from SRZCLB  where 1=1 ");
    s.orderSql = QStringLiteral(" order by BH");
    if (caption == categoryCaption(CategoryKind::Expense))
        s.fixedCondition = QStringLiteral(" and SRL = False ");
    else if (caption != categoryCaption(CategoryKind::All))
        s.fixedCondition = QStringLiteral(" and SRL = True ");
    s.filters = {{QStringLiteral("编号"), QStringLiteral("BH")},
                 {QStringLiteral("名称"), QStringLiteral("%MC")},
                 {QStringLiteral("说明"), QStringLiteral("%BZ")}};
    s.columns = {col("BH", 70), col("MC", 130), col("BZ", 200)};
    s.editKind = QStringLiteral("SRZCLB");
    return s;
}

std::optional<PickedRow> pickSupplier(QWidget *parent)
{
    return pick(std::make_unique<TfrmComHelp>(supplierHelpSettings(), parent));
}

std::optional<PickedRow> pickCustomer(QWidget *parent)
{
    return pick(std::make_unique<TfrmComHelp>(customerHelpSettings(), parent));
}

bool lookupSupplier(clientdata::ClientDataSet &target, const QString &targetFields,
                    const QString &sourceFields, QWidget *parent)
{
    return lookup(std::make_unique<TfrmComHelp>(supplierHelpSettings(), parent), target, targetFields,
                  sourceFields);
}

bool lookupCustomer(clientdata::ClientDataSet &target, const QString &targetFields,
                    const QString &sourceFields, QWidget *parent)
{
    return lookup(std::make_unique<TfrmComHelp>(customerHelpSettings(), parent), target, targetFields,
                  sourceFields);
}

// The kind reaches the settings by way of its caption, so the dialog's title and its rows agree.
std::optional<PickedRow> pickCategory(CategoryKind kind, QWidget *parent)
{
    return pick(std::make_unique<TfrmComHelp>(categoryHelpSettings(categoryCaption(kind)), parent));
}

bool lookupCategory(CategoryKind kind, clientdata::ClientDataSet &target, const QString &targetFields,
                    const QString &sourceFields, QWidget *parent)
{
    return lookup(std::make_unique<TfrmComHelp>(categoryHelpSettings(categoryCaption(kind)), parent), target,
                  targetFields, sourceFields);
}

// The item dialog is passed on as a pointer to its base, so it runs through the same pick helper
// as the partner lists.
std::optional<PickedRow> pickItem(const ItemPickOptions &options, QWidget *parent)
{
    return pick(itemPicker(options, parent));
}

bool lookupItem(clientdata::ClientDataSet &lines, const ItemPickOptions &options, const QString &targetFields,
                const QString &sourceFields, QWidget *parent)
{
    return lookup(itemPicker(options, parent), lines, targetFields, sourceFields);
}

// Building the window and its first step can both fail, so each runs guarded and a failure returns
// nothing. Pick mode is set before showStep, and the choice is read while the window still exists.
std::optional<PickedStaff> pickStaff(QWidget *parent)
{
    std::unique_ptr<basedata::TfrmEemployee> list;
    if (!shell::guarded(parent, [&] { list = std::make_unique<basedata::TfrmEemployee>(parent); }))
        return std::nullopt;
    list->setPickMode(true);
    if (!shell::guarded(parent, [&] { list->showStep(); }))
        return std::nullopt;
    basedata::execModal(*list);
    if (!list->picked())
        return std::nullopt;
    return PickedStaff{list->pickedCode(), list->pickedName(), list->pickedDept()};
}

std::optional<PickedNode> pickTreeNode(const QString &kind, QWidget *parent)
{
    std::unique_ptr<TSearchModalFrm> dialog;
    if (!shell::guarded(parent, [&] { dialog = std::make_unique<TSearchModalFrm>(kind, parent); }))
        return std::nullopt;
    // Here the dialog's result decides, unlike in pick: the key and text are read just after
    // acceptance.
    if (dialog->execute() != QDialog::Accepted)
        return std::nullopt;
    return PickedNode{dialog->selectedKey(), dialog->selectedText()};
}

// The factory turns pick mode on itself, so a window opened through the registry behaves as a
// picker. It returns a plain pointer and keeps no hold on the dialog.
shell::WindowRegistry::Factory itemPickerFactory()
{
    return [](QWidget *parent) -> QWidget * {
        auto *dialog = new TfrmSelectItem(parent);
        dialog->setPickMode(true);
        return dialog;
    };
}

} // namespace documents
