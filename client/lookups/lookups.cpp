/*
 * Wraps the modal pickers in plain calls: build a dialog, run it, turn its outcome into a value.
 * For the dialogs based on TfrmComHelp, pick() switches on pick mode and reads the chosen row
 * back, while lookup() sets a target that the dialog's OK writes into. Supplier, customer and
 * category calls differ in the settings they pass. The staff and tree pickers are built inside
 * shell::guarded, and a failure there comes back as no choice.
 */
#include "client/lookups/lookups.h"

#include "client/basedata/tfrmeemployee.h"
#include "client/basedata/tsearchmodalfrm.h"
#include "client/lookups/tfrmselectbill.h"
#include "client/lookups/tfrmselectitem.h"
#include "client/lookups/treferbasefrm.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/modalrunner.h"

#include <QCheckBox>

#include <memory>

namespace lookups {

namespace {

// Copies the row out, because the dialog is destroyed soon after. A row without the settings'
// codeField gives an empty code, since QVariantMap::value falls back to an invalid QVariant.
std::optional<PickedRow> picked(const TfrmComHelp &dialog)
{
    if (!dialog.picked())
        return std::nullopt;
    const QVariantMap &row = dialog.pickedRow();
    return PickedRow{dialog.pickedId(), row.value(dialog.settings().codeField).toString(),
                     dialog.pickedName(), row};
}

// The result of execute() is not needed: picked() tells whether a row was taken.
std::optional<PickedRow> pick(std::unique_ptr<TfrmComHelp> dialog)
{
    dialog->setPickMode(true);
    dialog->execute();
    return picked(*dialog);
}

// Leaves pick mode alone, so OK writes into the target. The field lists pair by position: "aGYSBH"
// with "BH" puts the row's BH into the target's aGYSBH.
bool lookup(std::unique_ptr<TfrmComHelp> dialog, clientdata::ClientDataSet &target,
            const QString &targetFields, const QString &sourceFields)
{
    dialog->setTarget(&target, targetFields, sourceFields);
    return dialog->execute() == QDialog::Accepted;
}

std::unique_ptr<TfrmSelectItem> itemPicker(const ItemPickOptions &options, QWidget *parent)
{
    // The boxes are preset before execute() opens the list.
    auto dialog = std::make_unique<TfrmSelectItem>(parent);
    dialog->materialBox()->setChecked(options.materials);
    dialog->productBox()->setChecked(options.products);
    return dialog;
}

} // namespace

QString pullDocumentLines(const QString &pickerClass, clientdata::ClientDataSet &lines, const QString &takenBy,
                          const QDate &from, const QDate &to, QWidget *parent)
{
    // pickerClass must be a class the catalogue knows, as the lookup result is dereferenced at
    // once.
    TfrmSelectBill dialog(*catalogue::kindByClass(pickerClass), parent);
    dialog.setTakenBy(takenBy);
    dialog.setTarget(&lines);
    dialog.setDateRange(from, to);
    dialog.execute();
    // Read after the dialog has closed, whichever way it closed.
    return dialog.takenPartnerCode();
}

int referLines(const ReferSource &source, clientdata::ClientDataSet &lines, qint64 partnerId,
               const QString &partnerName, QWidget *parent)
{
    TReferBaseFrm dialog(source, parent);
    dialog.setTarget(&lines);
    dialog.setPartner(partnerId, partnerName);
    // Only an accepted dialog reports its count; a cancelled one gives 0.
    return dialog.execute() == QDialog::Accepted ? dialog.appendedCount() : 0;
}

HelpSettings supplierHelpSettings() { return *catalogue::kindByClass(u"TfrmSelectGys"); }

HelpSettings customerHelpSettings() { return *catalogue::kindByClass(u"TfrmSelectKh"); }

// These texts are also search keys: categoryHelpSettings compares them with the catalogue's
// captions, so both sides must change together.
QString categoryCaption(CategoryKind kind)
{
    switch (kind) {
    case CategoryKind::All: return QStringLiteral("选择收支类别");
    case CategoryKind::Expense: return QStringLiteral("选择收支类别 - 支出类");
    case CategoryKind::Income: return QStringLiteral("选择收支类别 - 收入类");
    }
    return {};
}

HelpSettings categoryHelpSettings(const QString &caption)
{
    // The kind follows the caption: every category, the expense ones, or else the income ones.
    const HelpSettings *income = nullptr;
    for (const catalogue::WindowKind &k : catalogue::windowKinds()) {
        if (k.className != u"TfrmSelectSrzclb")
            continue;
        if (k.caption == caption)
            return k;
        // Only remembered here, because a later kind may still match the caption exactly.
        if (k.caption == categoryCaption(CategoryKind::Income))
            income = &k;
    }
    // Reached when no caption matched. The income kind must exist in the catalogue; its copy keeps
    // the income query and shows the caller's caption.
    HelpSettings s = *income;
    s.caption = caption;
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

std::optional<PickedRow> pickItem(const ItemPickOptions &options, QWidget *parent)
{
    return pick(itemPicker(options, parent));
}

bool lookupItem(clientdata::ClientDataSet &lines, const ItemPickOptions &options, const QString &targetFields,
                const QString &sourceFields, QWidget *parent)
{
    return lookup(itemPicker(options, parent), lines, targetFields, sourceFields);
}

std::optional<PickedStaff> pickStaff(QWidget *parent)
{
    std::unique_ptr<basedata::TfrmEemployee> list;
    if (!shell::guarded(parent, [&] { list = std::make_unique<basedata::TfrmEemployee>(parent); }))
        return std::nullopt;
    list->setPickMode(true);
    // The show step runs ahead of the modal loop, so a list that fails to open ends the pick
    // before any window appears.
    if (!shell::guarded(parent, [&] { list->showStep(); }))
        return std::nullopt;
    widgets::execModal(*list);
    if (!list->picked())
        return std::nullopt;
    return PickedStaff{list->pickedCode(), list->pickedName(), list->pickedDept()};
}

std::optional<PickedNode> pickTreeNode(const QString &kind, QWidget *parent)
{
    std::unique_ptr<basedata::TSearchModalFrm> dialog;
    if (!shell::guarded(parent, [&] { dialog = std::make_unique<basedata::TSearchModalFrm>(kind, parent); }))
        return std::nullopt;
    // The dialog's result decides here, unlike the staff list, which is asked through picked().
    if (dialog->execute() != QDialog::Accepted)
        return std::nullopt;
    return PickedNode{dialog->selectedKey(), dialog->selectedText()};
}

void registerWindows(shell::WindowRegistry &registry)
{
    // The item picker, as a window of its own for `client --screenshot --window TfrmSelectItem`.
    registry.registerClass(QStringLiteral("TfrmSelectItem"),
                           [](const catalogue::WindowKind &, QWidget *parent) {
                               auto *dialog = new TfrmSelectItem(parent);
                               // With neither a target nor pick mode, TfrmComHelp::ok returns
                               // without closing; pick mode gives OK something to do in a window
                               // opened on its own.
                               dialog->setPickMode(true);
                               return dialog;
                           });
}

} // namespace lookups
