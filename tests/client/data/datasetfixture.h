#pragma once

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "common/error.h"
#include "tests/client/data/liveserver.h"

#include <QDate>

#include <gtest/gtest.h>

// A connection, logged in as SYS, to the real server of the test program, and helpers that put
// known rows into the demo account set's tables.
struct DataSetFixture : ::testing::Test {
    LiveServer &server = LiveServer::instance();
    clientdata::RemoteConnection cn;

    void SetUp() override
    {
        cn.setPort(server.port());
        cn.connectToServer();
        ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(cn.login(QStringLiteral("SYS"), QString()).status, 0);
        server.clear();
    }

    clientdata::ClientDataSet *dataSet(const QString &provider, int packet = -1)
    {
        auto *ds = new clientdata::ClientDataSet(provider.mid(1), &m_owner);
        ds->setConnection(&cn);
        ds->setProviderName(provider);
        ds->setPacketRecords(packet);
        return ds;
    }

    // Customers K001..: ID i, MC 客户i, QMJE (the receivable the server keeps) 1000.5 × i, BZ 备注i,
    // in the first region; pKh lists them by BH.
    static void customers(int n)
    {
        LiveServer &s = LiveServer::instance();
        s.exec(QStringLiteral("delete from KH"));
        const QVariant region = s.value(QStringLiteral("select min(ID) from DQ"));
        for (int i = 1; i <= n; ++i)
            s.exec(QStringLiteral("insert into KH (ID, BH, MC, DQID, QMJE, BZ) values (?, ?, ?, ?, ?, ?)"),
                   {i, QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                    region, 1000.5 * i, QStringLiteral("备注%1").arg(i)});
    }

    // Purchase receipt 7 (CS2031070007) and its lines: line i takes item H<i> (ID 100 + i), SL i,
    // DJ 10 × i, NSL 17. The header's JE is the lines' total, as the server requires of a saved
    // receipt; without the header, lines may be saved alone.
    static void receipt(int lines, bool withHeader = true)
    {
        LiveServer &s = LiveServer::instance();
        for (const char *table : {"CGSHZB", "CGSH"})
            s.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        s.exec(QStringLiteral("delete from HP where ID > 100"));
        const QVariant category = s.value(QStringLiteral("select min(ID) from HPLB"));
        double total = 0;
        for (int i = 1; i <= lines; ++i) {
            s.exec(QStringLiteral("insert into HP (ID, BH, PM, HPLBID) values (?, ?, ?, ?)"),
                   {100 + i, QStringLiteral("H%1").arg(i), QStringLiteral("货品%1").arg(i), category});
            s.exec(QStringLiteral(
                       "insert into CGSH (ZBID, HH, HPID, SL, DJ, NSL, RQ) values (7, ?, ?, ?, ?, 17, "
                       "'2031-07-09')"),
                   {i, 100 + i, double(i), 10.0 * i});
            total += i * 10.0 * i * 1.17;
        }
        if (withHeader)
            s.exec(QStringLiteral(
                       "insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, JE) values (7, 'CS2031070007', "
                       "'2031-07-09', (select min(ID) from GYS), (select min(ID) from CK), ?)"),
                   {total});
    }

    // The params of the last call of a method.
    QCborMap lastParams(const QString &method) const { return server.lastParams(method); }

private:
    QObject m_owner;
};
