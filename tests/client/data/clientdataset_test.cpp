/*
 * Drives a ClientDataSet against the live test server and checks what its users see: fields,
 * packets, cursor, edits, hooks, sorting, sums and clones. A typical test writes known rows into
 * the database with customers() or receipt(), makes a dataset with dataSet(), sets hooks or a
 * statement, and opens it. It then compares the dataset's state with the calls the server counted.
 * Rows have to be in the tables before open(), which reads them from there. The server is one
 * shared instance, so the helpers delete old rows first, and SetUp() or server.clear() resets the
 * counts.
 */
#include "client/data/scopedhooks.h"
#include "tests/client/data/datasetfixture.h"

#include <QCborArray>
#include <QLocale>
#include <QSignalSpy>
#include <QTimer>

using namespace clientdata;

namespace {
using ClientDataSetTest = DataSetFixture;

// Reads the texts by position, not by moving the cursor, so no scroll or post is set off. The
// order is the one the dataset shows, after sorting and filtering. An unknown field name throws in
// field() instead of giving an empty list.
QStringList column(ClientDataSet *ds, const char *field)
{
    QStringList out;
    const int i = ds->field(QString::fromLatin1(field))->index();
    for (int pos = 0; pos < ds->recordCount(); ++pos)
        out.append(ds->displayTextAt(pos, i));
    return out;
}
} // namespace

TEST_F(ClientDataSetTest, OpenGivesTypedFieldsWithLabelsAndFormats)
{
    customers(2);
    // Zero lines still write the header row, which is the one the pCgshzb dataset reads.
    receipt(0);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    ClientDataSet *header = dataSet(QStringLiteral("pCgshzb"));
    // German swaps the separators (1.000,50), so reading with the default locale while opening
    // would spoil the values checked below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // dates and numbers ignore it
    ds->open();
    header->open();
    // The default locale belongs to the whole process; left at German it would reach the tests
    // that run after this one.
    QLocale::setDefault(QLocale::c());

    Field *qmje = ds->field(u"qmje");
    EXPECT_EQ(qmje->dataType(), schema::FieldType::Float);
    EXPECT_EQ(qmje->displayLabel(), QStringLiteral("应收金额"));
    EXPECT_EQ(qmje->editFormat(), QStringLiteral("0.00"));
    EXPECT_FALSE(qmje->isWritten());
    EXPECT_TRUE(ds->field(u"MC")->isWritten());
    EXPECT_EQ(ds->field(u"ID")->displayLabel(), QStringLiteral("ID"))
        << "a field without caption shows its name";
    EXPECT_EQ(ds->field(u"aDQMC")->displayLabel(), QStringLiteral("所属地区")) << "a joined field";
    EXPECT_FALSE(ds->field(u"aDQMC")->isWritten());
    EXPECT_EQ(ds->findField(u"nope"), nullptr);
    EXPECT_THROW(ds->field(u"nope"), common::Error);

    // QMJE of customer 1 is 1000.5 × 1. The display text groups thousands, while the edit text
    // uses its own format 0.00, which pads to two decimals without grouping.
    EXPECT_EQ(qmje->displayText(), QStringLiteral("1,000.50"));
    EXPECT_EQ(qmje->editText(), QStringLiteral("1000.50"));
    EXPECT_EQ(header->field(u"RQ")->dataType(), schema::FieldType::Date);
    EXPECT_EQ(header->field(u"RQ")->asString(), QStringLiteral("2031-07-09"));
    EXPECT_EQ(header->field(u"RQ")->displayText(), QStringLiteral("2031-07-09"));
    EXPECT_EQ(ds->field(u"ID")->asInteger(), 1);
}

TEST_F(ClientDataSetTest, RowsArriveInPacketsAsTheCursorPassesThem)
{
    // Twelve rows in packets of 5 come as 5 with Open, then 5 and 2 with Fetch.
    customers(12);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"), 5);
    ds->open();
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_FALSE(ds->allFetched());
    EXPECT_EQ(lastParams(QStringLiteral("Open")).value(QStringLiteral("packetSize")).toInteger(), 5);

    QStringList seen;
    // next() runs four times here, which leaves the cursor on row 5, the last one in hand; a fifth
    // call would need the next packet.
    for (int i = 0; i < 5; ++i) {
        seen.append(ds->field(u"BH")->asString());
        if (i < 4)
            ds->next();
    }
    EXPECT_EQ(server.count(QStringLiteral("Fetch")), 0)
        << "nothing is fetched before the cursor passes the packet";
    // The next() that runs off the end sets eof without reaching a new row. Without the second
    // check the list would get an entry beyond the twelve.
    while (!ds->eof()) {
        ds->next();
        if (!ds->eof())
            seen.append(ds->field(u"BH")->asString());
    }
    EXPECT_EQ(seen.size(), 12);
    EXPECT_EQ(seen.first(), QStringLiteral("K001"));
    EXPECT_EQ(seen.last(), QStringLiteral("K012"));
    // The short packet of 2 also tells that the rows are at an end, so no third, empty Fetch is
    // made to find out.
    EXPECT_EQ(server.count(QStringLiteral("Fetch")), 2);
    EXPECT_TRUE(ds->allFetched());

    ds->close();
    EXPECT_EQ(server.count(QStringLiteral("CloseCursor")), 0) << "a cursor read to its end is gone already";
    ds->open();
    ds->close();
    // This time 5 of 12 rows were read, so the server still holds the cursor and close() has to
    // release it.
    EXPECT_EQ(server.count(QStringLiteral("CloseCursor")), 1);
    ds->open();
    // last() can't know the last row before it has read the rest, so it fetches up to row 12
    // first.
    ds->last();
    EXPECT_EQ(ds->recordCount(), 12);
    EXPECT_EQ(ds->recNo(), 12);
}

