#pragma once

#include "schema/catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace clientdata {
class ClientDataSet;
class Field;
class RecordView;
} // namespace clientdata

// The conditions of the filter dialog (万能过滤) and the row test that filters a dataset by them on
// the client. No statement is built from a condition: the value a user types is compared with
// the rows' values, never joined into SQL.
namespace reports {

enum class FilterOperator {
    Equal,         // 等于
    NotEqual,      // 不等于
    Greater,       // 大于
    GreaterEqual,  // 大于或等于
    Less,          // 小于
    LessEqual,     // 小于或等于
    StartsWith,    // 始于
    NotStartsWith, // 并非起始于
    EndsWith,      // 止于
    NotEndsWith,   // 并非结束于
    Contains,      // 包含
    NotContains,   // 不包含
};

// One condition, stored as the line "link;field;operator;value;": link 0 并且 (and) or 1 或者 (or),
// ignored for the first condition.
struct FilterCondition {
    bool orLink = false;
    QString field;
    FilterOperator op = FilterOperator::Equal;
    QString value;

    QString line() const;
    // A stored line; false when it is not one.
    static bool fromLine(const QString &line, FilterCondition *out);
    bool operator==(const FilterCondition &) const = default;
};

// The captions of the operators, by index.
const QStringList &filterOperatorCaptions();
// The operators a field of this type offers: numbers and dates the six comparisons, yes/no equal
// and not equal, texts all twelve, raw bytes none.
QList<FilterOperator> filterOperatorsFor(schema::FieldType type);

// Whether the row passes one condition, by the field's type: whole and decimal numbers by value,
// dates and date-times by date (and time), yes/no by truth (a word that is not false counts as
// true), texts by their trimmed display text (locale order, case as written); the operators from
// 始于 on work on the display text. A value that cannot be read as the field's type fails the
// condition.
bool conditionHolds(const clientdata::Field &field, const clientdata::RecordView &row,
                    const FilterCondition &condition);

// The conditions in order, without precedence: the result starts with the first; a later 或者 on
// a true result and a later 并且 on a false one leave it as it is, otherwise the later condition's
// result becomes the result (A 并且 B 或者 C is (A and B) or C). No conditions: every row passes;
// a field the dataset does not have fails its condition.
bool rowPasses(const clientdata::ClientDataSet &ds, const clientdata::RecordView &row,
               const QList<FilterCondition> &conditions);

} // namespace reports
