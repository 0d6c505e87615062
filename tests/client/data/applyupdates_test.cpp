/*
 * Drives pending changes from a client dataset to the test server and back. Tests edit fetched
 * rows locally, where they gather in a change log, then call applyUpdates or applyTogether and
 * compare the log's count, the rows the server holds and the parameters of the recorded Apply
 * request. A refused row goes to the onReconcileError hook, whose answer settles what becomes of
 * it, or raises an error where no hook is set. Changes stay in the log until an apply or a cancel
 * takes them out, so a refused batch can be corrected and sent again.
 */
#include "tests/client/data/datasetfixture.h"

#include <QCborArray>

using namespace clientdata;

namespace {

// A name longer than the 20 characters of KH.MC: the server refuses the row that holds it.
const QString kTooLong = QString(21, QChar(u'长'));

// A test body starts in browse state on the row with ID 1, with an empty log. The customers must
// be stored before open(), which reads them.
struct ApplyTest : DataSetFixture {
    ClientDataSet *ds = nullptr;
    void SetUp() override
    {
        // The override hides the fixture's own SetUp, so it is called by hand, before customers()
        // and dataSet() use the fixture.
        DataSetFixture::SetUp();
        customers(3);
        ds = dataSet(QStringLiteral("pKh"));
        ds->open();
    }
    // Renames the first row, deletes the second, appends one: three pending changes.
    void changeThreeRows(const QString &newName = QStringLiteral("新客户"))
    {
        // Going to the first row makes the result independent of where the cursor stood. IDs 1 and
        // 3 and the new 4 remain afterwards.
        ds->first();
        ds->edit();
        ds->field(u"MC")->setAsString(QStringLiteral("改名"));
        ds->post();
        ds->next();
        ds->deleteRecord();
        ds->append();
        // The next free ID after customers(3), and the last one storedNames() looks for.
        ds->field(u"ID")->setValue(4);
        ds->field(u"MC")->setAsString(newName);
        ds->post();
    }
    // The names the server holds, by ID.
    QStringList storedNames()
    {
        QStringList out;
        // An ID without a row gives an invalid value and is left out, so a deletion shortens the
        // list: after the three changes it holds the names of 1, 3 and 4.
        for (int id = 1; id <= 4; ++id) {
            const QVariant name = server.value(QStringLiteral("select MC from KH where ID = ?"), {id});
            if (name.isValid())
                out.append(name.toString());
        }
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
    // The request holds one delta per dataset, here just one, and its rows stand in the order in
    // which the changes were made.
    const QCborArray rows = p[QStringLiteral("deltas")][0][QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][QStringLiteral("change")].toString(), QStringLiteral("modify"));
    EXPECT_EQ(rows[0][QStringLiteral("new")].toMap().size(), 1) << "a modify sends only what changed";
    // The old values are those read from the server, not those typed here.
    EXPECT_EQ(rows[0][QStringLiteral("old")][QStringLiteral("MC")].toString(), QStringLiteral("客户1"));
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
    // The refused insert is the last of the three, so two good changes stand before it in the
    // batch.
    changeThreeRows(kTooLong); // the insert is refused
    QList<UpdateError> seen;
    ds->hooks().onReconcileError = [&seen](ClientDataSet &, UpdateError &e) {
        // The error is copied, so it can be examined once applyUpdates has returned.
        seen.append(e);
        return ReconcileAction::Skip;
    };
    // The result counts refused rows, not the good ones rolled back with them.
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("客户1"), QStringLiteral("客户2"), QStringLiteral("客户3")}))
        << "the modify and the delete were rolled back with the refused insert";
    EXPECT_EQ(ds->changeCount(), 3) << "every change stays pending";
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, ChangeKind::Insert);
    EXPECT_TRUE(seen[0].message.contains(QStringLiteral("最多 20 个字符"))) << qPrintable(seen[0].message);
    EXPECT_EQ(seen[0].newValues.value(QStringLiteral("MC")).toString(), kTooLong);
}

TEST_F(ApplyTest, WithoutAHandlerARefusedRowFailsTheCallWithTheServersText)
{
    changeThreeRows(kTooLong);
    try {
        ds->applyUpdates(0);
        // FAIL() leaves the test at once, so the checks below the handler run only after the
        // expected error.
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("最多 20 个字符"))) << qPrintable(e.message());
    }
    EXPECT_EQ(ds->changeCount(), 3);
    // Three rows fetched, less one deleted, plus one appended: the failed call does not touch the
    // local rows.
    EXPECT_EQ(ds->recordCount(), 3) << "rows as they stand here";
}

TEST_F(ApplyTest, UnlimitedErrorsKeepTheGoodRows)
{
    changeThreeRows();
    // The client's delete is already pending, and now finds no row to remove.
    server.exec(
        QStringLiteral("delete from KH where ID = 2")); // another user was quicker: the delete is refused
    QString message;
    ds->hooks().onReconcileError = [&message](ClientDataSet &, UpdateError &e) {
        message = e.message;
        return ReconcileAction::Skip;
    };
    // A limit of -1 lets the batch go on past refused rows. The modify and the insert are stored
    // and leave the log, and only the refused delete stays pending.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_EQ(message, QStringLiteral("记录已被其他用户修改或删除，未能保存。"));
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("改名"), QStringLiteral("客户3"), QStringLiteral("新客户")}));
}

