/*
 * Loads the rights of a user group once and answers from memory whether a write, an audit step or
 * a function is allowed. load() fills two things: the item lists by object name, which the check
 * methods consult, and the department list, from which scopeCondition builds SQL conditions for
 * reads. The tables' roles come from schema::functionRightOf, and a table without an entry there
 * is not restricted by the write and level checks. An administrator object skips the loading and
 * passes every check. Callers get a shared pointer to const, so a loaded object does not change.
 */
#include "server/module/grouprights.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/engine/connection.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/accountdb.h"

#include <QSet>

namespace module {

namespace {

// Builds the shared refusal message from the right's caption and the name of the missing
// permission.
QString refused(const schema::FunctionRight &r, const QString &what)
{
    return QStringLiteral("您没有“%1”的%2权限，不能保存。").arg(QString::fromUtf8(r.caption), what);
}

// The root department and every department below it, in the order of the rows: a row belongs
// when walking up its ParentCode reaches the root; the walk stops at "0", an empty code, a code
// no row has, or a department already passed.
QStringList departmentTree(const QString &root, const QList<std::pair<QString, QString>> &rows)
{
    // Keys are lower-cased so that codes differing only in case meet; if two rows share an ID, the
    // later parent counts.
    QHash<QString, QString> parent;
    for (const auto &[id, code] : rows)
        parent.insert(id.toLower(), code);
    QStringList out;
    for (const auto &[id, code] : rows) {
        QString at = id;
        QSet<QString> passed;
        // With root 2 and the rows 2→0, 5→2, 9→5 and 3→0, the walk from 9 passes 5 and reaches 2,
        // so 9 belongs; the walk from 3 ends at "0". The root's own row matches on the first turn.
        // Without the passed set, two departments naming each other as parent would loop forever.
        while (true) {
            if (at.compare(root, Qt::CaseInsensitive) == 0) {
                out << id;
                break;
            }
            if (at.isEmpty() || at == u"0" || passed.contains(at.toLower()) || !parent.contains(at.toLower()))
                break;
            passed.insert(at.toLower());
            at = parent.value(at.toLower()).trimmed();
        }
    }
    return out;
}

} // namespace

// Leaves the items and departments empty: m_administrator answers the checks, and the empty
// department list means reads are not scoped.
std::shared_ptr<const GroupRights> GroupRights::administrator()
{
    auto r = std::make_shared<GroupRights>();
    r->m_administrator = true;
    return r;
}

// The order matters: rights rows, then the group's department, then the list of IDs, and the read
// conditions last, because scopeCondition already works from m_deptIds.
std::shared_ptr<const GroupRights> GroupRights::load(AccountDb &db, const QString &group)
{
    auto r = std::make_shared<GroupRights>();
    r->m_group = group;
    {
        auto rows = db.ownQuery(QStringLiteral("select ObjectName, FuncItems from Sys_GroupFuncRight "
                                               "where CompanyCode = 'QX' and UserGroupNo = ?"),
                                {group});
        // Rows without an object name are skipped; of two rows with the same name the later one
        // replaces the earlier.
        while (rows->next())
            if (!rows->value(0).toString().isEmpty())
                r->m_items.insert(rows->value(0).toString(), rows->value(1).toString());
    }
    // The first column of the group's row is the root department; null or blank leaves m_deptIds
    // empty, and scoped() then stays false.
    const QVariant root = db.connection().scalar(
        QStringLiteral("select bmid from AppUserGroup where gName = ? limit 1"), {group});
    // A group without a department keeps the unscoped view: the rights window always gives one.
    if (!root.isNull() && !root.toString().trimmed().isEmpty()) {
        QList<std::pair<QString, QString>> departments;
        auto rows = db.ownQuery(QStringLiteral("select ID, ParentCode from BM"));
        while (rows->next())
            departments.append({rows->value(0).toString(), rows->value(1).toString().trimmed()});
        QStringList ids = departmentTree(root.toString().trimmed(), departments);
        // IDs are numbers; anything else never reaches a statement
        QStringList numbers;
        for (const QString &id : ids) {
            bool ok = false;
            const qint64 n = id.toLongLong(&ok);
            if (ok)
                numbers << QString::number(n);
        }
        // When a department is set but no BM row matches it, the list becomes "-1" and not empty,
        // because an empty list would make scoped() false and lift the limit on reads.
        r->m_deptIds = numbers.isEmpty() ? QStringLiteral("-1") : numbers.join(u',');
        // The key is the ID list itself, so operators with the same departments in the same order
        // share a key.
        r->m_readScope.key = r->m_deptIds;
        // Works the conditions out once for the whole catalogue, keyed by upper-case table name;
        // tables without a condition get no entry.
        for (const schema::Table &t : schema::Catalogue::instance().tables()) {
            const QString condition = r->scopeCondition(t.name);
            if (!condition.isEmpty())
                r->m_readScope.conditions.insert(t.name.toUpper(), condition);
        }
    }
    return r;
}

bool GroupRights::holds(QStringView objectName) const
{
    return m_administrator || m_items.contains(objectName.toString());
}

// A group without a row for the object gets the items parsed from an empty string. The object name
// has to match in case, as m_items is an ordinary hash.
schema::FunctionItems GroupRights::items(QStringView objectName) const
{
    if (m_administrator)
        return schema::FunctionItems::parse(QStringLiteral("Insert,Delete,UnAudit,Print,Auditing"));
    return schema::FunctionItems::parse(m_items.value(objectName.toString()));
}

// Goes from the general to the particular: tables reserved for the administrator, then the rights
// row for the object, then the single permission. Modifying a row needs no more than the rights
// row.
void GroupRights::checkWrite(const QString &table, Change change) const
{
    if (m_administrator)
        return;
    const schema::FunctionRight *r = schema::functionRightOf(table);
    if (!r)
        return;
    if (r->role == schema::RightsRole::Administrator)
        throw common::Error(
            QStringLiteral("只有系统管理员能修改“%1”（%2）。").arg(QString::fromUtf8(r->caption), table));
    const QString object = QString::fromLatin1(r->objectName);
    if (!holds(object))
        throw common::Error(
            QStringLiteral("您没有“%1”的权限，不能保存。").arg(QString::fromUtf8(r->caption)));
    const schema::FunctionItems items = this->items(object);
    // Deleting needs the delete item for a document's header and for its lines alike, while
    // inserting asks for the insert item on the header alone: adding a line takes only the rights
    // row.
    if (change == Change::Delete
        && (r->role == schema::RightsRole::Header || r->role == schema::RightsRole::Lines) && !items.del)
        throw common::Error(refused(*r, QStringLiteral("删除")));
    if (change == Change::Insert && r->role == schema::RightsRole::Header && !items.insert)
        throw common::Error(refused(*r, QStringLiteral("新增")));
}

void GroupRights::checkLevel(const QString &table, qint64 from, qint64 to) const
{
    if (m_administrator || from == to)
        return;
    const schema::FunctionRight *r = schema::functionRightOf(table);
    if (!r || r->role != schema::RightsRole::Header)
        return;
    const schema::FunctionItems items = this->items(QString::fromLatin1(r->objectName));
    // Going down needs the unaudit item once, however many levels are dropped.
    if (to < from) {
        if (!items.unaudit)
            throw common::Error(refused(*r, QStringLiteral("反审")));
        return;
    }
    // Each level passed on the way up needs its own permission: from 0 to 2 checks steps 1 and 2.
    // The steps start at 1 even when the old level is negative.
    for (qint64 step = std::max<qint64>(from + 1, 1); step <= to; ++step)
        if (!items.mayAuditStep(step))
            throw common::Error(refused(*r, QStringLiteral("第%1级审核").arg(step)));
}

void GroupRights::checkFunction(const QString &objectName, const QString &caption) const
{
    if (!holds(objectName))
        throw common::Error(QStringLiteral("您没有“%1”的权限。").arg(caption));
}

// Compares object by object, and within each object item by item, so "Insert,Print" is not covered
// by "Insert". Order and empty entries in the lists do not matter, but spelling and case do.
bool GroupRights::covers(const GroupRights &other) const
{
    if (m_administrator)
        return true;
    if (other.m_administrator)
        return false;
    for (auto it = other.m_items.cbegin(); it != other.m_items.cend(); ++it) {
        if (!m_items.contains(it.key()))
            return false;
        const QStringList mine = m_items.value(it.key()).split(u',', Qt::SkipEmptyParts);
        for (const QString &item : it.value().split(u',', Qt::SkipEmptyParts))
            if (!mine.contains(item))
                return false;
    }
    return true;
}

// With the departments "2,5" the table CK gives "F1 in (2,5)". The list is pasted into the SQL as
// text, which works because load() lets only converted integers into it.
QString GroupRights::scopeCondition(const QString &table) const
{
    if (!scoped())
        return {};
    const QString in = QStringLiteral(" in (") + m_deptIds + QLatin1Char(')');
    const QString t = table.toUpper();
    if (t == u"CK")
        return QStringLiteral("F1") + in;
    if (t == u"BM")
        return QStringLiteral("ID") + in;
    if (t == u"YG")
        return QStringLiteral("BMID") + in;
    const schema::FunctionRight *r = schema::functionRightOf(table);
    const schema::Table *st = schema::Catalogue::instance().table(table);
    // A document header has no department of its own here and is limited through its warehouse:
    // "CKID in (select ID from CK where F1 in (2,5))". The table must have a CKID column, else the
    // condition would name a column that does not exist.
    if (r && r->role == schema::RightsRole::Header && st && st->column(u"CKID"))
        return QStringLiteral("CKID in (select ID from CK where F1") + in + QLatin1Char(')');
    return {};
}

} // namespace module
