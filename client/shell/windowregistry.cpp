/*
 * Maps menu and class names to the code that opens a window or carries out a command. The
 * constructor enters the shell's own items, and further ones can be registered later. A catalogued
 * window is resolved through its kind by factoryFor(), which the lookups share; run() puts a
 * directly registered action ahead of that and shows a window modally.
 */
#include "client/shell/windowregistry.h"

#include "client/catalogue/menucatalogue.h"
#include "client/shell/clientpaths.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/tfrmstart.h"
#include "client/shell/tfrmsyspassword.h"
#include "client/shell/tfrmztmanager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace shell {

namespace {

void openHelp(QWidget *parent)
{
    const QString file = ClientPaths::helpFile();
    // A missing file is caught before the desktop is asked to open it; either failure ends in the
    // same message.
    if (!QFileInfo::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        showError(parent, QStringLiteral("无法打开帮助文件 %1。").arg(QDir::toNativeSeparators(file)));
}

QWidget *aboutWindow(QWidget *parent)
{
    auto *about = new TfrmStart(parent);
    about->setAboutMode(true);
    return about;
}

} // namespace

WindowRegistry::WindowRegistry()
{
    registerAction(QStringLiteral("Exit_mnu"), [](QWidget *parent) {
        // Closes the top-level window that holds the parent, not just the parent widget; a null
        // parent does nothing.
        if (parent)
            parent->window()->close();
    });
    registerAction(QStringLiteral("About_mnu"), [](QWidget *parent) { ShowModalForm(aboutWindow, parent); });
    registerWindow(QStringLiteral("TfrmStart"), aboutWindow);
    registerAction(QStringLiteral("HelpBook_mnu"), openHelp);
    registerClass(QStringLiteral("TfrmZTManager"),
                  [](const catalogue::WindowKind &, QWidget *parent) { return new TfrmZTManager(parent); });
    registerAction(QStringLiteral("mnuBackup"),
                   [](QWidget *parent) { guarded(parent, [parent] { TfrmZTManager::backup(parent); }); });
    registerAction(QStringLiteral("mnuRestore"),
                   [](QWidget *parent) { guarded(parent, [parent] { TfrmZTManager::restore(parent); }); });
    registerClass(QStringLiteral("TfrmSysPassword"),
                  [](const catalogue::WindowKind &, QWidget *parent) { return new TfrmSysPassword(parent); });
}

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerFamily(catalogue::Family family, KindFactory create)
{
    m_families.insert(int(family), std::move(create));
}

void WindowRegistry::registerClass(const QString &className, KindFactory create)
{
    m_classes.insert(className, std::move(create));
}

void WindowRegistry::unregisterClass(const QString &className) { m_classes.remove(className); }

void WindowRegistry::registerWindow(const QString &className, std::function<QWidget *(QWidget *)> create)
{
    m_windows.insert(className, std::move(create));
}

void WindowRegistry::registerAction(const QString &menuName, Action run)
{
    m_actions.insert(menuName, std::move(run));
}

// The order of the tests matters. A factory for the exact class wins even when the kind is marked
// planned, so registering the class is enough to make such a window available. Without one, a
// planned kind gets an empty factory although its family may have one.
WindowRegistry::KindFactory WindowRegistry::factoryFor(const catalogue::WindowKind &kind) const
{
    if (const auto it = m_classes.constFind(kind.className); it != m_classes.cend())
        return *it;
    if (kind.planned)
        return {};
    return m_families.value(int(kind.family));
}

// Looks at actions and catalogued kinds but not at entries made by registerWindow(), which
// windowFor() finds.
bool WindowRegistry::contains(QStringView menuName) const
{
    if (m_actions.contains(menuName.toString()))
        return true;
    const catalogue::WindowKind *kind = catalogue::kindByMenu(menuName);
    return kind && factoryFor(*kind);
}

std::function<QWidget *(QWidget *)> WindowRegistry::windowFor(QStringView nameOrClass) const
{
    const catalogue::WindowKind *kind = catalogue::kindByMenu(nameOrClass);
    if (!kind)
        kind = catalogue::kindByClass(nameOrClass);
    // The returned function keeps the pointer to the kind, so the catalogue entry must outlive it.
    // A kind without a factory falls through to the windows registered by class name.
    if (kind)
        if (KindFactory create = factoryFor(*kind))
            return [create, kind](QWidget *parent) { return create(*kind, parent); };
    return m_windows.value(nameOrClass.toString());
}

QWidget *WindowRegistry::createWindow(QStringView nameOrClass, QWidget *parent) const
{
    const auto create = windowFor(nameOrClass);
    return create ? create(parent) : nullptr;
}

bool WindowRegistry::run(const QString &menuName, QWidget *parent, const QString &caption) const
{
    // The observer hears of the name before the lookup, so it is also told of items that turn out
    // to be unavailable.
    if (m_observer)
        m_observer(menuName);
    const Action action = m_actions.value(menuName);
    const catalogue::WindowKind *kind = catalogue::kindByMenu(menuName);
    const KindFactory create = kind ? factoryFor(*kind) : KindFactory();
    if (!action && !create) {
        QString text = caption;
        // The text falls back from the given caption to the catalogue's caption, then to the bare
        // menu name.
        if (text.isEmpty()) {
            const catalogue::MenuEntry *e = catalogue::findMenuEntry(menuName);
            text = e ? e->caption : menuName;
        }
        showNotYetAvailable(parent, text);
        return false;
    }
    // Only a modal window can set this to true. An action such as "Exit_mnu" leaves it false even
    // when it succeeds, so callers can't read false as failure.
    bool ok = false;
    guarded(parent, [&] {
        if (action)
            action(parent);
        else
            ok = ShowModalForm([create, kind](QWidget *p) { return create(*kind, p); }, parent);
    });
    return ok;
}

} // namespace shell
