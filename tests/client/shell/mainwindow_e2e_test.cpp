// The main window and the navigator: every menu item with its caption and function, the
// navigator's items mirroring them, the rights gating, the page buttons and the close question.
#include "client/catalogue/menucatalogue.h"
#include "client/shell/tfrmmain.h"
#include "client/shell/tfrmmdiclient.h"
#include "client/shell/tfrmstart.h"
#include "client/shell/tfrmztmanager.h"
#include "client/widgets/modalrunner.h"
#include "tests/client/shell/shellfixture.h"

#include <QDate>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace shell;
using namespace catalogue;

namespace {

// A main window with its navigator for a logged-in user. The modal runner, file chooser and rights
// source are process-wide hooks, so TearDown resets what a test may have set.
struct MainWindow : LoggedInTest {
    std::unique_ptr<TfrmMain> main;
    TfrmMDIClient *navigator = nullptr;

    void SetUp() override
    {
        LoggedInTest::SetUp();
        // the shell's administration windows close at once; backup and restore stop at their file
        widgets::setModalRunner([](QDialog &d) {
            // Returns without running the dialog, which would otherwise block the test in its own
            // event loop.
            if (d.objectName() == u"frmSysPassword" || d.objectName() == u"frmZTManager")
                return int(QDialog::Rejected);
            return d.exec();
        });
        // An empty name stands for a cancelled choice, so no file is touched.
        TfrmZTManager::setFileChooser([](QWidget *, bool, const QString &) { return QString(); });
        if (!IsSkipped())
            make();
    }
    void TearDown() override
    {
        // The hooks are static and SetUp installs them even for a skipped test; left in place they
        // would steer the tests that follow.
        widgets::setModalRunner({});
        TfrmZTManager::setFileChooser({});
        main.reset();
        TSystemFunctionRight::setGroupRightsSource({});
        LoggedInTest::TearDown();
    }
    // Builds both windows anew and may be called again within a test: one that changes
    // loginState() or the rights source does so first and then calls this to get items enabled
    // under the new values. Pointers to widgets of the old window are dead afterwards.
    void make()
    {
        main.reset();
        main = std::make_unique<TfrmMain>();
        navigator = new TfrmMDIClient(main.get());
        main->show();
    }
    // Closes the modal window a function opens (the About box), once it is up.
    static void closeModalSoon()
    {
        // Has to be armed before the action is triggered, since the trigger does not return while
        // the box is open; the timer then fires inside the box's own event loop.
        QTimer::singleShot(50, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
    }
};

} // namespace

TEST_F(MainWindow, EveryMenuItemIsThereWithItsCaptionAndRunsItsFunction)
{
    // The loop below also triggers the exit item, and a Yes there would close the window and drop
    // the connection in the middle of the run.
    answer = [](const Shown &) { return false; }; // No to "确实要退出系统吗？"
    QStringList topCaptions;
    for (QAction *a : main->menuBar()->actions())
        topCaptions << a->text();
    EXPECT_EQ(topCaptions,
              (QStringList{"文件(&F)", "资料(&L)", "采购(&C)", "销售(&X)", "仓库(&K)", "生产(&P)", "人事(&H)",
                           "工资(&G)", "现金(&S)", "报表(&R)", "工具(&T)", "帮助(&H)"}));
    for (const MenuEntry &e : mainMenuEntries()) {
        QAction *action = main->menuAction(e.name);
        ASSERT_NE(action, nullptr) << e.name.toStdString();
        EXPECT_EQ(action->text(), e.caption) << e.name.toStdString();
        EXPECT_EQ(action->menu() != nullptr, e.submenu) << e.name.toStdString();
        EXPECT_TRUE(action->isEnabled()) << e.name.toStdString(); // SYS holds every right
        // A submenu only opens its children and has no function to run.
        if (e.submenu)
            continue;
        // Cleared for each entry, so that a size of 1 means this trigger ran exactly one function.
        ran.clear();
        messages.clear();
        if (e.name == u"About_mnu")
            closeModalSoon();
        action->trigger();
        ASSERT_EQ(ran.size(), 1u) << e.name.toStdString();
        EXPECT_EQ(ran[0], actionNameOf(e.name));
        // Only names without a registered window are held to the message; a registered one has
        // opened and closed through the modal runner.
        if (!WindowRegistry::instance().contains(ran[0])) {
            // a window of a later version: one clear message, naming the function
            ASSERT_EQ(messages.size(), 1u) << e.name.toStdString();
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("尚未提供"))) << e.name.toStdString();
            EXPECT_TRUE(messages[0].text.contains(e.caption.trimmed())) << e.name.toStdString();
        }
    }
    // The trailing blanks belong to the caption, which is why the message check above compares
    // with the trimmed text.
    EXPECT_EQ(main->menuAction(u"mnuQcData")->text(), QStringLiteral("期初录入    "));
    EXPECT_TRUE(main->isVisible()); // "退出系统" was answered No
}