// Rows go straight from the reply into the store unless calculated values must be worked out
// from them; either way every value is the same.
TEST_F(ClientDataSetTest, RowsReadStraightIntoTheStoreEqualThoseReadAsValues)
{
    customers(4);
    // The four rows differ in what is hard to carry over: a character outside the 16-bit range
    // with curly quotes, a null beside a negative number, forty wide characters beside a zero, and
    // an empty string that must not turn into null.
    server.exec(QStringLiteral("update KH set BZ = ? where ID = 1"), {QStringLiteral("😀 客户“甲”")});
    server.exec(QStringLiteral("update KH set BZ = null, QMJE = -2.25 where ID = 2"));
    server.exec(QStringLiteral("update KH set BZ = ?, QMJE = 0 where ID = 3"), {QString(40, u'长')});
    server.exec(QStringLiteral("update KH set BZ = '' where ID = 4"));
    // The computed columns have no table column behind them: F is a fraction, N is negative, and T
    // is null in row 2 alone.
    const QString sql = QStringLiteral("select ID, BH, MC, QMJE, BZ, ID * 1.5 as F, -ID as N, "
                                       "iif(ID = 2, null, MC) as T from KH order by ID");
    ClientDataSet *direct = dataSet(QStringLiteral("pTmp"));
    ClientDataSet *valued = dataSet(QStringLiteral("pTmp"));
    ClientDataSet *nothingToCalculate = dataSet(QStringLiteral("pTmp"));
    // The handler sets no field, it just counts. Its presence is what selects the other way of
    // reading, so a difference in values can come from the reading alone.
    int calculated = 0;
    for (ClientDataSet *ds : {valued, nothingToCalculate})
        ds->hooks().onCalcFields = [&calculated](ClientDataSet &) { ++calculated; };
    // The statement selects no PM, so this answers false and the handler set above isn't called
    // for this dataset. That gives 4 calls for the two datasets with a handler, not 8.
    nothingToCalculate->hooks().calcNeeded = [](const ClientDataSet &d) {
        return d.findField(u"PM") != nullptr;
    };
    for (ClientDataSet *ds : {direct, valued, nothingToCalculate}) {
        ds->setCommandText(sql);
        ds->open();
    }
    EXPECT_EQ(calculated, 4) << "once a row, and never where there is nothing to work out";
    ASSERT_EQ(direct->recordCount(), 4);
    ASSERT_EQ(valued->recordCount(), 4);
    ASSERT_EQ(direct->fieldCount(), valued->fieldCount());
    for (int row = 0; row < 4; ++row)
        for (int f = 0; f < direct->fieldCount(); ++f)
            EXPECT_EQ(direct->valueAt(row, f), nothingToCalculate->valueAt(row, f));
    for (int row = 0; row < 4; ++row)
        for (int f = 0; f < direct->fieldCount(); ++f) {
            const QVariant a = direct->valueAt(row, f), b = valued->valueAt(row, f);
            EXPECT_EQ(a, b) << "row " << row << " " << qPrintable(direct->fieldAt(f)->fieldName());
            // Equality isn't enough: a null string and an empty one can compare equal as
            // QVariants, and rows 2 and 4 differ in just that.
            EXPECT_EQ(a.isNull(), b.isNull())
                << "row " << row << " " << qPrintable(direct->fieldAt(f)->fieldName());
        }
    // Columns count from 0 in the order of the select: 3 is QMJE, 4 is BZ, 6 is N. Row 3 therefore
    // has N = -4 for ID 4.
    EXPECT_EQ(direct->valueAt(0, 4).toString(), QStringLiteral("😀 客户“甲”"));
    EXPECT_TRUE(direct->valueAt(1, 4).isNull());
    EXPECT_EQ(direct->valueAt(1, 3).toDouble(), -2.25);
    EXPECT_EQ(direct->valueAt(2, 4).toString(), QString(40, u'长'));
    EXPECT_EQ(direct->valueAt(3, 6).toLongLong(), -4);

    // dates as the server sends a date field's values: well formed, impossible, with a time, none
    const QVariant dates[] = {QStringLiteral("2026-12-16"), QStringLiteral("2026-02-30"),
                              QStringLiteral("2026-12-16 08:00:00"), QVariant()};
    for (int i = 0; i < 4; ++i)
        server.exec(
            QStringLiteral("insert into XSSKZB (ID, DJBH, RQ, KHID, JE, uFlag) values (?, ?, ?, 1, 0, 0)"),
            {9001 + i, QStringLiteral("T%1").arg(i), dates[i]});
    // The calculation hook is still set on the second dataset, so the two ways of reading are
    // compared again, now on dates.
    for (ClientDataSet *ds : {direct, valued}) {
        ds->close();
        ds->setCommandText(QStringLiteral("select ID, RQ from XSSKZB where ID > 9000 order by ID"));
        ds->open();
        ASSERT_EQ(ds->recordCount(), 4);
    }
    // A day that doesn't exist, such as 30 February, reads as null just like a missing date, and a
    // time after the date is cut off.
    const QVariant expected[] = {QDate(2026, 12, 16), QVariant(), QDate(2026, 12, 16), QVariant()};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(direct->valueAt(row, 1), valued->valueAt(row, 1)) << "row " << row;
        EXPECT_EQ(direct->valueAt(row, 1), expected[row]) << "row " << row;
        EXPECT_EQ(direct->valueAt(row, 1).isNull(), expected[row].isNull()) << "row " << row;
    }
}

