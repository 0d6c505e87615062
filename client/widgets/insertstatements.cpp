/*
 * Turns the rows of a dataset into SQL insert statements and saves them to a file.
 * insertStatements() builds the column part once and reuses it for each row, while sqlValue()
 * picks the literal form from the field's type. writeInsertStatements() joins those entries,
 * encodes the whole text in memory and only then opens the file. An inactive dataset gives an
 * empty list, and the file is then still written, without statements.
 */
#include "client/widgets/insertstatements.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/data/numberformat.h"
#include "common/error.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>

namespace widgets {

using clientdata::ClientDataSet;
using clientdata::Field;
using schema::FieldType;

namespace {

// Doubling comes before the outer quotes are added, so those two stay single: it's becomes
// 'it''s'.
QString quoted(QString text)
{
    text.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("'") + text + QStringLiteral("'");
}

QString sqlValue(const Field &f, const QVariant &v)
{
    // Tested before the null check, so a long field gives the lower-case null whether or not the
    // row holds a value.
    if (f.isLong())
        return QStringLiteral("null");
    if (v.isNull())
        return QStringLiteral("Null");
    switch (f.dataType()) {
    case FieldType::Text: return quoted(v.toString());
    case FieldType::Date: return quoted(v.toDate().toString(clientdata::dateFormat()));
    case FieldType::DateTime: return quoted(v.toDateTime().toString(clientdata::dateTimeFormat()));
    case FieldType::Integer:
    case FieldType::SmallInt: return QString::number(v.toLongLong());
    case FieldType::Float:
    case FieldType::Decimal: return clientdata::plainNumber(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Memo:
    case FieldType::Blob: return QStringLiteral("null");
    }
    // Reached only by a type without a case above; its text goes out unquoted.
    return v.toString();
}

} // namespace

QStringList insertStatements(ClientDataSet &ds, const QString &tableName)
{
    if (!ds.isActive())
        return {};
    // The loop below runs up to recordCount(), so the remaining rows are read first.
    ds.fetchAll();
    QList<const Field *> fields;
    QStringList names;
    for (const Field *f : ds.fields())
        if (!f->isCalculated()) {
            // Calculated fields are left out of both lists, which keeps names and values in the
            // same order.
            fields.append(f);
            names.append(f->fieldName());
        }
    const QString columnPart = QStringLiteral("insert into ") + tableName + QStringLiteral("(")
        + names.join(u',') + QStringLiteral(") \r\n");
    QStringList entries;
    entries.reserve(ds.recordCount());
    for (int pos = 0; pos < ds.recordCount(); ++pos) {
        QStringList values;
        values.reserve(fields.size());
        // Values are read by f->index(), not by the place in this list, because the two differ
        // once a calculated field has been skipped.
        for (const Field *f : std::as_const(fields))
            values.append(sqlValue(*f, ds.valueAt(pos, f->index())));
        entries.append(columnPart + QStringLiteral("Values(") + values.join(u',') + QStringLiteral(") \r\n"));
    }
    return entries;
}

void writeInsertStatements(ClientDataSet &ds, const QString &tableName, const QString &fileName,
                           TextEncoding encoding)
{
    QString text;
    // An entry already ends in a line break, so this second one leaves a blank line between
    // statements.
    for (const QString &entry : insertStatements(ds, tableName))
        text += entry + QStringLiteral("\r\n");
    const QByteArray bytes = GridExporter::encode(text, encoding);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open,
    // short write or failed commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw common::Error(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

} // namespace widgets
