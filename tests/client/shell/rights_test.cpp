/*
 * Checks which menu names a user may use, given the user's code and group, and how the login state
 * answers questions about the operator's password. The rights object asks an installed source for
 * the group's rows. That source is shared by the whole class, so a guard installs it for one test
 * and empties it afterwards.
 */
#include "client/shell/loginstate.h"
#include "client/shell/tsystemfunctionright.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {
// Installs a group-rights source for one test.
struct SourceGuard {
    explicit SourceGuard(TSystemFunctionRight::GroupRightsSource s)
    {
        TSystemFunctionRight::setGroupRightsSource(std::move(s));
    }
    // Runs on every way out of the test, so the next one starts without a source.
    ~SourceGuard() { TSystemFunctionRight::setGroupRightsSource({}); }
};
} // namespace

TEST(TSystemFunctionRight, AdministratorInAnyCaseHoldsEveryRight)
{
    // The source gives no rows, so every right found below comes from the user code alone.
    SourceGuard guard([](const QString &) { return QHash<QString, QString>(); });
    for (const char *code : {"SYS", "sys", "Sys"}) {
        const TSystemFunctionRight rights(QString::fromLatin1(code), QStringLiteral("任意组"));
        EXPECT_TRUE(rights.isAdministrator());
        for (const char *name : {"mnuCgsh", "mnuBackup", "mnuXsBb", "Exit_mnu"})
            EXPECT_TRUE(rights.isEnabled(QString::fromLatin1(name))) << code << " " << name;
    }
    // The whole code has to match, not just its beginning.
    EXPECT_FALSE(TSystemFunctionRight(QStringLiteral("SYS1"), QString()).isAdministrator());
}

TEST(TSystemFunctionRight, OtherUsersHoldOnlyTheirGroupsRowsExactly)
{
    // Declared before the guard, so it is destroyed after the source that holds a reference to it.
    QString askedFor;
    SourceGuard guard([&askedFor](const QString &group) {
        askedFor = group;
        return QHash<QString, QString>{{QStringLiteral("mnuXskd"), QString()},
                                       {QStringLiteral("mnuKH"), QString()}};
    });
    const TSystemFunctionRight rights(QStringLiteral("clerk"), QStringLiteral("销售组"));
    EXPECT_EQ(askedFor, QStringLiteral("销售组"));
    // mnuKh differs from the granted mnuKH in case alone and is refused. The names in the last two
    // rows are allowed although the group has no row for them.
    const struct {
        const char *name;
        bool enabled;
    } cases[] = {
        {"mnuXskd", true},      {"mnuXsdd", false},   {"mnuKH", true},    {"mnuKh", false}, // exact
        {"mnuBackup", false},   {"mnuAcount", false}, {"mnuXsBb", false},                   // sub-menus too
        {"Password_mnu", true}, {"Exit_mnu", true},   {"Tool_mnu", true}, {"About_mnu", true},
        {"HelpBook_mnu", true}, {"N12", true},        {"File1", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rights.isEnabled(QString::fromLatin1(c.name)), c.enabled) << c.name;
}

TEST(TSystemFunctionRight, WithoutASourceOtherUsersHoldNone)
{
    const TSystemFunctionRight rights(QStringLiteral("clerk"), QStringLiteral("G"));
    EXPECT_FALSE(rights.isEnabled(u"mnuCgsh"));
    EXPECT_TRUE(rights.isEnabled(u"Password_mnu"));
}

TEST(LoginState, KeepsNoPasswordTextOnlyWhetherOneMatches)
{
    LoginState state;
    // With no password set, even an empty text does not match. Once an empty password has been
    // set, below, it does.
    EXPECT_FALSE(state.operatorPasswordIs(QString()));
    state.setOperatorPassword(QStringLiteral("Ab1"));
    EXPECT_TRUE(state.operatorPasswordIs(QStringLiteral("Ab1")));
    EXPECT_FALSE(state.operatorPasswordIs(QStringLiteral("ab1"))); // case counts
    state.setOperatorPassword(QString());
    EXPECT_TRUE(state.operatorPasswordIs(QString()));
    EXPECT_FALSE(state.operatorPasswordIs(QStringLiteral("Ab1")));
}