TEST_F(MainWindow, ARegisteredWindowOpensModallyFromMenuAndNavigator)
{
    int created = 0;
    WindowRegistry::instance().registerClass(QStringLiteral("TfrmPurInWork"),
                                             [&created](const catalogue::WindowKind &kind, QWidget *parent) {
                                                 EXPECT_EQ(kind.menu, QStringLiteral("mnuCgsh"));
                                                 ++created;
                                                 auto *d = new QDialog(parent);
                                                 // The zero timer fires once the modal loop is
                                                 // running and ends it; without it the trigger would
                                                 // never return.
                                                 QTimer::singleShot(0, d, &QDialog::accept);
                                                 return d;
                                             });
    main->menuAction(u"mnuCgsh")->trigger();
    // The item's page has to be showing before its picture can be clicked.
    navigator->selectPage(1);
    QTest::mouseClick(navigator->item(u"mnuCgsh")->findChild<TNavLink *>(QStringLiteral("mnuCgsh_Picture")),
                      Qt::LeftButton);
    // The registry outlives the test and the factory holds a reference to the local created, so
    // the class must be taken out again before this function ends.
    WindowRegistry::instance().unregisterClass(QStringLiteral("TfrmPurInWork"));
    // One window from the menu and one from the navigator.
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindow, NavigatorItemsMirrorTheirMenuItems)
{
    EXPECT_EQ(navigator->windowTitle(), QStringLiteral("业务导航"));
    EXPECT_EQ(navigator->size(), QSize(400, 613));
    const QList<NavigatorPage> &pages = navigatorPages();
    for (int p = 0; p < pages.size(); ++p) {
        // pageButtons() and navigatorPages() share one order, so p indexes both.
        EXPECT_EQ(navigator->pageButtons()[p]->objectName(), pages[p].buttonName);
        navigator->selectPage(p);
        for (const NavigatorItem &item : pages[p].items) {
            QWidget *w = navigator->item(item.name);
            ASSERT_NE(w, nullptr) << item.name.toStdString();
            EXPECT_TRUE(w->isEnabled());
            auto *caption = w->findChild<TNavLink *>(item.name + QStringLiteral("_Caption"));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), item.caption);
            EXPECT_EQ(caption->cursor().shape(), Qt::PointingHandCursor);
            // the same function as the menu item: run through the registry under the same name
            ran.clear();
            main->menuAction(item.menu)->trigger();
            QTest::mouseClick(caption, Qt::LeftButton);
            ASSERT_EQ(ran.size(), 2u) << item.name.toStdString();
            EXPECT_EQ(ran[1], ran[0]) << item.name.toStdString();
        }
    }
}

TEST_F(MainWindow, ACaptionTurnsRedWhileTheMouseIsOverIt)
{
    auto *caption = navigator->item(u"mnuZh")->findChild<TNavLink *>(QStringLiteral("mnuZh_Caption"));
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
    // The events are sent straight to the label, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(caption, &enter);
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(caption, &leave);
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
}

