/*
 * Exercises the client's connection and the wire format beneath it. One group of tests makes real
 * calls to an in-process server and checks results, error texts, timeouts, lost connections and
 * replies taken out of order. The others need no server: they encode replies, requests and values,
 * read them back, and in places compare the outcome with Qt's own CBOR classes. Tests on the
 * shared server start from a cleared record of calls, while those that need a server to stop
 * create their own.
 */
#include "client/data/remoteconnection.h"
#include "common/cborin.h"
#include "common/cborout.h"
#include "common/error.h"
#include "common/wire.h"
#include "tests/client/data/liveserver.h"
#include "tests/support/serverfixture.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>
#include <limits>

using namespace clientdata;

namespace {

// A statement that runs for many seconds: four copies of a table of about 130 rows.
const QString kLongQuery =
    QStringLiteral("select count(*) as N from AppAction A, AppAction B, AppAction C, AppAction D");

// googletest builds this anew for each test, so `cn` is a fresh connection, while the server and
// its account set are shared by the whole program.
struct Connected : ::testing::Test {
    LiveServer &server = LiveServer::instance();
    RemoteConnection cn;
    void SetUp() override
    {
        cn.setPort(server.port());
        cn.connectToServer();
        // Drops the calls and failures earlier tests left in the shared tap; tests that check an
        // exact number or order of calls rely on it.
        server.clear();
    }
    void login()
    {
        // A failed ASSERT returns from login() alone: the failure is recorded, but the calling
        // test goes on.
        ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(cn.login(QStringLiteral("SYS"), QString()).status, 0);
    }
};

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const common::Error &e) {
        return e.message();
    }
    // A text no error is expected to have, so a missing throw shows up as a readable mismatch.
    // Exceptions of other types pass through to googletest.
    return QStringLiteral("(no error)");
}

QCborMap params(std::initializer_list<std::pair<QString, QCborValue>> items)
{
    QCborMap m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}

} // namespace

TEST_F(Connected, CallsAMethodByNameAndReturnsItsResult)
{
    EXPECT_EQ(cn.call(QStringLiteral("ConnectAct"),
                      params({{QStringLiteral("DataBaseName"), QStringLiteral("demo")}}))
                  .toInteger(),
              0);
    EXPECT_EQ(cn.call(QStringLiteral("GetServerDate")).toString(),
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(cn.isConnected());
}

TEST_F(Connected, TheServersErrorTextIsTheCallsError)
{
    login();
    try {
        cn.call(QStringLiteral("Execute"),
                params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                        {QStringLiteral("commandText"), QStringLiteral("update KH")}}));
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not Execute: 更新语句没有 SET，已取消执行。"));
        EXPECT_EQ(e.code(), int(wire::ServerError));
    }
    EXPECT_TRUE(cn.isConnected()) << "a refused call leaves the connection usable";
    EXPECT_EQ(cn.serverDate(), QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(Connected, CustomOperationsSendTheirArguments)
{
    EXPECT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
    const auto login = cn.login(QStringLiteral("sys"), QString());
    EXPECT_EQ(login.status, 0);
    EXPECT_EQ(login.code, QStringLiteral("SYS"));
    EXPECT_EQ(login.name, QStringLiteral("系统管理员"));
    EXPECT_FALSE(cn.sessionToken().isEmpty());
    cn.setFilter(QStringLiteral("Kh"), QStringLiteral("ZT = false"));
    // The prefix is followed by the year and month of the date passed in, so "CS" and 2031-07-09
    // give CS203107; the rest of the number is left unchecked.
    EXPECT_TRUE(cn.nextBillNo(QStringLiteral("CS"), QStringLiteral("2031-07-09"), QStringLiteral("CGSH"))
                    .startsWith(QStringLiteral("CS203107")));

    // Four entries for the four operations above, in the order made; reading sessionToken() sends
    // nothing.
    const QList<wire::Request> r = server.requests();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].params.value(QStringLiteral("DataBaseName")).toString(), QStringLiteral("demo"));
    EXPECT_EQ(r[1].params.value(QStringLiteral("code")).toString(), QStringLiteral("sys"));
    EXPECT_EQ(r[2].params.value(QStringLiteral("Filter")).toArray(),
              (QCborArray{QStringLiteral("Kh"), QStringLiteral("ZT = false")}));
    EXPECT_EQ(r[3].params.value(QStringLiteral("key")).toString(), QStringLiteral("CGSH"));
}

