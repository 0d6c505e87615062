#include "tests/client/data/datasetfixture.h"

#include <QCborArray>

using namespace clientdata;

namespace {

struct ApplyTest : DataSetFixture {
    ClientDataSet *ds = nullptr;
    void SetUp() override
    {
        DataSetFixture::SetUp();
        server.table(QStringLiteral("pKh")) = customers(3);
        ds = dataSet(QStringLiteral("pKh"));
        ds->open();
    }
    // Renames the first row, deletes the second, appends one: three pending changes.
    void changeThreeRows()
    {
        ds->first();
        ds->edit();
        ds->field(u"MC")->setAsString(QStringLiteral("改名"));
        ds->post();
        ds->next();
        ds->deleteRecord();
        ds->append();
        ds->field(u"ID")->setValue(4);
        ds->field(u"MC")->setAsString(QStringLiteral("新客户"));
        ds->post();
    }
    QStringList storedNames()
    {
        QStringList out;
        for (const QVariantList &r : server.table(QStringLiteral("pKh")).rows)
            out.append(r[2].toString());
        return out;
    }
};

} // namespace

TEST_F(ApplyTest, SendsChangesInTheirOrderWithOldAndNewValuesAndEmptiesTheLog)
{
    changeThreeRows();
    ASSERT_EQ(ds->changeCount(), 3);
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("改名"), QStringLiteral("客户3"), QStringLiteral("新客户")}));

    const QCborMap p = lastParams(QStringLiteral("Apply"));
    EXPECT_EQ(p.value(QStringLiteral("maxErrors")).toInteger(), 0);
    const QCborArray rows = p[QStringLiteral("deltas")][0][QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][QStringLiteral("change")].toString(), QStringLiteral("modify"));
    EXPECT_EQ(rows[0][QStringLiteral("new")].toMap().size(), 1) << "a modify sends only what changed";
    EXPECT_EQ(rows[0][QStringLiteral("old")][QStringLiteral("MC")].toString(), QStringLiteral("客户1"));
    EXPECT_FALSE(rows[0][QStringLiteral("old")].toMap().contains(QStringLiteral("BZ")))
        << "memos never find rows";
    EXPECT_EQ(rows[1][QStringLiteral("change")].toString(), QStringLiteral("delete"));
    EXPECT_EQ(rows[1][QStringLiteral("old")][QStringLiteral("ID")].toInteger(), 2);
    EXPECT_EQ(rows[2][QStringLiteral("change")].toString(), QStringLiteral("insert"));
    EXPECT_FALSE(rows[2][QStringLiteral("new")].toMap().contains(QStringLiteral("QMJE")))
        << "R fields stay here";
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(server.count(QStringLiteral("Apply")), 1) << "nothing pending, nothing sent";
}

TEST_F(ApplyTest, MaxErrorsZeroRollsEverythingBackAndHandsTheRefusedRowOver)
{
    server.refuse = [](const QString &, const QString &change, const QVariantMap &) {
        return change == u"insert" ? QStringLiteral("编号重复") : QString();
    };
    changeThreeRows();
    QList<UpdateError> seen;
    ds->hooks().onReconcileError = [&seen](ClientDataSet &, UpdateError &e) {
        seen.append(e);
        return ReconcileAction::Skip;
    };
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("客户1"), QStringLiteral("客户2"), QStringLiteral("客户3")}))
        << "the modify and the delete were rolled back with the refused insert";
    EXPECT_EQ(ds->changeCount(), 3) << "every change stays pending";
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, ChangeKind::Insert);
    EXPECT_EQ(seen[0].message, QStringLiteral("编号重复"));
    EXPECT_EQ(seen[0].newValues.value(QStringLiteral("MC")).toString(), QStringLiteral("新客户"));
}

TEST_F(ApplyTest, WithoutAHandlerARefusedRowFailsTheCallWithTheServersText)
{
    server.refuse = [](const QString &, const QString &, const QVariantMap &) {
        return QStringLiteral("数据库已锁定");
    };
    changeThreeRows();
    try {
        ds->applyUpdates(0);
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("数据库已锁定"));
    }
    EXPECT_EQ(ds->changeCount(), 3);
    EXPECT_EQ(ds->recordCount(), 3) << "rows as they stand here";
}

TEST_F(ApplyTest, UnlimitedErrorsKeepTheGoodRows)
{
    server.refuse = [](const QString &, const QString &change, const QVariantMap &) {
        return change == u"delete" ? QStringLiteral("已被引用") : QString();
    };
    changeThreeRows();
    ds->hooks().onReconcileError = [](ClientDataSet &, UpdateError &) { return ReconcileAction::Skip; };
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("改名"), QStringLiteral("客户2"), QStringLiteral("客户3"),
                           QStringLiteral("新客户")}));
}

