#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace module {

enum class Change { Insert, Modify, Delete };

// The values of one written row, by column name (names compare without regard to case).
class RowValues
{
public:
    RowValues() = default;
    explicit RowValues(const QVariantMap &values);
    QVariant value(const QString &name) const;
    bool has(const QString &name) const;
    void set(const QString &name, const QVariant &v);
    const QHash<QString, QVariant> &all() const { return m_values; }

private:
    QHash<QString, QVariant> m_values; // keys in lower case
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
    virtual void exec(const QString &jetSql) = 0;
    // The first column of the first row, or null.
    virtual QVariant value(const QString &jetSql) = 0;
    virtual QList<QVariantList> rows(const QString &jetSql) = 0;
};

using PostingHandler = std::function<void(PostingContext &, const RowEvent &)>;

// Posting handlers by provider name; filled once at start, read by every module instance.
class PostingRegistry
{
public:
    void add(const QString &provider, PostingHandler handler);
    const PostingHandler *find(const QString &provider) const;
    QStringList providers() const;

private:
    QHash<QString, PostingHandler> m_handlers; // lower-case provider names
};

} // namespace module
