/*
 * Checks how a server address is split into host and port, how keys are found and rewritten in an
 * INI file, and which folder holds the settings. The file tests put raw bytes into a temporary
 * folder, go through SysConfig or IniFile and compare bytes afterwards, so line ends, order and
 * encoding all count. A SysConfig with a second path falls back to that shared file for reading
 * but writes to the first. The last test changes settings that outlive it, which is why it ends by
 * setting them again.
 */
#include "client/shell/inifile.h"
#include "client/shell/sysconfig.h"
#include "common/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// gtest builds a new fixture for each test, so each starts with an empty folder, and the folder is
// deleted with the fixture.
struct IniFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("SysConfig.ini")); }
    void write(const QByteArray &text)
    {
        // WriteOnly empties an existing file, so a second write within a test replaces the first.
        // Text mode is left off, which keeps CR LF and GBK bytes as given.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read() const
    {
        // A file that cannot be opened reads as empty, so tests that care whether it exists ask
        // for that separately.
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(SysConfigAddress, HostPortForms)
{
    // The port is taken from the host text first, then from the port value, then 2110 is used.
    // Several colons without brackets, as in fe80::1, are one IPv6 address; a port after such an
    // address needs the brackets.
    const struct {
        const char *hostName, *port, *host;
        quint16 expected;
    } cases[] = {
        {"server1", "", "server1", 2110},
        {"  10.0.0.5  ", "", "10.0.0.5", 2110},
        {"server1:2111", "", "server1", 2111},
        {"server1", "3000", "server1", 3000},
        {"server1:2111", "3000", "server1", 2111}, // the host's own port wins
        {"[::1]:2112", "", "::1", 2112},
        {"fe80::1", "", "fe80::1", 2110},
        {"", "", "", 2110},
    };
    for (const auto &c : cases) {
        const ServerAddress a =
            SysConfig::parseAddress(QString::fromUtf8(c.hostName), QString::fromUtf8(c.port));
        EXPECT_EQ(a.host, QString::fromUtf8(c.host)) << c.hostName;
        EXPECT_EQ(a.port, c.expected) << c.hostName;
    }
    // A colon announces a port, so an empty one, a word or a number above 65535 is an error and
    // does not fall back to 2110.
    for (const char *bad : {"server1:", "server1:http", "server1:70000"})
        EXPECT_THROW(SysConfig::parseAddress(QString::fromUtf8(bad)), common::Error) << bad;
    EXPECT_THROW(SysConfig::parseAddress(QStringLiteral("h"), QStringLiteral("0")), common::Error);
}

TEST_F(IniFixture, ReadsHostNameInAnySectionOrNone)
{
    write("HostName=abc\n");
    EXPECT_EQ(SysConfig(path()).hostName(), QStringLiteral("abc"));
    // Section and key are matched without regard to case and the blanks around key and value are
    // dropped, which gives srv2.
    write("[other]\nx=1\n[HOSTNAME]\n  hostname = srv2 \nPort=2200\n");
    EXPECT_EQ(SysConfig(path()).hostName(), QStringLiteral("srv2"));
    EXPECT_EQ(SysConfig(path()).serverAddress().port, 2200);
    // The first hostname line in the file wins, whatever section it is in, even if a [hostname]
    // section follows.
    write("; comment\r\n[a]\r\nHOSTNAME=first\r\n[hostname]\r\nhostname=second\r\n");
    EXPECT_EQ(SysConfig(path()).hostName(), QStringLiteral("first"));
}

// A hand-written section-less line comes before every section: left in place it hid the address
// the dialog wrote under [hostname], and the client went on connecting to the old host.
TEST_F(IniFixture, WrittenAddressIsTheOneReadBackAfterASectionLessLine)
{
    write("HostName=abc\nPort=2300\n");
    SysConfig config(path());
    config.writeHostName(QStringLiteral("server2"));
    EXPECT_EQ(config.hostName(), QStringLiteral("server2"));
    EXPECT_EQ(config.serverAddress().port, 2300); // other keys stay
    // Only the old host line is removed. Port stays ahead of every section and is still found,
    // because keys are read there too.
    EXPECT_EQ(read(), QByteArray("Port=2300\n\n[hostname]\nhostname=server2\n"));
}

TEST_F(IniFixture, WritingKeepsOtherLinesLineEndsAndReplacesInPlace)
{
    write("[hostname]\r\nhostname=old\r\n[X]\r\nkey=v\r\n");
    SysConfig(path()).writeHostName(QStringLiteral("new"));
    // The new line takes the old one's place and keeps CR LF, and the section after it does not
    // move.
    EXPECT_EQ(read(), QByteArray("[hostname]\r\nhostname=new\r\n[X]\r\nkey=v\r\n"));

    IniFile ini(dir.filePath(QStringLiteral("Login.ini")));
    ini.writeString(QStringLiteral("PC-1"), QStringLiteral("uCode"), QStringLiteral("SYS"));
    ini.writeString(QStringLiteral("PC-2"), QStringLiteral("uCode"), QStringLiteral("张三"));
    // Differs from the first entry only in case, so it replaces SYS with abc instead of adding a
    // third section.
    ini.writeString(QStringLiteral("pc-1"), QStringLiteral("UCODE"), QStringLiteral("abc"));
    EXPECT_EQ(ini.readString(QStringLiteral("PC-1"), QStringLiteral("uCode")), QStringLiteral("abc"));
    EXPECT_EQ(ini.readString(QStringLiteral("PC-2"), QStringLiteral("uCode")), QStringLiteral("张三"));
    EXPECT_EQ(ini.readString(QStringLiteral("PC-3"), QStringLiteral("uCode"), QStringLiteral("-")),
              QStringLiteral("-"));
}

TEST_F(IniFixture, AGbkFileStaysGbk)
{
    // These bytes are not valid UTF-8, so the file can be recognised as not being UTF-8 from its
    // content alone.
    write(QByteArray("[PC]\nuCode=") + QByteArray("\xd5\xc5\xc8\xfd") + "\n"); // 张三 in GBK
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("PC"), QStringLiteral("uCode")), QStringLiteral("张三"));
    ini.writeString(QStringLiteral("PC2"), QStringLiteral("uCode"), QStringLiteral("李四"));
    // The old name's bytes are still there after the write, so the file was not converted to
    // UTF-8; the new name, read back below, has to be stored in the same encoding.
    EXPECT_TRUE(read().contains(QByteArray("\xd5\xc5\xc8\xfd")));
    EXPECT_EQ(ini.readString(QStringLiteral("PC2"), QStringLiteral("uCode")), QStringLiteral("李四"));
}

