/*
 * Runs the client's data module against a live server and checks what a window would see through
 * it: providers, captions, shown texts, calculated and looked-up values, and the calls that reach
 * the server. Where a test needs certain rows it writes them with SQL straight on the server, then
 * opens a named dataset and reads its fields. The server is one shared instance, while the data
 * module is new and logged in for each test.
 */
#include "client/data/tdata.h"
#include "client/data/tdatabb.h"
#include "common/error.h"
#include "tests/client/data/datasetfixture.h"

#include <gtest/gtest.h>

using namespace clientdata;

namespace {

struct TDataTest : ::testing::Test {
    LiveServer &server = LiveServer::instance();
    TData data;
    void SetUp() override
    {
        data.cn().setPort(server.port());
        data.cn().connectToServer();
        ASSERT_EQ(data.cn().connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(data.cn().login(QStringLiteral("SYS"), QString()).status, 0);
        // Forgets the calls made by connecting and logging in. Otherwise the recorded methods
        // would begin with them, and checks by position or count, such as Attach being the first
        // call, would fail.
        server.clear();
    }
    // A table that holds at least one row, every row with this value in the column.
    void store(const char *table, const char *column, const QVariant &value)
    {
        const QString t = QLatin1String(table);
        // An update on an empty table changes nothing and the dataset would then open without a
        // row, so one row of default values is put in first.
        if (server.value(QStringLiteral("select count(*) from %1").arg(t)).toInt() == 0)
            server.exec(QStringLiteral("insert into %1 default values").arg(t));
        // Names of tables and columns cannot be bound as SQL parameters, so they are put into the
        // text. There is no where clause, so whichever row the dataset opens on shows the value.
        server.exec(QStringLiteral("update %1 set %2 = ?").arg(t, QLatin1String(column)), {value});
    }
    static QString today() { return QDate::currentDate().toString(Qt::ISODate); }
};

} // namespace

TEST_F(TDataTest, DataSetsAreBoundToTheirProvidersWithTheirFetchSizes)
{
    struct Case {
        const char *name, *provider;
        int packet;
        const char *commandText;
    };
    const Case cases[] = {
        {"Tmp", "pTmp", -1, ""},
        {"Tmpl", "pTmpl", 50, ""},
        {"AppMenu", "pAppMenu", -1, "select * from AppMenu order by mIndex"},
        {"AppUser", "pAppUser", 50, "select * from AppUser"},
        {"Hpkc", "pHpkc", 5, ""},
        {"Hpsj", "pHpsj", 5, ""},
        {"Kh", "pKh", 50, ""},
        {"GysHelp", "pGys", 50, ""},
        {"SrzclbHelp", "pSrzclb", 50, ""},
        {"XsSkgc", "pTmp", 50, ""},
        {"QProducts", "pPub", 50, "SELECT BH,PM,GG from Hp order by BH"},
        {"cdsQryPub", "pQryPub", 50, ""},
        {"cdsSingletem", "pProject", 50, ""},
        {"Sc_scjhzb", "pSC_scjhZB", 50, ""},
        {"Sc_bom", "pSC_Bom", 50, ""},
        {"RS_Contract", "pRs_Contract", 50, ""},
        {"Gz_Month", "pGz_Month", 50, ""},
    };
    for (const Case &c : cases) {
        const ClientDataSet *ds = data.dataSet(QString::fromLatin1(c.name));
        EXPECT_EQ(ds->providerName(), QString::fromLatin1(c.provider)) << c.name;
        EXPECT_EQ(ds->packetRecords(), c.packet) << c.name;
        EXPECT_EQ(ds->commandText(), QString::fromLatin1(c.commandText)) << c.name;
        EXPECT_EQ(ds->connection(), &data.cn()) << c.name;
        EXPECT_FALSE(ds->isActive()) << c.name;
    }
    // Counts the whole module, not only the cases above, so adding or removing a dataset means
    // changing this number.
    EXPECT_EQ(data.dataSetNames().size(), 105);
    EXPECT_THROW(data.dataSet(u"Nope"), common::Error);
}

TEST_F(TDataTest, FieldsTakeCaptionsAndFormatsFromTheCatalogue)
{
    DataSetFixture::receipt(1);
    server.exec(QStringLiteral("update CGSH set SL = 1234.5"));
    server.exec(QStringLiteral("update HP set PM = '螺丝' where ID = 101"));
    // The statement of a window that returns the joined column without a caption of its own.
    ClientDataSet *ds = data.dataSet(u"Cgsh");
    ds->setCommandText(
        QStringLiteral("select H.PM as aPM, M.SL from CGSH M, HP H, M inner join H on M.HPID = H.ID"));
    ds->open();
    EXPECT_EQ(ds->field(u"aPM")->displayLabel(), QStringLiteral("品名"));
    EXPECT_EQ(ds->field(u"aPM")->asString(), QStringLiteral("螺丝"));
    // The same value has two formats: 1234.5 is shown with a thousands separator, while the edit
    // format has none and allows up to three decimals.
    EXPECT_EQ(ds->field(u"SL")->displayText(), QStringLiteral("1,234.5"));
    EXPECT_EQ(ds->field(u"SL")->editFormat(), QStringLiteral("0.###"));
    EXPECT_EQ(ds->findField(u"DJ"), nullptr) << "catalogue columns the statement lacks are not made up";
}

TEST_F(TDataTest, FieldTextHandlersShowTheirTexts)
{
    struct Case {
        const char *dataset, *table, *field;
        QVariant value;
        const char *expected;
    };
    const QString caption50 = QString(50, u'长'); // as long as the column holds
    // Codes without a text give an empty string, as LB 6, JSFF 0 and uFlag 2 do. The rate only
    // gets a percent sign after the number and keeps its decimals, so 13.5 becomes 13.5%.
    const Case cases[] = {
        {"Hphsff", "HPHSFF", "LB", 1, "库存商品"},
        {"Hphsff", "HPHSFF", "LB", 4, "其它支出"},
        {"Hphsff", "HPHSFF", "LB", 6, ""},
        {"Hp", "HP", "HPSXID", 2, "服务/劳务"},
        {"HpHelp", "HP", "HPSXID", 5, "折扣"},
        {"Cgsh", "CGSH", "NSL", 17, "17%"},
        {"Xsth", "XSTH", "NSL", 13.5, "13.5%"},
        {"XsThgc", "XSTH", "NSL", 0, "0%"},
        {"Zh", "ZH", "YHL", 1, "银行存款类"},
        {"Zh", "ZH", "YHL", 0, "现金类"},
        {"Srzclb", "SRZCLB", "SRL", 1, "收入类"},
        {"SrzclbHelp", "SRZCLB", "SRL", 0, "支出类"},
        {"Qtkcbdlx", "QTKCBDLX", "RKL", 1, "入库类"},
        {"Qtkcbdlx", "QTKCBDLX", "THBZ", 0, "不需要"},
        {"Yg", "YG", "JSFF", 2, "计件"},
        {"Yg", "YG", "JSFF", 0, ""},
        {"Cgshzb", "CGSHZB", "uFlag", 0, "草稿"},
        {"Qtsrzb", "QTSRZB", "uFlag", 1, "审核"},
        {"Xskdzb", "XSKDZB", "uFlag", 2, ""},
    };
    for (const Case &c : cases) {
        store(c.table, c.field, c.value);
        ClientDataSet *ds = data.dataSet(QString::fromLatin1(c.dataset));
        ds->close();
        // the field alone, as a window's statement may read it
        ds->setCommandText(
            QStringLiteral("select %1 from %2").arg(QLatin1String(c.field), QLatin1String(c.table)));
        ds->open();
        EXPECT_EQ(ds->field(QString::fromLatin1(c.field))->displayText(), QString::fromUtf8(c.expected))
            << c.dataset << "." << c.field << " = " << c.value.toString().toStdString();
        // coerce turns the plain number of the case into the field's own type, so the comparison
        // is about the value and not about int against another numeric type.
        EXPECT_EQ(ds->field(QString::fromLatin1(c.field))->value(),
                  ds->field(QString::fromLatin1(c.field))->coerce(c.value))
            << "display only";
        ds->close();
        ds->setCommandText(QString());
    }
    ClientDataSet *menu = data.dataSet(u"AppMenu");
    // Changes the menu row with the lowest mIndex. The dataset's own statement orders by mIndex,
    // so after reopening it stands on that row.
    const auto showMenu = [&](const QString &caption, int level) {
        server.exec(
            QStringLiteral("update AppMenu set mCaption = ?, mLevel = ? where mIndex = (select min(mIndex) "
                           "from AppMenu)"),
            {caption, level});
        menu->close();
        menu->open();
        return menu->field(u"mCaption")->displayText();
    };
    EXPECT_EQ(showMenu(QStringLiteral("采购"), 2), QStringLiteral("        采购"));
    // Each level adds four spaces, and the result is cut to 50 characters: at level 1 a caption of
    // 50 keeps 46, since 4 + 46 = 50.
    EXPECT_EQ(showMenu(caption50, 1), QStringLiteral("    ") + QString(46, u'长'));
}

TEST_F(TDataTest, LineAmountsAreCalculatedWithEmptyNumbersAsZero)
{
    struct Case {
        const char *dataset, *table;
        QVariant sl, dj, nsl, jdj;
        double cje;
    };
    // The amount is SL * DJ * (1 + NSL / 100): 2 * 10 * 1.17 = 23.4 and 3 * 5 * 1.1 = 16.5. Chtj
    // takes the difference of the two prices instead: 3 * (12 - 10) = 6.
    const Case cases[] = {
        {"Cgsh", "CGSH", 2, 10, 17, QVariant(), 23.4},
        {"Cgsh", "CGSH", 2, 10, 0, QVariant(), 20},
        {"Xsdd", "XSDD", 3, 5, 10, QVariant(), 16.5},
        {"Ll", "LL", 3, 2.5, QVariant(), QVariant(), 7.5},
        {"SC_Wtjg", "SC_Wtjg", 4, 0, QVariant(), QVariant(), 0},
        {"Chtj", "CHTJ", 3, 12, QVariant(), 10, 6},
    };
    for (const Case &c : cases) {
        QStringList columns;
        // An invalid QVariant marks a column that is neither stored nor selected, so the
        // calculation has to manage without that field: Ll has no rate and gives 3 * 2.5 = 7.5.
        for (const auto &[column, value] :
             {std::pair{"SL", c.sl}, {"DJ", c.dj}, {"NSL", c.nsl}, {"JDJ", c.jdj}})
            if (value.isValid()) {
                store(c.table, column, value);
                columns << QLatin1String(column);
            }
        ClientDataSet *ds = data.dataSet(QString::fromLatin1(c.dataset));
        ds->setCommandText(
            QStringLiteral("select %1 from %2").arg(columns.join(u", "), QLatin1String(c.table)));
        ds->open();
        EXPECT_NEAR(ds->field(u"cJE")->asFloat(), c.cje, 1e-9) << c.dataset;
        ds->close();
        ds->setCommandText(QString());
    }
}

TEST_F(TDataTest, OrderNumbersOfLinesComeFromTheirOwnKindOfOrder)
{
    for (const char *table : {"XSDDZB", "CGDDZB", "XSKD", "CGSH"})
        server.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // Both orders get the ID 7, so only the table that is read tells them apart. A look-up in the
    // wrong table would still find a number, but one with the wrong prefix.
    server.exec(QStringLiteral("insert into XSDDZB (ID, DJBH) values (7, 'XD2031070001')"));
    server.exec(QStringLiteral("insert into CGDDZB (ID, DJBH) values (7, 'CD2031070001')"));
    for (const char *table : {"XSKD", "CGSH"})
        server.exec(QStringLiteral("insert into %1 (ZBID, HH, SL, DJ, DDID) values (1, 1, 1, 1, 7)")
                        .arg(QLatin1String(table)));

    ClientDataSet *xskd = data.dataSet(u"Xskd");
    xskd->setCommandText(QStringLiteral("select * from XSKD"));
    xskd->open();
    EXPECT_EQ(xskd->field(u"cDDBH")->asString(), QStringLiteral("XD2031070001"))
        << "sales lines read sales orders";
    ClientDataSet *cgsh = data.dataSet(u"Cgsh");
    cgsh->setCommandText(QStringLiteral("select * from CGSH"));
    cgsh->open();
    EXPECT_EQ(cgsh->field(u"cDDBH")->asString(), QStringLiteral("CD2031070001"));

    xskd->edit();
    xskd->field(u"DDID")->setValue(0);
    EXPECT_EQ(xskd->field(u"cDDBH")->asString(), QString()) << "a line without order shows no number";
    // The look-ups run one after another and share one pool dataset. One left open would force the
    // next look-up to make a second, and the size would be 2.
    EXPECT_EQ(data.poolSize(), 1) << "each look-up closes its pool dataset";
}

TEST_F(TDataTest, OpeningADocumentMasterOpensItsLookupsFirst)
{
    data.dataSet(u"Cgshzb")->open();
    EXPECT_EQ(server.opened(),
              (QStringList{QStringLiteral("pZh"), QStringLiteral("pSfkfs"), QStringLiteral("pCk"),
                           QStringLiteral("pCgshzb")}));
    data.dataSet(u"Xskdzb")->open();
    EXPECT_EQ(server.opened().last(), QStringLiteral("pXskdzb")) << "lookups already open are not reopened";
    // Four opens for the first master and only pXskdzb for the second make five.
    EXPECT_EQ(server.count(QStringLiteral("Open")), 5);
    // Once closed, Ck has to be opened again, together with pQtkcbdlx, which neither earlier
    // master needed. mid(5) skips the five opens already checked.
    data.dataSet(u"Ck")->close();
    data.dataSet(u"Qtkcbdzb")->open();
    EXPECT_EQ(server.opened().mid(5),
              (QStringList{QStringLiteral("pCk"), QStringLiteral("pQtkcbdlx"), QStringLiteral("pQtkcbdzb")}));
}

TEST_F(TDataTest, NewPersonnelRecordsTakeTheServersDate)
{
    ClientDataSet *ds = data.dataSet(u"RS_Contract");
    ds->open();
    ds->append();
    EXPECT_EQ(ds->field(u"F_HTdate")->asString(), today());
    EXPECT_EQ(ds->field(u"F_beginDate")->asDate(), QDate::currentDate());
    EXPECT_FALSE(ds->field(u"F_useFlag")->isNull());
    EXPECT_FALSE(ds->field(u"F_useFlag")->asBoolean());
    EXPECT_EQ(server.count(QStringLiteral("GetServerDate")), 2) << "each default is a call of its own";
    ds->cancel();

    const int rows = ds->recordCount();
    // Makes the next append fail while its defaults are being filled. The append must undo itself:
    // no half-filled row stays and the dataset is back in Browse.
    server.failOn(QStringLiteral("GetServerDate"), QStringLiteral("服务器忙"));
    EXPECT_THROW(ds->append(), common::Error);
    EXPECT_EQ(ds->recordCount(), rows) << "the new row is not added";
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}

TEST_F(TDataTest, ThePoolHandsOutClosedDataSetsAndLooksUpFirstValues)
{
    server.exec(QStringLiteral("delete from MaxBillNo"));
    ClientDataSet *first = data.poolDataSet();
    EXPECT_EQ(first->name(), QStringLiteral("TMP0"));
    EXPECT_EQ(first->providerName(), QStringLiteral("pTmp"));
    first->setCommandText(QStringLiteral("select MaxNo from MaxBillNo"));
    first->open();
    // A pool dataset counts as taken while it is open, so with TMP0 open the next request makes
    // TMP1. Once TMP0 is closed it is handed out again, ahead of TMP1, which is closed too.
    EXPECT_EQ(data.poolDataSet()->name(), QStringLiteral("TMP1"));
    first->close();
    EXPECT_EQ(data.poolDataSet(), first);
    EXPECT_EQ(data.sqlValue(QStringLiteral("select MaxNo from MaxBillNo")), QVariant(qint64(0)))
        << "no row: 0 for a number";
    // The type of the column decides the value for no row: an empty string for text, a qint64 0
    // for a number.
    EXPECT_EQ(data.sqlValue(QStringLiteral("select DJBH from CGSHZB where ID = -99")), QVariant(QString()));
    EXPECT_EQ(data.poolSize(), 2);
}

TEST_F(TDataTest, RefusedRowsOfStaffGoToTheUpdateErrorDialog)
{
    ClientDataSet *yg = data.dataSet(u"Yg");
    yg->open();
    ASSERT_FALSE(yg->isEmpty());
    const QString name = yg->field(u"XM")->asString();
    const QString tooLong(21, u'名'); // XM holds 20: the server refuses the row
    yg->edit();
    yg->field(u"XM")->setAsString(tooLong);
    yg->post();
    EXPECT_THROW(yg->applyUpdates(0), common::Error) << "no dialog plugged in: the call fails";
    QString shown;
    data.setUpdateErrorDialog([&shown](ClientDataSet &, UpdateError &e) {
        shown = e.message;
        return ReconcileAction::Cancel;
    });
    // The change was still pending after the failed call, so it is sent again and the one refused
    // row is counted. Answering Cancel gives the change up: the old name is back and nothing is
    // left to apply.
    EXPECT_EQ(yg->applyUpdates(0), 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("最多 20 个字符"))) << qPrintable(shown);
    EXPECT_EQ(yg->field(u"XM")->asString(), name);
    EXPECT_EQ(yg->changeCount(), 0);
}

