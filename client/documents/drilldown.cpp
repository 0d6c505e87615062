/*
 * Opens the document behind a row of a report or ledger, given the row's kind text and ID.
 * OpenDocumentView sorts the text into three cases: transfers do nothing, settlement rows refill a
 * shared list, and the rest is mapped to a form kind and shown by openDocumentReadOnly. That
 * function loads the header into the shared dataset first and builds the form only when a row came
 * back. Two small queries for prices and lists stand beside this path.
 */
#include "client/documents/drilldown.h"

#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/documents/documentwindows.h"
#include "client/documents/tfrmcomdj.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/messagebox.h"

#include <QApplication>
#include <QToolBar>

namespace documents {

namespace {

// The kind texts of report and ledger rows and the document form each opens.
struct KindText {
    const char *text;
    const char *form;
};
// Texts are matched whole, so "领料" does not cover "生产领料": each wording a row can carry needs a
// line here, or the user is told that the document cannot be opened.
const KindText kKinds[] = {
    {"销售开单", "TfrmSalOunt"},
    {"现金销售", "TfrmSalOunt"},
    {"挂帐销售", "TfrmSalOunt"},
    {"销售出库", "TfrmSalOunt"},
    {"销售退货", "TfrmSalIn"},
    {"采购入库", "TfrmPurIn"},
    {"现金采购", "TfrmPurIn"},
    {"挂帐采购", "TfrmPurIn"},
    {"采购收货", "TfrmPurIn"},
    {"采购退货", "TfrmPurOut"},
    {"领料", "TfrmStockLl"},
    {"生产领料", "TfrmStockLl"},
    {"委托加工领料", "TfrmStockLl"},
    {"退料", "TfrmStockTl"},
    {"产品进仓", "TfrmProductIn"},
    {"生产入仓", "TfrmProductIn"},
    {"盘亏盘盈", "TFrmpd"},
    {"库存调整", "TFrmpd"},
    {"仓库调拨", "TfrmStockdb"},
    {"仓库调入", "TfrmStockdb"},
    {"仓库调出", "TfrmStockdb"},
    {"库存变动", "TfrmQtkcbd"},
    {"其它库存变动-减少", "TfrmQtkcbd"},
    {"其它库存变动-增加", "TfrmQtkcbd"},
    {"费用开支", "TfrmFykz"},
    {"其它收入", "TfrmQtsr"},
    // Orders, payments and receipts open in their forms too (their rows name them).
    {"销售订单", "TfrmXsdd"},
    {"销售收款", "TfrmXssk"},
    {"采购订单", "TfrmCgdd"},
    {"采购付款", "TfrmCgfk"},
    {"退还过程", "TfrmQtkcbd"},
    {"其它库存变动-退还增加", "TfrmQtkcbd"},
    {"其它库存变动-退还减少", "TfrmQtkcbd"},
};

// Rows that reload a settlement list and open no window, and the transfers, which have no form.
const char *const kReloads[] = {"销售收款过程", "采购付款过程"};
const char *const kNothing[] = {"帐户转入", "帐户转出"};

void cannotOpen(QWidget *parent)
{
    widgets::MessageBox::warning(parent, QStringLiteral("操作失败"), QStringLiteral("不能打开此单据。"));
}

} // namespace

// The table holds UTF-8 text, hence fromUtf8 for the comparison; the class names are plain ASCII.
const catalogue::WindowKind *formKindOf(const QString &kindText)
{
    for (const KindText &k : kKinds)
        if (kindText == QString::fromUtf8(k.text))
            return catalogue::kindByClass(QString::fromLatin1(k.form));
    return nullptr;
}

bool openDocumentReadOnly(const catalogue::WindowKind &formKind, qint64 id, QWidget *parent)
{
    if (!createDocumentFormAvailable(formKind)) {
        shell::showNotYetAvailable(parent, formKind.caption);
        return false;
    }
    {
        // The destructor puts the cursor back at the end of this block, even when opening the
        // header throws, and before any message or modal form appears.
        struct Wait {
            Wait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~Wait() { QApplication::restoreOverrideCursor(); }
        } wait;
        TfrmComDj::openHeaderFor(formKind, id);
    }
    // a document since deleted (or an ID of another kind) opens no empty form
    if (shell::Data().dataSet(formKind.dataSet)->isEmpty()) {
        cannotOpen(parent);
        return false;
    }
    shell::ShowModalForm(
        [&formKind](QWidget *p) -> QWidget * {
            TfrmComDj *f = createDocumentForm(formKind, p);
            // No null test is needed, because the kind was found in the form table above. Mode "V"
            // and the navigation lock are both set before the form is handed over to be shown.
            f->setEditMode(QStringLiteral("V"));
            f->setNoNavigate(true);
            return f;
        },
        parent);
    return true;
}

bool OpenDocumentView(const QString &kindText, const QVariant &id, QWidget *parent)
{
    // Report rows may carry the ID as a floating-point number, so it is rounded and not cut:
    // 1041.9999 becomes 1042. Null and text that is no number become 0 and are refused below.
    const qint64 key = id.isNull() ? 0 : qRound64(id.toDouble());
    if (kindText.isEmpty() || key <= 0) {
        cannotOpen(parent);
        return false;
    }
    // Returns without a message, as a transfer is no error; the caller sees the same false as for
    // a failure.
    for (const char *nothing : kNothing)
        if (kindText == QString::fromUtf8(nothing))
            return false;
    for (const char *reload : kReloads)
        if (kindText == QString::fromUtf8(reload)) {
            // The receipts or payments that settled a document, into the list its form shows.
            const bool sales = kindText == u"销售收款过程";
            // The dataset, the header table and the line table must switch together: XsSkgc with
            // XSSKZB and XSSK, or CgFkgc with CGFKZB and CGFK. It is left open, because a form
            // shows its rows.
            clientdata::ClientDataSet *ds = shell::Data().dataSet(sales ? u"XsSkgc" : u"CgFkgc");
            ds->close();
            ds->setCommandText(
                QStringLiteral(
                    "select Z.DJBH, Z.RQ, Z.JE as ZJE, M.JE as BCJE from %1 Z,%2 M where Z.ID=M.ZBID and "
                    "M.JE <> 0 and M.DDID = %3 order by Z.DJBH")
                    .arg(sales ? QStringLiteral("XSSKZB") : QStringLiteral("CGFKZB"),
                         sales ? QStringLiteral("XSSK") : QStringLiteral("CGFK"), shell::sqlNumber(key)));
            ds->open();
            // False although the list was loaded: the result tells whether a window was shown, not
            // whether the call succeeded.
            return false;
        }
    const catalogue::WindowKind *form = formKindOf(kindText);
    if (!form) {
        cannotOpen(parent);
        return false;
    }
    return openDocumentReadOnly(*form, key, parent);
}

// Runs one query per call and keeps nothing, so calling it for many lines costs a query for each.
double GetSalesPrice(qint64 itemId)
{
    return shell::GetSQLValue(QStringLiteral("select JJJ from HP  where ID = ") + shell::sqlNumber(itemId))
        .toDouble();
}

// Only the first column of the query counts. The old content goes first, so the list is not left
// with stale entries if the query throws.
void FillListFromSQL(QStringList &list, const QString &sql)
{
    list.clear();
    clientdata::ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(sql);
    ds->open();
    for (ds->first(); !ds->eof(); ds->next())
        list << ds->fieldAt(0)->asString();
    ds->close();
}

} // namespace documents
