/*
 * Checks the tables behind the main menu and the navigator, for entries that contradict each other
 * or point nowhere. The first test walks the menu once in its listed order, collecting names and
 * submenus on the way; the second looks up each navigator item's menu entry. The fixed counts make
 * an added or dropped entry show up here.
 */
#include "client/catalogue/menucatalogue.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace catalogue;

TEST(MenuCatalogue, NamesAreUniqueAndEveryParentIsAMenuBeforeItsItems)
{
    QSet<QString> seen, menus;
    int topMenus = 0;
    for (const MenuEntry &e : mainMenuEntries()) {
        EXPECT_FALSE(seen.contains(e.name)) << e.name.toStdString();
        seen.insert(e.name);
        if (e.parent.isEmpty()) {
            ++topMenus;
            EXPECT_TRUE(e.submenu) << e.name.toStdString();
            EXPECT_FALSE(e.name.startsWith(u"mnu")) << "top menus are never gated: " << e.name.toStdString();
        } else {
            // Looks among the submenus met so far, so an item listed before its parent fails even
            // if the parent follows later.
            EXPECT_TRUE(menus.contains(e.parent)) << e.name.toStdString();
        }
        if (e.submenu)
            menus.insert(e.name);
        if (!e.runs.isEmpty()) {
            EXPECT_NE(findMenuEntry(e.runs), nullptr);
        }
    }
    EXPECT_EQ(topMenus, 12);
    EXPECT_EQ(actionNameOf(u"N12"), QStringLiteral("mnuKcpd"));
    EXPECT_EQ(actionNameOf(u"mnuCgsh"), QStringLiteral("mnuCgsh"));
}

TEST(MenuCatalogue, EveryNavigatorItemMirrorsAMenuItem)
{
    const QList<NavigatorPage> &pages = navigatorPages();
    // Fatal because the loop below indexes nine pages.
    ASSERT_EQ(pages.size(), 9);
    const char *buttons[] = {"FlatBBase", "FlatBPur",    "FlatBSale", "FlatBInvend", "FlatBSc",
                             "FlatBHr",   "FlatBSalary", "FlatBCw",   "FlatBSystem"};
    int items = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(pages[i].buttonName, QLatin1String(buttons[i]));
        for (const NavigatorItem &item : pages[i].items) {
            ++items;
            const MenuEntry *menu = findMenuEntry(item.menu);
            ASSERT_NE(menu, nullptr) << item.name.toStdString();
            EXPECT_FALSE(menu->submenu);
            EXPECT_TRUE(item.name.startsWith(u"mnu"));
            if (item.name != item.menu) { // the two items named otherwise than their menu item
                EXPECT_TRUE(item.name == u"mnuKH" || item.name == u"mnuPassword") << item.name.toStdString();
            }
        }
    }
    EXPECT_EQ(items, 12 + 10 + 13 + 9 + 10 + 9 + 5 + 7 + 5);
}
