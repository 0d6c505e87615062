#include "client/shell/windowregistry.h"

#include "client/shell/clientpaths.h"
#include "client/shell/menucatalogue.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/tfrmstart.h"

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
    if (!QFileInfo::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        showError(parent, QStringLiteral("无法打开帮助文件 %1。").arg(QDir::toNativeSeparators(file)));
}

} // namespace

WindowRegistry::WindowRegistry()
{
    registerAction(QStringLiteral("Exit_mnu"), [](QWidget *parent) {
        if (parent)
            parent->window()->close();
    });
    registerWindow(QStringLiteral("About_mnu"), QStringLiteral("TfrmStart"), [](QWidget *parent) {
        auto *about = new TfrmStart(parent);
        about->setAboutMode(true);
        return about;
    });
    registerAction(QStringLiteral("HelpBook_mnu"), openHelp);
}

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerWindow(const QString &menuName, const QString &className, Factory create)
{
    m_entries.insert(menuName, Entry{className, std::move(create), {}});
}

void WindowRegistry::registerAction(const QString &menuName, Action run)
{
    m_entries.insert(menuName, Entry{QString(), {}, std::move(run)});
}

void WindowRegistry::unregister(const QString &menuName) { m_entries.remove(menuName); }

bool WindowRegistry::contains(QStringView menuName) const { return m_entries.contains(menuName.toString()); }

QStringList WindowRegistry::names() const { return m_entries.keys(); }

QWidget *WindowRegistry::createWindow(QStringView nameOrClass, QWidget *parent) const
{
    const auto it = m_entries.constFind(nameOrClass.toString());
    if (it != m_entries.cend() && it->create)
        return it->create(parent);
    for (const Entry &e : m_entries)
        if (e.create && e.className == nameOrClass)
            return e.create(parent);
    return nullptr;
}

bool WindowRegistry::run(const QString &menuName, QWidget *parent, const QString &caption) const
{
    if (m_observer)
        m_observer(menuName);
    const auto it = m_entries.constFind(menuName);
    if (it == m_entries.cend()) {
        QString text = caption;
        if (text.isEmpty()) {
            const MenuEntry *e = findMenuEntry(menuName);
            text = e ? e->caption : menuName;
        }
        showNotYetAvailable(parent, text);
        return false;
    }
    bool ok = false;
    const Entry entry = *it; // the function may register others meanwhile
    guarded(parent, [&] {
        if (entry.run)
            entry.run(parent);
        else
            ok = ShowModalForm(entry.create, parent);
    });
    return ok;
}

} // namespace shell
