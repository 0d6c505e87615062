/*
 * Shows the server address kept in the configuration and writes the edited one back. The first
 * show loads the address through prepare(), and accepted() stores it. A failed read or write ends
 * the dialog as rejected, so an accepted result means that the address was written. Mouse events
 * of the background picture pass through an event filter, which does the work of the title bar
 * that a frameless window lacks.
 */
#include "client/shell/tfrmseveradress.h"

#include "client/shell/enterastab.h"
#include "client/shell/pictures.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sysconfig.h"
#include "client/shell/tfrmroot.h"
#include "common/error.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace shell {

TFrmSeverAdress::TFrmSeverAdress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSeverAdress"));
    setWindowTitle(QStringLiteral("服务器名称或IP地址"));
    setFixedSize(256, 168);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(pictures::addressBackground());
    Image1->setGeometry(rect());
    // The label fills the window, so a press outside the edit box and the buttons arrives at it
    // first, and the filter can start a drag there.
    Image1->installEventFilter(this);

    EditSeverAddress = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    EditSeverAddress->setObjectName(QStringLiteral("EditSeverAddress"));
    EditSeverAddress->setGeometry(20, 64, 216, 26);

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(44, 122, 78, 28);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(134, 122, 78, 28);
    // With neither button default nor auto-default, QDialog does not turn Enter in the edit box
    // into a click, and the key is left to EnterAsTab.
    for (QPushButton *b : {btnOk, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(EditSeverAddress, btnOk);
    setTabOrder(btnOk, btnCancel);

    // This is the class's own method, which hides QDialog's signal of the same name; accept()
    // inside it closes the dialog.
    connect(btnOk, &QPushButton::clicked, this, &TFrmSeverAdress::accepted);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new EnterAsTab(this, EnterAsTab::None);
    btnOk->setFocus();
}

void TFrmSeverAdress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // Only the first show loads the address; a later one would otherwise replace text the user has
    // typed.
    if (!m_prepared) {
        m_prepared = true;
        prepare();
    }
    btnOk->setFocus();
}

void TFrmSeverAdress::prepare()
{
    try {
        SysConfig config;
        // Without a file, the constructor's text is written first, so that the read below finds an
        // entry.
        if (!config.exists())
            config.writeHostName(EditSeverAddress->text());
        EditSeverAddress->setText(config.hostName());
    } catch (const common::Error &e) {
        showError(this, e.message());
        // the dialog is being shown: close it once its loop runs
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void TFrmSeverAdress::accepted()
{
    const QString address = EditSeverAddress->text().trimmed();
    if (!guarded(this, [&] { SysConfig().writeHostName(address); })) {
        reject();
        return;
    }
    accept();
}

bool TFrmSeverAdress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image1)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton || m->button() == Qt::MiddleButton) {
            m_dragging = true;
            // The offset from the frame's corner stays fixed during a drag: a press at (500, 300)
            // with the corner at (400, 250) stores (100, 50), and moving to (520, 310) puts the
            // corner at (420, 260).
            m_dragOffset = m->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease: m_dragging = false; return false;
    default: return false;
    }
}

} // namespace shell