TEST_F(TDataTest, ReportDataSetsConnectOnFirstOpenAndShowTheirTexts)
{
    // The report module gets the main connection but opens one of its own, cnBb, on the first
    // open. It sends Attach with the main connection's session token, so there is no second login.
    TDataBb bb(data.cn());
    EXPECT_EQ(bb.dataSet(u"HpCwb")->providerName(), QStringLiteral("pXsMsdj"));
    EXPECT_EQ(bb.dataSet(u"ZlFxt")->providerName(), QStringLiteral("pFxt"));
    EXPECT_EQ(bb.dataSetNames().size(), 53);
    EXPECT_FALSE(bb.cnBb().isConnected());

    ClientDataSet *ywy = bb.dataSet(u"YwyXsHz");
    ywy->setCommandText(QStringLiteral("select '' as YWY, 5.0 as JE union all select '王五', 6.0"));
    ywy->open();
    EXPECT_TRUE(bb.cnBb().isConnected());
    EXPECT_EQ(server.methods().mid(0, 2), (QStringList{QStringLiteral("Attach"), QStringLiteral("Open")}));
    EXPECT_EQ(server.requests().at(0).params.value(QStringLiteral("session")).toString(),
              data.cn().sessionToken());
    EXPECT_EQ(ywy->field(u"YWY")->displayText(), QStringLiteral("其他"));
    EXPECT_EQ(ywy->field(u"cYWY")->displayText(), QStringLiteral("其他"));
    ywy->next();
    EXPECT_EQ(ywy->field(u"cYWY")->displayText(), QStringLiteral("王五"));
    EXPECT_THROW(ywy->edit(), common::Error) << "reports are read-only";

    ClientDataSet *sz = bb.dataSet(u"SzHz");
    sz->setCommandText(QStringLiteral("select '房租' as MC, 0.0 as JEA, 1234.5 as JEB"));
    sz->open();
    EXPECT_EQ(sz->field(u"cMC")->asString(), QStringLiteral("房租"));
    // In this report a zero amount is shown as blank, and the other amount appears without a
    // thousands separator.
    EXPECT_EQ(sz->field(u"JEA")->displayText(), QString());
    EXPECT_EQ(sz->field(u"JEA")->displayLabel(), QStringLiteral("收入金额"));
    EXPECT_EQ(sz->field(u"JEB")->displayText(), QStringLiteral("1234.5"));
}
