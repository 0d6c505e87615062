/*
 * Converts a column's values between their stored types and text, and reads and writes them
 * through the owning ClientDataSet. Typed text enters by setAsString, which throws common::Error
 * for a bad number or date and otherwise hands the result to setValue. The quieter coerce returns
 * null for numbers and dates it cannot read. On the way out, displayText applies the display
 * format or the text handler, editText prepares text for an editor, and asString leaves the
 * numeric formats aside.
 */
#include "client/data/field.h"

#include "client/data/clientdataset.h"
#include "client/data/numberformat.h"
#include "common/error.h"

#include <QDateTime>

#include <cmath>

namespace clientdata {

using schema::FieldType;

namespace {

QString dateTimeText(const QDateTime &dt)
{
    // A date-time without a time of day shows as its date, as a date column would.
    return dt.time() == QTime(0, 0) ? dt.date().toString(dateFormat()) : dt.toString(dateTimeFormat());
}

// Tries the configured format first, then year-month-day with short parts, so 2024-5-3 is
// accepted. The last try reads just the first ten characters, which drops a trailing time when the
// configured format is ten characters long. The result is an invalid QDate when all three fail.
QDate parseDate(const QString &t)
{
    QDate d = QDate::fromString(t, dateFormat());
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), dateFormat());
    return d;
}

QDateTime parseDateTime(const QString &t)
{
    QDateTime dt = QDateTime::fromString(t, dateTimeFormat());
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // A bare date becomes midnight of that day, which dateTimeText shows as a date again.
    if (!dt.isValid()) {
        const QDate d = parseDate(t);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

} // namespace

Field::Field(ClientDataSet *ds, QString name, FieldType type, Kind kind, int size)
    : m_ds(ds)
    , m_name(std::move(name))
    , m_type(type)
    , m_kind(kind)
    , m_size(size)
{ }

bool Field::isNumeric() const
{
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Decimal: return true;
    default: return false;
    }
}

QString Field::editFormat() const
{
    // An edit format set on the field wins. Numeric fields without one derive it from the display
    // format; other types return the empty format.
    if (!m_editFormat.isEmpty() || !isNumeric())
        return m_editFormat;
    return editFormatOf(m_displayFormat);
}

