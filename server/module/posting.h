#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace module {

class AccountDb;
struct Operator;

enum class Change { Insert, Modify, Delete };

// A field or provider name in lower case, as the postings keep them; a name that is already is
// not copied.
QString lowerName(const QString &name);

// The values of one written row, by column name (names compare without regard to case).
class RowValues
{
public:
    // Where the values of rows written alike are: the lower-case names of their columns, each
    // with its place. Made once for all those rows.
    using Layout = QHash<QString, int>;

    RowValues() = default;
    explicit RowValues(const QVariantMap &values);
    // From values whose names are in lower case already.
    explicit RowValues(QHash<QString, QVariant> lowerCaseValues)
        : m_values(std::move(lowerCaseValues))
    { }
    // Values by their layout's places: the value of place i is values[at[i]], and none when
    // at[i] is -1. `others` holds the values of names that have no place, in lower case.
    RowValues(std::shared_ptr<const Layout> layout, QList<int> at, QList<QVariant> values,
              QHash<QString, QVariant> others = {});
    QVariant value(const QString &name) const;
    bool has(const QString &name) const;
    void set(const QString &name, const QVariant &v);

private:
    // the place of a lower-case name in the layout, -1 for none
    qsizetype placeOf(const QString &lowerName) const;

    std::shared_ptr<const Layout> m_layout;
    QList<int> m_at;
    QList<QVariant> m_placed;
    QHash<QString, QVariant> m_values; // the others; keys in lower case
};

// One written row as a posting handler sees it: old values for modify and delete, new values
// (the whole row after the change) for insert and modify.
struct RowEvent {
    Change change;
    QString provider;
    RowValues oldValues;
    RowValues newValues;
};

// What a posting handler may do: run Jet statements on the same connection, inside the same
// transaction, through the translator and the statement log like any other statement.
class PostingContext
{
public:
    virtual ~PostingContext() = default;
    // Values are bound to the statement's `?` marks in order (numbers only): a statement that
    // keeps its text is translated and prepared once.
    virtual void exec(const QString &jetSql, const QVariantList &params = {}) = 0;
    // The first column of the first row, or null.
    virtual QVariant value(const QString &jetSql, const QVariantList &params = {}) = 0;
    virtual QList<QVariantList> rows(const QString &jetSql, const QVariantList &params = {}) = 0;
};

using PostingHandler = std::function<void(PostingContext &, const RowEvent &)>;

// A custom operation of the main module that the posting layer offers (audit, unaudit): it runs
// for a logged-in operator on the session's account set and keeps its own transaction.
using Operation = std::function<QCborValue(AccountDb &db, const Operator &op, const QCborMap &params)>;

// Runs when every row of an apply request is written, before the commit, over the events of the
// rows written; throws to refuse the whole request (nothing of it is stored).
using RequestCheck = std::function<void(PostingContext &, const QList<RowEvent> &events)>;

// Runs when the rows of one delta of a provider are written, before the next delta, over the
// events of its rows written: what a posting does for many rows at once (one statement for them
// all). Throws to refuse the whole request.
using DeltaHandler = std::function<void(PostingContext &, const QList<RowEvent> &events)>;

// Posting handlers by provider name, the request checks and the custom operations; filled once
// at start, read by every module instance.
class PostingRegistry
{
public:
    // The handler of a provider's rows (in place of one added before).
    void add(const QString &provider, PostingHandler handler);
    // A handler that runs before the provider's own, if it has one (a check that may refuse).
    void addBefore(const QString &provider, PostingHandler handler);
    const PostingHandler *find(const QString &provider) const;
    QStringList providers() const;

    // A check reads the events of the providers it names, and only those.
    void addCheck(const QStringList &providers, RequestCheck check);
    const QList<RequestCheck> &checks() const { return m_checks; }
    // Whether a check reads the events of a provider's rows; apply keeps them for the checks
    // only then.
    bool checked(const QString &provider) const { return m_checked.contains(lowerName(provider)); }

    // The handler that runs after each delta of a provider (in place of one added before).
    void addAfterDelta(const QString &provider, DeltaHandler handler);
    const DeltaHandler *afterDelta(const QString &provider) const;

    void addOperation(const QString &name, Operation op) { m_operations.insert(name, std::move(op)); }
    const Operation *operation(const QString &name) const;
    QStringList operations() const { return m_operations.keys(); }

private:
    QHash<QString, PostingHandler> m_handlers; // lower-case provider names
    QList<RequestCheck> m_checks;
    QSet<QString> m_checked;                   // lower-case providers whose events a check reads
    QHash<QString, DeltaHandler> m_afterDelta; // lower-case provider names
    QHash<QString, Operation> m_operations;
};

} // namespace module
