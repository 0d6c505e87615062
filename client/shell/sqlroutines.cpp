#include "client/shell/sqlroutines.h"

#include "client/data/clientdataset.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqltext.h"
#include "common/error.h"

#include <QDate>

namespace shell {

using clientdata::ClientDataSet;
using clientdata::DataSetState;

namespace {

// Closes a pool dataset when the routine leaves, however it leaves.
struct Closer {
    ClientDataSet *ds;
    ~Closer() { ds->close(); }
};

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
    auto editTarget = [&target] {
        if (target.state() != DataSetState::Edit && target.state() != DataSetState::Insert)
            target.edit();
    };
    if (!ds->isEmpty()) {
        for (int i = 0; i < names.size(); ++i) {
            editTarget();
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
    struct Query {
        const char *sql;
        bool quoted;
    };
    struct Kind {
        const char *name;
        std::initializer_list<Query> queries;
        const char *message;
    };
    static const char *const kReferenced = "该数据已被引用,不能删除！";
    static const Kind kKinds[] = {
        {"HP",
         {{" select count(*) from CGSH where hpid = ", false},
          {" select count(*) from XSKD where hpid = ", false},
          {" select count(*) from KCPD where hpid = ", false}},
         kReferenced},
        {"HPLB", {{" select count(*) from HP where hplbid = ", false}}, kReferenced},
        // Every partner has its opening balance as a document with ID = -(partner ID), which the
        // server keeps and removes with the partner: only real documents (ID > 0) count.
        {"CUST",
         {{" select count(*) from XSKDZB where ID > 0 and khid = ", false},
          {" select count(*) from XSTHZB where khid = ", false}},
         kReferenced},
        {"CK",
         {{" select count(*) from CGSHZB where ckid = ", false},
          {" select count(*) from LLZB where ckid = ", false},
          {" select count(*) from KCPDZB where ckid = ", false},
          {" select count(*) from CKDBZB where DCCID = ", false},
          {" select count(*) from CKDBZB where DRCID = ", false}},
         "仓库可能被单据引用,不能删除！"},
        {"PUR",
         {{" select count(*) from CGSHZB where ID > 0 and gysid = ", false},
          {" select count(*) from CGTHZB where gysid = ", false}},
         kReferenced},
        {"ITEMTYPE", {{" select count(*) from hp where hplbid = ", false}}, kReferenced},
        {"DEPT",
         {{" select count(*) from CK where F1 = ", false},
          {" select count(*) from AppUserGroup where gMemo = ", true},
          {" select count(*) from YG where bmid = ", false}},
         "部门可能被【仓库，员工，用户组】引用,不能删除！"},
        {"YHZ",
         {{" select count(*) from AppUser where gName = ", true}},
         "用户组被【用户管理】引用,不能删除！"},
        // The staff categories and costing methods their own lists keep: a staff member or an
        // item would be left with a category or method that no longer exists.
        {"YGLB", {{" select count(*) from YG where YGLBID = ", false}}, kReferenced},
        {"HPHSFF", {{" select count(*) from HP where HPHSFFID = ", false}}, kReferenced},
    };
    for (const Kind &k : kKinds) {
        if (kind.compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0)
            continue;
        QStringList parts;
        for (const Query &q : k.queries)
            parts << QString::fromUtf8(q.sql) + (q.quoted ? sqlText(key) : sqlKey(key));
        return {parts.join(QStringLiteral(" union ")), QString::fromUtf8(k.message)};
    }
    throw common::Error(QStringLiteral("没有“%1”这种资料的引用检查。").arg(kind.toString()));
}

} // namespace shell
