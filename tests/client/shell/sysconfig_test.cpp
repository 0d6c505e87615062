#include "client/shell/inifile.h"
#include "client/shell/sysconfig.h"
#include "common/error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shell;

namespace {

struct IniFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("SysConfig.ini")); }
    void write(const QByteArray &text)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(SysConfigAddress, HostPortForms)
{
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
    for (const char *bad : {"server1:", "server1:http", "server1:70000"})
        EXPECT_THROW(SysConfig::parseAddress(QString::fromUtf8(bad)), common::Error) << bad;
    EXPECT_THROW(SysConfig::parseAddress(QStringLiteral("h"), QStringLiteral("0")), common::Error);
}

TEST_F(IniFixture, ReadsHostNameInAnySectionOrNone)
{
    write("HostName=abc\n");
    EXPECT_EQ(SysConfig(path()).hostName(), QStringLiteral("abc"));
    write("[other]\nx=1\n[HOSTNAME]\n  hostname = srv2 \nPort=2200\n");
    EXPECT_EQ(SysConfig(path()).hostName(), QStringLiteral("srv2"));
    EXPECT_EQ(SysConfig(path()).serverAddress().port, 2200);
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
    EXPECT_EQ(read(), QByteArray("Port=2300\n\n[hostname]\nhostname=server2\n"));
}

TEST_F(IniFixture, WritingKeepsOtherLinesLineEndsAndReplacesInPlace)
{
    write("[hostname]\r\nhostname=old\r\n[X]\r\nkey=v\r\n");
    SysConfig(path()).writeHostName(QStringLiteral("new"));
    EXPECT_EQ(read(), QByteArray("[hostname]\r\nhostname=new\r\n[X]\r\nkey=v\r\n"));

    IniFile ini(dir.filePath(QStringLiteral("Login.ini")));
    ini.writeString(QStringLiteral("PC-1"), QStringLiteral("uCode"), QStringLiteral("SYS"));
    ini.writeString(QStringLiteral("PC-2"), QStringLiteral("uCode"), QStringLiteral("张三"));
    ini.writeString(QStringLiteral("pc-1"), QStringLiteral("UCODE"), QStringLiteral("abc"));
    EXPECT_EQ(ini.readString(QStringLiteral("PC-1"), QStringLiteral("uCode")), QStringLiteral("abc"));
    EXPECT_EQ(ini.readString(QStringLiteral("PC-2"), QStringLiteral("uCode")), QStringLiteral("张三"));
    EXPECT_EQ(ini.readString(QStringLiteral("PC-3"), QStringLiteral("uCode"), QStringLiteral("-")),
              QStringLiteral("-"));
}

TEST_F(IniFixture, AGbkFileStaysGbk)
{
    write(QByteArray("[PC]\nuCode=") + QByteArray("\xd5\xc5\xc8\xfd") + "\n"); // 张三 in GBK
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("PC"), QStringLiteral("uCode")), QStringLiteral("张三"));
    ini.writeString(QStringLiteral("PC2"), QStringLiteral("uCode"), QStringLiteral("李四"));
    EXPECT_TRUE(read().contains(QByteArray("\xd5\xc5\xc8\xfd")));
    EXPECT_EQ(ini.readString(QStringLiteral("PC2"), QStringLiteral("uCode")), QStringLiteral("李四"));
}

TEST_F(IniFixture, AFileThatCannotBeWrittenThrowsTheFileSystemsText)
{
    IniFile ini(dir.filePath(QStringLiteral("no/such/folder/SysConfig.ini")));
    try {
        ini.writeString(QStringLiteral("hostname"), QStringLiteral("hostname"), QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const common::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}
