/*
 * Turns a plain Enter press inside one window into a Tab press. The filter is installed on the
 * application, so it sees events before their receivers do and passes on whatever does not concern
 * its window.
 */
#include "client/shell/enterastab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace shell {

EnterAsTab::EnterAsTab(QWidget *window, Options options)
    : QObject(window)
    , m_window(window)
    , m_options(options)
{
    qApp->installEventFilter(this);
}

EnterAsTab::~EnterAsTab()
{
    // The application object may already be gone when a late window is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter on the numeric pad carries KeypadModifier and still counts; Shift, Ctrl or Alt leave
    // the key alone.
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    if ((m_options & ButtonsKeepEnter) && qobject_cast<QAbstractButton *>(widget))
        return false;
    // The key can arrive at a child of a view, such as a cell editor, so the parents are checked
    // too.
    for (QWidget *w = widget; w && w != m_window; w = w->parentWidget())
        if ((m_options & ViewsKeepEnter) && qobject_cast<QAbstractItemView *>(w))
            return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != m_window)
        focus = widget;
    // This Tab passes through the same filter, which lets it go at the key test, so there is no
    // recursion.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    return true;
}

} // namespace shell
