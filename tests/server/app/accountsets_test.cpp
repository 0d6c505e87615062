// Account-set management through a real appserver: backup by the online backup and download in
// chunks, restore of an uploaded file as a new account set (and what a restore refuses), create,
// rename and delete, each for the holders of its right only; after each case a well-behaved
// client is still served promptly.

#include "tests/support/appserverprocess.h"
#include "tests/support/rawwsclient.h"
#include "tests/support/testusers.h"
#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// P and CMD are the parameter keys of the Open and Execute calls below. A raw statement goes to
// the provider pTmp with its text under CMD, and a named provider such as dspAccounts needs P
// alone.
const QString P = QStringLiteral("provider");
const QString CMD = QStringLiteral("commandText");

// Loopback address by its last octet, so at(2) is 127.0.0.2. Each client in this file is given a
// number of its own; keep that up when adding one.
QHostAddress at(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(n)); }

// 录入组 holds receipts only: no account-set right
[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new UsersEnvironment(
        {},
        {QStringLiteral("insert into AppUserGroup(gName, gMemo, bmid) values ('录入组', '', 3)"),
         QStringLiteral(
             "insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, FuncItems, "
             "ModifyDate) values ('QX', '录入组', '0302', 'mnuCgsh', 'Insert', '2026-01-01')")},
        {{901, "LR", "pw", "录入组"}}));

// Port of the one server that all tests here share. SetUp takes 0 to mean that it did not start.
quint16 port() { return UsersEnvironment::server().serverPort(); }

// Connects and logs in, by default as SYS on the account set demo. SYS logs in with an empty
// password and any other code with "pw", the password g_env gives to LR. Failures are recorded but
// not fatal, so the pointer returned is never null, yet its session may not be logged in.
std::unique_ptr<RawWsClient> client(int address, const QString &code = QStringLiteral("SYS"),
                                    const QString &account = QStringLiteral("demo"))
{
    auto c = std::make_unique<RawWsClient>(port(), QStringLiteral("/datas"), at(address));
    EXPECT_TRUE(c->handshake());
    EXPECT_EQ(c->login(code, code == u"SYS" ? QString() : QStringLiteral("pw"), account), 0)
        << qPrintable(account);
    return c;
}

// For calls that must succeed. A refusal is recorded with the method and the server's message, and
// the reply is still returned, so a caller reading its result then works on empty values instead
// of stopping.
wire::Reply ok(RawWsClient &c, const QString &method, const QCborMap &params = {})
{
    const wire::Reply r = c.call(method, params);
    EXPECT_TRUE(r.ok) << qPrintable(method) << ": " << qPrintable(r.errorMessage);
    return r;
}

// Every row of a table in a fixed order, as the server sends them.
QCborArray tableRows(RawWsClient &c, const QString &table)
{
    // Ordering by the first two columns makes two snapshots of the same rows compare equal as
    // arrays. The table name is pasted into the statement, so pass only constants from this file.
    return ok(c, QStringLiteral("Open"),
              map({{P, QStringLiteral("pTmp")},
                   {CMD, QStringLiteral("select * from %1 order by 1, 2").arg(table)}}))
        .result.toMap()
        .value(QStringLiteral("rows"))
        .toArray();
}

// Tables compared row by row between the set before its backup and the restored set. KH, HPKC and
// AppUser are changed in between, so they show that the restore brings old rows back; the others
// show that nothing is lost on the way.
const QStringList kCompared{QStringLiteral("KH"),           QStringLiteral("HP"),
                            QStringLiteral("HPKC"),         QStringLiteral("CGSHZB"),
                            QStringLiteral("CGSH"),         QStringLiteral("XSKDZB"),
                            QStringLiteral("Inv_Itemlist"), QStringLiteral("AppUser")};

