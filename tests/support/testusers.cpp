#include "tests/support/testusers.h"

#include "tests/support/rawwsclient.h"
#include "tests/support/wsclient.h"

#include <QCborArray>

QString makeGroupsAndUsers(RawWsClient &sys, const QStringList &statements,
                           std::initializer_list<TestUser> users)
{
    const QString provider = QStringLiteral("provider");
    for (const QString &sql : statements) {
        const wire::Reply r =
            sys.call(QStringLiteral("Execute"),
                     map({{provider, QStringLiteral("pTmp")}, {QStringLiteral("commandText"), sql}}));
        if (!r.ok)
            return sql + QStringLiteral(": ") + r.errorMessage;
    }
    QCborArray rows;
    for (const TestUser &u : users)
        rows.append(map({{QStringLiteral("change"), QStringLiteral("insert")},
                         {QStringLiteral("new"),
                          map({{QStringLiteral("ID"), u.id},
                               {QStringLiteral("uCode"), QString::fromUtf8(u.code)},
                               {QStringLiteral("uName"), QString::fromUtf8(u.code)},
                               {QStringLiteral("uPassword"), QString::fromUtf8(u.password)},
                               {QStringLiteral("gName"), QString::fromUtf8(u.group)}})}}));
    const wire::Reply r = sys.call(
        QStringLiteral("Apply"),
        map({{QStringLiteral("maxErrors"), 0},
             {QStringLiteral("deltas"),
              QCborArray{map({{provider, QStringLiteral("pAppUser")}, {QStringLiteral("rows"), rows}})}}}));
    if (!r.ok)
        return r.errorMessage;
    if (!r.result.toMap().value(QStringLiteral("applied")).toBool())
        return QStringLiteral("not applied");
    return {};
}
