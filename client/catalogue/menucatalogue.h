#pragma once

#include <QList>
#include <QString>

namespace catalogue {

// One entry of the main window's menu: the top menus, their items and sub-menus, in order.
struct MenuEntry {
    QString name; // component name; also the object name its right is stored under
    QString caption;
    QString parent;       // name of the menu that holds it; empty for a top menu
    bool submenu = false; // holds entries of its own
    bool separatorBefore = false;
    QString runs; // another entry whose action this one runs (N12 runs mnuKcpd)
};

// Every entry of the main menu, each menu followed by its entries.
const QList<MenuEntry> &mainMenuEntries();
const MenuEntry *findMenuEntry(QStringView name);
// The entry whose action an entry runs: itself, or the one named in `runs`.
QString actionNameOf(QStringView name);

// A picture of the navigator, by the kind of function it opens.
enum class NavigatorPicture {
    Ledger,
    Card,
    Person,
    Store,
    Money,
    Order,
    Document,
    Factory,
    Chart,
    Users,
    Key,
    Backup,
    Restore,
    Shield,
    Report
};

// An item of a navigator page: a picture with a link-style caption, or (reportLink) a caption
// only. Its component name is the name of the menu item that does the same thing (for the two
// items named otherwise, `menu` gives that item: mnuKH runs mnuKh, mnuPassword runs Password_mnu).
struct NavigatorItem {
    QString name;
    QString caption;
    QString menu;
    bool reportLink = false;
    NavigatorPicture picture = NavigatorPicture::Document;
};

struct NavigatorPage {
    QString buttonName; // FlatBBase, …
    QString caption;    // 基本资料, …
    QList<NavigatorItem> items;
};

const QList<NavigatorPage> &navigatorPages();

} // namespace catalogue