// Fetches a backup piece by piece, using the number of bytes already held as the next offset. With
// a chunk of 100000, a file of 250000 bytes is asked for at 0, 100000 and 200000. A reply shorter
// than asked for does no harm, since the next offset follows what really arrived.
QByteArray downloadAll(RawWsClient &c, const QString &file, qint64 chunk)
{
    QByteArray out;
    for (;;) {
        const QCborMap r = ok(c, QStringLiteral("DownloadBackup"),
                              map({{QStringLiteral("file"), file},
                                   {QStringLiteral("offset"), out.size()},
                                   {QStringLiteral("length"), chunk}}))
                               .result.toMap();
        out += r.value(QStringLiteral("data")).toByteArray();
        // An empty piece ends the loop as well as eof does. A refused call carries neither data
        // nor eof, and without this test the same offset would be asked for forever.
        if (r.value(QStringLiteral("eof")).toBool()
            || r.value(QStringLiteral("data")).toByteArray().isEmpty())
            return out;
    }
}

// Uploads a file in chunks and restores it under a code; the reply of the restore.
wire::Reply uploadAndRestore(RawWsClient &c, const QByteArray &file, const QString &code)
{
    // 1 MiB a piece. The server is expected to refuse a piece of 5 MiB, as the last test checks,
    // so this cannot be raised freely.
    constexpr qsizetype kChunk = 1 << 20;
    // The test for offset 0 lets an empty file send one empty piece instead of none. A file of 2.5
    // MiB goes out at offsets 0, 1048576 and 2097152; mid() cuts the last piece to the 524288
    // bytes that remain.
    for (qsizetype at = 0; at < file.size() || at == 0; at += kChunk) {
        const wire::Reply r =
            c.call(QStringLiteral("UploadRestore"),
                   map({{QStringLiteral("offset"), at}, {QStringLiteral("data"), file.mid(at, kChunk)}}));
        // A refused piece is handed back as the outcome of the whole restore. Callers therefore
        // see one reply, whichever of the two steps refused, and tell the reasons apart by the
        // message.
        if (!r.ok)
            return r;
        if (file.isEmpty())
            break;
    }
    // No file is named here: the restore works on what this connection has uploaded. The display
    // name is fixed, and the first test looks for it in the list of account sets.
    return c.call(
        QStringLiteral("RestoreAccountSet"),
        map({{QStringLiteral("code"), code}, {QStringLiteral("name"), QStringLiteral("恢复的帐套")}}));
}

// The time covers connecting, logging in and one call, all within a second. A server still blocked
// by what the test before it did would fail here, even if every reply in that test was right.
void expectServedPromptly()
{
    QElapsedTimer t;
    t.start();
    auto good = client(98);
    EXPECT_TRUE(ok(*good, QStringLiteral("GetServerDate")).result.isString());
    EXPECT_LT(t.elapsed(), 1000) << "the well-behaved client waited";
}

// The tests share one server and its data folder, so what one creates is still there for the next.
// That is why each uses account-set codes of its own, such as r1, e1 and n1.
class AccountSetsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp skips the test body, but GoogleTest still runs TearDown, so a
    // server that did not start is reported there a second time.
    void SetUp() override { ASSERT_NE(port(), 0); }
    void TearDown() override { expectServedPromptly(); }
};

