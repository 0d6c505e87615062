/*
 * Runs single SQL statements on datasets borrowed from the data module's pool and hands back plain
 * values. Most routines get a closed dataset from pooled(), open or execute it, and leave the
 * closing to a Closer, so it is closed again even when an error is thrown. GetStockQty works the
 * same way on a dataset its caller passes in, GetSQLValue hands its text on to TData, and
 * referenceCheck only builds a statement without running it. Values joined into the SQL go through
 * sqlText, sqlKey or sqlDate.
 */
#include "client/shell/sqlroutines.h"

#include "client/data/clientdataset.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqltext.h"
#include "common/error.h"
#include "schema/references.h"

#include <QDate>

namespace shell {

using clientdata::ClientDataSet;
using clientdata::DataSetState;

namespace {

// Closes a pool dataset when the routine leaves, however it leaves.
struct Closer {
    // Borrowed, not owned: the destructor closes the dataset and never deletes it.
    ClientDataSet *ds;
    ~Closer() { ds->close(); }
};

// The dataset comes back closed with its new text set. The caller opens or executes it and has to
// close it, which a Closer declared right after the call does.
ClientDataSet *pooled(const QString &sql)
{
    ClientDataSet *ds = GetPoolDataSet();
    ds->close();
    ds->setCommandText(sql);
    return ds;
}

} // namespace

PooledRows::PooledRows(const QString &sql)
    : m_ds(GetPoolDataSet())
{
    m_ds->close();
    m_ds->setCommandText(sql);
    // The destructor does not run for an object whose constructor throws, so a failed open or
    // fetch has to close the dataset here before the error goes on.
    try {
        m_ds->open();
        m_ds->fetchAll();
    } catch (...) {
        m_ds->close();
        throw;
    }
}

PooledRows::~PooledRows() { m_ds->close(); }

ClientDataSet *GetPoolDataSet() { return Data().poolDataSet(); }

void ExecSQLText(const QString &sql)
{
    ClientDataSet *ds = pooled(sql);
    Closer closer{ds};
    ds->execute();
}

QVariant GetSQLValue(const QString &sql) { return Data().sqlValue(sql); }

bool SQLToFields(const QString &sql, ClientDataSet &target, const QString &fieldNames, bool zeroIfEmpty)
{
    ClientDataSet *ds = pooled(sql);
    Closer closer{ds};
    ds->open();
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    // Called inside the loops rather than once before them, so a target for which no field is
    // written keeps its state.
    auto editTarget = [&target] {
        if (target.state() != DataSetState::Edit && target.state() != DataSetState::Insert)
            target.edit();
    };
    if (!ds->isEmpty()) {
        for (int i = 0; i < names.size(); ++i) {
            editTarget();
            // With "ID;BH" and a one-column query, ID is copied first and the error comes at i =
            // 1. Surplus columns, the other way round, are ignored.
            if (i >= ds->fieldCount())
                throw common::Error(QStringLiteral("查询没有第 %1 列。").arg(i + 1));
            target.field(names[i].trimmed())->setValue(ds->fieldAt(i)->value());
        }
        return true;
    }
    if (zeroIfEmpty) {
        for (const QString &name : names) {
            editTarget();
            clientdata::Field *f = target.field(name.trimmed());
            // Fields that are neither numbers nor texts keep the value they had.
            if (f->isNumeric())
                f->setValue(0);
            else if (f->isText())
                f->setValue(QString());
        }
    }
    return false;
}

bool HasRecords(const QString &sql)
{
    ClientDataSet *ds = pooled(sql);
    Closer closer{ds};
    ds->open();
    return ds->recordCount() > 0;
}

bool NotEmpty(const QString &sql)
{
    ClientDataSet *ds = pooled(sql);
    Closer closer{ds};
    ds->open();
    return !ds->isEmpty();
}

double GetStockQty(const QString &itemId, const QString &date, const QString &warehouseId, ClientDataSet &ds)
{
    const QDate day = QDate::fromString(date.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // Checked before the caller's dataset is touched, so a bad date leaves that dataset as it was.
    if (!day.isValid())
        throw common::Error(QStringLiteral("日期“%1”不是 yyyy-mm-dd 格式。").arg(date));
    ds.close();
    ds.setCommandText(QStringLiteral(" select sum(flag*sl) as qty From Inv_ItemList  where 1=1  and hpid =")
                      + sqlKey(itemId) + QStringLiteral(" and RQ <= ") + sqlDate(day) + QStringLiteral(" ")
                      + QStringLiteral(" and CKID = ") + sqlKey(warehouseId) + QStringLiteral("  "));
    ds.open();
    Closer closer{&ds};
    if (ds.isEmpty() || ds.fieldCount() == 0)
        return 0;
    return ds.fieldAt(0)->asFloat();
}

QVariant GetItemTypeCode(const QString &typeName)
{
    return GetSQLValue(QStringLiteral(" select  ItemType from Pub_ItemType where TypeName = ")
                       + sqlText(typeName));
}

QStringList CodePickList(const QString &category)
{
    ClientDataSet *ds =
        pooled(QStringLiteral(" select TypeName from Pub_Project  where ParentCode = (select ItemType from "
                              "Pub_Project where TypeName=")
               + sqlText(category) + u')');
    Closer closer{ds};
    ds->open();
    ds->fetchAll();
    QStringList names;
    for (int pos = 0; pos < ds->recordCount(); ++pos)
        names << ds->valueAt(pos, 0).toString();
    return names;
}

ReferenceCheck referenceCheck(QStringView kind, const QString &key)
{
    for (const schema::ReferenceKind &k : schema::referenceKinds()) {
        if (kind.compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0)
            continue;
        QStringList parts;
        // Each stored query ends where the key belongs. For key 12, a quoted query gets '12' and
        // an unquoted one gets 12.
        for (const schema::ReferenceQuery &q : k.queries)
            parts << QString::fromUtf8(q.sql) + (q.quoted ? sqlText(key) : sqlKey(key));
        // UNION merges equal rows, so two queries that both count 3 give one row. That is enough
        // for a test whether some count is above 0.
        return {parts.join(QStringLiteral(" union ")), QString::fromUtf8(k.message)};
    }
    throw common::Error(QStringLiteral("没有“%1”这种资料的引用检查。").arg(kind.toString()));
}

} // namespace shell
