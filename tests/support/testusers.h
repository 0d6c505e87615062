#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class AppServerProcess;
class RawWsClient;

// A user a test logs in as.
struct TestUser {
    int id;
    const char *code, *password, *group;
};

// As SYS (logged in on `sys`), runs the statements that make groups and their rights rows, then
// adds the users through the user list's provider, as the rights window and the user list do.
// Empty when all went in, else what the server answered.
QString makeGroupsAndUsers(RawWsClient &sys, const QStringList &statements,
                           const std::vector<TestUser> &users);

// One appserver process for a whole test program, with the groups and users its cases need, made
// by SYS (from 127.0.0.99) before the first case. Register it with AddGlobalTestEnvironment.
class UsersEnvironment : public ::testing::Environment
{
public:
    UsersEnvironment(QByteArray settings, QStringList statements, std::vector<TestUser> users);
    ~UsersEnvironment() override;
    static AppServerProcess &server();
    void SetUp() override;
    void TearDown() override;

private:
    QByteArray m_settings;
    QStringList m_statements;
    std::vector<TestUser> m_users;
};