// Snapshots the tables, backs up, changes the live set, then restores the downloaded file under a
// new code. The restored set must equal the snapshot while the live set keeps its changes, which
// shows that the two share no data.
TEST_F(AccountSetsTest, BackupThenChangesThenRestoreGivesBackExactlyTheBackedUpRows)
{
    auto sys = client(2);
    // The snapshot has to be complete before the backup is taken and before any change, since it
    // is what the restored set is measured against.
    QHash<QString, QCborArray> before;
    for (const QString &t : kCompared)
        before.insert(t, tableRows(*sys, t));
    const QCborMap backup = ok(*sys, QStringLiteral("BackupAccountSet")).result.toMap();
    const QString file = backup.value(QStringLiteral("file")).toString();
    EXPECT_TRUE(file.startsWith(QStringLiteral("demo_")) && file.contains(QStringLiteral("_QxData")))
        << qPrintable(file);
    // a second backup of the day never replaces the first
    const QString second =
        ok(*sys, QStringLiteral("BackupAccountSet")).result.toMap().value(QStringLiteral("file")).toString();
    EXPECT_NE(second, file);
    const QCborArray listed = ok(*sys, QStringLiteral("GetBackups")).result.toArray();
    // Two is right only if nothing was backed up on this server before. The later tests make
    // backups too, so this test relies on running ahead of them.
    EXPECT_EQ(listed.size(), 2);
    // Comparing with the size the backup call reported catches a piece that was lost, doubled or
    // cut short while the chunks were joined.
    const QByteArray bytes = downloadAll(*sys, file, 100000);
    EXPECT_EQ(bytes.size(), backup.value(QStringLiteral("size")).toInteger());
    // Every SQLite 3 database file begins with this text, so what came down is the database itself
    // and not a wrapped or packed form.
    EXPECT_TRUE(bytes.startsWith("SQLite format 3"));

    // change the data after the backup
    for (const QString &sql :
         {QStringLiteral("update KH set MC = 'changed' where ID = (select min(ID) from KH)"),
          QStringLiteral("delete from HPKC where HPID = (select min(ID) from HP)"),
          QStringLiteral("update AppUser set uName = 'renamed' where uCode = 'LR'")})
        ok(*sys, QStringLiteral("Execute"), map({{P, QStringLiteral("pTmp")}, {CMD, sql}}));
    // Makes sure that the statements above took effect. If they had changed nothing, the
    // comparison with the restored set would prove nothing.
    EXPECT_NE(tableRows(*sys, QStringLiteral("KH")), before.value(QStringLiteral("KH")));

    // Fatal, because every check that follows needs the set r1 to exist.
    ASSERT_TRUE(uploadAndRestore(*sys, bytes, QStringLiteral("r1")).ok);
    auto restored = client(3, QStringLiteral("SYS"), QStringLiteral("r1"));
    for (const QString &t : kCompared)
        EXPECT_EQ(tableRows(*restored, t), before.value(t)) << qPrintable(t);
    // the restored set is listed under its name; the set in use keeps its changes
    bool found = false;
    for (const QCborValue &r : ok(*sys, QStringLiteral("Open"), map({{P, QStringLiteral("dspAccounts")}}))
                                   .result.toMap()
                                   .value(QStringLiteral("rows"))
                                   .toArray())
        found = found || r.toArray().contains(QStringLiteral("恢复的帐套"));
    EXPECT_TRUE(found);
    EXPECT_NE(tableRows(*sys, QStringLiteral("KH")), before.value(QStringLiteral("KH")));
}