// Rows asked for ahead: other reads run while the server reads them; open() takes them, and a
// close() before that still closes the server's cursor.
TEST_F(ClientDataSetTest, RowsAskedForAheadAreTakenByOpenOrClose)
{
    customers(12);
    // A packet of 5 leaves 7 rows on the server, so its cursor stays open and there is something
    // for close() to release.
    ClientDataSet *ahead = dataSet(QStringLiteral("pKh"), 5);
    ClientDataSet *meanwhile = dataSet(QStringLiteral("pKh"));
    ahead->requestOpen();
    EXPECT_FALSE(ahead->isActive());
    // This call is asked and answered on the same connection while the first dataset's reply is
    // still to be taken, so a reply has to reach the dataset that asked for it.
    meanwhile->open();
    EXPECT_EQ(meanwhile->recordCount(), 12);
    ahead->open();
    EXPECT_TRUE(ahead->isActive());
    EXPECT_EQ(ahead->recordCount(), 5);
    EXPECT_EQ(ahead->field(u"BH")->asString(), QStringLiteral("K001"));
    // One Open per dataset: open() takes the reply already asked for instead of sending a second
    // request.
    EXPECT_EQ(server.count(QStringLiteral("Open")), 2);
    ahead->close();

    server.clear();
    ahead->requestOpen();
    ahead->requestOpen(); // asked once
    // close() has work to do although the dataset isn't active: the request has gone out, and the
    // cursor it opens on the server would otherwise stay there.
    ahead->close();
    EXPECT_FALSE(ahead->isActive());
    EXPECT_EQ(server.count(QStringLiteral("Open")), 1);
    EXPECT_EQ(server.count(QStringLiteral("CloseCursor")), 1);
}

// A window that reads every row under a progress: packets of the size asked, the count after each,
// and a stop half-way that leaves the rows read and the dataset usable (the rest comes later).
TEST_F(ClientDataSetTest, FetchingEveryRowPacketByPacketCanStopHalfWay)
{
    customers(12);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"), 2);
    ds->open();
    QList<int> counts;
    // The callback gets the total of rows held, not the size of the packet. Open brought 2, the
    // first packet of 4 makes 6, and 6 < 6 is false, so it stops after one call and returns false.
    EXPECT_FALSE(ds->fetchAll(
        [&](int rows) {
            counts.append(rows);
            return rows < 6;
        },
        4));
    EXPECT_EQ(counts, QList<int>({6}));
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_FALSE(ds->allFetched());
    EXPECT_EQ(ds->packetRecords(), 2) << "the dataset's own packet size stays";

    counts.clear();
    EXPECT_TRUE(ds->fetchAll([&](int rows) { return counts.append(rows), true; }, 4));
    // Goes on from the 6 rows kept: 6 + 4 = 10, then the last 2 make 12. With the one before the
    // stop that is 3 Fetch calls.
    EXPECT_EQ(counts, QList<int>({10, 12}));
    EXPECT_EQ(server.count(QStringLiteral("Fetch")), 3);
    ds->last();
    EXPECT_EQ(ds->field(u"BH")->asString(), QStringLiteral("K012"));

    // closed by the callback (a window closing meanwhile): it stops there
    ds->close();
    ds->open();
    // The callback answers true, to go on, but has closed the dataset. fetchAll() must look at the
    // dataset again after the callback, not just at its answer.
    EXPECT_FALSE(ds->fetchAll([&](int) { return ds->close(), true; }, 4));
    EXPECT_FALSE(ds->isActive());
}