// A call waited for at once, or sent ahead and waited for later.
TEST(RemoteConnection, ServerGoneMidCallIsAnErrorNotAHang)
{
    const QCborMap longOpen = params(
        {{QStringLiteral("provider"), QStringLiteral("pTmp")}, {QStringLiteral("commandText"), kLongQuery}});
    const std::function<void(RemoteConnection &)> ways[] = {
        [&](RemoteConnection &cn) { cn.call(QStringLiteral("Open"), longOpen); },
        [&](RemoteConnection &cn) {
            // The same request in two steps: sendCall() returns at once with the id, and the loss
            // of the server must then surface in waitFrame().
            const qint64 id = cn.sendCall(QStringLiteral("Open"), longOpen);
            cn.waitFrame(id);
        },
    };
    for (const auto &way : ways) {
        // A server of its own for each way, since shutting down the shared one would take it from
        // the tests that follow.
        ServerFixture server;
        RemoteConnection cn;
        cn.setPort(server.port());
        cn.connectToServer();
        ASSERT_EQ(cn.connectAct(QStringLiteral("demo")), 0);
        ASSERT_EQ(cn.login(QStringLiteral("SYS"), QString()).status, 0);
        // The timer belongs to this thread, so it can fire only if the waiting call keeps the
        // event loop turning. It is started after the login, so the 200 ms fall within the long
        // statement.
        QTimer::singleShot(200, [&server] { server.app().shutdown(); }); // while the statement runs
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(errorOf([&] { way(cn); }), QStringLiteral("与服务器的连接已断开"));
        // Shows that the error came from the lost connection and not from waiting for the
        // statement to finish.
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_FALSE(cn.isConnected());
        // This connection was not told to connect by itself, so a later call fails with a
        // different message instead of opening a new connection.
        EXPECT_EQ(errorOf([&] { cn.serverDate(); }), QStringLiteral("没有连接服务器"));
    }
}

TEST_F(Connected, ACallPastTheTimeoutFailsAndDropsTheConnection)
{
    login();
    // Set after the login, which keeps the default limit. The four copies of about 130 rows make
    // some 286 million combinations, far more than can be counted in 200 ms.
    cn.setCallTimeout(200);
    EXPECT_EQ(errorOf([&] {
                  cn.call(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                  {QStringLiteral("commandText"), kLongQuery}}));
              }),
              QStringLiteral("服务器没有响应"));
    EXPECT_FALSE(cn.isConnected()) << "a late reply must not be taken for the next call's";
}

namespace {
// Stands for a window: counts the repaints it is asked for.
struct Window : QObject {
    int repaints = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest)
            ++repaints;
        return QObject::event(e);
    }
};
} // namespace

// A repaint asked for while a call waits is done once the answer is in, not half way; a call that
// lasts lets it through while it waits.
TEST_F(Connected, RepaintsWaitForAQuickAnswerButNotForASlowOne)
{
    login();
    Window window;
    // Posted and not sent, so it stays queued until something delivers events to this thread. Qt's
    // queue owns the event and deletes it.
    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    cn.serverDate();
    // The wait for a quick answer must not have delivered the queued event; processEvents() below
    // does, which takes the count to 1.
    EXPECT_EQ(window.repaints, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.repaints, 1);

    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    // Long enough for the wait to start letting repaints through, short enough to end the test
    // soon. The call is meant to fail, and the timeout drops the connection.
    cn.setCallTimeout(1000);
    EXPECT_EQ(errorOf([&] {
                  cn.call(QStringLiteral("Open"),
                          params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                                  {QStringLiteral("commandText"), kLongQuery}}));
              }),
              QStringLiteral("服务器没有响应"));
    EXPECT_EQ(window.repaints, 2) << "painted while the call waited";
    // Nothing may be left in the queue: had the event been held back or posted again, this would
    // raise the count to 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.repaints, 2) << "and not again";
}

