/*
 * Drives the report endpoint /datasbb through socket clients against a server started by the
 * fixture. A report client does not log in itself: it sends Attach with the session string that
 * Login returned on a main connection, and from then on Open runs SQL text for it. The tests check
 * that Open and Attach are refused without a valid session, that a report sees what the main
 * connection saved and writes nothing itself, and that two account sets stay apart.
 */
#include "tests/support/serverfixture.h"
#include "tests/support/wsclient.h"

#include <QCborArray>

#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("provider");
const QString CMD = QStringLiteral("commandText");

// ConnectAct goes first, as it names the account set that the login is for. A reply without a
// session comes back as an empty string.
QString loginSession(WsClient &c, const QString &account)
{
    c.ok(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), account}}));
    return c
        .ok(QStringLiteral("Login"),
            map({{QStringLiteral("code"), QStringLiteral("SYS")}, {QStringLiteral("password"), QString()}}))
        .toMap()
        .value(QStringLiteral("session"))
        .toString();
}

// Rows are arrays of cells in the order of the select list, so the first column is at(0). An empty
// result and a reply without rows both give an empty array.
QCborArray reportRows(WsClient &bb, const QString &sql)
{
    return bb.ok(QStringLiteral("Open"), map({{P, QStringLiteral("pKhXsHz")}, {CMD, sql}}))
        .toMap()
        .value(QStringLiteral("rows"))
        .toArray();
}

} // namespace

TEST(ReportModule, ReadsOnlyForTheSessionThatAttachedIt)
{
    ServerFixture server;
    WsClient bb(server.url(QStringLiteral("/datasbb")));
    EXPECT_EQ(bb.call(QStringLiteral("Open"),
                      map({{P, QStringLiteral("pKhXsHz")}, {CMD, QStringLiteral("select 1")}}))
                  .errorCode,
              wire::NotLoggedIn);
    EXPECT_EQ(bb.call(QStringLiteral("Attach"), map({{QStringLiteral("session"), QStringLiteral("forged")}}))
                  .errorCode,
              wire::NotLoggedIn);

    WsClient main(server.url());
    bb.ok(QStringLiteral("Attach"),
          map({{QStringLiteral("session"), loginSession(main, QStringLiteral("demo"))}}));

    // a row the main connection just saved is in the next report
    const QCborMap insert =
        map({{QStringLiteral("change"), QStringLiteral("insert")},
             {QStringLiteral("new"),
              map({{QStringLiteral("ID"), 777}, {QStringLiteral("MC"), QStringLiteral("报表区")}})}});
    main.ok(
        QStringLiteral("Apply"),
        map({{QStringLiteral("maxErrors"), 0},
             {QStringLiteral("deltas"),
              QCborArray{map({{P, QStringLiteral("pDq")}, {QStringLiteral("rows"), QCborArray{insert}}})}}}));
    const QCborArray rows = reportRows(bb, QStringLiteral("select MC from DQ where ID = 777"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).toArray().at(0).toString(), QStringLiteral("报表区"));

    // reports never write, and unknown report providers are refused
    EXPECT_FALSE(bb.call(QStringLiteral("Open"),
                         map({{P, QStringLiteral("pKhXsHz")}, {CMD, QStringLiteral("delete from DQ")}}))
                     .ok);
    // The refusal alone does not show that nothing was written, so the row is counted again.
    EXPECT_EQ(reportRows(bb, QStringLiteral("select count(*) from DQ where ID = 777"))
                  .at(0)
                  .toArray()
                  .at(0)
                  .toInteger(),
              1);
    // The session is attached by now, so this code is about the provider, not the login.
    EXPECT_EQ(
        bb.call(QStringLiteral("Open"), map({{P, QStringLiteral("pKh")}, {CMD, QStringLiteral("select 1")}}))
            .errorCode,
        wire::InvalidParams);
    EXPECT_TRUE(bb.call(QStringLiteral("Open"),
                        map({{P, QStringLiteral("pBbPub")}, {CMD, QStringLiteral("select 1 as x")}}))
                    .ok);

    // the filter of a report dataset
    bb.ok(QStringLiteral("SetFilter"),
          map({{QStringLiteral("Filter"),
                QCborArray{QStringLiteral("KhXsHz"), QStringLiteral("MC = 'none'")}}}));
    // The filter names the dataset without the p that its provider carries. This query gave one
    // row above, so the empty result comes from the filter.
    EXPECT_TRUE(reportRows(bb, QStringLiteral("select MC from DQ where ID = 777")).isEmpty());
}

TEST(ReportModule, TwoClientsOnTwoAccountSetsSeeTheirOwnData)
{
    ServerFixture server;
    server.accounts().create(QStringLiteral("second"), QStringLiteral("第二帐套"));
    WsClient mainA(server.url()), mainB(server.url());
    WsClient bbA(server.url(QStringLiteral("/datasbb"))), bbB(server.url(QStringLiteral("/datasbb")));
    bbA.ok(QStringLiteral("Attach"),
           map({{QStringLiteral("session"), loginSession(mainA, QStringLiteral("demo"))}}));
    bbB.ok(QStringLiteral("Attach"),
           map({{QStringLiteral("session"), loginSession(mainB, QStringLiteral("second"))}}));
    // Both clients send the same query. The demo set has rows in KH and the set just created has
    // none, so a client reading the other's set fails one of the two checks.
    EXPECT_GT(reportRows(bbA, QStringLiteral("select count(*) from KH")).at(0).toArray().at(0).toInteger(),
              0);
    EXPECT_EQ(reportRows(bbB, QStringLiteral("select count(*) from KH")).at(0).toArray().at(0).toInteger(),
              0);
}
