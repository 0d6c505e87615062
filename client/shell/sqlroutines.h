#pragma once

#include <QString>
#include <QVariant>

namespace clientdata {
class ClientDataSet;
}

// The small query routines of the client, each on a free-SQL dataset of the pool
// (TData::poolDataSet()) that it closes again before it returns. A failing statement throws
// common::Error with the server's text: the operation that ran it stops there, and the window
// action that started it shows the text.
namespace shell {

// A closed free-SQL dataset of the pool ("TMP" + index).
clientdata::ClientDataSet *GetPoolDataSet();

// A statement's rows read to their end on a pool dataset, which is closed again when this goes.
class PooledRows
{
public:
    explicit PooledRows(const QString &sql);
    ~PooledRows();
    PooledRows(const PooledRows &) = delete;
    PooledRows &operator=(const PooledRows &) = delete;
    clientdata::ClientDataSet *operator->() const { return m_ds; }
    clientdata::ClientDataSet &operator*() const { return *m_ds; }

private:
    clientdata::ClientDataSet *m_ds;
};

// Runs a statement that changes data.
void ExecSQLText(const QString &sql);

// The first column of the first row; without a row an empty text for a text column, 0 for a
// number or yes/no, otherwise null.
QVariant GetSQLValue(const QString &sql);

// Copies the first row's columns, in order, into the target's fields named in fieldNames
// ("ID;BH"), putting the target into edit mode unless it is editing or inserting already. Without
// a row, zeroIfEmpty sets those fields to 0 (numbers) or "" (texts). True when there was a row.
bool SQLToFields(const QString &sql, clientdata::ClientDataSet &target, const QString &fieldNames,
                 bool zeroIfEmpty);

// True when the query returns at least one row (both names are used by the windows).
bool HasRecords(const QString &sql);
bool NotEmpty(const QString &sql);

// Quantity on hand of an item in a warehouse at the end of a date ("yyyy-MM-dd"), from the stock
// journal; 0 without movements. The IDs are whole numbers given as text.
double GetStockQty(const QString &itemId, const QString &date, const QString &warehouseId,
                   clientdata::ClientDataSet &ds);

// The ItemType of the item type named so (Pub_ItemType).
QVariant GetItemTypeCode(const QString &typeName);

// The entries of a code pick list: the names of the options below the option category named so
// ("民族", "计量单位"), in the order the server returns them.
QStringList CodePickList(const QString &category);

// The reference check of a data kind before a delete: one query of counts, and the message
// shown when one of them is above 0. Kinds: HP, HPLB, CUST, CK, PUR, ITEMTYPE, DEPT, YHZ, YGLB,
// HPHSFF (in any case); another kind throws common::Error. CheckReference (shellroutines.h) runs it.
struct ReferenceCheck {
    QString sql;
    QString message;
};
ReferenceCheck referenceCheck(QStringView kind, const QString &key);

} // namespace shell