TEST(RemoteConnection, ConnectingToNoServerFails)
{
    // The fixture lives only inside the block, so the port was in use a moment ago and has no
    // listener by the time the client tries it.
    quint16 port;
    {
        ServerFixture gone;
        port = gone.port();
    }
    RemoteConnection cn;
    cn.setPort(port);
    EXPECT_THROW(cn.connectToServer(), common::Error);
    EXPECT_FALSE(cn.isConnected());
}

TEST_F(Connected, AReportConnectionFollowsTheMainOneAndAttachesOnFirstUse)
{
    login();
    // Forgets the login calls made on `cn`, so the list checked below holds just what `bb` causes.
    server.clear();
    RemoteConnection bb(QStringLiteral("/datasbb"));
    // `bb` is given no port and no explicit connect: it takes the server from `cn` and opens the
    // connection when the first call needs it.
    bb.followServerOf(&cn);
    bb.setAutoConnect(true);
    // The token is read when the hook runs, not when it is set, so `cn` must be logged in and
    // alive by then.
    bb.setAfterConnect([this](RemoteConnection &c) { c.attach(cn.sessionToken()); });
    EXPECT_FALSE(bb.isConnected());
    EXPECT_EQ(bb.serverDate(), QDate::currentDate().toString(Qt::ISODate));
    // The hook's call comes before the one that caused the connection, so GetServerDate already
    // runs in the attached session.
    EXPECT_EQ(server.methods(), (QStringList{QStringLiteral("Attach"), QStringLiteral("GetServerDate")}));
    EXPECT_EQ(server.requests()[0].params.value(QStringLiteral("session")).toString(), cn.sessionToken());
}

TEST_F(Connected, ASentCallIsAnsweredWhileOtherCallsRun)
{
    login();
    RemoteConnection other;
    other.setPort(server.port());
    other.connectToServer();
    // Rows asked for on one connection; calls on it and on another run before they are taken.
    const qint64 rows = cn.sendCall(
        QStringLiteral("Open"),
        params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                {QStringLiteral("commandText"), QStringLiteral("select count(*) as N from AppAction")}}));
    // Sent second and bound to fail, so that one result and one error are outstanding on `cn` at
    // the same time.
    const qint64 refused =
        cn.sendCall(QStringLiteral("Execute"),
                    params({{QStringLiteral("provider"), QStringLiteral("pTmp")},
                            {QStringLiteral("commandText"), QStringLiteral("update KH")}}));
    // First another connection, then `cn` itself: its call must get its own reply although two
    // earlier ones are still owed, and those replies must be kept for waitFrame().
    EXPECT_EQ(other.serverDate(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(cn.serverDate(), QDate::currentDate().toString(Qt::ISODate));
    // waitFrame() hands back the frame as bytes, so a result is decoded by the caller.
    wire::Reply reply;
    ASSERT_TRUE(wire::decodeReply(cn.waitFrame(rows), reply));
    // First row, first column: the count itself, which for a table of about 130 rows is above 100.
    EXPECT_GT(reply.result.toMap().value(QStringLiteral("rows")).toArray().at(0).toArray().at(0).toInteger(),
              100);
    // An error reply is thrown by waitFrame() with the server's text, so the caller has no frame
    // to decode.
    EXPECT_EQ(errorOf([&] { cn.waitFrame(refused); }),
              QStringLiteral("Not Execute: 更新语句没有 SET，已取消执行。"));
}

// The head of a reply names its call without the rest being read; a reply shaped otherwise is
// left to the whole decoder.
TEST(ReplyHead, IsReadFromTheFirstTwoKeys)
{
    QCborMap body;
    body.insert(QStringLiteral("rows"), QCborArray{1, 2});
    QCborMap resultFirst;
    // QCborMap keeps the order of insertion, which puts the result ahead of the id in the encoded
    // bytes.
    resultFirst.insert(QStringLiteral("result"), 1);
    resultFirst.insert(QStringLiteral("id"), 4);
    const wire::ReplyHead none{-1, false};
    const struct {
        const char *what;
        QByteArray frame;
        bool read;
        wire::ReplyHead head;
    } cases[] = {
        {"a result", wire::encodeResult(7, body), true, {7, false}},
        {"a result written ahead",
         wire::encodeResult(8, wire::preEncoded(QCborValue(body).toCbor())),
         true,
         {8, false}},
        {"an error", wire::encodeError(9, wire::ServerError, QStringLiteral("不行")), true, {9, true}},
        {"the result before the id", QCborValue(resultFirst).toCbor(), false, none},
        {"not a map", QCborValue(QCborArray{1}).toCbor(), false, none},
        {"cut short", wire::encodeResult(7, body).left(3), false, none},
    };
    for (const auto &c : cases) {
        // Reset for each case, so a value from the previous frame cannot pass for one read from
        // this one.
        wire::ReplyHead head = none;
        EXPECT_EQ(wire::readReplyHead(c.frame, head), c.read) << c.what;
        // After a refused frame the contents of `head` are left unchecked; only the returned false
        // counts.
        if (c.read) {
            EXPECT_EQ(head.id, c.head.id) << c.what;
            EXPECT_EQ(head.error, c.head.error) << c.what;
        }
    }
    // The whole decoder must also see the bytes written ahead as an ordinary result, equal to the
    // map they were made from.
    wire::Reply reply;
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(8, wire::preEncoded(QCborValue(body).toCbor())), reply));
    EXPECT_EQ(reply.result.toMap(), body);
}

