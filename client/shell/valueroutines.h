#pragma once

#include "client/data/field.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace clientdata {
class ClientDataSet;
}

// Number, text and date conversions the windows share, and a few settings of datasets.
namespace shell {

// "1" → "一" … "9" → "九" (audit-step captions); any other text → "0".
QString DigitToChinese(QStringView digit);

// Value converters: a null value counts as 0 ("0" as text).
double toNumber(const QVariant &v);
qint64 toInteger(const QVariant &v); // rounded half away from zero
QString toText(const QVariant &v);   // numbers written out in full
// Empty text → 0; thousands separators ignored; other text that is no number throws common::Error.
double textToNumber(const QString &text);
// Rounded to n decimals, half away from zero (2.675 → 2.68).
double roundTo(double value, int decimals);
QString repeatText(const QString &text, int times);

QDate firstDayOfYear(QDate d);
QDate firstDayOfMonth(QDate d);
QDate lastDayOfMonth(QDate d);

// Price (DJ, PRICE) and amount (JE) fields of a dataset in yuan: edit "0.00", display "￥,0.00".
void SetMoneyFormat(clientdata::ClientDataSet &ds);

// Adds a field (captioned with its name) at the end of a dataset that has none of that name;
// the dataset is closed first.
void AddFieldIfMissing(const QString &fieldName, clientdata::ClientDataSet &ds, clientdata::Field::Kind kind,
                       schema::FieldType type);

// The local computer's name; throws common::Error when the system gives none.
QString GetComputerNameText();

} // namespace shell
