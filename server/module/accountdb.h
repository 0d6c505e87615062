#pragma once

#include "server/module/posting.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace engine {
class Cursor;
class SqliteConnection;
} // namespace engine
namespace jetsql {
class Translator;
struct Translation;
} // namespace jetsql

namespace module {

class StatementLog;

// An account-set (or system) connection as the module uses it: every statement passes the
// statement watch (an UPDATE without SET is refused), is logged, and is translated from Jet SQL
// before it runs. Statements a client wrote run under the client guard (no password columns, no
// attached files). Posting handlers run their statements through it too.
class AccountDb : public PostingContext
{
public:
    AccountDb(std::unique_ptr<engine::SqliteConnection> connection, StatementLog &log,
              const jetsql::Translator &translator, QString source);
    ~AccountDb() override;

    engine::SqliteConnection &connection() { return *m_connection; }
    const jetsql::Translator &translator() const { return m_translator; }

    // A client's statement: watched, logged, translated, run; rows for a SELECT, else null and
    // the statement has run.
    std::unique_ptr<engine::Cursor> clientQuery(const QString &jetSql, jetsql::Translation &translation);
    qint64 clientExecute(const QString &jetSql);

    // The server's own statement in the engine's dialect, logged as `shown`.
    void own(const QString &sql, const QVariantList &params, const QString &shown);
    std::unique_ptr<engine::Cursor> ownQuery(const QString &sql, const QVariantList &params = {});

    // PostingContext: the server's own Jet statements (postings).
    void exec(const QString &jetSql) override;
    QVariant value(const QString &jetSql) override;
    QList<QVariantList> rows(const QString &jetSql) override;

private:
    void watch(const QString &text);
    std::unique_ptr<engine::Cursor> run(const QString &jetSql, jetsql::Translation &t, bool client);

    std::unique_ptr<engine::SqliteConnection> m_connection;
    StatementLog &m_log;
    const jetsql::Translator &m_translator;
    QString m_source;
};

// A value as a literal of the log's display form of a statement.
QString displayLiteral(const QVariant &v);

} // namespace module
