// The one appserver of a test program: started before the first test, stopped after the last.
#include "tests/support/appserverprocess.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<AppServerProcess> &instance()
{
    static std::unique_ptr<AppServerProcess> server;
    return server;
}

class ServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { instance() = std::make_unique<AppServerProcess>(); }
    void TearDown() override { instance().reset(); }
};

[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

quint16 AppServerProcess::port() { return instance() ? instance()->serverPort() : 0; }

QString AppServerProcess::dataDir() { return instance() ? instance()->dataPath() : QString(); }
