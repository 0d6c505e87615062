/*
 * Builds document forms from the class name in a window kind. One table maps each class name to a
 * factory, and opening a new document, drilling down and the window registry all go through it. A
 * form works on the header dataset of its kind, so the callers here open that dataset with
 * openHeaderFor before they construct the form, and set the edit mode once it exists.
 * registerWindows also adds two order pickers and one edit dialog, which are not in the table.
 */
#include "client/documents/documentwindows.h"

#include "client/basedata/editdialogs.h"
#include "client/data/clientdataset.h"
#include "client/documents/tfrmcashdj.h"
#include "client/documents/tfrmchtj.h"
#include "client/documents/tfrmcomdj.h"
#include "client/documents/tfrmorderdj.h"
#include "client/documents/tfrmpaydj.h"
#include "client/documents/tfrmpd.h"
#include "client/documents/tfrmproductiondj.h"
#include "client/documents/tfrmpurin.h"
#include "client/documents/tfrmpurout.h"
#include "client/documents/tfrmqtkcbd.h"
#include "client/documents/tfrmsalin.h"
#include "client/documents/tfrmsalount.h"
#include "client/documents/tfrmstockdb.h"
#include "client/documents/tfrmstockdj.h"
#include "client/documents/tfrmyhckqkedit.h"
#include "client/lookups/treferbasefrm.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "common/error.h"

#include <QHash>

#include <functional>