// Every remaining row at once: in packets, the next asked for before the one in hand is read (none
// past the end), the views told of the rows once, when all are in.
TEST_F(ClientDataSetTest, FetchingEveryRowAsksForTheNextPacketAheadAndTellsTheViewsOnce)
{
    customers(600);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"), 5);
    ds->open();
    server.clear();
    QSignalSpy inserted(ds, &ClientDataSet::rowsInserted);
    QSignalSpy fetched(ds, &ClientDataSet::fetched);
    // Without a callback the dataset's own packet size of 5 isn't used; at that size the 595
    // remaining rows would take 119 calls.
    ds->fetchAll();
    EXPECT_TRUE(ds->allFetched());
    EXPECT_EQ(ds->recordCount(), 600);
    const QStringList codes = column(ds, "BH");
    for (int i = 0; i < codes.size(); ++i)
        ASSERT_EQ(codes[i], QStringLiteral("K%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    // 256 + 256 + 83 = 595. A fourth call would mean that a packet was asked for past the end.
    EXPECT_EQ(server.count(QStringLiteral("Fetch")), 3) << "595 rows in packets of 256";
    ASSERT_EQ(inserted.count(), 1);
    // The signal carries the first and last new position, counted from 0: rows 0 to 4 came with
    // open(), so 5 to 599 are new.
    EXPECT_EQ(inserted.first().at(0).toInt(), 5);
    EXPECT_EQ(inserted.first().at(1).toInt(), 599);
    EXPECT_EQ(fetched.count(), 1);
    EXPECT_EQ(ds->packetRecords(), 5);
    // QMJE is 1000.5 × ID, and the IDs 1 to 600 add up to 600 × 601 / 2 = 180300. The halves have
    // an exact double form, so a plain comparison will do.
    EXPECT_EQ(ds->sum(u"QMJE"), 1000.5 * 600 * 601 / 2);
    // every call was answered: the connection goes on
    ClientDataSet *other = dataSet(QStringLiteral("pKh"), -1);
    other->open();
    EXPECT_EQ(other->recordCount(), 600);

    // closed while its rows come in (a window that went away meanwhile), and opened again on other
    // rows: those are what it holds
    ds->close();
    ds->open();
    // A zero timer fires from the event loop, so this runs while fetchAll() waits for a reply.
    // When fetchAll() resumes, the dataset is active again but on another statement, and packets
    // of the old one must not be added to it.
    QTimer::singleShot(0, ds, [&] {
        ds->close();
        ds->setCommandText(QStringLiteral("select * from KH where ID <= 3"));
        ds->open();
    });
    ds->fetchAll();
    EXPECT_TRUE(ds->isActive());
    EXPECT_EQ(column(ds, "BH"), (QStringList{u"K001"_qs, u"K002"_qs, u"K003"_qs}));
    // Customers 1 to 3: 1000.5 × (1 + 2 + 3). A sum that still counted rows of the first statement
    // would be higher.
    EXPECT_EQ(ds->sum(u"QMJE"), 1000.5 * 6);
    ds->close();
    ds->setCommandText({});
    ds->open();
    // The same without opening again: fetchAll() has to return although its dataset is closed
    // under it.
    QTimer::singleShot(0, ds, [&] { ds->close(); });
    ds->fetchAll();
    EXPECT_FALSE(ds->isActive());
    // Reopening another dataset on the same connection shows that the fetch broken off left no
    // reply behind to be mistaken for this one's.
    other->close();
    other->open();
    EXPECT_EQ(other->recordCount(), 600);
}

TEST_F(ClientDataSetTest, CursorBookmarksAndLocate)
{
    customers(3);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    ds->open();
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    // At the first row there is nowhere to go: the cursor stays on row 1 and bof stays set.
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 1);
    ds->next();
    const Bookmark second = ds->bookmark();
    ds->last();
    EXPECT_TRUE(ds->eof());
    // moveBy() returns the distance really moved: from row 3, five back are asked and two are
    // possible.
    EXPECT_EQ(ds->moveBy(-5), -2);
    EXPECT_TRUE(ds->bof());
    ds->setIndexFieldNames(QStringLiteral("ID"));
    // The true means descending, so the rows now stand as 3, 2, 1. Customer 2 is in the middle
    // either way, which is why the ID is checked beside recNo.
    ds->setSortKeys({{QStringLiteral("ID"), true}});
    ds->gotoBookmark(second);
    EXPECT_EQ(ds->field(u"ID")->asInteger(), 2) << "a bookmark survives sorting";
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_TRUE(ds->locate(u"BH", QStringLiteral("K003")));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_FALSE(ds->locate(u"BH", QStringLiteral("K999")));
    // Under the descending sort the first row is customer 3. It was the third row read, so its
    // bookmark is 2, counted from 0, and that one is gone after the delete.
    ds->first();
    ds->deleteRecord();
    EXPECT_FALSE(ds->bookmarkValid(Bookmark(2)));
    EXPECT_THROW(ds->gotoBookmark(2), common::Error);
}

TEST_F(ClientDataSetTest, EditPostCancelInsertAppendAndDelete)
{
    customers(3);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    ds->open();
    // The Field follows the current row, so this one pointer serves for the rows visited below,
    // the inserted one included.
    Field *mc = ds->field(u"MC");
    EXPECT_THROW(mc->setValue(QStringLiteral("x")), common::Error) << "values change only while editing";

    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    mc->setAsString(QStringLiteral("改名"));
    // While editing, the old value stays at hand beside the new one; cancel() goes back to it and
    // leaves no pending change.
    EXPECT_EQ(mc->oldValue().toString(), QStringLiteral("客户1"));
    ds->cancel();
    EXPECT_EQ(mc->asString(), QStringLiteral("客户1"));
    EXPECT_EQ(ds->changeCount(), 0);

    ds->edit();
    mc->setAsString(QStringLiteral("改名"));
    ds->post();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(mc->asString(), QStringLiteral("改名"));
    EXPECT_EQ(ds->changeCount(), 1);
    ds->edit();
    ds->field(u"BH")->setAsString(QStringLiteral("K101"));
    ds->post();
    EXPECT_EQ(ds->changeCount(), 1) << "one pending change per row";

    ds->next(); // on K002
    ds->insert();
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(ds->recNo(), 2) << "insert goes before the current row";
    EXPECT_EQ(ds->recordCount(), 4);
    mc->setAsString(QStringLiteral("新客户"));
    ds->post();
    // append() goes behind the 4 rows whatever the cursor's place, hence row 5.
    ds->append();
    EXPECT_EQ(ds->recNo(), 5);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 4) << "a cancelled new row goes away";
    EXPECT_EQ(column(ds, "MC"),
              (QStringList{QStringLiteral("改名"), QStringLiteral("新客户"), QStringLiteral("客户2"),
                           QStringLiteral("客户3")}));

    // Row 2 is the inserted one, posted here but not yet sent to the server. Two changes were
    // pending, the edit of row 1 and this insert; deleting the row takes the insert away again.
    ds->setRecNo(2);
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 1) << "deleting a row never sent leaves nothing to send";
    // The cursor has moved on to the row after the deleted one. The server knows this row, so its
    // deletion is a change to send: 1 + 1 = 2.
    ds->deleteRecord(); // 客户2
    EXPECT_EQ(ds->changeCount(), 2);
    EXPECT_EQ(ds->recordCount(), 2);
}

