#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace shell {

// Enter moves the focus to the next control of a window, as Tab does; the window sees the key
// before its controls (so an edit box never presses the default button with it). Grids and
// lists keep Enter for themselves when the window wants that, and so do buttons, where Enter
// then presses the button.
class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    enum Option { None = 0, ButtonsKeepEnter = 1, ViewsKeepEnter = 2 };
    Q_DECLARE_FLAGS(Options, Option)

    EnterAsTab(QWidget *window, Options options);
    ~EnterAsTab() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Options m_options;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EnterAsTab::Options)

} // namespace shell