namespace documents {

namespace {

using FormFactory = std::function<TfrmComDj *(const catalogue::WindowKind &, QWidget *)>;

// For classes that need nothing but the kind: T must derive from TfrmComDj and have a constructor
// taking the kind and the parent. Classes that take settings go through configured.
template <class T> FormFactory form()
{
    return
        [](const catalogue::WindowKind &kind, QWidget *parent) -> TfrmComDj * { return new T(kind, parent); };
}

// A form whose class takes the settings of its kind.
template <class T, class Settings> FormFactory configured(Settings settings)
{
    // The settings are captured by value, because the factory stays in a static table long after
    // the argument is gone; each form it creates is constructed from that same copy.
    return [settings](const catalogue::WindowKind &kind, QWidget *parent) -> TfrmComDj * {
        return new T(kind, settings, parent);
    };
}

FormFactory stockForm(StockSettings settings) { return configured<TfrmStockDj>(std::move(settings)); }
FormFactory cashForm(CashSettings settings) { return configured<TfrmCashDj>(std::move(settings)); }
FormFactory payForm(PaySettings settings) { return configured<TfrmPayDj>(std::move(settings)); }
FormFactory orderForm(OrderSettings settings) { return configured<TfrmOrderDj>(std::move(settings)); }
FormFactory productionForm(ProductionSettings::Panel panel)
{
    return configured<TfrmProductionDj>(ProductionSettings{.panel = panel});
}

// The one place where a class name gets its form. A key need not be a real class: TfrmStockLl,
// TfrmStockTl and TfrmProductIn are all TfrmStockDj with different settings. Keys are
// case-sensitive, as in "TFrmpd", and settings an entry leaves out keep their defaults.
const QHash<QString, FormFactory> &forms()
{
    using V = StockSettings::Variant;
    static const QHash<QString, FormFactory> factories{
        {QStringLiteral("TfrmCgdd"), orderForm(TfrmOrderDj::purchaseSettings())},
        {QStringLiteral("TfrmXsdd"), orderForm(TfrmOrderDj::salesSettings())},
        {QStringLiteral("TfrmPurIn"), form<TfrmPurIn>()},
        {QStringLiteral("TfrmSalOunt"), form<TfrmSalOunt>()},
        {QStringLiteral("TfrmPurOut"), form<TfrmPurOut>()},
        {QStringLiteral("TfrmCgfk"), payForm(TfrmPayDj::paymentSettings())},
        {QStringLiteral("TfrmXssk"), payForm(TfrmPayDj::receiptSettings())},
        {QStringLiteral("TfrmSalIn"), form<TfrmSalIn>()},
        {QStringLiteral("TfrmStockLl"),
         stockForm({.personLabel = QStringLiteral("领用人:"),
                    .warehouseLabel = QStringLiteral("领用仓:"),
                    .price = QStringLiteral("JQJ"),
                    .runningTotal = true,
                    .variantField = V::Czy})},
        {QStringLiteral("TfrmStockTl"),
         stockForm({.personLabel = QStringLiteral("退料人:"),
                    .warehouseLabel = QStringLiteral("退料仓:"),
                    .price = QStringLiteral("JQJ"),
                    .runningTotal = true})},
        {QStringLiteral("TfrmProductIn"),
         stockForm({.personLabel = QStringLiteral("经手人:"),
                    .warehouseLabel = QStringLiteral("货品仓:"),
                    .variantField = V::BillType,
                    .batchNumber = true,
                    .unit = false})},
        {QStringLiteral("TFrmpd"), form<TFrmpd>()},
        {QStringLiteral("TfrmSC_bom"), productionForm(ProductionSettings::Panel::BillOfMaterial)},
        {QStringLiteral("TfrmSC_scjh"), productionForm(ProductionSettings::Panel::Plan)},
        {QStringLiteral("TfrmSC_wlxqjh"), productionForm(ProductionSettings::Panel::Plan)},
        {QStringLiteral("TfrmSC_cgjh"), productionForm(ProductionSettings::Panel::Plan)},
        {QStringLiteral("TfrmSC_ProduceOrder"), productionForm(ProductionSettings::Panel::ProduceOrder)},
        {QStringLiteral("TfrmSC_Wtjg"), productionForm(ProductionSettings::Panel::Outsourcing)},
        {QStringLiteral("TfrmStockdb"), form<TfrmStockdb>()},
        {QStringLiteral("TfrmQtkcbd"), form<TfrmQtkcbd>()},
        {QStringLiteral("TfrmChtj"), form<TfrmChtj>()},
        {QStringLiteral("TfrmFykz"),
         cashForm({.methodLabel = QStringLiteral("付款方式:"),
                   .accountLabel = QStringLiteral("付款来源:"),
                   .categories = lookups::CategoryKind::Expense,
                   .categoryTitle = QStringLiteral("费用类别")})},
        {QStringLiteral("TfrmQtsr"),
         cashForm({.methodLabel = QStringLiteral("收款方式:"),
                   .accountLabel = QStringLiteral("收款去向:"),
                   .categories = lookups::CategoryKind::Income,
                   .categoryTitle = QStringLiteral("收入类别")})},
    };
    return factories;
}

} // namespace

TfrmComDj *createDocumentForm(const catalogue::WindowKind &kind, QWidget *parent)
{
    // For a class name not in the table, value() returns an empty function. Calling that would
    // throw, so it is tested first and the caller gets null.
    const FormFactory create = forms().value(kind.className);
    return create ? create(kind, parent) : nullptr;
}

// Lets a caller find out before it loads a header or shows a window; openDocumentReadOnly relies
// on it and does not test the created form for null.
bool createDocumentFormAvailable(const catalogue::WindowKind &kind)
{
    return forms().contains(kind.className);
}

bool openNewDocument(const catalogue::WindowKind &registerKind, QWidget *parent)
{
    // A register is a kind of its own and only names the class of its document form, so that class
    // has to be looked up to get the kind with the right dataset.
    const catalogue::WindowKind *formKind = catalogue::kindByClass(registerKind.form);
    if (!formKind)
        throw common::Error(QStringLiteral("没有“%1”这个单据。").arg(registerKind.form));
    // Must come before the form is constructed. ID 0 asks for none of the stored documents that
    // registerWindows counts, which have IDs above 0.
    TfrmComDj::openHeaderFor(*formKind, 0);
    // The lambda refers to the caller's registerKind, so it may be used only while this call is
    // running and must not be kept.
    return shell::ShowModalForm(
        [formKind, &registerKind](QWidget *p) -> QWidget * {
            TfrmComDj *f = createDocumentForm(*formKind, p);
            if (f) {
                // The variant goes in first, so it is already known when mode "A" is entered.
                f->setVariant(registerKind.mode);
                f->setEditMode(QStringLiteral("A"));
            }
            return f;
        },
        parent);
}

void registerWindows(shell::WindowRegistry &registry)
{
    // The order pickers as windows of their own (`client --screenshot --window TRef_CG_cgddFrm`):
    // every partner's audited orders of the last 30 days, the first one ticked.
    for (const auto &[picker, form] :
         {std::pair{"TRef_CG_cgddFrm", "frmPurIn"}, std::pair{"TRef_XS_xsddFrm", "frmSalOunt"}})
        registry.registerWindow(QLatin1String(picker), [form](QWidget *parent) -> QWidget * {
            // Dereferencing without a test holds only while referSource has an entry without a
            // variant for both frmPurIn and frmSalOunt; removing or restricting one breaks its
            // picker.
            auto *dialog = new lookups::TReferBaseFrm(*referSource(QLatin1String(form)), parent);
            // The range has to be set before find(), which searches with it, and there is a row to
            // tick only after the search.
            dialog->setDateRange(QDate::currentDate().addDays(-30), QDate::currentDate());
            dialog->find();
            dialog->toggleDocument();
            return dialog;
        });
    // This dialog edits a row of a dataset it is handed and takes no window kind, so it is
    // registered under a key of its own and not through the table.
    basedata::registerEditDialog(
        QStringLiteral("YHCKQK"),
        [](clientdata::ClientDataSet *ds, QWidget *parent) { return new TfrmYhckqkEdit(ds, parent); });
    for (auto it = forms().cbegin(); it != forms().cend(); ++it) {
        const FormFactory create = it.value();
        // A form opened by its class name alone (not by a register or a drill-down, which position
        // the header first) shows the newest document of its kind.
        registry.registerClass(
            it.key(), [create](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
                // An active dataset means that a caller has already chosen the document, and that
                // choice is kept. Only an inactive one is opened here, on the highest ID in the
                // table named like the dataset in capitals.
                if (!shell::Data().dataSet(kind.dataSet)->isActive()) {
                    const qint64 newest =
                        shell::GetSQLValue(
                            QStringLiteral("select max(ID) from %1 where ID > 0").arg(kind.dataSet.toUpper()))
                            .toLongLong();
                    TfrmComDj::openHeaderFor(kind, newest);
                }
                TfrmComDj *f = create(kind, parent);
                // Without any document, max(ID) is null and counts as 0, the header stays empty
                // and the form starts a new document in "A"; otherwise it opens the found one in
                // "M".
                f->setEditMode(shell::Data().dataSet(kind.dataSet)->isEmpty() ? QStringLiteral("A")
                                                                              : QStringLiteral("M"));
                return f;
            });
    }
}

} // namespace documents
