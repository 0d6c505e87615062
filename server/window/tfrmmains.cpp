/*
 * Shows the statement log in a window that lives on behind a notification-area icon. A change in
 * the log starts a short timer, whose timeout copies the whole text into the first pane. Closing
 * the window hides it while the icon is visible; the icon's menu goes through closeServer(), which
 * asks when clients are connected and then emits closeRequested(). The flag m_closing tells
 * closeEvent() which of the two is happening.
 */
#include "server/window/tfrmmains.h"

#include "server/module/statementlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace serverwindow {

namespace {

// The icon of the server: a database drum drawn in code.
QIcon serverIcon()
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
    p.setBrush(QColor(0x5b, 0x9b, 0xd5));
    p.drawRect(5, 8, 22, 18);
    p.drawEllipse(5, 4, 22, 8);
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock: starting at
    // 180 and sweeping 180 draws the lower half of the ellipse.
    p.drawArc(5, 12, 22, 8, 180 * 16, 180 * 16);
    p.drawArc(5, 17, 22, 8, 180 * 16, 180 * 16);
    p.setBrush(QColor(0x5b, 0x9b, 0xd5));
    p.drawChord(5, 22, 22, 8, 180 * 16, 180 * 16);
    return QIcon(pm);
}

} // namespace

// The window keeps using log after construction, so log must outlive it. connectedClients may be
// empty; closeServer() then skips its question.
TfrmMains::TfrmMains(module::StatementLog &log, std::function<int()> connectedClients, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_log(log)
    , m_connectedClients(std::move(connectedClients))
{
    setObjectName(QStringLiteral("frmMains"));
    setWindowTitle(QStringLiteral("Main"));
    setWindowIcon(serverIcon());
    resize(600, 300);

    m_memo1 = new QPlainTextEdit;
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setReadOnly(true);
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_panel2 = new QWidget;
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_memo2 = new QPlainTextEdit;
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setReadOnly(true);
    m_memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *panel2Layout = new QVBoxLayout(m_panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->addWidget(m_memo2);
    m_panel2->setMinimumHeight(94);
    m_panel2->hide();

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(m_memo1);
    splitter->addWidget(m_panel2);
    // Extra height goes to the first pane when the window grows.
    splitter->setStretchFactor(0, 1);

    auto *panel1 = new QFrame;
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bar = new QHBoxLayout(panel1);
    bar->setContentsMargins(4, 0, 4, 0);
    m_checkBox1 = new QCheckBox(QStringLiteral("置顶"));
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_speedButton1 = new QToolButton;
    m_speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton1->setText(QStringLiteral("删除"));
    m_speedButton1->setAutoRaise(true);
    m_speedButton2 = new QToolButton;
    m_speedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    m_speedButton2->setText(QStringLiteral("其他消息"));
    m_speedButton2->setAutoRaise(true);
    bar->addWidget(m_checkBox1);
    bar->addStretch();
    bar->addWidget(m_speedButton1);
    bar->addWidget(m_speedButton2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(panel1);

    // Changing a window flag hides a visible window, so its state is read first and it is shown
    // again afterwards.
    connect(m_checkBox1, &QCheckBox::toggled, this, [this](bool onTop) {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible)
            show();
    });
    connect(m_speedButton1, &QToolButton::clicked, this, [this] {
        m_log.clear();
        refreshLog();
    });
    // With a splitter 260 pixels high the panes get 166 and 94; the max() keeps the first size
    // from going negative in a lower one.
    connect(m_speedButton2, &QToolButton::clicked, this, [this, splitter] {
        m_panel2->setHidden(!m_panel2->isHidden());
        if (!m_panel2->isHidden()) // the second pane opens 94 pixels high
            splitter->setSizes({std::max(splitter->height() - 94, 0), 94});
    });

    // The log changes in every client's thread: the window follows a moment later, in its own.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(100);
    connect(m_refresh, &QTimer::timeout, this, &TfrmMains::refreshLog);
    // The queued connection runs the lambda in the window's thread, where the timer must be
    // started. A running timer is not restarted, so a steady stream of changes still refreshes the
    // text about every 100 ms instead of postponing it forever.
    connect(
        &m_log, &module::StatementLog::changed, this,
        [this] {
            if (!m_refresh->isActive())
                m_refresh->start();
        },
        Qt::QueuedConnection);

    m_tray = new QSystemTrayIcon(serverIcon(), this);
    m_tray->setToolTip(QStringLiteral("Veltor服务器"));
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopIcon"));
    menu->addAction(QStringLiteral("关闭服务器"), this, &TfrmMains::closeServer);
    menu->addSeparator();
    m_tray->setContextMenu(menu);
    // A context click belongs to the menu; other activations bring the window back, also from its
    // minimised state.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context)
            return;
        showNormal();
        raise();
        activateWindow();
    });
    // Without a notification area the icon stays hidden, and closeEvent() then lets the window
    // really close.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
    refreshLog();
}

void TfrmMains::refreshLog()
{
    // The editor returns its text with plain line feeds, so an unconverted "\r\n" would differ
    // every time. Equal text is not set again, which keeps the scroll position and selection.
    QString text = m_log.text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_memo1->toPlainText() != text)
        m_memo1->setPlainText(text);
}

void TfrmMains::closeServer()
{
    // Asks only when clients are connected, with No as the default button; any answer but Yes
    // leaves the server running.
    if (m_connectedClients && m_connectedClients() > 0) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"),
                        QStringLiteral("还有客户端连接在服务器上，确定要关闭服务器吗?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    // Set before the signal, so that a close triggered by it passes closeEvent() instead of hiding
    // the window.
    m_closing = true;
    Q_EMIT closeRequested();
}

void TfrmMains::closeEvent(QCloseEvent *event)
{
    // Closing the window only hides it to the notification area; "关闭服务器" ends the server.
    if (!m_closing && m_tray->isVisible()) {
        hide();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace serverwindow
