#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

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
                           std::initializer_list<TestUser> users);
