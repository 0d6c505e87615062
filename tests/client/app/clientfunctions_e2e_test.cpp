// Every window kind the catalogue says is built opens from its menu item through the program's
// registrations, under its own caption; every planned one says it is not available yet.
#include "client/app/clientfunctions.h"
#include "client/catalogue/menucatalogue.h"
#include "client/catalogue/windowkind.h"
#include "tests/client/shell/shellfixture.h"

#include <QWidget>

#include <memory>

using catalogue::WindowKind;

namespace {

struct ClientFunctions : LoggedInTest {
    void SetUp() override
    {
        LoggedInTest::SetUp();
        registerClientFunctions();
    }
};

} // namespace

TEST_F(ClientFunctions, EveryBuiltKindOpensFromItsMenuItemAndNoPlannedOneDoes)
{
    ASSERT_SERVER_RUNS();
    const shell::WindowRegistry &registry = shell::WindowRegistry::instance();
    int built = 0;
    for (const WindowKind &k : catalogue::windowKinds()) {
        if (k.menu.isEmpty())
            continue;
        const std::string name = k.menu.toStdString();
        EXPECT_EQ(bool(registry.factoryFor(k)), !k.planned) << name;
        EXPECT_EQ(registry.contains(k.menu), !k.planned) << name;
        if (k.planned)
            continue;
        ++built;
        std::unique_ptr<QWidget> w(registry.createWindow(k.menu, nullptr));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->windowTitle(), k.caption) << name;
        if (!k.alsoMenu.isEmpty()) {
            std::unique_ptr<QWidget> twin(registry.createWindow(k.alsoMenu, nullptr));
            ASSERT_NE(twin, nullptr) << k.alsoMenu.toStdString();
            EXPECT_EQ(twin->metaObject()->className(), w->metaObject()->className());
        }
    }
    EXPECT_GE(built, 8);
}