TEST_F(IniFixture, AFileThatCannotBeWrittenThrowsTheFileSystemsText)
{
    // The parent folders do not exist either, and the write has to throw rather than create them.
    IniFile ini(dir.filePath(QStringLiteral("no/such/folder/SysConfig.ini")));
    try {
        ini.writeString(QStringLiteral("hostname"), QStringLiteral("hostname"), QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// A client that keeps its settings per user reads the computer's SysConfig.ini until the user
// picks a server; that first write starts from the computer's file and is the user's alone.
TEST_F(IniFixture, TheSharedFileIsReadUntilTheUserWritesTheirOwn)
{
    const QString shared = dir.filePath(QStringLiteral("shared.ini"));
    const auto writeShared = [&](const QByteArray &text) {
        QFile f(shared);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    writeShared("; the office server\n[hostname]\nhostname=server9\nPort=2200\n");
    SysConfig config(path(), shared);
    // The shared file alone makes exists true. Reading through it must not create the user's file,
    // which the check on path() confirms.
    EXPECT_TRUE(config.exists());
    EXPECT_EQ(config.serverAddress().host, QStringLiteral("server9"));
    EXPECT_EQ(config.serverAddress().port, 2200);
    EXPECT_FALSE(QFile::exists(path()));

    config.writeHostName(QStringLiteral("server7"));
    // The first write takes over the whole shared file, comment and port included, and changes
    // only the host in that copy.
    EXPECT_EQ(read(), QByteArray("; the office server\n[hostname]\nhostname=server7\nPort=2200\n"));
    // From now on the user's own file decides, so a later change of the shared one to server1 has
    // no effect.
    writeShared("[hostname]\nhostname=server1\n");
    EXPECT_EQ(SysConfig(path(), shared).serverAddress().host, QStringLiteral("server7"));

    // without a shared file, as before: nothing there until the client writes one
    EXPECT_FALSE(
        SysConfig(dir.filePath(QStringLiteral("other.ini")), dir.filePath(QStringLiteral("none.ini")))
            .exists());
}

// Run from the package's folder, which its users cannot write, the client keeps its settings in
// ~/.config/veltor and reads the computer's SysConfig.ini; a folder given on the command line, or
// any other program folder, keeps them where they were.
TEST(ClientPathsTest, PerUserOnlyWhenRunFromThePackagesFolder)
{
    int argc = 1;
    char name[] = "clientshell_test";
    char *argv[] = {name};
    // applicationDirPath needs an application object. It keeps referring to argc and argv, so both
    // are locals that outlive it.
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Sends the per-user folder into a temporary one, so the test leaves the real settings alone;
    // the other variable is cleared so that the tester's environment cannot change the outcome.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qunsetenv("VELTOR_CLIENT_DIR");
    EXPECT_EQ(ClientPaths::baseDir(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(ClientPaths::sharedSysConfigFile().isEmpty());

    // Declaring the folder the test runs from to be the package's switches to per-user settings.
    // By the time baseDir has answered, the folder exists.
    ClientPaths::setPackageProgramDir(QCoreApplication::applicationDirPath());
    EXPECT_EQ(ClientPaths::baseDir(), home.filePath(QStringLiteral("veltor")));
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("veltor"))).isDir());
    EXPECT_EQ(ClientPaths::sysConfigFile(), home.filePath(QStringLiteral("veltor/SysConfig.ini")));
    EXPECT_EQ(ClientPaths::sharedSysConfigFile(), QStringLiteral("/etc/veltor/SysConfig.ini"));

    // A folder given explicitly wins over the per-user one and also turns the shared file off.
    ClientPaths::setBaseDir(home.filePath(QStringLiteral("given")));
    EXPECT_EQ(ClientPaths::baseDir(), home.filePath(QStringLiteral("given")));
    EXPECT_TRUE(ClientPaths::sharedSysConfigFile().isEmpty());

    // These settings belong to the process and not to an object, so the given folder is withdrawn
    // for whatever test runs next.
    ClientPaths::setBaseDir(QString());
    ClientPaths::setPackageProgramDir(QStringLiteral("/usr/lib/veltor"));
    qunsetenv("XDG_CONFIG_HOME");
}