TEST_F(ClientDataSetTest, LeavingARowPostsItsChangesAndDropsAnUntouchedNewRow)
{
    customers(2);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    // Fills the new row from within append(), as a window would set defaults.
    ds->hooks().onNewRecord = [](ClientDataSet &d) { d.field(u"MC")->setAsString(QStringLiteral("默认")); };
    ds->open();
    ds->edit();
    ds->field(u"MC")->setAsString(QStringLiteral("改名"));
    // No post() is called: moving off a row in Edit state posts it, which the pending change
    // shows.
    ds->next();
    EXPECT_EQ(ds->changeCount(), 1);
    ds->append();
    EXPECT_EQ(ds->field(u"MC")->asString(), QStringLiteral("默认"));
    EXPECT_FALSE(ds->modified()) << "defaults alone do not make a row worth keeping";
    // Leaving the new row drops it, since nothing but the hook wrote to it. The 2 rows and the 1
    // change from the earlier edit remain.
    ds->first();
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->changeCount(), 1);
}

TEST_F(ClientDataSetTest, BeforeHooksRefuseAndLeaveTheDataSetAsItWas)
{
    struct Case {
        const char *name;
        // A pointer to the hook member lets one loop install the refusing handler for any of the
        // cases.
        DataSetHooks::Event DataSetHooks::*hook;
        std::function<void(ClientDataSet &)> op;
        // The state after the refusal. It is Edit for beforePost and beforeCancel, whose operation
        // calls edit() first and that succeeds; just the step after it is refused.
        DataSetState state;
        int count, recNo;
    };
    // In the onNewRecord case the new row already exists when the hook runs, as hooks may set its
    // fields. Refusing there has to take the row out again and return the cursor to row 2.
    const Case cases[] = {
        {"beforeEdit", &DataSetHooks::beforeEdit, [](ClientDataSet &d) { d.edit(); }, DataSetState::Browse, 3,
         2},
        {"beforeInsert", &DataSetHooks::beforeInsert, [](ClientDataSet &d) { d.append(); },
         DataSetState::Browse, 3, 2},
        {"onNewRecord", &DataSetHooks::onNewRecord, [](ClientDataSet &d) { d.insert(); },
         DataSetState::Browse, 3, 2},
        {"beforePost", &DataSetHooks::beforePost,
         [](ClientDataSet &d) {
             d.edit();
             d.field(u"MC")->setAsString(QStringLiteral("x"));
             d.post();
         },
         DataSetState::Edit, 3, 2},
        {"beforeDelete", &DataSetHooks::beforeDelete, [](ClientDataSet &d) { d.deleteRecord(); },
         DataSetState::Browse, 3, 2},
        {"beforeScroll", &DataSetHooks::beforeScroll, [](ClientDataSet &d) { d.next(); },
         DataSetState::Browse, 3, 2},
        {"beforeCancel", &DataSetHooks::beforeCancel,
         [](ClientDataSet &d) {
             d.edit();
             d.cancel();
         },
         DataSetState::Edit, 3, 2},
    };
    for (const Case &c : cases) {
        customers(3);
        ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
        ds->open();
        ds->next();
        // Set after open() and next(): a beforeScroll that throws would otherwise stop the cursor
        // from reaching row 2. The dataset is new for each case, so an earlier hook can't
        // interfere.
        ds->hooks().*c.hook = [](ClientDataSet &) { throw Abort(); };
        EXPECT_THROW(c.op(*ds), Abort) << c.name;
        EXPECT_EQ(ds->state(), c.state) << c.name;
        EXPECT_EQ(ds->recordCount(), c.count) << c.name;
        EXPECT_EQ(ds->recNo(), c.recNo) << c.name;
        // In the beforePost case the new text is in the row being edited, but it doesn't count as
        // a pending change before a post succeeds.
        EXPECT_EQ(ds->changeCount(), 0) << c.name;
    }
}

TEST_F(ClientDataSetTest, HooksRunInTheOrderWindowsRelyOn)
{
    customers(2);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    QStringList log;
    // The name is captured by value, as the handler outlives the call of note(); the log is
    // captured by reference so that the handlers share one list.
    auto note = [&log](const char *name) {
        return [&log, name](ClientDataSet &) { log.append(QString::fromLatin1(name)); };
    };
    DataSetHooks &h = ds->hooks();
    h.beforeOpen = note("beforeOpen");
    h.afterOpen = note("afterOpen");
    h.beforeInsert = note("beforeInsert");
    h.onNewRecord = note("onNewRecord");
    h.afterInsert = note("afterInsert");
    h.beforePost = note("beforePost");
    h.afterPost = note("afterPost");
    h.beforeScroll = note("beforeScroll");
    h.afterScroll = note("afterScroll");
    h.beforeDelete = note("beforeDelete");
    h.afterDelete = note("afterDelete");
    // A null field means that the record as a whole changed, a given field that just its value
    // did.
    h.onDataChange = [&log](ClientDataSet &, Field *f) {
        log.append(f ? u"change:" + f->fieldName() : u"record"_qs);
    };
    ds->open();
    ds->append();
    ds->field(u"MC")->setAsString(QStringLiteral("x"));
    ds->post();
    ds->deleteRecord();
    // One line of text each for open, append with the field change, post, and delete. Making a new
    // row and deleting one both move the cursor, so the scroll hooks run inside them; post stays
    // on its row and has none. The record notice comes last in open, post and delete, after the
    // hooks have run.
    EXPECT_EQ(log.join(u','),
              QStringLiteral("beforeOpen,afterOpen,afterScroll,record,"
                             "beforeInsert,beforeScroll,onNewRecord,afterInsert,afterScroll,record,change:MC,"
                             "beforePost,afterPost,record,"
                             "beforeDelete,beforeScroll,afterDelete,afterScroll,record"));
}