// The bytes of a result written ahead wait for their reply on the thread that wrote them; a stale
// marker is an error reply, never another call's rows.
TEST(ReplyHead, AStaleResultWrittenAheadIsAnError)
{
    // Both are written before either is used, so the second takes the place of the first and the
    // marker in `first` becomes stale.
    const QCborValue first = wire::preEncoded(QCborValue(1).toCbor());
    const QCborValue second = wire::preEncoded(QCborValue(2).toCbor());
    wire::Reply reply;
    // decodeReply() itself succeeds, since the frame is a well-formed error reply; the failure is
    // in reply.ok. The attempt must leave the bytes of `second` in place for the next reply.
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(1, first), reply));
    EXPECT_FALSE(reply.ok);
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(2, second), reply));
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.result.toInteger(), 2);
    // The same marker again: reply 2 has used up its bytes, so reply 3 must be an error and not
    // repeat the 2.
    ASSERT_TRUE(wire::decodeReply(wire::encodeResult(3, second), reply));
    EXPECT_FALSE(reply.ok) << "taken once";
}

// Values written straight onto the bytes come out as the value tree writes them, and a request
// with its params written ahead decodes as the one built from a map.
TEST(WireValues, WrittenStraightAsTheValueTreeWritesThem)
{
    // Chosen for the edges: null and a null string, integers beyond 32 bits and at the lower
    // limit, negative zero, text outside ASCII, a text of 300 characters whose length does not fit
    // in one byte, and bytes containing a zero.
    const QVariant values[] = {
        QVariant(),
        QVariant(QString()),
        QVariant(true),
        QVariant(false),
        QVariant(0),
        QVariant(-1),
        QVariant(qint64(1) << 40),
        QVariant(std::numeric_limits<qint64>::min()),
        QVariant(2.5),
        QVariant(-0.0),
        QVariant(1e300),
        QVariant(QStringLiteral("螺丝 M8 😀")),
        QVariant(QString(300, QLatin1Char('x'))),
        QVariant(QByteArray("\x00\xff", 2)),
        QVariant(QDate(2026, 12, 16)),
        QVariant(QDateTime(QDate(2026, 12, 16), QTime(8, 30))),
        QVariant(QTime(8, 30)), // any other type goes as its text
    };
    QCborMap params;
    QByteArray encoded;
    wire::CborOut out(encoded);
    // The head states the number of pairs in advance, so exactly that many keys and values must
    // follow: the loop writes one pair for each value, v0 to v16 for the 17 here.
    out.mapHead(std::size(values));
    int n = 0;
    for (const QVariant &v : values) {
        QByteArray bytes;
        wire::CborOut one(bytes);
        wire::writeValue(one, v);
        // Compared as bytes because equality of values would miss differences such as -0.0 against
        // 0; the hex makes a mismatch readable.
        EXPECT_EQ(bytes.toHex(), wire::toCbor(v).toCbor().toHex()) << qPrintable(v.toString());
        const QString key = QStringLiteral("v%1").arg(n++);
        params.insert(key, wire::toCbor(v));
        out.text(key);
        wire::writeValue(out, v);
    }
    wire::Request fromMap, fromBytes;
    ASSERT_TRUE(wire::decodeRequest(wire::encodeRequest({5, QStringLiteral("Apply"), params}), fromMap));
    ASSERT_TRUE(wire::decodeRequest(wire::encodeRequest(5, QStringLiteral("Apply"), encoded), fromBytes));
    EXPECT_EQ(fromBytes.id, 5);
    EXPECT_EQ(fromBytes.method, QStringLiteral("Apply"));
    // Both sides have been through the same decoder, so a difference can only come from how the
    // params were written.
    EXPECT_EQ(fromBytes.params, fromMap.params);
}

