// The client data layer against a real appserver, started on an ephemeral port over a temporary
// data folder holding the demo account set. Skipped when no appserver that serves is built.
#include "client/data/tdata.h"
#include "client/data/tdatabb.h"
#include "common/error.h"
#include "tests/support/appserverprocess.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace clientdata;

namespace {

// Every test gets a fixture object of its own, and with it a newly started server process and a
// new login.
struct AppServerTest : ::testing::Test {
    // Declared before data, because members are destroyed in reverse order: the client goes first,
    // while the server process still exists.
    std::unique_ptr<AppServerProcess> server;
    TData data;
    void SetUp() override
    {
        server = std::make_unique<AppServerProcess>();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works without a
        // session.
        ASSERT_NE(server->serverPort(), 0)
            << "no appserver serves at " << AppServerProcess::executable().toStdString();
        // The order matters: the port is known only once the server runs, and the account set is
        // chosen before the user logs in to it.
        data.cn().setPort(server->serverPort());
        data.cn().connectToServer();
        ASSERT_EQ(data.cn().connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(data.cn().login(QStringLiteral("sys"), QString()).status, 0);
    }
    // A statement run through the free-SQL dataset Tmp, as windows do.
    void execute(const QString &sql)
    {
        ClientDataSet *tmp = data.dataSet(u"Tmp");
        // An earlier statement may have left the dataset open, so it is closed before the text
        // changes.
        tmp->close();
        tmp->setCommandText(sql);
        tmp->execute();
    }
};

} // namespace

TEST_F(AppServerTest, OpensAModuleDataSetWithTypedFieldsCaptionsAndFormats)
{
    ClientDataSet *kh = data.dataSet(u"Kh");
    kh->open();
    ASSERT_FALSE(kh->isEmpty());
    // The display format groups thousands, the edit format does not: 12800 is shown as 12,800.00.
    EXPECT_EQ(kh->field(u"QMJE")->displayFormat(), QStringLiteral("#,0.00"));
    EXPECT_EQ(kh->field(u"QMJE")->editFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(kh->field(u"aDQMC")->displayLabel(), QStringLiteral("所属地区"));
    EXPECT_FALSE(kh->field(u"aDQMC")->isWritten());
    EXPECT_TRUE(kh->field(u"MC")->isWritten());
    kh->first();
    EXPECT_EQ(kh->field(u"BH")->asString(), QStringLiteral("KH001"));
    EXPECT_EQ(kh->field(u"QMJE")->displayText(), QStringLiteral("12,800.00"));
    // The server runs on this machine, so both sides read the same calendar.
    EXPECT_EQ(data.cn().serverDate(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(AppServerTest, RowsComeInPacketsOfTheFetchSize)
{
    ClientDataSet *hp = data.dataSet(u"Tmpf");
    hp->setCommandText(QStringLiteral("select * from HP order by BH"));
    // Set before open(), which already fetches the first packet of two rows. Walking with next()
    // brings the others.
    hp->setPacketRecords(2);
    hp->open();
    EXPECT_EQ(hp->recordCount(), 2);
    int walked = 0;
    for (hp->first(); !hp->eof(); hp->next())
        ++walked;
    // More than two rows prove that at least one further packet was fetched.
    EXPECT_GT(walked, 2);
    EXPECT_EQ(hp->recordCount(), walked);
    EXPECT_TRUE(hp->allFetched());
}

TEST_F(AppServerTest, SavedChangesAreStoredAndRefusedOnesRollEverythingBack)
{
    ClientDataSet *dq = data.dataSet(u"Dq");
    dq->setCommandText(QStringLiteral("select * from DQ order by ID"));
    dq->open();
    dq->first();
    dq->edit();
    dq->field(u"MC")->setAsString(QStringLiteral("广州市"));
    dq->post();
    EXPECT_EQ(dq->applyUpdates(0), 0);
    // Reopening reads the row from the server again, so the check does not merely see the local
    // edit.
    dq->close();
    dq->open();
    EXPECT_EQ(dq->field(u"MC")->asString(), QStringLiteral("广州市"));

    // A row another user deleted meanwhile cannot be found: the other change goes back with it.
    ClientDataSet *kh = data.dataSet(u"Kh");
    kh->open();
    kh->edit();
    kh->field(u"LXR")->setAsString(QStringLiteral("新联系人"));
    kh->post();
    dq->last();
    // The ID is read while the row is still current. The server's row then goes through Tmp, while
    // dq keeps its copy and can log a delete for it.
    const qint64 id = dq->field(u"ID")->asInteger();
    execute(QStringLiteral("delete from DQ where ID = %1").arg(id));
    dq->deleteRecord();
    // The edit in kh is valid and listed first, yet it is undone with the failed delete and stays
    // pending.
    EXPECT_THROW(ClientDataSet::applyTogether({kh, dq}, 0), common::Error);
    EXPECT_EQ(kh->changeCount(), 1);
    kh->cancelUpdates();
    kh->close();
    kh->open();
    EXPECT_NE(kh->field(u"LXR")->asString(), QStringLiteral("新联系人"));
}

TEST_F(AppServerTest, NewRowsTakeServerDatesAndServerValuesComeBack)
{
    ClientDataSet *dq = data.dataSet(u"Dq");
    dq->open();
    // The server hands out the key, so the new row can be found by it after the save.
    const qint64 id = data.cn().nextId(QStringLiteral("DQ"));
    dq->append();
    dq->field(u"ID")->setValue(id);
    dq->field(u"MC")->setAsString(QStringLiteral("西南地区"));
    dq->post();
    EXPECT_EQ(dq->applyUpdates(0), 0);
    EXPECT_EQ(data.sqlValue(QStringLiteral("select MC from DQ where ID = %1").arg(id)).toString(),
              QStringLiteral("西南地区"));

    ClientDataSet *contract = data.dataSet(u"RS_Contract");
    contract->open();
    contract->append();
    // The new row is filled in as soon as it is appended. It is cancelled below, so nothing of it
    // is sent.
    EXPECT_EQ(contract->field(u"F_HTdate")->asString(), data.cn().serverDate());
    EXPECT_FALSE(contract->field(u"F_useFlag")->asBoolean());
    contract->cancel();
}

TEST_F(AppServerTest, TheReportConnectionAttachesToTheLoggedInSession)
{
    // Built from the connection that is already logged in; the test makes no login for reports.
    TDataBb bb(data.cn());
    ClientDataSet *report = bb.dataSet(u"KhXsHz");
    report->setCommandText(QStringLiteral("select K.MC, K.QMJE as JE from KH K order by K.BH"));
    // Catching the error here puts its text into the test's output.
    try {
        report->open();
    } catch (const common::Error &e) {
        FAIL() << "the report connection failed: " << e.message().toStdString();
    }
    EXPECT_TRUE(bb.cnBb().isConnected());
    ASSERT_FALSE(report->isEmpty());
    // cMC is not selected by the statement, but follows MC in the row.
    EXPECT_EQ(report->field(u"cMC")->asString(), report->field(u"MC")->asString());
    // A report dataset can be read but refuses to go into edit state.
    EXPECT_THROW(report->edit(), common::Error);
}
