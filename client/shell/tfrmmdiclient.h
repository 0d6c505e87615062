#pragma once

#include "client/catalogue/menucatalogue.h"

#include <QLabel>
#include <QList>
#include <QWidget>

class QFrame;
class QMdiSubWindow;
class QPushButton;
class QStackedWidget;

namespace shell {

class TfrmMain;

// A link-style caption (or a picture): hand cursor, black, red and underlined while the mouse is
// over it; a click reports clicked().
class TNavLink : public QLabel
{
    Q_OBJECT
public:
    explicit TNavLink(QWidget *parent = nullptr, bool colours = true);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHover(bool on);
    bool m_colours;
};

// The business navigator ("业务导航"): a child window of the main window that cannot be closed,
// with a white banner, a column of nine page buttons and the pages of navigator items. Each item
// is named after the menu item it mirrors and runs that item's function; it is enabled by the
// operator's rights under its own name.
class TfrmMDIClient : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMDIClient(TfrmMain *main);

    QMdiSubWindow *subWindow() const { return m_sub; }
    int currentPage() const { return m_current; }
    const QList<QPushButton *> &pageButtons() const { return m_buttons; }
    QFrame *highlight() const { return m_highlight; }
    QLabel *banner() const { return m_banner; }
    // The item widget of a navigator item (its picture and caption are children); null if none.
    QWidget *item(QStringView name) const;
    QList<QWidget *> items() const { return m_items; }

    // A page button's click: selects its page.
    void selectPage(int index);
    // Runs an item as a click on it does.
    void activate(const catalogue::NavigatorItem &item);

private:
    QWidget *makePage(int index, const catalogue::NavigatorPage &page);
    QWidget *makeItem(const catalogue::NavigatorItem &item, QColor accent, QWidget *parent);
    void applyRights();

    TfrmMain *m_main;
    QMdiSubWindow *m_sub = nullptr;
    QLabel *m_banner = nullptr;
    QStackedWidget *m_pages = nullptr;
    QFrame *m_highlight = nullptr;
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_items;
    int m_current = -1;
};

} // namespace shell