TEST_F(ApplyTest, TheHandlersActionDecidesWhatBecomesOfARefusedRow)
{
    struct Case {
        ReconcileAction action;
        int pending;
        const char *nameHere;
    };
    const Case cases[] = {
        {ReconcileAction::Skip, 1, "改名"},    {ReconcileAction::Abort, 1, "改名"},
        {ReconcileAction::Cancel, 0, "客户1"}, {ReconcileAction::Refresh, 0, "客户1"},
        {ReconcileAction::Merge, 0, "改名"},   {ReconcileAction::Correct, 1, "更正"},
    };
    for (const Case &c : cases) {
        server.table(QStringLiteral("pKh")) = customers(3);
        server.refuse = [](const QString &, const QString &, const QVariantMap &) {
            return QStringLiteral("不行");
        };
        ClientDataSet *d = dataSet(QStringLiteral("pKh"));
        d->open();
        d->edit();
        d->field(u"MC")->setAsString(QStringLiteral("改名"));
        d->post();
        d->hooks().onReconcileError = [&c](ClientDataSet &, UpdateError &e) {
            e.newValues.insert(QStringLiteral("MC"), QStringLiteral("更正"));
            return c.action;
        };
        EXPECT_EQ(d->applyUpdates(0), 1);
        EXPECT_EQ(d->changeCount(), c.pending) << int(c.action);
        d->first();
        EXPECT_EQ(d->field(u"MC")->asString(), QString::fromUtf8(c.nameHere)) << int(c.action);
    }
}

TEST_F(ApplyTest, ValuesTheServerStoredDifferentlyAreMergedBack)
{
    server.changeOnWrite = [](const QString &, const QString &change, const QVariantMap &row) {
        QVariantMap v;
        if (change == u"insert")
            v.insert(QStringLiteral("QMJE"), 88.5); // an opening balance the posting set
        if (row.value(QStringLiteral("BH")).toString().isEmpty())
            v.insert(QStringLiteral("BH"), QStringLiteral("K900"));
        return v;
    };
    ds->append();
    ds->field(u"ID")->setValue(9);
    ds->field(u"MC")->setAsString(QStringLiteral("新客户"));
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->field(u"QMJE")->displayText(), QStringLiteral("88.50"));
    EXPECT_EQ(ds->field(u"BH")->asString(), QStringLiteral("K900"));
    EXPECT_EQ(ds->changeCount(), 0);
    ds->edit();
    ds->field(u"MC")->setAsString(QStringLiteral("再改"));
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0) << "the merged values find the row on the server";
}

TEST_F(DataSetFixture, OneApplyCarriesLinesAndHeaderInOneRequest)
{
    server.table(QStringLiteral("pCgsh")) = lines(2);
    server.table(QStringLiteral("pCgshzb")) = headers();
    ClientDataSet *mx = dataSet(QStringLiteral("pCgsh"));
    ClientDataSet *zb = dataSet(QStringLiteral("pCgshzb"));
    mx->open();
    zb->open();
    mx->append();
    mx->field(u"ZBID")->setValue(7);
    mx->field(u"HH")->setValue(3);
    mx->field(u"JE")->setValue(30.0);
    mx->post();
    zb->edit();
    zb->field(u"JE")->setValue(90.0);
    zb->post();

    server.refuse = [](const QString &provider, const QString &, const QVariantMap &) {
        return provider == u"pCgshzb" ? QStringLiteral("主表保存失败") : QString();
    };
    EXPECT_THROW(ClientDataSet::applyTogether({mx, zb}, 0), common::Error);
    EXPECT_EQ(server.table(QStringLiteral("pCgsh")).rows.size(), 2)
        << "the header's failure took the lines back";
    EXPECT_EQ(mx->changeCount(), 1);
    EXPECT_EQ(zb->changeCount(), 1);

    server.refuse = nullptr;
    EXPECT_EQ(ClientDataSet::applyTogether({mx, zb}, 0), 0);
    EXPECT_EQ(server.count(QStringLiteral("Apply")), 2);
    const QCborArray deltas = lastParams(QStringLiteral("Apply"))[QStringLiteral("deltas")].toArray();
    ASSERT_EQ(deltas.size(), 2);
    EXPECT_EQ(deltas[0][QStringLiteral("provider")].toString(), QStringLiteral("pCgsh")) << "lines first";
    EXPECT_EQ(deltas[1][QStringLiteral("provider")].toString(), QStringLiteral("pCgshzb"));
    EXPECT_EQ(server.table(QStringLiteral("pCgsh")).rows.size(), 3);
    EXPECT_EQ(server.table(QStringLiteral("pCgshzb")).rows[0][2].toDouble(), 90.0);
    EXPECT_EQ(mx->changeCount() + zb->changeCount(), 0);
}

TEST_F(ApplyTest, CancelUpdatesAndRevertRecordRestoreTheFetchedRows)
{
    changeThreeRows();
    ds->first();
    ds->revertRecord();
    EXPECT_EQ(ds->field(u"MC")->asString(), QStringLiteral("客户1"));
    EXPECT_EQ(ds->changeCount(), 2);
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    QStringList names;
    for (ds->first(); !ds->eof(); ds->next())
        names.append(ds->field(u"MC")->asString());
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("客户1"), QStringLiteral("客户2"), QStringLiteral("客户3")}));
    EXPECT_EQ(server.count(QStringLiteral("Apply")), 0);
}

TEST_F(ApplyTest, ARowEditedBackToWhatWasReadSendsNothing)
{
    ds->edit();
    ds->field(u"MC")->setAsString(QStringLiteral("改名"));
    ds->post();
    ds->edit();
    ds->field(u"MC")->setAsString(QStringLiteral("客户1"));
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(server.count(QStringLiteral("Apply")), 0);
    EXPECT_EQ(ds->changeCount(), 0);
}