TEST_F(MainWindow, RightsOfTheGroupEnableMenuAndNavigatorItems)
{
    // The group holds one right, with an empty value: the presence of the key is enough to enable
    // mnuXskd.
    TSystemFunctionRight::setGroupRightsSource([](const QString &) {
        return QHash<QString, QString>{{QStringLiteral("mnuXskd"), QString()}};
    });
    // The code must change as well as the group, since SYS has every right whatever its group
    // holds.
    loginState().operatorCode = QStringLiteral("clerk");
    loginState().operatorGroup = QStringLiteral("销售组");
    make();
    // Besides the granted mnuXskd, the password, exit, help and tool entries and N12 and Sale1
    // stay enabled although the group has no right of their names.
    const struct {
        const char *name;
        bool enabled;
    } menu[] = {{"mnuXskd", true},    {"mnuXsdd", false}, {"mnuXssk", false},   {"mnuBackup", false},
                {"mnuAcount", false}, {"mnuXsBb", false}, {"mnuQcData", false}, {"Password_mnu", true},
                {"Exit_mnu", true},   {"Tool_mnu", true}, {"About_mnu", true},  {"HelpBook_mnu", true},
                {"N12", true},        {"Sale1", true}};
    for (const auto &m : menu)
        EXPECT_EQ(main->menuAction(QString::fromUtf8(m.name))->isEnabled(), m.enabled) << m.name;
    EXPECT_TRUE(navigator->item(u"mnuXskd")->isEnabled());
    EXPECT_FALSE(navigator->item(u"mnuXsdd")->isEnabled());
    EXPECT_FALSE(navigator->item(u"mnuPassword")->isEnabled()); // its own name holds no right
    // a disabled item runs nothing
    ran.clear();
    navigator->selectPage(2);
    QTest::mouseClick(navigator->item(u"mnuXsdd")->findChild<TNavLink *>(QStringLiteral("mnuXsdd_Caption")),
                      Qt::LeftButton);
    EXPECT_TRUE(ran.empty());

    // The group and its single right stay as they were, so the operator code alone opens
    // everything here.
    loginState().operatorCode = QStringLiteral("sys"); // the administrator, in any case
    make();
    for (const MenuEntry &e : mainMenuEntries())
        EXPECT_TRUE(main->menuAction(e.name)->isEnabled()) << e.name.toStdString();
    for (QWidget *w : navigator->items())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(MainWindow, PageButtonsMarkTheSelectedPage)
{
    const QList<QPushButton *> &buttons = navigator->pageButtons();
    // Fatal on a mismatch, because the checks below index the buttons up to 8.
    ASSERT_EQ(buttons.size(), 9);
    EXPECT_EQ(navigator->currentPage(), 0);
    for (int click = 0; click < 2; ++click) { // clicking the selected button again changes nothing
        QTest::mouseClick(buttons[2], Qt::LeftButton);
        EXPECT_EQ(navigator->currentPage(), 2);
        EXPECT_EQ(buttons[2]->text(), QStringLiteral("销售管理   "));
        EXPECT_EQ(buttons[2]->width(), 107);
        // Unselected buttons are 83 wide with no padding in the text; the selected one is 107 wide
        // and keeps its trailing blanks.
        for (int i : {0, 1, 3, 8}) {
            EXPECT_EQ(buttons[i]->width(), 83);
            EXPECT_EQ(buttons[i]->text(), buttons[i]->text().trimmed());
        }
        const QRect b = buttons[2]->geometry();
        // The frame starts 4 pixels left of and above the button and is 6 wider and 7 higher, so
        // it stands out by 2 on the right and 3 below; at width 107 it is 113 wide.
        EXPECT_EQ(navigator->highlight()->geometry(),
                  QRect(b.x() - 4, b.y() - 4, b.width() + 6, b.height() + 7));
    }
}

TEST_F(MainWindow, StatusBarAndChildGeometry)
{
    const int widths[] = {180, 120, 110, 50};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(main->statusPanel(i)->width(), widths[i]);
    EXPECT_EQ(main->statusPanel(0)->text(), QStringLiteral("帐套：演示帐套"));
    EXPECT_EQ(main->statusPanel(1)->text(), QStringLiteral("操作员：") + loginState().operatorName);
    EXPECT_EQ(main->statusPanel(2)->text(),
              QStringLiteral("时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The position comes from the frame, the size from the window without its frame: a window 1000
    // wide and 700 high gives children 980 by 650.
    const ChildGeometry &g = loginState().child;
    EXPECT_EQ(g.top, main->frameGeometry().top() + 15);
    EXPECT_EQ(g.left, main->frameGeometry().left());
    EXPECT_EQ(g.height, main->height() - 50);
    EXPECT_EQ(g.width, main->width() - 20);
}

TEST_F(MainWindow, CloseAsksAndOnYesDisconnectsBothConnections)
{
    // Opened by hand and asserted, so that finding it disconnected at the end proves the close did
    // it.
    modules->dataBb().cnBb().connectToServer();
    ASSERT_TRUE(modules->dataBb().cnBb().isConnected());
    answer = [](const Shown &) { return false; };
    main->close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("退出系统"));
    EXPECT_EQ(messages[0].text, QStringLiteral("确实要退出系统吗？"));
    EXPECT_EQ(messages[0].kind, widgets::MessageBox::Kind::Question);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(modules->data().cn().isConnected());

    answer = [](const Shown &) { return true; };
    // The second round goes through the menu item instead of close(), so both ways out are
    // covered.
    main->menuAction(u"Exit_mnu")->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(modules->data().cn().isConnected());
    EXPECT_FALSE(modules->dataBb().cnBb().isConnected());
}

TEST_F(MainWindow, TheNavigatorCannotBeClosed)
{
    // The navigator sits in an MDI subwindow; a close() from code must be refused there, and the
    // missing button hint covers the user's side.
    navigator->subWindow()->close();
    EXPECT_TRUE(navigator->subWindow()->isVisible());
    EXPECT_FALSE(navigator->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
}
