/*
 * Extends the stock form's line filling: once the base has run, the item's JQJ goes into JDJ and
 * the sum of its JCS into SL.
 */
#include "client/documents/tfrmchtj.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

namespace documents {

TfrmChtj::TfrmChtj(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmStockDj(kind, {.price = QStringLiteral("JQJ")}, parent)
{ }

void TfrmChtj::fillLineFromItem(const QVariantMap &item)
{
    TfrmStockDj::fillLineFromItem(item);
    const QString id = item.value(QStringLiteral("ID")).toString();
    if (clientdata::Field *old = mxField(u"JDJ"))
        old->setValue(item.value(QStringLiteral("JQJ")));
    if (clientdata::Field *quantity = mxField(u"SL"))
        quantity->setValue(
            shell::GetSQLValue(QStringLiteral("select sum(JCS) from HPKC where HPID = ") + shell::sqlKey(id)).toDouble());
}

} // namespace documents
