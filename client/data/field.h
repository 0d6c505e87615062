#pragma once

#include "client/data/recordview.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace clientdata {

class ClientDataSet;

// A column of a client dataset. Field objects belong to their dataset and live as long as it
// does: a field keeps its labels, formats and handlers across close and open, so windows may hold
// a Field pointer. Values are those of the dataset's current row (its edit buffer while editing,
// the row being calculated inside onCalcFields).
class Field
{
public:
    enum class Kind { Data, Calculated };
    // Display text of a value, in place of the formatted value (display only: values stay).
    using TextHandler = std::function<QString(const Field &, const RecordView &)>;

    const QString &fieldName() const { return m_name; }
    schema::FieldType dataType() const { return m_type; }
    Kind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == Kind::Calculated; }
    int size() const { return m_size; }
    schema::WriteFlag writeFlag() const { return m_flag; }
    // Sent to the server when saving: a data column of the result that is not flagged R.
    bool isWritten() const { return m_kind == Kind::Data && m_fromServer && m_flag != schema::WriteFlag::R; }
    bool isLong() const { return m_long; }
    bool isNumeric() const;
    bool isText() const { return m_type == schema::FieldType::Text || m_type == schema::FieldType::Memo; }
    bool isDate() const { return m_type == schema::FieldType::Date || m_type == schema::FieldType::DateTime; }
    bool isBoolean() const { return m_type == schema::FieldType::Boolean; }
    // Position in the dataset's fields(); -1 while the open result has no such column.
    int index() const { return m_index; }
    bool isActive() const { return m_index >= 0; }

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &f) { m_displayFormat = f; }
    // The edit format, or for a number without one its display format with every ',' removed.
    QString editFormat() const;
    void setEditFormat(const QString &f) { m_editFormat = f; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool isReadOnly() const { return m_readOnly || m_kind == Kind::Calculated; }
    void setReadOnly(bool v) { m_readOnly = v; }
    const TextHandler &onGetText() const { return m_onGetText; }
    void setOnGetText(TextHandler h) { m_onGetText = std::move(h); }

    // Values of the current row.
    QVariant value() const;
    void setValue(const QVariant &v);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }
    QString asString() const;              // dates "yyyy-MM-dd", numbers plain, null ""
    void setAsString(const QString &text); // "" is null; numbers may carry ','; dates "yyyy-MM-dd"
    double asFloat() const;                // null 0
    qint64 asInteger() const;              // null 0
    bool asBoolean() const;                // null false
    QDate asDate() const;
    void setAsFloat(double v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDate(QDate v) { setValue(v); }
    QString displayText() const; // through the text handler and the display format
    QString editText() const;    // through the edit format
    QVariant oldValue() const;   // the value as read from the server (or when the row was added)

    // Texts of a value of this field in a given row (views use these).
    QString displayText(const RecordView &row) const;
    QString editText(const QVariant &v) const;
    // A value converted to this field's type (integer, double, text, QDate, ...); null stays null.
    QVariant coerce(const QVariant &v) const;

    ClientDataSet &dataSet() const { return *m_ds; }

private:
    friend class ClientDataSet;
    Field(ClientDataSet *ds, QString name, schema::FieldType type, Kind kind, int size);

    ClientDataSet *m_ds;
    QString m_name, m_label, m_displayFormat, m_editFormat;
    schema::FieldType m_type;
    Kind m_kind;
    schema::WriteFlag m_flag = schema::WriteFlag::R;
    int m_size = 0;
    int m_index = -1;
    bool m_long = false, m_visible = true, m_readOnly = false;
    bool m_fromServer = false; // a column of the open result (not a field added here)
    bool m_declared = false;   // set up here (module or window): its settings outlive every result
    bool m_added = false;      // added here: present even when the result has no such column
    TextHandler m_onGetText;
};

} // namespace clientdata
