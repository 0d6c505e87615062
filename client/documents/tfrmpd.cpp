/*
 * Adapts the warehouse document form to counting stock and to entering quantities. counting()
 * makes the choice: FormShow uses it to set up the columns and the warehouse caption before the
 * base form shows, and fillLineFromItem uses it to put the book quantity into F1 once the base has
 * filled the line from the chosen item.
 */
#include "client/documents/tfrmpd.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"

#include <QLabel>

namespace documents {

TFrmpd::TFrmpd(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmStockDj(kind, {.warehouseLabel = QStringLiteral("盘点仓:"), .variantField = StockSettings::Variant::Czy}, parent)
{ }

// With no variant set the form counts, just as for code KCPD.
bool TFrmpd::counting() const { return !variant() || variant()->code == u"KCPD"; }

void TFrmpd::FormShow()
{
    // The count shows the book quantity and counts; the other variants enter quantities.
    widgets::DataGrid *g = grid();
    for (int c = 0; c < g->columnCount(); ++c) {
        catalogue::GridColumn col = g->column(c);
        if (col.fieldName == u"F1")
            g->setColumnVisible(c, counting());
        else if (col.fieldName == u"SL") {
            col.title = counting() ? QStringLiteral("盘点数量") : QStringLiteral("数量");
            g->setColumn(c, col);
        }
    }
    // The text compared must stay the same as warehouseLabel in the constructor, or the label is
    // not found and keeps its count wording.
    if (!counting())
        for (QLabel *l : headerPanel()->findChildren<QLabel *>())
            if (l->text() == u"盘点仓:")
                l->setText(QStringLiteral("仓  库"));
    TfrmStockDj::FormShow();
}

void TFrmpd::fillLineFromItem(const QVariantMap &item)
{
    TfrmStockDj::fillLineFromItem(item);
    if (!counting())
        return;
    // the book quantity: the journal's stock of the item in the warehouse at the count's date
    const clientdata::Field *rq = zbField(u"RQ"), *ck = zbField(u"CKID");
    // flag signs each quantity: 10 with flag 1 and 3 with flag -1 give 7. An item without journal
    // rows sums to NULL, which becomes 0.
    const double book =
        shell::GetSQLValue(QStringLiteral(" select sum(flag*sl) as qty From Inv_ItemList  where 1=1  and hpid =%1 and RQ "
                                          "<= %2 and CKID = %3  ")
                               .arg(shell::sqlKey(item.value(QStringLiteral("ID")).toString()),
                                    shell::sqlDate(rq ? rq->asDate() : QDate::currentDate()),
                                    shell::sqlKey(ck ? ck->asString() : QStringLiteral("0"))))
            .toDouble();
    if (clientdata::Field *f1 = mxField(u"F1"))
        f1->setValue(book);
}

} // namespace documents
