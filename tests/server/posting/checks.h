/*
 * Builds the figures that posting tests compare: a query yielding one number, paired with the
 * number expected of it. Stock, balances and settled amounts are given as changes, so a test has
 * to read their opening values before its first step. Costs, latest prices and row counts are
 * given as they stand.
 */
#pragma once

#include <QList>
#include <QString>

// A figure that postings keep and the value a test expects of it: a change from the value it had
// before the test's first step, or (absolute) the value itself.
struct Check {
    // Also the identity of a figure: checks of the same figure are matched by comparing this text,
    // so it must come out the same for the same arguments.
    QString sql;
    double value;
    bool absolute = false;
};

inline Check stock(int item, int warehouse, double change)
{
    return {QStringLiteral("select JCS from HPKC where HPID = %1 and CKID = %2").arg(item).arg(warehouse),
            change};
}
inline Check cost(int item, double value)
{
    return {QStringLiteral("select JQJ from HP where ID = %1").arg(item), value, true};
}
inline Check latestPrice(int item, double value)
{
    return {QStringLiteral("select JJ from HP where ID = %1").arg(item), value, true};
}
inline Check payable(int supplier, double change)
{
    return {QStringLiteral("select QMJE from GYS where ID = %1").arg(supplier), change};
}
inline Check prepaid(int supplier, double change)
{
    return {QStringLiteral("select YXJE from GYS where ID = %1").arg(supplier), change};
}
inline Check receivable(int customer, double change)
{
    return {QStringLiteral("select QMJE from KH where ID = %1").arg(customer), change};
}
inline Check advance(int customer, double change)
{
    return {QStringLiteral("select YXJE from KH where ID = %1").arg(customer), change};
}
inline Check balance(int account, double change)
{
    return {QStringLiteral("select QMJE from ZH where ID = %1").arg(account), change};
}
inline Check paid(int receipt, double change)
{
    return {QStringLiteral("select YFJE from CGSHZB where ID = %1").arg(receipt), change};
}
inline Check received(int issue, double change)
{
    return {QStringLiteral("select YSJE from XSKDZB where ID = %1").arg(issue), change};
}
// Absolute, so a count of 0 states that no lines are left under the header zbid.
inline Check rowsOf(const QString &table, qint64 zbid, int count)
{
    return {QStringLiteral("select count(*) from %1 where ZBID = %2").arg(table).arg(zbid), double(count),
            true};
}
