#pragma once

#include "server/module/posting.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace engine {
class Connection;
class Cursor;
} // namespace engine
namespace jetsql {
class Translator;
struct Translation;
} // namespace jetsql

namespace module {

class GroupRights;
class StatementLog;

// An account-set (or system) connection as the module uses it: every statement passes the
// statement check (an UPDATE without SET is refused), is logged, and is translated from Jet SQL
// before it runs. Statements a client wrote run under the client guard (no password columns, no
// attached files, no pragmas; the user table read-only unless the user may change it). Posting
// handlers run their statements through it too.
class AccountDb : public PostingContext
{
public:
    AccountDb(std::unique_ptr<engine::Connection> connection, StatementLog &log,
              const jetsql::Translator &translator, QString source);
    ~AccountDb() override;

    engine::Connection &connection() { return *m_connection; }
    const jetsql::Translator &translator() const { return m_translator; }

    // The logged-in operator's rights: every write of a client (apply, statements) is checked
    // against them. Without them (the server's own work) nothing is checked.
    void setRights(std::shared_ptr<const GroupRights> rights);
    const GroupRights *rights() const { return m_rights.get(); }
    // Whether this session may change the user table.
    bool usersWritable() const;

    // A client's statement: watched, logged, translated, run; rows for a SELECT, else null and
    // the statement has run.
    std::unique_ptr<engine::Cursor> clientQuery(const QString &jetSql, jetsql::Translation &translation);
    qint64 clientExecute(const QString &jetSql);

    // The server's own statement in the engine's dialect, logged as it runs: with its parameter
    // values, those of `hidden` (passwords) as asterisks.
    void own(const QString &sql, const QVariantList &params, const QList<int> &hidden = {});
    std::unique_ptr<engine::Cursor> ownQuery(const QString &sql, const QVariantList &params = {});

    // PostingContext: the server's own Jet statements (postings).
    void exec(const QString &jetSql, const QVariantList &params = {}) override;
    QVariant value(const QString &jetSql, const QVariantList &params = {}) override;
    QList<QVariantList> rows(const QString &jetSql, const QVariantList &params = {}) override;

    // How each provider's rows are written, worked out by the first Apply that writes them and kept
    // for this connection's next ones (what it holds is the apply's own).
    std::shared_ptr<void> &applyWriters() { return m_applyWriters; }

private:
    void check(const QString &text, const QVariantList &params = {});
    // A client's write statement against the operator's rights.
    void checkClientWrite(const jetsql::Translation &t) const;
    std::unique_ptr<engine::Cursor> run(const QString &jetSql, jetsql::Translation &t, bool client,
                                        const QVariantList &params = {});

    std::unique_ptr<engine::Connection> m_connection;
    StatementLog &m_log;
    const jetsql::Translator &m_translator;
    QString m_source;
    std::shared_ptr<const GroupRights> m_rights;
    std::shared_ptr<void> m_applyWriters;
};

} // namespace module