TEST_F(ClientDataSetTest, ScopedHooksPutBackWhatTheyFound)
{
    customers(2);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    int moduleCalls = 0, windowCalls = 0, dialogCalls = 0;
    // Both module hooks add to the same counter, so its total below mixes opens and posts.
    ds->hooks().beforePost = [&](ClientDataSet &) { ++moduleCalls; };
    ds->hooks().beforeOpen = [&](ClientDataSet &) { ++moduleCalls; };
    auto postOnce = [ds] {
        ds->edit();
        ds->field(u"MC")->setAsString(QStringLiteral("x"));
        ds->post();
    };
    {
        // The old hooks come back when the guard's scope ends. Guards have to end in the reverse
        // order of their making, which nested blocks ensure; otherwise one would put back hooks of
        // another that is gone.
        ScopedHooks window(*ds);
        window->beforePost = [&](ClientDataSet &d) {
            ++windowCalls;
            window.saved().beforePost(d); // a window may chain to what it replaced
        };
        // The window replaced beforePost alone, so the module's beforeOpen runs here and counts 1.
        ds->open();
        {
            ScopedHooks dialog(*ds);
            // Doesn't chain through saved(), so the post inside this block reaches neither the
            // window's handler nor the module's.
            dialog->beforePost = [&](ClientDataSet &) { ++dialogCalls; };
            postOnce();
        }
        postOnce();
    }
    postOnce();
    EXPECT_EQ(dialogCalls, 1);
    EXPECT_EQ(windowCalls, 1);
    EXPECT_EQ(moduleCalls, 1 + 1 + 1) << "module before-open kept, window chained once, module's back after";
    ASSERT_TRUE(ds->hooks().beforeOpen) << "hooks the windows did not replace stay";
}

TEST_F(ClientDataSetTest, CalculatedFieldsFollowTheRowAndJoinedOnesAreNeverSent)
{
    receipt(2, false); // SL 1, 2; DJ 10, 20; lines alone, without a total to keep
    ClientDataSet *ds = dataSet(QStringLiteral("pCgsh"));
    // The field is added before open(), since a dataset that is open refuses new ones.
    Field *cje = ds->addField(QStringLiteral("cJE"), schema::FieldType::Float, Field::Kind::Calculated);
    cje->setDisplayFormat(QStringLiteral("#,0.00"));
    int calcs = 0;
    ds->hooks().onCalcFields = [&calcs](ClientDataSet &d) {
        ++calcs;
        d.field(u"cJE")->setValue(d.field(u"SL")->asFloat() * d.field(u"DJ")->asFloat());
    };
    ds->open();
    EXPECT_EQ(calcs, 2) << "computed as rows are read";
    // SL × DJ per line: 1 × 10 and 2 × 20.
    EXPECT_EQ(column(ds, "cJE"), (QStringList{QStringLiteral("10.00"), QStringLiteral("40.00")}));
    EXPECT_TRUE(cje->isReadOnly());

    ds->edit();
    // Text input may carry the thousands separator. 1234.5 × 10 gives the 12,345.00 expected next.
    ds->field(u"SL")->setAsString(QStringLiteral("1,234.5"));
    EXPECT_EQ(cje->displayText(), QStringLiteral("12,345.00")) << "recomputed on change, before the post";
    ds->field(u"aBH")->setAsString(QStringLiteral("H9")); // joined: editable here, never written
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    // The first row of the first delta in the last Apply call. Its "new" map holds the fields to
    // write, and neither the calculated nor the joined field may be among them.
    const QCborMap row =
        lastParams(QStringLiteral("Apply"))[QStringLiteral("deltas")][0][QStringLiteral("rows")][0].toMap();
    const QCborMap sent = row.value(QStringLiteral("new")).toMap();
    EXPECT_EQ(sent.keys(), (QList<QCborValue>{QStringLiteral("SL")}));
    // The old values serve to find the row in the table, where a calculated field has no column.
    EXPECT_FALSE(row.value(QStringLiteral("old")).toMap().contains(QStringLiteral("cJE")));
    EXPECT_EQ(server.value(QStringLiteral("select SL from CGSH where ZBID = 7 and HH = 1")).toDouble(),
              1234.5);
    EXPECT_EQ(server.value(QStringLiteral("select BH from HP where ID = 101")).toString(),
              QStringLiteral("H1"));
}

TEST_F(ClientDataSetTest, NumbersAreRoundedToTheirFormatAndNullsBecomeZeroOnPost)
{
    receipt(1);
    ClientDataSet *ds = dataSet(QStringLiteral("pCgsh"));
    ds->setNormalizeNumbersOnPost(true);
    ds->open();
    ds->edit();
    ds->field(u"DJ")->setValue(12.3456);   // #,0.###
    ds->field(u"NSL")->setValue(1234.567); // 0.#
    ds->field(u"SL")->clear();
    ds->post();
    // The formats set the decimals kept: three for #,0.### turn 12.3456 into 12.346, one for 0.#
    // turns 1234.567 into 1234.6. The value itself is rounded, not just its text.
    EXPECT_DOUBLE_EQ(ds->field(u"DJ")->asFloat(), 12.346);
    EXPECT_DOUBLE_EQ(ds->field(u"NSL")->asFloat(), 1234.6);
    EXPECT_FALSE(ds->field(u"SL")->isNull());
    EXPECT_EQ(ds->field(u"SL")->asFloat(), 0);

    // With the switch off, the same field keeps its five decimals through the post.
    ds->setNormalizeNumbersOnPost(false);
    ds->edit();
    ds->field(u"DJ")->setValue(1.23456);
    ds->post();
    EXPECT_DOUBLE_EQ(ds->field(u"DJ")->asFloat(), 1.23456);
}

