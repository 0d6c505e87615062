#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace clientdata {
class ClientDataSet;
}

namespace shell {

// The bill number of a new document: prefix + year + month of the document date + a four-digit
// sequence of that kind and month ("CS" + "2008" + "03" + "0003"). The server hands it out and
// advances the counter (MaxBillNo, key = counter key + yyyymm) in one step, so two clients never
// get the same number; a number is used up when asked for, and a document that is then
// cancelled leaves a gap. A kind whose month has used all 9999 numbers is refused.
//
// date: the document date as "yyyy-MM-dd". The dataset names the connection (normally Tmp's).
QString NewBillNo(const QString &prefix, const QString &date, const QString &key,
                  clientdata::ClientDataSet &ds);
// The same through the main connection of the running client.
QString NewBillNo(const QString &prefix, const QString &date, const QString &key);

// The record number of a bill number: the whole number written from its first digit (or comma)
// to the end ("CS2008030003" → 2008030003). Nothing for an empty text; a text that does not end
// in a whole number throws common::Error.
std::optional<qint64> billNoDigits(QStringView billNo);

} // namespace shell
