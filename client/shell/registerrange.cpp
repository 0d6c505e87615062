/*
 * Turns the register default in the settings file into a pair of dates, reckoned from the day the
 * caller passes in. The file is read again at each call.
 */
#include "client/shell/registerrange.h"

#include "client/shell/clientpaths.h"
#include "client/shell/inifile.h"

namespace shell {

namespace {
QDate readDate(const QString &text, const QDate &fallback)
{
    // The first format that yields a valid date wins; 2024-3-5 fails the padded form and is read
    // by the last one.
    for (const QString &format :
         {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(text.trimmed(), format);
        if (d.isValid())
            return d;
    }
    return fallback;
}
} // namespace

RegisterRange defaultRegisterRange(const QDate &today)
{
    const IniFile ini(ClientPaths::systemSetIniFile());
    const QString section = QStringLiteral("CurrentWork");
    // Text that is not a number becomes 0 and, like an unlisted number, ends in the default case:
    // today only.
    switch (ini.readString(section, QStringLiteral("ItemIndex"), QStringLiteral("0")).toInt()) {
    case 1:
        return {QDate(today.year(), today.month(), 1),
                QDate(today.year(), today.month(), today.daysInMonth())};
    case 2:
        // With Day = 7 on 15 March the range runs from 8 to 15 March.
        return {today.addDays(-ini.readString(section, QStringLiteral("Day"), QStringLiteral("0")).toInt()),
                today};
    case 3:
        return {readDate(ini.readString(section, QStringLiteral("DateA")), today),
                readDate(ini.readString(section, QStringLiteral("DateB")), today)};
    case 4: return {today, today, false};
    default: return {today, today};
    }
}

} // namespace shell
