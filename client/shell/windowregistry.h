#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace shell {

// What each function of the main menu and the navigator does, by menu item name: a window that
// is opened modally (created, shown, freed: ShowModalForm), or an action of its own. The main
// window only asks this registry, so a window plugs in by registering here, in one line:
//
//     WindowRegistry::instance().registerWindow(QStringLiteral("mnuCgsh"), QStringLiteral("TfrmPurInWork"),
//         [](QWidget *parent) { return new TfrmPurInWork(parent); });
//
// A register that takes a mode sets it in its factory (mnuLl: a TfrmStockLlWork in mode "ll").
// A menu name with nothing registered tells the user that the function is not available yet.
class WindowRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;
    using Action = std::function<void(QWidget *parent)>;

    static WindowRegistry &instance(); // with the shell's own functions (退出系统, 关于, 系统帮助)

    // className names the window for `client --screenshot FILE --window NAME`.
    void registerWindow(const QString &menuName, const QString &className, Factory create);
    void registerAction(const QString &menuName, Action run);
    void unregister(const QString &menuName);

    bool contains(QStringView menuName) const;
    QStringList names() const;
    // A new window for a menu name or a window class name; null when none is registered.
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
    struct Entry {
        QString className;
        Factory create;
        Action run;
    };
    QHash<QString, Entry> m_entries;
    Observer m_observer;
};

} // namespace shell
