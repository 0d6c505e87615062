/*
 * Adds one rule to the stock document: a transfer may not name the same warehouse on both sides.
 * The constructor sets both warehouse labels, which makes the base form bind the pair DCCID and
 * DRCID instead of CKID.
 */
#include "client/documents/tfrmstockdb.h"

#include "client/data/clientdataset.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

namespace documents {

TfrmStockdb::TfrmStockdb(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmStockDj(kind,
                  {.personLabel = QStringLiteral("经手人:"), .warehouseLabel = QStringLiteral("调出仓:"),
                   .receivingLabel = QStringLiteral("调入仓:"), .variantField = StockSettings::Variant::DbType},
                  parent)
{ }

void TfrmStockdb::ZbBeforePost(clientdata::ClientDataSet &ds)
{
    TfrmStockDj::ZbBeforePost(ds);
    const clientdata::Field *out = ds.findField(u"DCCID"), *in = ds.findField(u"DRCID");
    // 0 stands for no warehouse chosen, so 0 and 0 pass this test while 3 and 3 are refused.
    if (out && in && out->asInteger() != 0 && out->asInteger() == in->asInteger()) {
        widgets::MessageBox::warning(this, QStringLiteral("录入错误"),
                                     QStringLiteral("'调出仓'与'调入仓'不能相同, 请重新录入!"));
        if (widgets::DbControl *c = control(u"DCCID"))
            c->widget()->setFocus();
        // Leaves by exception, so the caller does not carry on with the post.
        throw clientdata::Abort();
    }
}

} // namespace documents
