/*
 * Fills the built-in texts first and then lets the product's ini file override them one by one;
 * without the file the built-in values stand. load() reads the file at each call, while current()
 * keeps the result of its first call.
 */
#include "client/shell/productsettings.h"

#include "client/shell/clientpaths.h"
#include "client/shell/inifile.h"

#include <QDir>

namespace shell {

ProductSettings ProductSettings::load()
{
    ProductSettings s;
    s.title = QStringLiteral("Veltor");
    s.caption = QStringLiteral("Veltor 企业管理系统");
    s.notice = QStringLiteral("V0.1");
    const IniFile ini(ClientPaths::productIniFile());
    if (!ini.exists())
        return s;
    const QString section = QStringLiteral("Product");
    // The built-in text is passed as the fallback, so a missing key leaves it in place.
    s.title = ini.readString(section, QStringLiteral("Title"), s.title);
    s.caption = ini.readString(section, QStringLiteral("Caption"), s.caption);
    s.notice = ini.readString(section, QStringLiteral("Notice"), s.notice);
    const QDir base(ClientPaths::baseDir());
    const QString start = ini.readString(section, QStringLiteral("StartPicture"));
    const QString background = ini.readString(section, QStringLiteral("Background"));
    // An empty name must stay empty: absoluteFilePath would turn it into the path of the folder
    // itself.
    if (!start.isEmpty())
        s.startPicture = base.absoluteFilePath(start);
    if (!background.isEmpty())
        s.background = base.absoluteFilePath(background);
    return s;
}

const ProductSettings &ProductSettings::current()
{
    static const ProductSettings s = load();
    return s;
}

} // namespace shell
