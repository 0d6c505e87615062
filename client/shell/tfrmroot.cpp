/*
 * Places windows in the middle of the usable screen area, and gives the dialogs derived from
 * TFrmRoot that placement when they are shown.
 */
#include "client/shell/tfrmroot.h"

#include "client/shell/enterastab.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace shell {

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size =
        window->frameGeometry().size().isValid() ? window->frameGeometry().size() : window->size();
    // A 300 × 160 frame on an area centred at (959, 519) gets its corner at (809, 439).
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

TFrmRoot::TFrmRoot(QWidget *parent)
    : QDialog(parent)
{
    new EnterAsTab(this, EnterAsTab::ViewsKeepEnter);
}

void TFrmRoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for instance after minimising; skipping them
    // leaves a dialog where the user moved it.
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace shell