// Brings a value to the type this field stores. Null stays null, and numeric or date text that
// cannot be parsed also becomes null without an error, so a caller that must report bad input has
// to check the result, as setAsString does for dates.
QVariant Field::coerce(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const int t = v.typeId();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        if (t == QMetaType::LongLong)
            return v;
        // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. Numeric text is
        // rounded the same way here, while setAsString refuses a fraction.
        if (t == QMetaType::Double || t == QMetaType::Float)
            return QVariant(qint64(std::llround(v.toDouble())));
        if (t == QMetaType::QString) {
            bool ok = false;
            const double d = textToNumber(v.toString(), &ok);
            return ok ? QVariant(qint64(std::llround(d))) : QVariant();
        }
        return QVariant(v.toLongLong());
    case FieldType::Float:
    case FieldType::Decimal:
        if (t == QMetaType::Double)
            return v;
        if (t == QMetaType::QString) {
            bool ok = false;
            const double d = textToNumber(v.toString(), &ok);
            return ok ? QVariant(d) : QVariant();
        }
        return QVariant(v.toDouble());
    case FieldType::Text:
    case FieldType::Memo:
        if (t == QMetaType::QString)
            return v;
        if (t == QMetaType::QDate)
            return v.toDate().toString(dateFormat());
        if (t == QMetaType::Double)
            return plainNumber(v.toDouble());
        return QVariant(v.toString());
    case FieldType::Date:
        if (t == QMetaType::QDate)
            return v;
        if (t == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        if (t == QMetaType::QString) {
            const QDate d = parseDate(v.toString());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        return {};
    case FieldType::DateTime:
        if (t == QMetaType::QDateTime)
            return v;
        if (t == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        if (t == QMetaType::QString) {
            const QDateTime dt = parseDateTime(v.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        return {};
    case FieldType::Boolean:
        if (t == QMetaType::Bool)
            return v;
        if (t == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // Text other than these three forms counts as false, not as null. The first form
            // ignores case, so the "True" that asString writes reads back as true.
            return QVariant(s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1" || s == u"是");
        }
        return QVariant(v.toDouble() != 0);
    case FieldType::Blob: return QVariant(v.toByteArray());
    }
    return v;
}

// The field holds no value of its own; each read asks the dataset, so the result follows the
// dataset's cursor.
QVariant Field::value() const { return m_ds->fieldValue(this); }

void Field::setValue(const QVariant &v) { m_ds->setFieldValue(this, v); }

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt: return QString::number(v.toLongLong());
    case FieldType::Float:
    case FieldType::Decimal: return plainNumber(v.toDouble());
    case FieldType::Date: return v.toDate().toString(dateFormat());
    case FieldType::DateTime: return dateTimeText(v.toDateTime());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Latin-1 maps each byte to one character, so the text keeps every byte of the blob.
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

// Blank text clears a numeric or date field to null. For other types the text goes to setValue
// unparsed, and empty text is passed on as an empty string.
void Field::setAsString(const QString &text)
{
    if (isNumeric() || isDate()) {
        if (text.trimmed().isEmpty()) {
            setValue(QVariant());
            return;
        }
        if (isNumeric()) {
            bool ok = false;
            const double d = textToNumber(text, &ok);
            if (!ok)
                throw common::Error(QStringLiteral("'%1' 不是有效的数值").arg(text));
            if (m_type == FieldType::Integer || m_type == FieldType::SmallInt) {
                // 2.5 differs from its truncated value 2 and is refused; 2.0 passes and is stored
                // as 2.
                if (d != std::trunc(d))
                    throw common::Error(QStringLiteral("'%1' 不是有效的整数").arg(text));
                setValue(qint64(d));
            } else {
                setValue(d);
            }
            return;
        }
        // coerce reports unreadable text as null. Blank text was handled above, so null here can
        // be taken as a parse failure.
        const QVariant v = coerce(text.trimmed());
        if (v.isNull())
            throw common::Error(QStringLiteral("'%1' 不是有效的日期").arg(text));
        setValue(v);
        return;
    }
    setValue(text);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // Text goes through textToNumber, the parser setAsString uses, so stored and typed numbers are
    // read by the same rules.
    if (v.typeId() == QMetaType::QString)
        return textToNumber(v.toString());
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // Fractions are rounded, not cut off: 2.5 gives 3.
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    if (v.typeId() == QMetaType::QString)
        return std::llround(textToNumber(v.toString()));
    return v.toLongLong();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return !v.isNull() && v.toBool();
}

QDate Field::asDate() const
{
    // Null has neither of the types tested below and ends in toDate, which gives an invalid QDate.
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return parseDate(v.toString());
    return v.toDate();
}

QVariant Field::oldValue() const
{
    if (m_index < 0)
        return {};
    const Bookmark b = m_ds->bookmark();
    if (b < 0)
        return {};
    // The order of these checks matters. A saved copy in m_original wins, because the store may
    // already hold a newer value. A Pending row without such a copy has no old value and gives
    // null; for other rows the store's value is the old one.
    const auto orig = m_ds->m_original.find(int(b));
    if (orig != m_ds->m_original.end())
        return orig->second[size_t(m_index)];
    if (m_ds->m_status[size_t(b)] == ClientDataSet::Pending)
        return {};
    return m_ds->m_store.value(int(b), m_index);
}

QString Field::displayText(const RecordView &row) const
{
    // The handler is asked before the null test, so it can supply text for a null value too.
    if (m_onGetText)
        return m_onGetText(*this, row);
    const QVariant v = row.value(m_index);
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        // Without a format the integer is not passed through double, which is exact just up to
        // 2^53: 9007199254740993 would show as 9007199254740992.
        if (m_displayFormat.isEmpty())
            return QString::number(v.toLongLong());
        return formatNumber(v.toDouble(), m_displayFormat);
    case FieldType::Float:
    case FieldType::Decimal: return formatNumber(v.toDouble(), m_displayFormat);
    case FieldType::Date: return v.toDate().toString(dateFormat());
    case FieldType::DateTime: return dateTimeText(v.toDateTime());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

// A long field without a handler is read through value(), bypassing the row view that the overload
// uses.
QString Field::displayText() const
{
    if (m_long && !m_onGetText)
        return m_type == FieldType::Blob ? QStringLiteral("(BLOB)") : value().toString();
    if (m_long)
        value(); // read the memo before the handler sees the row
    return displayText(m_ds->currentRecord());
}

// The text handler is not consulted here, so an editor starts from the value itself and not from a
// handler's replacement text.
QString Field::editText(const QVariant &v) const
{
    if (v.isNull())
        return {};
    if (isNumeric()) {
        const QString f = editFormat();
        // As in displayText, integers without a format skip the conversion to double and keep all
        // their digits.
        if (f.isEmpty())
            return m_type == FieldType::Float || m_type == FieldType::Decimal
                ? plainNumber(v.toDouble())
                : QString::number(v.toLongLong());
        return formatNumber(v.toDouble(), f);
    }
    switch (m_type) {
    case FieldType::Date: return v.toDate().toString(dateFormat());
    case FieldType::DateTime: return dateTimeText(v.toDateTime());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QString Field::editText() const { return editText(value()); }

} // namespace clientdata