namespace {
// The item at `in`, rebuilt as a value tree from what CborIn reads of it.
QCborValue rebuilt(wire::CborIn &in, const QByteArray &bytes)
{
    using wire::CborIn;
    const QCborValue invalid(QCborValue::Invalid);
    CborIn::Major major;
    // At the end of the input there is no item to name. The skip() puts the reader into its error
    // state, which callers see through ok().
    if (!in.peek(major)) {
        in.skip(); // nothing there: an error
        return invalid;
    }
    // Remembered before anything is read, so that the fallback at the end can cut this item's
    // bytes out of the input.
    const qsizetype from = in.offset();
    QByteArray chunks;
    quint64 n;
    quint8 info;
    switch (major) {
    case CborIn::Unsigned:
    case CborIn::Negative:
        // When the number does not fit, the reader must still stand at the item without an error,
        // because the fallback skips it from its start.
        if (qint64 v; in.integer(v))
            return v;
        break; // beyond qint64: as the tree has it
    case CborIn::TextString: {
        // A view, not a copy, which is why the text is turned into a QString before this block and
        // `chunks` are left.
        QByteArrayView utf8;
        return in.text(utf8, chunks) ? QCborValue(QString::fromUtf8(utf8)) : invalid;
    }
    case CborIn::Simple:
        // Simple values that are not numbers, such as true or null, are refused here and go to the
        // fallback.
        if (double d; in.real(d))
            return d;
        break;
    case CborIn::Array:
    case CborIn::Map: {
        if (!in.head(major, n, info))
            return invalid;
        // For a map the keys and values alternate in one flat list and are paired up afterwards;
        // its count `n` is in pairs, so each turn reads two items.
        QCborArray items;
        // With an indefinite length the loop ends when takeBreak() finds and consumes the break;
        // otherwise it ends after `n` turns.
        for (quint64 i = 0; n == CborIn::kIndefinite ? !in.takeBreak() : i < n; ++i) {
            for (int k = 0; k < (major == CborIn::Map ? 2 : 1); ++k)
                items.append(rebuilt(in, bytes));
            // Ends the loop at the first error. Without it, a head claiming far more items than
            // the input holds would keep appending invalid values, and an indefinite one would
            // wait for a break that cannot come.
            if (!in.ok())
                return invalid;
        }
        if (major == CborIn::Array)
            return items;
        QCborMap m;
        for (qsizetype i = 0; i + 1 < items.size(); i += 2)
            m.insert(items[i], items[i + 1]);
        return m;
    }
    case CborIn::Tag:
        if (!in.head(major, n, info))
            return invalid;
        return QCborValue(QCborTag(n), rebuilt(in, bytes));
    default: break;
    }
    // the rest (bytes, simple values, huge integers): skipped, and read as a tree
    if (!in.skip())
        return invalid;
    // skip() has moved the reader past the item, so the two offsets enclose exactly its bytes, and
    // reading can go on with the next one.
    return QCborValue::fromCbor(bytes.sliced(from, in.offset() - from));
}
} // namespace

