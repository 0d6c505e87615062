#include "client/widgets/insertstatements.h"
#include "tests/client/data/datasetfixture.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace widgets;

namespace {

struct InsertStatementsTest : DataSetFixture {
    clientdata::ClientDataSet *openDq()
    {
        FakeTable t;
        t.columns = {{QStringLiteral("ID"), QStringLiteral("integer"), QStringLiteral("WMK")},
                     {QStringLiteral("MC"), QStringLiteral("text")},
                     {QStringLiteral("RQ"), QStringLiteral("date")},
                     {QStringLiteral("XGSJ"), QStringLiteral("datetime")},
                     {QStringLiteral("JE"), QStringLiteral("float"), QStringLiteral("W"), QString(),
                      QStringLiteral("#,0.00")},
                     {QStringLiteral("ZT"), QStringLiteral("boolean")},
                     {QStringLiteral("BZ"), QStringLiteral("memo"), QStringLiteral("W"), QString(), QString(),
                      0, true}};
        t.rows.append({1, QStringLiteral("O'Brien's 华东"), QDate(2031, 3, 2),
                       QDateTime(QDate(2031, 3, 2), QTime(8, 5, 9)), 1234.5, true, QStringLiteral("长备注")});
        t.rows.append({2, QVariant(), QVariant(), QVariant(), 0.1, false, QVariant()});
        server.table(QStringLiteral("pTmp")) = t;
        auto *ds = dataSet(QStringLiteral("pTmp"));
        ds->open();
        return ds;
    }
};

} // namespace

TEST_F(InsertStatementsTest, EachRowBecomesOneInsertWithQuotedTextsAndPlainNumbers)
{
    clientdata::ClientDataSet *ds = openDq();
    const QStringList entries = insertStatements(*ds, QStringLiteral("DQ"));
    const QString head = QStringLiteral("insert into DQ(ID,MC,RQ,XGSJ,JE,ZT,BZ) \r\n");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0],
              head
                  + QStringLiteral("Values(1,'O''Brien''s 华东','2031-03-02','2031-03-02 08:05:09',"
                                   "1234.5,True,null) \r\n"));
    EXPECT_EQ(entries[1], head + QStringLiteral("Values(2,Null,Null,Null,0.1,False,null) \r\n"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dq.txt"));
    writeInsertStatements(*ds, QStringLiteral("DQ"), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              entries[0] + QStringLiteral("\r\n") + entries[1] + QStringLiteral("\r\n"));
    EXPECT_THROW(writeInsertStatements(*ds, QStringLiteral("DQ"), dir.filePath(QStringLiteral("no/dq.txt"))),
                 common::Error);
}
