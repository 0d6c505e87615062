#pragma once

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "common/error.h"
#include "tests/client/data/fakeserver.h"

#include <QDate>

#include <gtest/gtest.h>

// A connection to a fake server and helpers to make its tables.
struct DataSetFixture : ::testing::Test {
    FakeServer server;
    clientdata::RemoteConnection cn;

    void SetUp() override
    {
        cn.setPort(server.port());
        cn.connectToServer();
    }

    clientdata::ClientDataSet *dataSet(const QString &provider, int packet = -1)
    {
        auto *ds = new clientdata::ClientDataSet(provider.mid(1), &m_owner);
        ds->setConnection(&cn);
        ds->setProviderName(provider);
        ds->setPacketRecords(packet);
        return ds;
    }

    // Customers: ID (key), BH, MC, QMJE (server-kept, R), RQ, BZ (memo).
    static FakeTable customers(int n)
    {
        FakeTable t;
        t.columns = {
            {QStringLiteral("ID"), QStringLiteral("integer"), QStringLiteral("WMK")},
            {QStringLiteral("BH"), QStringLiteral("text"), QStringLiteral("W"), QStringLiteral("编号")},
            {QStringLiteral("MC"), QStringLiteral("text"), QStringLiteral("W"), QStringLiteral("名称")},
            {QStringLiteral("QMJE"), QStringLiteral("float"), QStringLiteral("R"), QStringLiteral("应收金额"),
             QStringLiteral("#,0.00")},
            {QStringLiteral("RQ"), QStringLiteral("date"), QStringLiteral("W"), QStringLiteral("日期")},
            {QStringLiteral("BZ"), QStringLiteral("memo"), QStringLiteral("W"), QString(), QString(), 0,
             true}};
        for (int i = 1; i <= n; ++i)
            t.rows.append({i, QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("客户%1").arg(i), 1000.5 * i, QDate(2031, 3, i % 28 + 1),
                           QStringLiteral("备注%1").arg(i)});
        return t;
    }

    // Document lines: ZBID, HH (matching), HPID, aBH (joined), SL, DJ, JE.
    static FakeTable lines(int n)
    {
        FakeTable t;
        t.columns = {
            {QStringLiteral("ZBID"), QStringLiteral("integer"), QStringLiteral("WM")},
            {QStringLiteral("HH"), QStringLiteral("integer"), QStringLiteral("WM")},
            {QStringLiteral("HPID"), QStringLiteral("integer"), QStringLiteral("W")},
            {QStringLiteral("aBH"), QStringLiteral("text"), QStringLiteral("R"), QStringLiteral("编号")},
            {QStringLiteral("SL"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("数量"),
             QStringLiteral("#,0.###")},
            {QStringLiteral("DJ"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("单价"),
             QStringLiteral("#,0.###")},
            {QStringLiteral("JE"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("金额"),
             QStringLiteral("#,0.00")}};
        for (int i = 1; i <= n; ++i)
            t.rows.append({7, i, 100 + i, QStringLiteral("H%1").arg(i), double(i), 10.0, 10.0 * i});
        return t;
    }

    // Document headers: ID (key), DJBH, JE.
    static FakeTable headers()
    {
        FakeTable t;
        t.columns = {
            {QStringLiteral("ID"), QStringLiteral("integer"), QStringLiteral("WM")},
            {QStringLiteral("DJBH"), QStringLiteral("text"), QStringLiteral("W"), QStringLiteral("单号")},
            {QStringLiteral("JE"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("金额"),
             QStringLiteral("#,0.00")}};
        t.rows.append({7, QStringLiteral("CS2031070007"), 60.0});
        return t;
    }

    // The params of the last request of a method.
    QCborMap lastParams(const QString &method) const
    {
        for (qsizetype i = server.requests.size() - 1; i >= 0; --i)
            if (server.requests[i].method == method)
                return server.requests[i].params;
        return {};
    }

private:
    QObject m_owner;
};