// The reader of replies' rows reads what Qt's reader reads, in every form CBOR allows, and refuses
// what is malformed.
TEST(WireValues, ReadInPlaceAsQtReadsThem)
{
    const char *const wellFormed[] = {
        "00",
        "17",
        "1818",
        "19ffff",
        "1a00010000",
        "1b7fffffffffffffff",
        "1bffffffffffffffff",
        "20",
        "37",
        "3b7fffffffffffffff",
        "3bffffffffffffffff",
        "f93c00",
        "f9c400",
        "f97c00",
        "f90001",
        "fa3fc00000",
        "fb400921fb54442d18",
        "f4",
        "f5",
        "f6",
        "f7",
        "f820",
        "6161",
        "60",
        "7f61616162ff",
        "7fff",
        "63e4b8ad",
        "4401020304",
        "5f42010241ffff",
        "83010203",
        "9f0102ff",
        "9f9f01ff82020380ff",
        "a2616101616202",
        "bf616101ff",
        "c1fb41d5f8b4b1000000",
        "d903ec6a323032362d31322d3136",
        "c0d8206161",
        "83f6f6f6",
    };
    for (const char *hex : wellFormed) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        wire::CborIn in(bytes);
        const QCborValue read = rebuilt(in, bytes);
        EXPECT_TRUE(in.ok()) << hex;
        EXPECT_TRUE(in.atEnd()) << hex;
        // Qt's parser, given the same bytes, supplies the expected value, so the table needs no
        // second column.
        EXPECT_EQ(read, QCborValue::fromCbor(bytes)) << hex;
        // Skipping takes another path than rebuilding and must end at the same place, with nothing
        // left over.
        wire::CborIn skipped(bytes);
        EXPECT_TRUE(skipped.skip() && skipped.atEnd()) << hex;
    }
    // truncated, a break out of place, chunks of another type, a length past the end, reserved heads
    const char *const malformed[] = {
        "",
        "18",
        "19ff",
        "1b00",
        "6261",
        "7f6161",
        "7f4161ff",
        "7f7f6161ffff",
        "82",
        "8201",
        "9f01",
        "a16161",
        "bf6161ff",
        "ff",
        "1c",
        "5c",
        "9b00ffffffffffffff",
        "bb7fffffffffffffff01",
        "c6",
        "1f",
        "3f",
        "df01",
    };
    for (const char *hex : malformed) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        wire::CborIn in(bytes);
        // Refused means an error or bytes left unread; a reader that stops early without an error
        // has not accepted the input either.
        EXPECT_FALSE(in.skip() && in.atEnd()) << hex;
        wire::CborIn again(bytes);
        // The returned value is of no interest here: the state of the reader afterwards decides.
        rebuilt(again, bytes);
        EXPECT_FALSE(again.ok() && again.atEnd()) << hex;
    }
    // nesting is followed to a limit, and no further
    const QByteArray deep = QByteArray(wire::CborIn::kMaxDepth - 1, char(0x81)) + char(0x00);
    // Each 0x81 opens an array of one item, so this is kMaxDepth - 1 arrays around a single
    // integer, the deepest nesting of this kind that is accepted.
    wire::CborIn inLimit(deep);
    EXPECT_TRUE(inLimit.skip() && inLimit.atEnd());
    // One array more is enough to be refused. The limit keeps recursion bounded however deeply the
    // input nests.
    const QByteArray tooDeep = QByteArray(wire::CborIn::kMaxDepth, char(0x81)) + char(0x00);
    wire::CborIn beyond(tooDeep);
    EXPECT_FALSE(beyond.skip());
    EXPECT_FALSE(beyond.ok());
}
