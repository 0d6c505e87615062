#pragma once

#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QFrame;

namespace module {
class StatementLog;
}

namespace serverwindow {

// The server's window: the statement log, newest first, with its bar ("置顶", "删除",
// "其他消息"), and the notification-area icon whose menu closes the server. It starts hidden;
// the icon shows it.
class TfrmMains : public QWidget
{
    Q_OBJECT
public:
    // connectedClients tells how many clients are connected (asked before closing).
    TfrmMains(module::StatementLog &log, std::function<int()> connectedClients, QWidget *parent = nullptr);

    QPlainTextEdit *memo1() const { return m_memo1; }
    QWidget *panel2() const { return m_panel2; }
    QCheckBox *checkBox1() const { return m_checkBox1; }
    QToolButton *speedButton1() const { return m_speedButton1; }
    QToolButton *speedButton2() const { return m_speedButton2; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }

    // "关闭服务器": closes the window and so the program, after asking while clients are connected.
    void closeServer();
    // Shows the newest log at once (the window otherwise refreshes a moment after a change).
    void refreshLog();

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    module::StatementLog &m_log;
    std::function<int()> m_connectedClients;
    QPlainTextEdit *m_memo1;
    QPlainTextEdit *m_memo2;
    QWidget *m_panel2;
    QCheckBox *m_checkBox1;
    QToolButton *m_speedButton1;
    QToolButton *m_speedButton2;
    QSystemTrayIcon *m_tray;
    QTimer *m_refresh;
    bool m_closing = false;
};

} // namespace serverwindow
