/*
 * Installs the Chinese font mapping and then sets the application font, which stays unchanged when
 * no Chinese family was found.
 */
#include "client/shell/clientfonts.h"

#include "client/widgets/chinesefonts.h"

#include <QApplication>
#include <QFont>

namespace shell {

void setUpClientFonts()
{
    widgets::installChineseFonts();
    if (widgets::chineseFontFamily().isEmpty())
        return;
    QFont f(QStringLiteral("宋体"), 9);
    f.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(f);
}

} // namespace shell
