/*
 * Converts loosely typed values to numbers, text and dates, and adjusts dataset fields. The number
 * routines build on one another: toInteger() rounds what toNumber() gives, and toNumber() hands
 * text to textToNumber(), so bad text throws from all three.
 */
#include "client/shell/valueroutines.h"

#include "client/data/clientdataset.h"
#include "client/data/numberformat.h"
#include "common/error.h"

#include <QSysInfo>

#include <cmath>

namespace shell {

QString DigitToChinese(QStringView digit)
{
    static const char16_t kNumerals[] = u"一二三四五六七八九";
    // The offset from '1' is the index: "3" gives 2, which is 三. "0" and "12" fail the test and
    // fall through to "0".
    if (digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'9')
        return QString(QChar(kNumerals[digit[0].unicode() - u'1']));
    return QStringLiteral("0");
}

double toNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return textToNumber(v.toString());
    return v.toDouble();
}

qint64 toInteger(const QVariant &v) { return std::llround(toNumber(v)); }

QString toText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    // Text is returned unchecked, so an empty string stays empty here although toNumber() makes it
    // 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return clientdata::plainNumber(v.toDouble());
}

double textToNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double n = clientdata::textToNumber(text, &ok);
    if (!ok)
        throw common::Error(QStringLiteral("“%1”不是有效的数值。").arg(text));
    return n;
}

double roundTo(double value, int decimals)
{
    // The number of zeros sets the decimals: 2 gives "0.00". Zero or a negative count gives "0", a
    // whole number, never tens or hundreds.
    const QString format =
        decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    return clientdata::roundToFormat(value, format);
}

QString repeatText(const QString &text, int times) { return times > 0 ? text.repeated(times) : QString(); }

QDate firstDayOfYear(QDate d) { return QDate(d.year(), 1, 1); }

QDate firstDayOfMonth(QDate d) { return QDate(d.year(), d.month(), 1); }

// The month's length follows the year: 2024-02-10 gives 2024-02-29.
QDate lastDayOfMonth(QDate d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

void SetMoneyFormat(clientdata::ClientDataSet &ds)
{
    for (clientdata::Field *f : ds.fields()) {
        if (f->dataType() != schema::FieldType::Float && f->dataType() != schema::FieldType::Decimal)
            continue;
        // The marks match anywhere in the name and in either case, so "cgdj" counts as a price;
        // integer fields were already passed over.
        const QString name = f->fieldName().toUpper();
        if (name.contains(u"DJ") || name.contains(u"PRICE") || name.contains(u"JE")) {
            f->setEditFormat(QStringLiteral("0.00"));
            f->setDisplayFormat(QStringLiteral("￥,0.00"));
        }
    }
}

void AddFieldIfMissing(const QString &fieldName, clientdata::ClientDataSet &ds, clientdata::Field::Kind kind,
                       schema::FieldType type)
{
    // Returning before close() leaves a dataset that has the field as it was. After an addition it
    // stays closed, and the caller has to open it.
    if (ds.findField(fieldName))
        return;
    ds.close();
    clientdata::Field *f = ds.addField(fieldName, type, kind);
    if (f->displayLabel() == f->fieldName())
        f->setDisplayLabel(fieldName);
}

QString GetComputerNameText()
{
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        throw common::Error(QStringLiteral("无法取得本机的计算机名称。"));
    return name;
}

} // namespace shell