TEST_F(ClientDataSetTest, MemoValuesAreReadOnDemandOnly)
{
    server.exec(QStringLiteral("delete from Rs_Contract"));
    for (int i = 1; i <= 3; ++i)
        server.exec(QStringLiteral("insert into Rs_Contract (ID, F_name, F_Memo1) values (?, ?, ?)"),
                    {i, QStringLiteral("员工%1").arg(i), QStringLiteral("备注%1").arg(i)});
    ClientDataSet *ds = dataSet(QStringLiteral("pRs_Contract"));
    ds->open();
    ASSERT_TRUE(ds->field(u"F_Memo1")->isLong());
    const int memo = ds->field(u"F_Memo1")->index();
    // Row 2 isn't current here, and painting a grid asks for many such cells; a placeholder avoids
    // a server call per cell.
    EXPECT_EQ(ds->displayTextAt(1, memo), QStringLiteral("(MEMO)")) << "a view never fetches";
    EXPECT_EQ(server.count(QStringLiteral("FetchLong")), 0);
    ds->next();
    // The first read asks the server and the second finds the text kept in the row, so one
    // FetchLong covers both.
    EXPECT_EQ(ds->field(u"F_Memo1")->asString(), QStringLiteral("备注2"));
    EXPECT_EQ(ds->field(u"F_Memo1")->asString(), QStringLiteral("备注2"));
    EXPECT_EQ(server.count(QStringLiteral("FetchLong")), 1);
    const QCborMap p = lastParams(QStringLiteral("FetchLong"));
    EXPECT_EQ(p.value(QStringLiteral("field")).toString(), QStringLiteral("F_Memo1"));
    // The request names the row by its key, here ID 2, the row the cursor stands on.
    EXPECT_EQ(p.value(QStringLiteral("key")).toMap().value(QStringLiteral("ID")).toInteger(), 2);
    // Once fetched, the text shows by position too, in place of the placeholder.
    EXPECT_EQ(ds->displayTextAt(1, memo), QStringLiteral("备注2"));

    // a change elsewhere in the row: memos never find rows
    ds->edit();
    ds->field(u"F_name")->setAsString(QStringLiteral("改名"));
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    const QCborMap row =
        lastParams(QStringLiteral("Apply"))[QStringLiteral("deltas")][0][QStringLiteral("rows")][0].toMap();
    EXPECT_FALSE(row.value(QStringLiteral("old")).toMap().contains(QStringLiteral("F_Memo1")));
    EXPECT_EQ(server.value(QStringLiteral("select F_name from Rs_Contract where ID = 2")).toString(),
              QStringLiteral("改名"));
}

