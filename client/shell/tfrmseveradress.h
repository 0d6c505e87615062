#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The server-address dialog ("服务器名称或IP地址"): a borderless picture with the address box and
// two buttons. It creates SysConfig.ini with "127.0.0.1" when there is none, shows the address
// the file holds, and "确定(&O)" writes the trimmed text back (whether or not a server answers
// there later). Enter moves to the next control, also from a button; dragging the picture with
// the left or middle button moves the window.
class TFrmSeverAdress : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSeverAdress(QWidget *parent = nullptr);

    QLineEdit *EditSeverAddress = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *Image1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    void accepted();

    bool m_prepared = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace shell
