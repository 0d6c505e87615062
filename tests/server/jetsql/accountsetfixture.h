#pragma once

#include "server/engine/connection.h"
#include "server/jetsql/translator.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// A fresh account set in a temporary folder with a few rows of base data and documents, and
// helpers that run Jet SQL through the translator.
//
// Documents (header ID: kind, date, partner, warehouse, amount):
//   CGSHZB 5  purchase on account 2008-01-15, supplier 1, warehouse 1, JE 100, paid 50, audited;
//             lines: item 1 × 2 @5 (17% tax), item 1 × 3 @5, item 2 × 4 @2.5
//   CGSHZB 6  cash purchase 2008-01-31 00:00:00, supplier 2, warehouse 2, account 2, no payment
//             method, JE 50, audited; line: item 3 × 10 @1
//   CGSHZB 9  purchase on account 2008-01-31 08:00:00, draft; CGSHZB 14 on account 2008-01-25,
//             JE 60, audited, unpaid; CGSHZB -1 the supplier's opening balance (no date)
//   CGFKZB 7  payment of receipt 5 in two lines, 30 and 20
//   CGTHZB 12 purchase return 2008-01-20 of item 1 × 1 @5
//   XSKDZB 8  sales issue on account 2008-01-10, 30 days' credit, item 1 × 4 (from order 11 line 1)
//   XSKDZB 13 cash sale 2008-01-05 into account 1, JE 40
//   XSDDZB 11 sales order: item 1 × 10, item 2 × 5
//   QTKCBD 15 other stock change out of warehouse 1: item 1 × 10 (4 back), item 1 × 3
//   CHTJ 16   price adjustment of item 1: 5 -> 6, then 6 -> 7
// Stock HPKC (item, warehouse): (1,1) 10, (2,1) 20, (2,2) 5, every other pair 0.
//
// On PostgreSQL the account set is made once per test program and every fixture works inside a
// transaction that it rolls back, so each still starts from these rows.
class AccountSetFixture
{
public:
    explicit AccountSetFixture(engine::Dialect dialect = engine::Dialect::Sqlite);
    ~AccountSetFixture();

    engine::Connection &db() { return *m_db; }
    engine::Dialect dialect() const { return m_dialect; }

    // Runs a Jet query; rows separated by ';', values by '|', null as NULL. With columns given
    // (names separated by ','), only those result columns, found by name.
    QString rows(const QString &jetSql, const QString &columns = {});
    // Runs a Jet statement that writes; returns the rows changed.
    qint64 exec(const QString &jetSql);
    // Runs the engine's SQL directly, to look at the effect of a statement (bare names and '?'
    // marks as the server's own statements write them).
    QString native(const QString &sql);

    const jetsql::Translator &translator() const { return m_translator; }

private:
    engine::Dialect m_dialect;
    QTemporaryDir m_dir;
    std::unique_ptr<engine::Connection> m_db;
    jetsql::Translator m_translator;
};

// Both engines, for the parameters of a test, and their names for the test's name.
inline const engine::Dialect kBothEngines[] = {engine::Dialect::Sqlite, engine::Dialect::Postgres};
inline const char *engineName(engine::Dialect d)
{
    return d == engine::Dialect::Sqlite ? "SQLite" : "PostgreSQL";
}
