#pragma once

#include "client/catalogue/windowkind.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace shell {

// What each function of the main menu and the navigator does. A menu item that opens a window
// names its window kind in the catalogue (windowkind.h); the registry makes that window through
// the framework registered for the kind's family, or through the subclass registered for its
// class where behaviour differs. Functions that are not windows (退出系统, 系统帮助) are actions
// registered by menu name. The libraries of windows register their frameworks and subclasses at
// start-up:
//
//     registry.registerFamily(catalogue::Family::List, &createListWindow);
//     registry.registerClass(QStringLiteral("TfrmEemployee"), &createStaffList);
//
// A kind that is still planned, or whose family has no framework yet, tells the user that the
// function is not available yet.
class WindowRegistry
{
public:
    using KindFactory = std::function<QWidget *(const catalogue::WindowKind &kind, QWidget *parent)>;
    using Action = std::function<void(QWidget *parent)>;

    static WindowRegistry &instance(); // with the shell's own functions (退出系统, 关于, 系统帮助)

    void registerFamily(catalogue::Family family, KindFactory create);
    void registerClass(const QString &className, KindFactory create);
    void unregisterClass(const QString &className);
    // A window that no menu item opens, by its class name (for `client --screenshot`).
    void registerWindow(const QString &className, std::function<QWidget *(QWidget *parent)> create);
    void registerAction(const QString &menuName, Action run);

    // Whether a menu name does something: an action, or a kind that can be opened.
    bool contains(QStringView menuName) const;
    // The factory that opens a kind: its class's, else its family's unless the kind is planned;
    // empty when nothing opens it.
    KindFactory factoryFor(const catalogue::WindowKind &kind) const;
    // A new window for a menu name or a window class name; null when none can be made.
    QWidget *createWindow(QStringView nameOrClass, QWidget *parent) const;

    // Runs the function of a menu item (its window modally, or its action). Errors it raises are
    // shown in the standard error box; a name without a function says "not yet available", with
    // the caption given (or the menu item's own). True when the window closed with OK.
    bool run(const QString &menuName, QWidget *parent, const QString &caption = QString()) const;

    // Every run() is reported here first (tests see which function a menu or navigator item ran).
    using Observer = std::function<void(const QString &menuName)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

private:
    WindowRegistry();
    std::function<QWidget *(QWidget *)> windowFor(QStringView nameOrClass) const;

    QHash<int, KindFactory> m_families; // by family
    QHash<QString, KindFactory> m_classes;
    QHash<QString, std::function<QWidget *(QWidget *)>> m_windows;
    QHash<QString, Action> m_actions;
    Observer m_observer;
};

} // namespace shell
