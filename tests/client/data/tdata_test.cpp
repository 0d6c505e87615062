#include "client/data/tdata.h"
#include "client/data/tdatabb.h"
#include "common/error.h"
#include "tests/client/data/fakeserver.h"

#include <gtest/gtest.h>

using namespace clientdata;

namespace {

struct TDataTest : ::testing::Test {
    FakeServer server;
    TData data;
    void SetUp() override
    {
        data.cn().setPort(server.port());
        data.cn().connectToServer();
    }
    // A provider table of the given columns and one row of values.
    void serve(const QString &provider, const QList<FakeColumn> &columns, const QVariantList &row)
    {
        FakeTable t;
        t.columns = columns;
        t.rows.append(row);
        server.table(provider) = t;
    }
    static FakeColumn col(const char *name, const char *type, const char *format = "")
    {
        return {QString::fromLatin1(name), QString::fromLatin1(type), QStringLiteral("W"), QString(),
                QString::fromUtf8(format)};
    }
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
    EXPECT_EQ(data.dataSetNames().size(), 105);
    EXPECT_THROW(data.dataSet(u"Nope"), common::Error);
}

TEST_F(TDataTest, FieldsTakeCaptionsAndFormatsFromTheCatalogue)
{
    // The statement of a window that returns the joined column without a caption of its own.
    serve(QStringLiteral("pCgsh"), {col("aPM", "text"), col("SL", "float")},
          {QStringLiteral("螺丝"), 1234.5});
    ClientDataSet *ds = data.dataSet(u"Cgsh");
    ds->open();
    EXPECT_EQ(ds->field(u"aPM")->displayLabel(), QStringLiteral("品名"));
    EXPECT_EQ(ds->field(u"SL")->displayText(), QStringLiteral("1,234.5"));
    EXPECT_EQ(ds->field(u"SL")->editFormat(), QStringLiteral("0.###"));
    EXPECT_EQ(ds->findField(u"DJ"), nullptr) << "catalogue columns the statement lacks are not made up";
}

TEST_F(TDataTest, FieldTextHandlersShowTheirTexts)
{
    struct Case {
        const char *dataset, *provider, *field, *type;
        QVariant value;
        const char *expected;
    };
    const QString caption60 = QString(60, u'长');
    const Case cases[] = {
        {"Hphsff", "pHphsff", "LB", "integer", 1, "库存商品"},
        {"Hphsff", "pHphsff", "LB", "integer", 4, "其它支出"},
        {"Hphsff", "pHphsff", "LB", "integer", 6, ""},
        {"Hp", "pHp", "HPSXID", "integer", 2, "服务/劳务"},
        {"HpHelp", "pHp", "HPSXID", "integer", 5, "折扣"},
        {"Cgsh", "pCgsh", "NSL", "float", 17, "17%"},
        {"Xsth", "pXsth", "NSL", "float", 13.5, "13.5%"},
        {"XsThgc", "pTmp", "NSL", "float", 0, "0%"},
        {"Zh", "pZh", "YHL", "boolean", true, "银行存款类"},
        {"Zh", "pZh", "YHL", "boolean", QVariant(), "现金类"},
        {"Srzclb", "pSrzclb", "SRL", "boolean", true, "收入类"},
        {"SrzclbHelp", "pSrzclb", "SRL", "boolean", false, "支出类"},
        {"Qtkcbdlx", "pQtkcbdlx", "RKL", "boolean", true, "入库类"},
        {"Qtkcbdlx", "pQtkcbdlx", "THBZ", "boolean", false, "不需要"},
        {"Yg", "pYg", "JSFF", "integer", 2, "计件"},
        {"Yg", "pYg", "JSFF", "integer", 0, ""},
        {"Cgshzb", "pCgshzb", "uFlag", "integer", 0, "草稿"},
        {"Qtsrzb", "pQtsrzb", "uFlag", "integer", 1, "审核"},
        {"Xskdzb", "pXskdzb", "uFlag", "integer", 2, ""},
    };
    for (const char *lookup : {"pZh", "pSfkfs", "pCk"}) // opened first by the document masters
        serve(QString::fromLatin1(lookup), {col("ID", "integer")}, {1});
    for (const Case &c : cases) {
        serve(QString::fromLatin1(c.provider), {col(c.field, c.type)}, {c.value});
        ClientDataSet *ds = data.dataSet(QString::fromLatin1(c.dataset));
        ds->close();
        ds->open();
        EXPECT_EQ(ds->field(QString::fromLatin1(c.field))->displayText(), QString::fromUtf8(c.expected))
            << c.dataset << "." << c.field << " = " << c.value.toString().toStdString();
        EXPECT_EQ(ds->field(QString::fromLatin1(c.field))->value(),
                  ds->field(QString::fromLatin1(c.field))->coerce(c.value))
            << "display only";
    }
    ClientDataSet *menu = data.dataSet(u"AppMenu");
    serve(QStringLiteral("pAppMenu"), {col("mCaption", "text"), col("mLevel", "integer")},
          {QStringLiteral("采购"), 2});
    menu->open();
    EXPECT_EQ(menu->field(u"mCaption")->displayText(), QStringLiteral("        采购"));
    menu->close();
    serve(QStringLiteral("pAppMenu"), {col("mCaption", "text"), col("mLevel", "integer")}, {caption60, 1});
    menu->open();
    EXPECT_EQ(menu->field(u"mCaption")->displayText(), QStringLiteral("    ") + QString(46, u'长'));
}

TEST_F(TDataTest, LineAmountsAreCalculatedWithEmptyNumbersAsZero)
{
    struct Case {
        const char *dataset, *provider;
        QVariant sl, dj, nsl, jdj;
        double cje;
    };
    const Case cases[] = {
        {"Cgsh", "pCgsh", 2, 10, 17, QVariant(), 23.4},
        {"Cgsh", "pCgsh", 2, 10, QVariant(), QVariant(), 20},
        {"Xsdd", "pXsdd", 3, 5, 10, QVariant(), 16.5},
        {"Ll", "pLl", 3, 2.5, QVariant(), QVariant(), 7.5},
        {"SC_Wtjg", "pSC_Wtjg", 4, QVariant(), QVariant(), QVariant(), 0},
        {"Chtj", "pChtj", 3, 12, QVariant(), 10, 6},
    };
    for (const Case &c : cases) {
        serve(QString::fromLatin1(c.provider),
              {col("SL", "float"), col("DJ", "float"), col("NSL", "float"), col("JDJ", "float"),
               col("DDID", "integer")},
              {c.sl, c.dj, c.nsl, c.jdj, 0});
        ClientDataSet *ds = data.dataSet(QString::fromLatin1(c.dataset));
        ds->open();
        EXPECT_NEAR(ds->field(u"cJE")->asFloat(), c.cje, 1e-9) << c.dataset;
        ds->close();
    }
}

TEST_F(TDataTest, OrderNumbersOfLinesComeFromTheirOwnKindOfOrder)
{
    FakeTable salesOrder, purchaseOrder;
    salesOrder.columns = {{QStringLiteral("DJBH")}};
    salesOrder.rows = {{QStringLiteral("XD2031070001")}};
    purchaseOrder.columns = {{QStringLiteral("DJBH")}};
    purchaseOrder.rows = {{QStringLiteral("CD2031070001")}};
    server.setResult(QStringLiteral("select DJBH from XSDDZB where ID = 7"), salesOrder);
    server.setResult(QStringLiteral("select DJBH from CGDDZB where ID = 7"), purchaseOrder);
    const QList<FakeColumn> cols = {col("SL", "float"), col("DJ", "float"), col("DDID", "integer")};
    serve(QStringLiteral("pXskd"), cols, {1, 1, 7});
    serve(QStringLiteral("pCgsh"), cols, {1, 1, 7});

    ClientDataSet *xskd = data.dataSet(u"Xskd");
    xskd->open();
    EXPECT_EQ(xskd->field(u"cDDBH")->asString(), QStringLiteral("XD2031070001"))
        << "sales lines read sales orders";
    ClientDataSet *cgsh = data.dataSet(u"Cgsh");
    cgsh->open();
    EXPECT_EQ(cgsh->field(u"cDDBH")->asString(), QStringLiteral("CD2031070001"));

    xskd->edit();
    xskd->field(u"DDID")->setValue(0);
    EXPECT_EQ(xskd->field(u"cDDBH")->asString(), QString()) << "a line without order shows no number";
    EXPECT_EQ(data.poolSize(), 1) << "each look-up closes its pool dataset";
}

TEST_F(TDataTest, OpeningADocumentMasterOpensItsLookupsFirst)
{
    const QList<FakeColumn> cols = {col("ID", "integer")};
    for (const char *p : {"pZh", "pSfkfs", "pCk", "pCgshzb", "pXskdzb", "pQtkcbdlx", "pQtkcbdzb"})
        serve(QString::fromLatin1(p), cols, {1});
    data.dataSet(u"Cgshzb")->open();
    EXPECT_EQ(server.opened(),
              (QStringList{QStringLiteral("pZh"), QStringLiteral("pSfkfs"), QStringLiteral("pCk"),
                           QStringLiteral("pCgshzb")}));
    data.dataSet(u"Xskdzb")->open();
    EXPECT_EQ(server.opened().last(), QStringLiteral("pXskdzb")) << "lookups already open are not reopened";
    EXPECT_EQ(server.count(QStringLiteral("Open")), 5);
    data.dataSet(u"Ck")->close();
    data.dataSet(u"Qtkcbdzb")->open();
    EXPECT_EQ(server.opened().mid(5),
              (QStringList{QStringLiteral("pCk"), QStringLiteral("pQtkcbdlx"), QStringLiteral("pQtkcbdzb")}));
}

TEST_F(TDataTest, NewPersonnelRecordsTakeTheServersDate)
{
    serve(QStringLiteral("pRs_Contract"),
          {col("ID", "integer"), col("F_HTdate", "datetime"), col("F_beginDate", "datetime"),
           col("F_useFlag", "boolean")},
          {1, QVariant(), QVariant(), true});
    ClientDataSet *ds = data.dataSet(u"RS_Contract");
    ds->open();
    ds->append();
    EXPECT_EQ(ds->field(u"F_HTdate")->asString(), QStringLiteral("2031-07-09"));
    EXPECT_EQ(ds->field(u"F_beginDate")->asDate(), QDate(2031, 7, 9));
    EXPECT_FALSE(ds->field(u"F_useFlag")->isNull());
    EXPECT_FALSE(ds->field(u"F_useFlag")->asBoolean());
    EXPECT_EQ(server.count(QStringLiteral("GetServerDate")), 2) << "each default is a call of its own";
    ds->cancel();

    server.handlers.insert(QStringLiteral("GetServerDate"), [](const QCborMap &) -> QCborValue {
        throw common::Error(QStringLiteral("服务器忙"));
    });
    EXPECT_THROW(ds->append(), common::Error);
    EXPECT_EQ(ds->recordCount(), 1) << "the new row is not added";
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}

TEST_F(TDataTest, ThePoolHandsOutClosedDataSetsAndLooksUpFirstValues)
{
    ClientDataSet *first = data.poolDataSet();
    EXPECT_EQ(first->name(), QStringLiteral("TMP0"));
    EXPECT_EQ(first->providerName(), QStringLiteral("pTmp"));
    FakeTable empty;
    empty.columns = {col("MaxNo", "integer")};
    server.setResult(QStringLiteral("select MaxNo from MaxBillNo"), empty);
    first->setCommandText(QStringLiteral("select MaxNo from MaxBillNo"));
    first->open();
    EXPECT_EQ(data.poolDataSet()->name(), QStringLiteral("TMP1"));
    first->close();
    EXPECT_EQ(data.poolDataSet(), first);
    EXPECT_EQ(data.sqlValue(QStringLiteral("select MaxNo from MaxBillNo")), QVariant(qint64(0)))
        << "no row: 0 for a number";
    empty.columns = {col("DJBH", "text")};
    server.setResult(QStringLiteral("select DJBH from X"), empty);
    EXPECT_EQ(data.sqlValue(QStringLiteral("select DJBH from X")), QVariant(QString()));
    EXPECT_EQ(data.poolSize(), 2);
}

TEST_F(TDataTest, RefusedRowsOfStaffGoToTheUpdateErrorDialog)
{
    serve(QStringLiteral("pYg"),
          {{QStringLiteral("ID"), QStringLiteral("integer"), QStringLiteral("WM")}, col("XM", "text")},
          {1, QStringLiteral("张三")});
    server.refuse = [](const QString &, const QString &, const QVariantMap &) {
        return QStringLiteral("姓名重复");
    };
    ClientDataSet *yg = data.dataSet(u"Yg");
    yg->open();
    yg->edit();
    yg->field(u"XM")->setAsString(QStringLiteral("李四"));
    yg->post();
    EXPECT_THROW(yg->applyUpdates(0), common::Error) << "no dialog plugged in: the call fails";
    QString shown;
    data.setUpdateErrorDialog([&shown](ClientDataSet &, UpdateError &e) {
        shown = e.message;
        return ReconcileAction::Cancel;
    });
    EXPECT_EQ(yg->applyUpdates(0), 1);
    EXPECT_EQ(shown, QStringLiteral("姓名重复"));
    EXPECT_EQ(yg->field(u"XM")->asString(), QStringLiteral("张三"));
    EXPECT_EQ(yg->changeCount(), 0);
}

TEST_F(TDataTest, ReportDataSetsConnectOnFirstOpenAndShowTheirTexts)
{
    server.handlers.insert(QStringLiteral("Login"), [](const QCborMap &) {
        QCborMap m;
        m.insert(QStringLiteral("status"), 0);
        m.insert(QStringLiteral("session"), QStringLiteral("s-1"));
        return QCborValue(m);
    });
    server.handlers.insert(QStringLiteral("Attach"), [](const QCborMap &p) {
        if (p.value(QStringLiteral("session")).toString() != u"s-1")
            throw common::Error(QStringLiteral("bad session"));
        return QCborValue();
    });
    data.cn().login(QStringLiteral("SYS"), QString());
    TDataBb bb(data.cn());
    EXPECT_EQ(bb.dataSet(u"HpCwb")->providerName(), QStringLiteral("pXsMsdj"));
    EXPECT_EQ(bb.dataSet(u"ZlFxt")->providerName(), QStringLiteral("pFxt"));
    EXPECT_EQ(bb.dataSetNames().size(), 53);
    EXPECT_FALSE(bb.cnBb().isConnected());

    FakeTable t;
    t.columns = {col("YWY", "text"), col("JE", "float")};
    t.rows = {{QString(), 5.0}, {QStringLiteral("王五"), 6.0}};
    server.table(QStringLiteral("pYwyXsHz")) = t;
    ClientDataSet *ywy = bb.dataSet(u"YwyXsHz");
    ywy->open();
    EXPECT_TRUE(bb.cnBb().isConnected());
    EXPECT_EQ(server.methods().mid(1, 2), (QStringList{QStringLiteral("Attach"), QStringLiteral("Open")}));
    EXPECT_EQ(ywy->field(u"YWY")->displayText(), QStringLiteral("其他"));
    EXPECT_EQ(ywy->field(u"cYWY")->displayText(), QStringLiteral("其他"));
    ywy->next();
    EXPECT_EQ(ywy->field(u"cYWY")->displayText(), QStringLiteral("王五"));
    EXPECT_THROW(ywy->edit(), common::Error) << "reports are read-only";

    t.columns = {col("MC", "text"),
                 {QStringLiteral("JEA"), QStringLiteral("float"), QStringLiteral("R"), QString(),
                  QStringLiteral("#,0.00")},
                 col("JEB", "float")};
    t.rows = {{QStringLiteral("房租"), 0.0, 1234.5}};
    server.table(QStringLiteral("pSzHz")) = t;
    ClientDataSet *sz = bb.dataSet(u"SzHz");
    sz->open();
    EXPECT_EQ(sz->field(u"cMC")->asString(), QStringLiteral("房租"));
    EXPECT_EQ(sz->field(u"JEA")->displayText(), QString());
    EXPECT_EQ(sz->field(u"JEA")->displayLabel(), QStringLiteral("收入金额"));
    EXPECT_EQ(sz->field(u"JEB")->displayText(), QStringLiteral("1234.5"));
}