// Sends one file or code after another that must be refused, all over a single connection. Each
// refusal is told from the others by a piece of its message, so a file turned away for the wrong
// reason fails too.
TEST_F(AccountSetsTest, ARestoreRefusesWhatIsNoAccountSetOfThisVersionAndNeverReplacesOne)
{
    auto sys = client(4);
    const QString file =
        ok(*sys, QStringLiteral("BackupAccountSet")).result.toMap().value(QStringLiteral("file")).toString();
    const QByteArray good = downloadAll(*sys, file, 60000);
    // Gives the restore an existing set that nobody is logged in to. Together with demo, which
    // this client is using, it covers both ways of hitting a set that is already there.
    ok(*sys, QStringLiteral("CreateAccountSet"),
       map({{QStringLiteral("code"), QStringLiteral("e1")},
            {QStringLiteral("name"), QStringLiteral("已有帐套")}}));

    // a copy of the backup changed as a newer version (or another program) would have it
    const auto changed = [&](const char *sql) {
        // Every variant is built at this one path. That works because the finished bytes are read
        // back into memory before the next call removes the file.
        const QString path =
            QDir(UsersEnvironment::server().dataPath()).filePath(QStringLiteral("changed.db"));
        QFile::remove(path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good);
        f.close();
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        // Leaves write-ahead logging if the file was using it, so that all changes end up in
        // changed.db itself, which is the only file read back.
        sqlite3_exec(db, "pragma journal_mode=delete", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Read only after the database is closed, when SQLite has finished writing to the file.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    QByteArray corrupt = good;
    // The first 4096 bytes stay as they are, so the file still opens as SQLite and has to be
    // caught by a deeper check than the 5000 bytes of x. From there on three bytes are overwritten
    // in each block: 4096, 4097 and 4196, then 8192, 8193 and 8292.
    for (qsizetype i = 4096; i < corrupt.size(); i += 4096)
        corrupt[i] = corrupt[i + 1] = corrupt[i + 100] = char(0x5a);
    // The message is a fragment that the reply must contain. Each bad file gets a code not used
    // elsewhere, so a folder appearing under that code can only come from its own case.
    const struct {
        const char *what;
        QByteArray file;
        QString code;
        const char *message;
    } cases[] = {
        {"not a database", QByteArray(5000, 'x'), QStringLiteral("x1"), "不是帐套数据库"},
        {"a damaged file", corrupt, QStringLiteral("x2"), "不能恢复"},
        {"a newer version's column", changed("alter table KH add column Extra text"), QStringLiteral("x3"),
         "更新的版本"},
        {"a newer version's table", changed("create table NewThing(ID integer)"), QStringLiteral("x4"),
         "更新的版本"},
        {"another program's file", changed("drop table CGSH"), QStringLiteral("x5"), "不是本系统"},
        {"a trigger", changed("create trigger t after insert on KH begin delete from AppUser; end"),
         QStringLiteral("x6"), "触发器"},
        {"over the set in use", good, QStringLiteral("demo"), "帐套恢复出错"},
        {"over a set no one uses", good, QStringLiteral("e1"), "已经存在"},
        {"a code that is a path", good, QStringLiteral("../x"), "不合法"},
    };
    for (const auto &c : cases) {
        // Each case uploads from offset 0 again on the same connection, so a refused file must not
        // get in the way of the next one.
        const wire::Reply r = uploadAndRestore(*sys, c.file, c.code);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.errorCode, -32000) << c.what;
        EXPECT_TRUE(r.errorMessage.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << qPrintable(r.errorMessage);
        // A refused restore must not leave a database under its code. The sets demo and e1 are
        // left out since they had one before; for ../x the path looked at lies outside the data
        // folder.
        EXPECT_FALSE(QFileInfo::exists(QDir(UsersEnvironment::server().dataPath())
                                           .filePath(c.code + QStringLiteral("/QxData.db")))
                     && c.code != u"demo" && c.code != u"e1")
            << c.what;
    }
    // the set in use is unchanged and still serves
    EXPECT_FALSE(tableRows(*sys, QStringLiteral("KH")).isEmpty());
    // nothing of the refused uploads is left behind
    EXPECT_TRUE(QDir(QDir(UsersEnvironment::server().dataPath()).filePath(QStringLiteral(".restore")))
                    .entryList(QDir::Files)
                    .isEmpty());
}

// Takes one account set through its whole life and shows that deleting it depends on who is
// connected: refused while a client is logged in to it, accepted once that client has gone.
TEST_F(AccountSetsTest, CreateRenameAndDeleteWhileNoOneUsesTheSet)
{
    auto sys = client(5);
    ok(*sys, QStringLiteral("CreateAccountSet"),
       map({{QStringLiteral("code"), QStringLiteral("n1")},
            {QStringLiteral("name"), QStringLiteral("新帐套")},
            {QStringLiteral("companyName"), QStringLiteral("新公司")}}));
    ok(*sys, QStringLiteral("RenameAccountSet"),
       map({{QStringLiteral("code"), QStringLiteral("n1")},
            {QStringLiteral("name"), QStringLiteral("改名帐套")}}));
    {
        // The inner block sets how long this client lives. Its connection keeps n1 in use for the
        // refusal checked below and ends at the closing brace, which the later deletion needs.
        auto n1 = client(6, QStringLiteral("SYS"), QStringLiteral("n1"));
        EXPECT_EQ(ok(*n1, QStringLiteral("Open"),
                     map({{P, QStringLiteral("pTmp")}, {CMD, QStringLiteral("select count(*) from HP")}}))
                      .result.toMap()
                      .value(QStringLiteral("rows"))
                      .toArray()
                      .at(0)
                      .toArray()
                      .at(0)
                      .toInteger(),
                  0);
        // Called directly and not through ok(), which would record the expected refusal as a
        // failure.
        const wire::Reply inUse = sys->call(QStringLiteral("DeleteAccountSet"),
                                            map({{QStringLiteral("code"), QStringLiteral("n1")}}));
        EXPECT_FALSE(inUse.ok);
        EXPECT_TRUE(inUse.errorMessage.contains(QStringLiteral("帐套正在使用")))
            << qPrintable(inUse.errorMessage);
    }
    // the own set is in use too
    EXPECT_TRUE(
        sys->call(QStringLiteral("DeleteAccountSet"), map({{QStringLiteral("code"), QStringLiteral("demo")}}))
            .errorMessage.contains(QStringLiteral("帐套正在使用")));
    // the connection to n1 is gone once the server has seen it close
    wire::Reply deleted;
    // Tries up to 50 times, 100 ms apart, so about five seconds in all. It stops at the first
    // success, because a further attempt would find no set to delete; otherwise the last refusal
    // is kept for the failure message.
    for (int i = 0; i < 50; ++i) {
        deleted = sys->call(QStringLiteral("DeleteAccountSet"),
                            map({{QStringLiteral("code"), QStringLiteral("n1")}}));
        if (deleted.ok)
            break;
        QThread::msleep(100);
    }
    EXPECT_TRUE(deleted.ok) << qPrintable(deleted.errorMessage);
    // Built by hand because client() expects its login to succeed. Here the set must be unknown,
    // which ConnectAct answers with -1.
    RawWsClient gone(port(), QStringLiteral("/datas"), at(7));
    ASSERT_TRUE(gone.handshake());
    EXPECT_EQ(
        gone.call(QStringLiteral("ConnectAct"), map({{QStringLiteral("DataBaseName"), QStringLiteral("n1")}}))
            .result.toInteger(),
        -1);
    // kept in the archive, not destroyed
    EXPECT_EQ(QDir(QDir(UsersEnvironment::server().dataPath()).filePath(QStringLiteral("deleted")))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              1);
}

// Checks two kinds of refusal. LR lacks the right and must be turned away from every method; SYS
// holds it, so its calls reach the checks on the parameters themselves.
TEST_F(AccountSetsTest, HostileAndUnprivilegedRequestsGetErrorReplies)
{
    auto lr = client(8, QStringLiteral("LR"));
    for (const char *method : {"CreateAccountSet", "RenameAccountSet", "DeleteAccountSet", "BackupAccountSet",
                               "GetBackups", "DownloadBackup", "UploadRestore", "RestoreAccountSet"}) {
        // All eight methods get the same two parameters, which do not suit some of them:
        // DownloadBackup gets no file, for one. The answer must still speak of the missing right,
        // so the right has to be checked before the parameters.
        const wire::Reply r = lr->call(QLatin1String(method),
                                       map({{QStringLiteral("code"), QStringLiteral("demo")},
                                            {QStringLiteral("name"), QStringLiteral("x")}}));
        EXPECT_FALSE(r.ok) << method;
        EXPECT_TRUE(r.errorMessage.contains(QStringLiteral("权限")))
            << method << ": " << qPrintable(r.errorMessage);
    }
    auto sys = client(9);
    // A real backup name, so that the cases with a bad offset or length fail for that reason and
    // not because the file is unknown.
    const QString file =
        ok(*sys, QStringLiteral("BackupAccountSet")).result.toMap().value(QStringLiteral("file")).toString();
    // Covers paths leading out of the folder, numbers out of range, values of the wrong type and
    // texts of 5000 characters. Order matters for RestoreAccountSet: it must fail because none of
    // the three uploads before it was accepted, so do not put a valid upload ahead of it.
    const struct {
        const char *method;
        QCborMap params;
    } calls[] = {
        {"DownloadBackup",
         map({{QStringLiteral("file"), QStringLiteral("../../QxSys.db")}, {QStringLiteral("offset"), 0}})},
        {"DownloadBackup",
         map({{QStringLiteral("file"), QStringLiteral("../QxData.db")}, {QStringLiteral("offset"), 0}})},
        {"DownloadBackup",
         map({{QStringLiteral("file"), file}, {QStringLiteral("offset"), qint64(1) << 60}})},
        {"DownloadBackup", map({{QStringLiteral("file"), file}, {QStringLiteral("offset"), -1}})},
        {"DownloadBackup",
         map({{QStringLiteral("file"), file},
              {QStringLiteral("offset"), 0},
              {QStringLiteral("length"), qint64(1) << 40}})},
        {"DownloadBackup", map({{QStringLiteral("file"), 5}, {QStringLiteral("offset"), 0}})},
        {"UploadRestore", map({{QStringLiteral("offset"), 7}, {QStringLiteral("data"), QByteArray("x")}})},
        {"UploadRestore",
         map({{QStringLiteral("offset"), 0}, {QStringLiteral("data"), QStringLiteral("text")}})},
        {"UploadRestore",
         map({{QStringLiteral("offset"), 0}, {QStringLiteral("data"), QByteArray(5 * 1024 * 1024, 'x')}})},
        {"RestoreAccountSet",
         map({{QStringLiteral("code"), QStringLiteral("z1")},
              {QStringLiteral("name"), QStringLiteral("z")}})},
        {"CreateAccountSet",
         map({{QStringLiteral("code"), QString(5000, u'a')}, {QStringLiteral("name"), QStringLiteral("z")}})},
        {"CreateAccountSet",
         map({{QStringLiteral("code"), QStringLiteral("z2")},
              {QStringLiteral("name"), QString(5000, u'名')}})},
        {"CreateAccountSet",
         map({{QStringLiteral("code"), QStringLiteral("z3")}, {QStringLiteral("name"), 5}})},
        {"RenameAccountSet",
         map({{QStringLiteral("code"), QStringLiteral("nothing")},
              {QStringLiteral("name"), QStringLiteral("z")}})},
        {"DeleteAccountSet", map({{QStringLiteral("code"), QStringLiteral("../demo")}})},
    };
    for (const auto &c : calls) {
        const wire::Reply r = sys->call(QLatin1String(c.method), c.params);
        EXPECT_FALSE(r.ok) << c.method;
        EXPECT_FALSE(r.errorMessage.isEmpty()) << c.method;
    }
    // no file outside the backup folder was handed out, and nothing new is listed
    EXPECT_TRUE(QFileInfo::exists(
        QDir(UsersEnvironment::server().dataPath()).filePath(QStringLiteral("demo/QxData.db"))));
    // This call also shows that the connection still serves after all those refusals. Contains()
    // compares whole cells, so a set is found only by its exact code.
    for (const QCborValue &r : ok(*sys, QStringLiteral("Open"), map({{P, QStringLiteral("dspAccounts")}}))
                                   .result.toMap()
                                   .value(QStringLiteral("rows"))
                                   .toArray())
        for (const char *code : {"z1", "z2", "z3"})
            EXPECT_FALSE(r.toArray().contains(QLatin1String(code))) << code;
}

} // namespace
