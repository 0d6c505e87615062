#pragma once

#include "schema/catalogue.h"

#include <QCborArray>
#include <QCborMap>
#include <QList>
#include <QString>
#include <QVariant>

namespace engine {
class Cursor;
}
namespace wire {
class CborOut;
}

namespace module {

// How a provider serves and writes rows: its catalogue dataset (null for free-SQL providers).
struct Provider {
    QString name;
    const schema::Dataset *dataset = nullptr;
    bool freeSql = false; // pTmp, pTmpf, pTmpl, pQryPub, pPub: any statement, no columns of their own
    bool system = false;  // dspAccounts: the system database
};

// Finds a provider by name (without regard to case); throws common::Error for unknown names.
Provider findProvider(const QString &name);

// One column of a result as the client sees it.
struct Field {
    QString name;
    schema::FieldType type = schema::FieldType::Text;
    int size = 0;
    schema::WriteFlag flag = schema::WriteFlag::R;
    QString caption;
    QString format;
    bool isLong = false;                    // memo or blob of the written table: fetched on demand
    bool byValue = false;                   // typed from its values: a computed column
    const schema::Column *column = nullptr; // the stored column of the written table, if any

    QCborMap toCbor() const;
};

// The columns of a statement's result, typed from the provider's dataset, from the catalogue
// column they come from, or (for computed columns) from their values in the first rows.
QList<Field> describeResult(const Provider &provider, const QString &writtenTable,
                            const engine::Cursor &cursor);
void typeComputedFields(QList<Field> &fields, const QList<QVariantList> &firstRows);

// A stored value as it travels to the client: dates as dates, yes/no as booleans, numbers as the
// field's type says.
QCborValue toWire(const Field &field, const QVariant &stored);
// The same for the current row's column of a statement, written straight into a reply: the bytes
// toWire(field, rows.value(column)).toCbor() gives, without building the value.
void writeWire(wire::CborOut &out, const Field &field, const engine::Cursor &rows, int column);
// And for a value of a row read ahead: the bytes toWire(field, stored).toCbor() gives.
void writeWire(wire::CborOut &out, const Field &field, const QVariant &stored);

// A value from the client as it is stored in a column: ISO text dates, 0/1 yes/no. Throws
// common::Error for text longer than the column allows.
QVariant toStored(const schema::Column &column, const QVariant &wireValue);

// The columns of the written table as a provider writes them: the dataset's flags when the
// dataset defines the table, every stored column as WM otherwise.
struct WriteColumn {
    const schema::Column *column;
    schema::WriteFlag flag;
};
QList<WriteColumn> writeColumns(const Provider &provider, const schema::Table &table);

} // namespace module
