#pragma once

#include "client/shell/tglobal.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QLabel;
class QMdiArea;
class QMenu;

namespace shell {

class TfrmMDIClient;

// The main window: the menu bar, a background picture, the status bar and the navigator as its
// one child window. Each menu item runs its function through the WindowRegistry; items whose
// name begins with "mnu" are enabled by the operator's rights (TGlobal). Closing asks for
// confirmation, disconnects both server connections and ends the program.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    TfrmMDIClient *navigator() const { return m_navigator; }
    void setNavigator(TfrmMDIClient *navigator) { m_navigator = navigator; }
    TGlobal &global() { return *m_global; }

    // The menu item of that name (a sub-menu's own action included); null when there is none.
    QAction *menuAction(QStringView name) const;
    const QHash<QString, QAction *> &menuActions() const { return m_actions; }
    QLabel *statusPanel(int index) const { return m_panels.value(index); }

    // Runs the function of a menu item, as the item and the navigator's items do.
    void runFunction(const QString &menuName);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void applyRights();
    void recordChildGeometry();

    std::unique_ptr<TGlobal> m_global;
    QMdiArea *m_mdi = nullptr;
    TfrmMDIClient *m_navigator = nullptr;
    QHash<QString, QAction *> m_actions;
    QList<QLabel *> m_panels;
    bool m_closing = false;
};

} // namespace shell