TEST_F(ApplyTest, TheHandlersActionDecidesWhatBecomesOfARefusedRow)
{
    // The action the handler returns, the changes still pending afterwards, and the name the row
    // then shows, in UTF-8.
    struct Case {
        ReconcileAction action;
        int pending;
        const char *nameHere;
    };
    // The table keeps bare pointers into this buffer, so it must live as long as the cases do.
    const QByteArray tooLong = kTooLong.toUtf8();
    // Skip and Abort keep the change and the typed name. Cancel and Refresh drop the change and
    // show the server's name again, Merge drops it but keeps the typed name, and Correct keeps it
    // pending with the handler's values.
    const Case cases[] = {
        {ReconcileAction::Skip, 1, tooLong.constData()},
        {ReconcileAction::Abort, 1, tooLong.constData()},
        {ReconcileAction::Cancel, 0, "客户1"},
        {ReconcileAction::Refresh, 0, "客户1"},
        {ReconcileAction::Merge, 0, tooLong.constData()},
        {ReconcileAction::Correct, 1, "更正"},
    };
    for (const Case &c : cases) {
        // Stored customers and dataset are set up anew for each action, so no case sees the
        // pending change of the one before.
        customers(3);
        ClientDataSet *d = dataSet(QStringLiteral("pKh"));
        d->open();
        d->edit();
        d->field(u"MC")->setAsString(kTooLong); // refused by the server
        d->post();
        d->hooks().onReconcileError = [&c](ClientDataSet &, UpdateError &e) {
            // The replacement is offered in every case, yet only Correct may show it.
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
    ds->append();
    ds->field(u"ID")->setValue(9);
    ds->field(u"MC")->setAsString(QStringLiteral("新客户"));
    ds->field(u"QCJE")->setAsFloat(88.5); // the opening balance: the posting sets the receivable
    ds->post();
    // Nothing here works out the receivable, so it stays null until the server's answer fills it:
    // an opening balance of 88.5 comes back as 88.50.
    EXPECT_TRUE(ds->field(u"QMJE")->isNull());
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->field(u"QMJE")->displayText(), QStringLiteral("88.50"));
    EXPECT_EQ(ds->changeCount(), 0);
    ds->edit();
    ds->field(u"MC")->setAsString(QStringLiteral("再改"));
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0) << "the merged values find the row on the server";
}

TEST_F(DataSetFixture, OneApplyCarriesLinesAndHeaderInOneRequest)
{
    // Gives the header with ID 7 and two lines; the test adds the third.
    receipt(2);
    ClientDataSet *mx = dataSet(QStringLiteral("pCgsh"));
    ClientDataSet *zb = dataSet(QStringLiteral("pCgshzb"));
    mx->open();
    zb->open();
    mx->append();
    mx->field(u"ZBID")->setValue(7);
    mx->field(u"HH")->setValue(3);
    mx->field(u"HPID")->setValue(101);
    mx->field(u"SL")->setValue(30.0);
    mx->field(u"DJ")->setValue(1.0);
    mx->field(u"NSL")->setValue(0.0);
    mx->post();
    zb->edit();
    zb->field(u"JE")->setValue(88.5); // 11.7 + 46.8 + 30: the header's total follows its lines
    zb->field(u"DJBH")->setAsString(QStringLiteral("CS2031070007X")); // longer than its 12: refused
    zb->post();

    // Neither dataset has a reconcile handler, so the refusal is thrown instead of counted.
    EXPECT_THROW(ClientDataSet::applyTogether({mx, zb}, 0), common::Error);
    EXPECT_EQ(server.value(QStringLiteral("select count(*) from CGSH where ZBID = 7")).toInt(), 2)
        << "the header's failure took the lines back";
    EXPECT_EQ(mx->changeCount(), 1);
    EXPECT_EQ(zb->changeCount(), 1);

    // Editing the refused row again amends its pending change, so the second attempt still sends
    // one row for the header.
    zb->edit();
    zb->field(u"DJBH")->setAsString(QStringLiteral("CS2031070007"));
    zb->post();
    EXPECT_EQ(ClientDataSet::applyTogether({mx, zb}, 0), 0);
    // One request for the refused attempt and one for the retry, each for both datasets.
    EXPECT_EQ(server.count(QStringLiteral("Apply")), 2);
    const QCborArray deltas = lastParams(QStringLiteral("Apply"))[QStringLiteral("deltas")].toArray();
    ASSERT_EQ(deltas.size(), 2);
    // The deltas follow the order of the list given to applyTogether.
    EXPECT_EQ(deltas[0][QStringLiteral("provider")].toString(), QStringLiteral("pCgsh")) << "lines first";
    EXPECT_EQ(deltas[1][QStringLiteral("provider")].toString(), QStringLiteral("pCgshzb"));
    EXPECT_EQ(server.value(QStringLiteral("select count(*) from CGSH where ZBID = 7")).toInt(), 3);
    EXPECT_EQ(server.value(QStringLiteral("select JE from CGSHZB where ID = 7")).toDouble(), 88.5);
    EXPECT_EQ(mx->changeCount() + zb->changeCount(), 0);
}

TEST_F(ApplyTest, CancelUpdatesAndRevertRecordRestoreTheFetchedRows)
{
    changeThreeRows();
    ds->first();
    // Undoes the change of the current row alone: the delete and the insert are still pending.
    ds->revertRecord();
    EXPECT_EQ(ds->field(u"MC")->asString(), QStringLiteral("客户1"));
    EXPECT_EQ(ds->changeCount(), 2);
    // Brings the deleted row back in its old place and removes the appended one, without asking
    // the server.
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
    // The row was posted twice, but its values equal those read, so there is nothing to send and
    // the log ends up empty.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(server.count(QStringLiteral("Apply")), 0);
    EXPECT_EQ(ds->changeCount(), 0);
}
