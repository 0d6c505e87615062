/*
 * Builds the program's main window from the menu catalogue and the product settings, and starts
 * functions by menu name. The constructor first creates the operator's rights, then the status bar
 * and menus, and finally enables the actions that buildMenus() has gathered in m_actions. A
 * triggered item goes through runFunction() to the WindowRegistry. The window's measurements are
 * put into loginState().child, once while it is being built and again on each show. Closing asks
 * once and then disconnects both connections.
 */
#include "client/shell/tfrmmain.h"

#include "client/catalogue/menucatalogue.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/pictures.h"
#include "client/shell/productsettings.h"
#include "client/shell/windowregistry.h"
#include "client/widgets/messagebox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace shell {

namespace {

// The MDI client area, its background picture stretched over the whole area.
class BackgroundArea : public QMdiArea
{
public:
    explicit BackgroundArea(QWidget *parent)
        : QMdiArea(parent)
    {
        const QString file = ProductSettings::current().background;
        // A missing or unreadable file leaves m_own null, and resizeEvent then uses the built-in
        // picture.
        if (!file.isEmpty() && QFileInfo::exists(file))
            m_own.load(file);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class goes first so that the viewport has its new size. Scaling starts from the
        // unscaled m_own each time, so repeated resizing does not blur the picture further.
        QMdiArea::resizeEvent(event);
        const QSize size = viewport()->size();
        setBackground(m_own.isNull() ? pictures::mainBackground(size)
                                     : m_own.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

private:
    QPixmap m_own;
};

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_QuitOnClose);
    setWindowIcon(pictures::applicationIcon());

    m_mdi = new BackgroundArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdi);

    // The operator's rights live as long as this window.
    m_global = std::make_unique<TGlobal>(loginState());

    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    recordChildGeometry();
    // setGeometry places the area inside the frame, while move places the frame itself. This
    // brings the title bar back to the top edge of the usable screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(x(), screen->availableGeometry().top());

    setWindowTitle(ProductSettings::current().caption);

    const LoginState &state = loginState();
    // Widths and texts belong together by position; a further panel needs an entry in both arrays
    // and a higher loop limit.
    const int widths[] = {180, 120, 110, 50};
    const QString texts[] = {
        QStringLiteral("帐套：") + state.accountName, QStringLiteral("操作员：") + state.operatorName,
        QStringLiteral("时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
        ProductSettings::current().notice};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(texts[i], this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_panels.append(panel);
    }
    statusBar()->setSizeGripEnabled(true);

    buildMenus();
    // Has to follow buildMenus(), because it only reaches actions already in m_actions.
    applyRights();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildMenus()
{
    QHash<QString, QMenu *> menus;
    for (const catalogue::MenuEntry &e : catalogue::mainMenuEntries()) {
        // A parent is found only if its entry came earlier, so the catalogue has to list a
        // sub-menu before its items. A plain item always needs a parent, as it is added to
        // parentMenu directly.
        QMenu *parentMenu = e.parent.isEmpty() ? nullptr : menus.value(e.parent);
        if (parentMenu && e.separatorBefore)
            parentMenu->addSeparator();
        QAction *action = nullptr;
        if (e.submenu) {
            QMenu *menu = parentMenu ? parentMenu->addMenu(e.caption) : menuBar()->addMenu(e.caption);
            menu->setObjectName(e.name);
            menus.insert(e.name, menu);
            // The sub-menu's own action is registered like an item's, so the rights can disable a
            // whole sub-menu by its name.
            action = menu->menuAction();
        } else {
            action = parentMenu->addAction(e.caption);
            const QString name = e.name;
            connect(action, &QAction::triggered, this, [this, name] { runFunction(name); });
        }
        action->setObjectName(e.name);
        m_actions.insert(e.name, action);
    }
}

void TfrmMain::applyRights()
{
    const TSystemFunctionRight &rights = m_global->systemFunctionRight();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(rights.isEnabled(it.key()));
}

QAction *TfrmMain::menuAction(QStringView name) const { return m_actions.value(name.toString()); }

void TfrmMain::runFunction(const QString &menuName)
{
    const catalogue::MenuEntry *entry = catalogue::findMenuEntry(menuName);
    // The registry is addressed by an action name derived from the menu name, not by the menu name
    // itself. A name not in the catalogue runs with an empty caption.
    const QString target = catalogue::actionNameOf(menuName);
    WindowRegistry::instance().run(target, this, entry ? entry->caption : QString());
}

void TfrmMain::recordChildGeometry()
{
    ChildGeometry &g = loginState().child;
    // The position comes from the outer frame, the size from the area inside it. With an inner
    // size of 1920 by 1040, the result is 1900 by 990.
    g.top = frameGeometry().top() + 15;
    g.left = frameGeometry().left();
    g.height = height() - 50;
    g.width = width() - 20;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    recordChildGeometry(); // the size the window really got (maximized)
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Once the user has confirmed, a further close event passes without a second question or a
    // second disconnect.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("退出系统"),
                                       QStringLiteral("确实要退出系统吗？"))) {
        event->ignore();
        return;
    }
    m_closing = true;
    // The modules may be gone already, in which case there is nothing to disconnect. A failing
    // disconnect does not keep the window open; it only makes the program end with exit code 1.
    if (DataModules *modules = DataModules::current()) {
        try {
            modules->data().cn().disconnectFromServer();
            modules->dataBb().cnBb().disconnectFromServer();
        } catch (...) {
            QCoreApplication::exit(1);
        }
    }
    event->accept();
}

} // namespace shell
