#include "server/module/accountdb.h"

#include "common/error.h"
#include "server/engine/connection.h"
#include "server/jetsql/translator.h"
#include "server/module/grouprights.h"
#include "server/module/statementlog.h"

namespace module {

namespace {

// Client statements run with the guard on, and it is off again whatever happens.
class GuardScope
{
public:
    GuardScope(engine::Connection &c, bool on, bool usersWritable)
        : m_c(c)
        , m_on(on)
    {
        if (m_on)
            m_c.setClientGuard(true, usersWritable);
    }
    ~GuardScope()
    {
        if (m_on)
            m_c.setClientGuard(false);
    }

private:
    engine::Connection &m_c;
    bool m_on;
};

} // namespace

AccountDb::AccountDb(std::unique_ptr<engine::Connection> connection, StatementLog &log,
                     const jetsql::Translator &translator, QString source)
    : m_connection(std::move(connection))
    , m_log(log)
    , m_translator(translator)
    , m_source(std::move(source))
{ }

AccountDb::~AccountDb() = default;

void AccountDb::setRights(std::shared_ptr<const GroupRights> rights) { m_rights = std::move(rights); }

bool AccountDb::usersWritable() const { return !m_rights || m_rights->holds(u"mnuUser"); }

void AccountDb::checkClientWrite(const jetsql::Translation &t) const
{
    if (!m_rights || t.kind == jetsql::StatementKind::Select)
        return;
    const schema::FunctionRight *r = schema::functionRightOf(t.firstTable);
    // Documents change through Apply and the audit operations, where their postings run: a
    // statement would leave stock and balances behind.
    if (r && !m_rights->isAdministrator()
        && (r->role == schema::RightsRole::Header || r->role == schema::RightsRole::Lines))
        throw common::Error(QStringLiteral("单据“%1”只能通过保存、删除和审核修改，不能用语句修改。")
                                .arg(QString::fromUtf8(r->caption)));
    // users change through Apply, where the administrator's row is kept out of reach
    if (r && !m_rights->isAdministrator() && t.firstTable.compare(u"AppUser", Qt::CaseInsensitive) == 0)
        throw common::Error(QStringLiteral("操作员只能在“用户管理”中修改。"));
    const Change change = t.kind == jetsql::StatementKind::Insert ? Change::Insert
        : t.kind == jetsql::StatementKind::Delete                 ? Change::Delete
                                                                  : Change::Modify;
    m_rights->checkWrite(t.firstTable, change);
}

void AccountDb::check(const QString &text, const QVariantList &params)
{
    // every statement comes by here: its first word is compared a letter at a time
    const QStringView head = QStringView(text).trimmed();
    const auto isUpdate = [&head] {
        static constexpr char16_t word[] = u"update";
        if (head.size() < 6)
            return false;
        for (int k = 0; k < 6; ++k)
            if ((head[k].unicode() | 0x20) != word[k])
                return false;
        return true;
    };
    if (isUpdate() && !text.contains(QLatin1String("SET"), Qt::CaseInsensitive)) {
        m_log.record(text, m_source, true);
        throw common::Error(QStringLiteral("Not Execute: 更新语句没有 SET，已取消执行。"));
    }
    if (params.isEmpty())
        m_log.record(text, m_source);
    else
        m_log.recordBound(text, params, {}, m_source);
}

std::unique_ptr<engine::Cursor> AccountDb::run(const QString &jetSql, jetsql::Translation &t, bool client,
                                               const QVariantList &params)
{
    check(jetSql, params);
    // a scoped operator's reads see the rows of the group's departments only
    t = m_translator.translate(jetSql, m_connection->dialect(),
                               client && m_rights ? m_rights->readScope() : nullptr);
    // values are bound only to the server's own statements; a client's '?' has nothing to stand for
    if (t.parameters != params.size())
        throw common::Error(
            client
                ? QStringLiteral("语句中不能有参数（?）。")
                : QStringLiteral("statement takes %1 values, %2 given").arg(t.parameters).arg(params.size()));
    if (client) {
        checkClientWrite(t);
        // the engines' guards refuse this too; said once here for every engine
        if (t.changesPasswordTable && !usersWritable())
            throw common::Error(QStringLiteral("not authorized"));
        GuardScope guard(*m_connection, true, usersWritable());
        if (t.kind == jetsql::StatementKind::Select)
            return m_connection->query(t.sql);
        m_connection->execute(t.sql);
        return nullptr;
    }
    if (t.kind == jetsql::StatementKind::Select)
        return m_connection->queryCached(t.sql, params);
    m_connection->executeCached(t.sql, params);
    return nullptr;
}

std::unique_ptr<engine::Cursor> AccountDb::clientQuery(const QString &jetSql,
                                                       jetsql::Translation &translation)
{
    return run(jetSql, translation, true);
}

qint64 AccountDb::clientExecute(const QString &jetSql)
{
    jetsql::Translation t;
    auto rows = run(jetSql, t, true);
    if (rows) {
        // a SELECT sent as a statement: run it to its end, as the original did
        while (rows->next()) { }
        return 0;
    }
    return m_connection->changes();
}

void AccountDb::own(const QString &sql, const QVariantList &params, const QList<int> &hidden)
{
    m_log.recordBound(sql, params, hidden, m_source);
    m_connection->executeCached(sql, params);
}

std::unique_ptr<engine::Cursor> AccountDb::ownQuery(const QString &sql, const QVariantList &params)
{
    return m_connection->queryCached(sql, params);
}

void AccountDb::exec(const QString &jetSql, const QVariantList &params)
{
    jetsql::Translation t;
    auto rows = run(jetSql, t, false, params);
    if (rows)
        while (rows->next()) { }
}

QVariant AccountDb::value(const QString &jetSql, const QVariantList &params)
{
    jetsql::Translation t;
    auto rows = run(jetSql, t, false, params);
    if (rows && rows->next() && rows->columnCount() > 0)
        return rows->value(0);
    return {};
}

QList<QVariantList> AccountDb::rows(const QString &jetSql, const QVariantList &params)
{
    jetsql::Translation t;
    auto c = run(jetSql, t, false, params);
    QList<QVariantList> out;
    if (!c)
        return out;
    while (c->next()) {
        QVariantList row;
        row.reserve(c->columnCount());
        for (int i = 0; i < c->columnCount(); ++i)
            row.append(c->value(i));
        out.append(row);
    }
    return out;
}

} // namespace module
