/*
 * Stores filter conditions as text lines and tests dataset rows against them in memory. rowPasses
 * finds the field of a condition and has conditionHolds judge it, which brings the row's value and
 * the typed text to a common type, gets -1, 0 or 1 from order and lets compared read that as the
 * operator asks. The numeric order of FilterOperator matters throughout: stored lines hold the
 * index, the captions are listed by it, and the six comparisons stand before the text operators.
 */
#include "client/reports/filtercondition.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/data/recordview.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace reports {

using clientdata::Field;
using schema::FieldType;

QString FilterCondition::line() const
{
    // Field MC with Contains (index 10) and value "a;b" gives "0;MC;10;a;b;". Since the index is
    // what gets stored, an operator inserted in the middle of the enum would change the meaning of
    // saved lines.
    return QStringLiteral("%1;%2;%3;%4;").arg(orLink ? 1 : 0).arg(field).arg(int(op)).arg(value);
}

bool FilterCondition::fromLine(const QString &line, FilterCondition *out)
{
    // The value is the rest of the line up to its last ';', so a value may hold ';' itself.
    const QStringList parts = line.split(u';');
    // The closing ';' leaves an empty last part, so a line with an empty value, "0;MC;0;;", still
    // splits into five parts.
    if (parts.size() < 5 || !line.endsWith(u';'))
        return false;
    bool okLink = false, okOp = false;
    const int link = parts[0].toInt(&okLink);
    const int op = parts[2].toInt(&okOp);
    if (!okLink || !okOp || link < 0 || link > 1 || op < 0 || op > int(FilterOperator::NotContains)
        || parts[1].isEmpty())
        return false;
    out->orLink = link == 1;
    out->field = parts[1];
    out->op = FilterOperator(op);
    // "0;MC;10;a;b;" has six parts; the two from index 3 on, joined again, give "a;b". The output
    // is written after all the checks, so a refused line leaves it as it was.
    out->value = parts.mid(3, parts.size() - 4).join(u';');
    return true;
}

const QStringList &filterOperatorCaptions()
{
    static const QStringList captions{
        QStringLiteral("等于"),       QStringLiteral("不等于"),     QStringLiteral("大于"),
        QStringLiteral("大于或等于"), QStringLiteral("小于"),       QStringLiteral("小于或等于"),
        QStringLiteral("始于"),       QStringLiteral("并非起始于"), QStringLiteral("止于"),
        QStringLiteral("并非结束于"), QStringLiteral("包含"),       QStringLiteral("不包含"),
    };
    return captions;
}

QList<FilterOperator> filterOperatorsFor(FieldType type)
{
    QList<FilterOperator> ops;
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Decimal:
    case FieldType::Date:
    case FieldType::DateTime:
        // Relies on the six comparisons being the first enum values, with LessEqual the last of
        // them.
        for (int i = 0; i <= int(FilterOperator::LessEqual); ++i)
            ops << FilterOperator(i);
        break;
    case FieldType::Boolean: ops << FilterOperator::Equal << FilterOperator::NotEqual; break;
    case FieldType::Text:
    case FieldType::Memo:
        for (int i = 0; i <= int(FilterOperator::NotContains); ++i)
            ops << FilterOperator(i);
        break;
    case FieldType::Blob: break;
    }
    return ops;
}

namespace {

// The outcome of a comparison (<0, 0, >0) as the operator asks.
bool compared(int c, FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal: return c == 0;
    case FilterOperator::NotEqual: return c != 0;
    case FilterOperator::Greater: return c > 0;
    case FilterOperator::GreaterEqual: return c >= 0;
    case FilterOperator::Less: return c < 0;
    case FilterOperator::LessEqual: return c <= 0;
    // The text operators do not get this far: conditionHolds answers them before it compares.
    default: return false;
    }
}

template <typename T> int order(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

std::optional<double> numberOf(QString text)
{
    text = text.trimmed();
    // Thousands separators are dropped first, so "1,234.50" reads as 1234.5.
    text.remove(u',');
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> dateTimeOf(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
}

bool truthOf(const QString &text)
{
    // A word that is not a false one counts as true ("是" is true).
    const QString t = text.trimmed().toLower();
    return !(t == u"false" || t == u"0" || t == u"否" || t == u"假" || t == u"no");
}

} // namespace

bool conditionHolds(const Field &field, const clientdata::RecordView &row, const FilterCondition &condition)
{
    const FilterOperator op = condition.op;
    const QString shown = field.displayText(row).trimmed();
    // Works by enum position: from StartsWith on, the display text is tested whatever the field's
    // type, so a number is searched as it is shown, not as it is stored.
    if (op >= FilterOperator::StartsWith) {
        const QString &v = condition.value;
        switch (op) {
        case FilterOperator::StartsWith: return shown.startsWith(v);
        case FilterOperator::NotStartsWith: return !shown.startsWith(v);
        case FilterOperator::EndsWith: return shown.endsWith(v);
        case FilterOperator::NotEndsWith: return !shown.endsWith(v);
        case FilterOperator::Contains: return shown.contains(v);
        case FilterOperator::NotContains: return !shown.contains(v);
        default: return false;
        }
    }
    const QVariant value = row.value(&field);
    // A field shown through words (an audit state) is compared by its words.
    const FieldType type = field.onGetText() ? FieldType::Text : field.dataType();
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Decimal: {
        const std::optional<double> wanted = numberOf(condition.value);
        if (!wanted)
            return false;
        // A row without a value is unequal to the number asked for and fails the other five
        // comparisons.
        if (value.isNull())
            return op == FilterOperator::NotEqual;
        return compared(order(value.toDouble(), *wanted), op);
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const std::optional<QDateTime> wanted = dateTimeOf(condition.value);
        if (!wanted)
            return false;
        if (value.isNull())
            return op == FilterOperator::NotEqual;
        // Both sides are cut to the day, so a condition that names 14:00 still equals a date field
        // of that day.
        if (type == FieldType::Date) {
            const QDate d =
                value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
            return compared(order(d, wanted->date()), op);
        }
        // Here the time counts. A bare date in the condition stands for the start of its day, so
        // Greater accepts later times of that same day.
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        return compared(order(dt, *wanted), op);
    }
    // Agreement is passed on as 0 and disagreement as 1, which answers Equal and NotEqual, the two
    // operators offered for this type. A null value converts to false.
    case FieldType::Boolean: return compared(value.toBool() == truthOf(condition.value) ? 0 : 1, op);
    case FieldType::Blob: return false;
    case FieldType::Text:
    case FieldType::Memo: break;
    }
    return compared(QString::localeAwareCompare(shown, condition.value), op);
}

bool rowPasses(const clientdata::ClientDataSet &ds, const clientdata::RecordView &row,
               const QList<FilterCondition> &conditions)
{
    const auto holds = [&](const FilterCondition &c) {
        const Field *f = ds.findField(c.field);
        return f && conditionHolds(*f, row, c);
    };
    if (conditions.isEmpty())
        return true;
    // Left to right: a condition that cannot change the result is not asked.
    bool result = holds(conditions.first());
    for (qsizetype i = 1; i < conditions.size(); ++i) {
        const FilterCondition &c = conditions[i];
        // Asks the next condition in two cases: an "or" after false, an "and" after true. With A
        // true, B false and C true, "A and B or C" goes true, false, true; were A and B both true,
        // C would be skipped.
        if (c.orLink != result)
            result = holds(c);
    }
    return result;
}

} // namespace reports
