/*
 * Turns a joined result set into insert statements and compares them character by character, first
 * as a list and then as the file written from the same dataset. openRows() fills two tables so
 * that row 1 has a value in each field while row 2 is mostly null, which covers both forms of the
 * field types. The exact spelling of quotes, nulls and line ends is the contract here.
 */
#include "client/widgets/insertstatements.h"
#include "tests/client/data/datasetfixture.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace widgets;

namespace {

struct InsertStatementsTest : DataSetFixture {
    // Two contracts with a text, a date, a date-time, a number, a yes/no and a memo each.
    clientdata::ClientDataSet *openRows()
    {
        // Both tables are emptied first, since the test counts exactly two entries and the inserts
        // use fixed IDs 1 and 2.
        for (const char *table : {"Rs_Contract", "XSDDZB"})
            server.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // The doubled quotes are SQL escaping: the stored text is O'Brien's 华东, and the generated
        // statement has to double them again.
        server.exec(
            QStringLiteral("insert into Rs_Contract (ID, F_name, F_HTdate, F_useFlag, F_Memo1) values "
                           "(1, 'O''Brien''s 华东', '2031-03-02 08:05:09', 1, '长备注')"));
        server.exec(QStringLiteral("insert into Rs_Contract (ID, F_useFlag) values (2, 0)"));
        server.exec(QStringLiteral("insert into XSDDZB (ID, RQ, JE) values (1, '2031-03-02', 1234.5)"));
        server.exec(QStringLiteral("insert into XSDDZB (ID, JE) values (2, 0.1)"));
        auto *ds = dataSet(QStringLiteral("pRs_Contract"));
        // The order by makes entries[0] the row with ID 1; the select list also fixes the column
        // order in the expected head.
        ds->setCommandText(
            QStringLiteral("select C.ID, C.F_name, Z.RQ, C.F_HTdate, Z.JE, C.F_useFlag, C.F_Memo1 "
                           "from Rs_Contract C, XSDDZB Z where Z.ID = C.ID order by C.ID"));
        ds->open();
        return ds;
    }
};

} // namespace

TEST_F(InsertStatementsTest, EachRowBecomesOneInsertWithQuotedTextsAndPlainNumbers)
{
    clientdata::ClientDataSet *ds = openRows();
    const QStringList entries = insertStatements(*ds, QStringLiteral("DQ"));
    const QString head = QStringLiteral("insert into DQ(ID,F_name,RQ,F_HTdate,JE,F_useFlag,F_Memo1) \r\n");
    ASSERT_EQ(entries.size(), 2);
    // The memo comes out as a lower-case null even though row 1 has one, while other empty fields
    // are written as Null. The flag 1 becomes True without quotes.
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
    // An entry already ends with a line break and the file adds another, so a blank line follows
    // each statement.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              entries[0] + QStringLiteral("\r\n") + entries[1] + QStringLiteral("\r\n"));
    // The new temporary directory has no subdirectory "no", so the file cannot be created, and
    // that must reach the caller as an exception.
    EXPECT_THROW(writeInsertStatements(*ds, QStringLiteral("DQ"), dir.filePath(QStringLiteral("no/dq.txt"))),
                 common::Error);
}