TEST_F(ClientDataSetTest, SortsLocallyChineseByPinyinAndFiltersByCallback)
{
    customers(4);
    server.exec(
        QStringLiteral("update KH set MC = case ID when 1 then '上海' when 2 then '北京' when 3 then '天津' "
                       "else null end"));
    // A packet of 2 leaves half the rows on the server. Sorting needs them all, and the lists of 4
    // below show that it fetches the rest.
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"), 2);
    ds->open();
    ds->setIndexFieldNames(QStringLiteral("MC"));
    // Null comes first, then bei, shang, tian. By character code 上海 would stand before 北京, so this
    // order tells the two ways of sorting apart.
    EXPECT_EQ(
        column(ds, "MC"),
        (QStringList{QString(), QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("天津")}));
    EXPECT_EQ(ds->indexFieldNames(), QStringLiteral("MC"));
    // QMJE grows with the ID, so descending gives 4 to 1. These keys replace the sort by MC.
    ds->setSortKeys({{QStringLiteral("QMJE"), true}});
    EXPECT_EQ(column(ds, "ID"), (QStringList{u"4"_qs, u"3"_qs, u"2"_qs, u"1"_qs}));

    // The filter looks at a RecordView, not at the cursor, so testing a row doesn't move the
    // dataset.
    ds->hooks().filterRecord = [](const RecordView &r) { return r.value(u"ID").toInt() % 2 == 0; };
    ds->setFiltered(true);
    EXPECT_EQ(column(ds, "ID"), (QStringList{u"4"_qs, u"2"_qs}));
    // No keys means the order in which the rows were read; the filter stays in force.
    ds->setSortKeys({});
    EXPECT_EQ(column(ds, "ID"), (QStringList{u"2"_qs, u"4"_qs}));
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(ClientDataSetTest, SumsFollowEveryChange)
{
    receipt(3); // DJ 10, 20, 30
    ClientDataSet *ds = dataSet(QStringLiteral("pCgsh"), 2);
    ds->open();
    // Just the rows read so far count: 10 + 20 from the first packet of 2. After fetchAll() the
    // third line adds 30.
    EXPECT_EQ(ds->sum(u"DJ"), 30);
    QSignalSpy spy(ds, &ClientDataSet::sumsChanged);
    ds->fetchAll();
    EXPECT_EQ(ds->sum(u"DJ"), 60);
    ds->edit();
    ds->field(u"DJ")->setValue(15.0);
    // DJ of the current row goes from 10 to 15, so 60 becomes 65 before any post, and cancel()
    // takes it back.
    EXPECT_EQ(ds->sum(u"DJ"), 65) << "the row being edited counts as it stands";
    ds->cancel();
    EXPECT_EQ(ds->sum(u"DJ"), 60);
    ds->append();
    ds->field(u"DJ")->setValue(5.0);
    ds->post();
    EXPECT_EQ(ds->sum(u"DJ"), 65);
    ds->first();
    ds->deleteRecord();
    // The first row, DJ 10, goes: 20 + 30 + 5 = 55. The filter below then drops the 5 and leaves
    // 50.
    EXPECT_EQ(ds->sum(u"DJ"), 55);
    ds->hooks().filterRecord = [](const RecordView &r) { return r.value(u"DJ").toDouble() > 10; };
    ds->setFiltered(true);
    EXPECT_EQ(ds->sum(u"DJ"), 50);
    ds->cancelUpdates();
    // Undoing the changes brings back the row with 10 and removes the one with 5. The filter lets
    // neither through, so the sum is 20 + 30 as before.
    EXPECT_EQ(ds->sum(u"DJ"), 50);
    // A lower bound, since one step may signal more than once.
    EXPECT_GE(spy.count(), 5);
}

TEST_F(ClientDataSetTest, DisabledControlsHearOfChangesOnceWhenEnabled)
{
    receipt(3);
    ClientDataSet *ds = dataSet(QStringLiteral("pCgsh"));
    ds->open();
    QSignalSpy changed(ds, &ClientDataSet::rowChanged), resets(ds, &ClientDataSet::reset),
        enabled(ds, &ClientDataSet::controlsEnabledChanged);
    int dataChanges = 0;
    ds->hooks().onDataChange = [&dataChanges](ClientDataSet &, Field *) { ++dataChanges; };
    // The calls nest: two disables need two enables, and the first enable below changes nothing
    // yet.
    ds->disableControls();
    ds->disableControls();
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        // Gives 11, 12 and 13 in place of 1, 2 and 3, so each row has a real change to post.
        ds->field(u"HH")->setValue(ds->recNo() + 10);
        ds->post();
    }
    ds->enableControls();
    EXPECT_TRUE(ds->controlsDisabled());
    EXPECT_EQ(resets.count(), 0);
    ds->enableControls();
    EXPECT_FALSE(ds->controlsDisabled());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dataChanges, 0);
    // One reset stands for the notices held back, so views reread their rows once instead of
    // following each step.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(enabled.count(), 1);
    // Disabling the controls silences notices, not the work: the three posts are pending as usual.
    EXPECT_EQ(ds->changeCount(), 3);
}

TEST_F(ClientDataSetTest, AClonesSharesProviderStatementAndFields)
{
    receipt(2);
    ClientDataSet *ds = dataSet(QStringLiteral("pCgsh"));
    // Limits the lines to the first. One record in the copy shows that it runs this statement and
    // not the provider's full list.
    ds->setCommandText(QStringLiteral("select * from CGSH where ZBID = 7 and HH = 1"));
    ds->fieldSetup(QStringLiteral("SL"))->setDisplayLabel(QStringLiteral("数量(件)"));
    ds->addField(QStringLiteral("cJE"), schema::FieldType::Float, Field::Kind::Calculated);
    ds->hooks().onCalcFields = [](ClientDataSet &d) {
        d.field(u"cJE")->setValue(d.field(u"SL")->asFloat() * 2);
    };
    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<ClientDataSet> copy(ds->clone());
    EXPECT_EQ(copy->providerName(), QStringLiteral("pCgsh"));
    EXPECT_EQ(copy->commandText(), ds->commandText());
    EXPECT_FALSE(copy->isActive());
    copy->open();
    EXPECT_EQ(copy->recordCount(), 1);
    EXPECT_EQ(copy->field(u"SL")->displayLabel(), QStringLiteral("数量(件)"));
    // SL is 1, so the handler gives 2. The clone has therefore taken over the calculation hook
    // along with the field.
    EXPECT_EQ(copy->field(u"cJE")->asFloat(), 2);
    EXPECT_FALSE(ds->isActive());
}

TEST_F(ClientDataSetTest, FieldsAddedAtRunTimeAreKeptAcrossOpens)
{
    customers(1);
    ClientDataSet *ds = dataSet(QStringLiteral("pKh"));
    Field *extra = ds->addField(QStringLiteral("aXYED"), schema::FieldType::Float);
    ds->open();
    EXPECT_EQ(ds->findField(u"aXYED"), extra);
    // The provider's result has no such column, so nothing fills the field; it stays null and is
    // left out of what is written.
    EXPECT_TRUE(extra->isNull());
    EXPECT_FALSE(extra->isWritten()) << "not a column of the result";
    // Fields can be added while the dataset is closed; here it is open, so the call throws.
    EXPECT_THROW(ds->addField(QStringLiteral("aOther"), schema::FieldType::Text), common::Error);
    Field *mc = ds->field(u"MC");
    ds->close();
    ds->open();
    // Opening again reuses the Field objects of the same name instead of making new ones, so
    // pointers taken earlier stay valid.
    EXPECT_EQ(ds->field(u"MC"), mc) << "a window may keep its Field pointers";
}
