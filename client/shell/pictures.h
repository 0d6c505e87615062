#pragma once

#include "client/catalogue/menucatalogue.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The client's own pictures, drawn here: the start picture, the backgrounds and banners of the
// start-up dialogs and the main window, and the pictures of the navigator.
namespace shell::pictures {

QPixmap startPicture(bool aboutMode);          // 400 × 300
QPixmap addressBackground();                   // 256 × 168, with the dialog's caption
QPixmap accountBanner(const QString &caption); // 333 × 64
QPixmap loginPicture();                        // 48 × 48, a padlock
QPixmap mainBackground(QSize size);
QPixmap navigatorBanner(QSize size, const QString &pageCaption, QColor accent);
QPixmap navigatorPicture(catalogue::NavigatorPicture kind, QColor accent, int size = 40);
QColor pageAccent(int page); // a colour per navigator page
QIcon applicationIcon();

} // namespace shell::pictures
