/*
 * Paints a borderless picture that serves as start window or as About box. loadPicture() settles
 * the picture and the window size once, in the constructor; setAboutMode() later changes what the
 * window reacts to, and reject() and mousePressEvent() close it only in that mode.
 */
#include "client/shell/tfrmstart.h"

#include "client/shell/pictures.h"
#include "client/shell/productsettings.h"
#include "client/shell/tfrmroot.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace shell {

TfrmStart::TfrmStart(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStart"));
    loadPicture();
}

void TfrmStart::loadPicture()
{
    const QString file = ProductSettings::current().startPicture;
    // The tests run from left to right, so a file that exists but cannot be decoded also falls
    // back to the built-in picture.
    m_ownPicture = !file.isEmpty() && QFileInfo::exists(file) && m_picture.load(file);
    if (!m_ownPicture)
        m_picture = pictures::startPicture(m_aboutMode);
    setFixedSize(m_picture.size());
}

void TfrmStart::setAboutMode(bool on)
{
    m_aboutMode = on;
    // A product's own picture serves both modes. The window size is not set again here;
    // paintEvent() scales the picture to the window.
    if (!m_ownPicture)
        m_picture = pictures::startPicture(on);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TfrmStart::reject()
{
    // QDialog sends Esc and close requests through reject(), so doing nothing here keeps the start
    // picture up against both.
    if (m_aboutMode)
        QDialog::reject();
}

void TfrmStart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
}

void TfrmStart::mousePressEvent(QMouseEvent *event)
{
    if (m_aboutMode && event->button() == Qt::LeftButton)
        accept();
    else
        QDialog::mousePressEvent(event);
}

void TfrmStart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

} // namespace shell
