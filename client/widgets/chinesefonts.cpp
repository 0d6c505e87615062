/*
 * Picks an installed family that can draw Simplified Chinese and registers it with QFont as the
 * substitute for absent Windows family names. Family and substitutions are settled once per
 * process, so fonts added later are not noticed. Qt's font database needs a QGuiApplication, so
 * one must exist before the first call.
 */
#include "client/widgets/chinesefonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace widgets {

namespace {

QString findFamily()
{
    // Serif faces first: "宋体" is a serif face; any CJK face beats a Latin fallback with boxes.
    static const char *const candidates[] = {
        "Noto Serif CJK SC", "AR PL UMing CN",      "Noto Sans CJK SC",
        "WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Droid Sans Fallback",
    };
    const QStringList installed = QFontDatabase::families();
    for (const char *c : candidates) {
        const QString family = QString::fromLatin1(c);
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    // No candidate matched: the first family that reports Simplified Chinese will do.
    for (const QString &f : installed)
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese))
            return f;
    return {};
}

} // namespace

QString chineseFontFamily()
{
    static const QString family = findFamily();
    return family;
}

void installChineseFonts()
{
    static bool done = false;
    if (done)
        return;
    // Set before the search, so a process without a CJK font does not repeat it.
    done = true;
    const QString family = chineseFontFamily();
    if (family.isEmpty())
        return;
    static const char16_t *const windowsNames[] = {
        u"宋体",        u"新宋体", u"SimSun", u"NSimSun",     u"黑体",     u"SimHei",   u"楷体",
        u"楷体_GB2312", u"KaiTi",  u"仿宋",   u"仿宋_GB2312", u"FangSong", u"微软雅黑", u"Microsoft YaHei",
    };
    const QStringList installed = QFontDatabase::families();
    for (const char16_t *name : windowsNames) {
        const QString n = QString::fromUtf16(name);
        // An installed family keeps its own name and glyphs.
        if (!installed.contains(n))
            QFont::insertSubstitution(n, family);
    }
}

} // namespace widgets
