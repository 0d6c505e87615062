/*
 * Builds the navigator, a fixed child window with a column of page buttons, a banner and one page
 * of clickable items per button. The constructor takes the pages from the catalogue, makes each
 * through makePage() and makeItem(), and puts itself into a frame in the main window's MDI area.
 * Button, page and catalogue entry share one index, on which selectPage() relies. A click on an
 * item's picture or caption goes through activate() to TfrmMain::runFunction(). The items gathered
 * in m_items are what applyRights() enables and item() searches, both by object name.
 */
#include "client/shell/tfrmmdiclient.h"

#include "client/shell/pictures.h"
#include "client/shell/tfrmmain.h"
#include "client/shell/tglobal.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

const int kClientWidth = 400, kClientHeight = 613;
const int kBannerHeight = 79, kColumnWidth = 121;
const int kButtonTop = 16, kButtonStep = 56, kButtonHeight = 36, kButtonLeft = 8;
const QColor kLightBlue(0xEF, 0xF4, 0xFF);
// Appended to the selected button's caption and trimmed off again when another page is chosen.
const QString kSpaces = QStringLiteral("   ");

// The navigator's frame: no system buttons, and it cannot be closed.
class NavigatorSubWindow : public QMdiSubWindow
{
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    // Ignoring the event refuses a close from the keyboard or from the MDI area as well, not just
    // from a title bar button.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

QString buttonStyle(QColor back)
{
    return QStringLiteral("QPushButton { background: %1; border: 1px solid #a9bfdf; border-radius: 2px;"
                          " text-align: left; padding-left: 10px; font-weight: bold; color: #1d3557; }"
                          "QPushButton:hover { border-color: #5b8fd6; }")
        .arg(back.name());
}

} // namespace

TNavLink::TNavLink(QWidget *parent, bool colours)
    : QLabel(parent)
    , m_colours(colours)
{
    setCursor(Qt::PointingHandCursor);
    // Gives the link its normal look from the start, as if the mouse had just left it.
    setHover(false);
}

void TNavLink::setHover(bool on)
{
    // Links created without colours, such as the pictures, keep palette and font untouched on
    // hover.
    if (!m_colours)
        return;
    QPalette pal = palette();
    const QColor c = on ? QColor(Qt::red) : QColor(Qt::black);
    // Only the active and inactive groups are set. The disabled group keeps its own colour, so an
    // item without rights still looks greyed.
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void TNavLink::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    setHover(true);
}

void TNavLink::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    setHover(false);
}

void TNavLink::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even if the pointer has moved away. The
    // position test lets the user cancel a click by dragging off the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

TfrmMDIClient::TfrmMDIClient(TfrmMain *main)
    : QWidget(nullptr)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmMDIClient"));
    setWindowTitle(QStringLiteral("业务导航"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("pnlTitle"));
    m_banner->setFixedHeight(kBannerHeight);
    m_banner->setAutoFillBackground(true);
    m_banner->setPalette(pal);
    layout->addWidget(m_banner);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(3);
    // The user can drag the divider but cannot hide the buttons or the pages with it.
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    auto *column = new QWidget(splitter);
    column->setObjectName(QStringLiteral("pnlButtons"));
    column->setMinimumWidth(kColumnWidth);
    column->setAutoFillBackground(true);
    QPalette columnPal = column->palette();
    columnPal.setColor(QPalette::Window, QColor(0xd9, 0xe5, 0xf5));
    column->setPalette(columnPal);

    m_highlight = new QFrame(column);
    m_highlight->setObjectName(QStringLiteral("shpSelect"));
    m_highlight->setStyleSheet(
        QStringLiteral("QFrame#shpSelect { border: 3px solid #8fb8ee; background: transparent; }"));

    m_pages = new QStackedWidget(splitter);
    m_pages->setObjectName(QStringLiteral("pgcNavigator"));
    // 121 for the column leaves 279 of the 400 pixels for the pages; the stretch factor gives
    // extra width to the pages.
    splitter->setSizes({kColumnWidth, kClientWidth - kColumnWidth});
    splitter->setStretchFactor(1, 1);

    const QList<catalogue::NavigatorPage> &pages = catalogue::navigatorPages();
    for (int i = 0; i < pages.size(); ++i) {
        auto *button = new QPushButton(pages[i].caption, column);
        button->setObjectName(pages[i].buttonName);
        button->setFocusPolicy(Qt::NoFocus);
        // The column has no layout, since selectPage() changes button widths by hand. The third
        // button (i = 2) sits at 16 + 2 * 56 = 128.
        button->setGeometry(kButtonLeft, kButtonTop + i * kButtonStep, 83, kButtonHeight);
        // The index is captured by value, so each button keeps its own page number after the loop
        // has moved on.
        connect(button, &QPushButton::clicked, this, [this, i] { selectPage(i); });
        m_buttons.append(button);
        // Pages are added in the same order as the buttons, so that stack index and button index
        // agree.
        m_pages->addWidget(makePage(i, pages[i]));
    }
    m_highlight->lower();

    // The navigator is a child window of the main window that stays put.
    m_sub = new NavigatorSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_sub->setObjectName(QStringLiteral("MDIClientFrame"));
    // Moves the navigator into the frame, which becomes its parent; the MDI area in turn takes the
    // frame.
    m_sub->setWidget(this);
    m_sub->setSystemMenu(nullptr);
    main->mdiArea()->addSubWindow(m_sub);
    m_sub->setWindowTitle(windowTitle());
    m_sub->setWindowIcon(pictures::applicationIcon());
    // The frame first takes the size its fixed content needs and is then locked to it, so it
    // cannot be resized either.
    m_sub->adjustSize();
    m_sub->setFixedSize(m_sub->size());
    m_sub->move(8, 8);
    main->setNavigator(this);

    // Needs the items made in the loop above and the main window's rights object, so it cannot run
    // earlier.
    applyRights();
    selectPage(0);
    m_sub->show();
}

QWidget *TfrmMDIClient::makePage(int index, const catalogue::NavigatorPage &page)
{
    const QColor accent = pictures::pageAccent(index);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("ts") + page.buttonName.mid(5)); // FlatBBase → tsBase
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->setSpacing(6);

    auto *tiles = new QGridLayout;
    tiles->setHorizontalSpacing(2);
    tiles->setVerticalSpacing(8);
    // Counts tiles only, so report links between them leave no gaps in the grid. The fifth tile (n
    // = 4) goes to row 1, column 1.
    int n = 0;
    for (const catalogue::NavigatorItem &item : page.items)
        if (!item.reportLink) {
            tiles->addWidget(makeItem(item, accent, w), n / 3, n % 3, Qt::AlignHCenter | Qt::AlignTop);
            ++n;
        }
    layout->addLayout(tiles);

    bool first = true;
    for (const catalogue::NavigatorItem &item : page.items) {
        if (!item.reportLink)
            continue;
        // The heading is made at the first report link, so a page without reports has none.
        if (first) {
            first = false;
            auto *heading = new QLabel(QStringLiteral("报表"), w);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
            heading->setStyleSheet(QStringLiteral("QLabel { color: %1; border-bottom: 1px solid #dde3ea;"
                                                  " padding: 6px 0 2px 2px; }")
                                       .arg(accent.darker(120).name()));
            layout->addWidget(heading);
        }
        layout->addWidget(makeItem(item, accent, w));
    }
    // Takes up the spare height, so tiles and links stay together at the top.
    layout->addStretch();
    return w;
}

// Makes one item as a small widget holding a picture and a caption, laid out in a row for a report
// link and as a tile otherwise. The widget carries the item's name, which the rights check and
// item() depend on.
QWidget *TfrmMDIClient::makeItem(const catalogue::NavigatorItem &item, QColor accent, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(item.name);
    auto *picture = new TNavLink(w, false);
    picture->setObjectName(item.name + QStringLiteral("_Picture"));
    auto *caption = new TNavLink(w);
    caption->setObjectName(item.name + QStringLiteral("_Caption"));
    caption->setText(item.caption);
    // The item is copied into the handler, so a click does not depend on the reference passed in
    // here.
    connect(picture, &TNavLink::clicked, this, [this, item] { activate(item); });
    connect(caption, &TNavLink::clicked, this, [this, item] { activate(item); });
    if (item.reportLink) {
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(4, 0, 0, 0);
        row->setSpacing(6);
        picture->setPixmap(pictures::navigatorPicture(item.picture, accent, 16));
        row->addWidget(picture);
        row->addWidget(caption, 1);
    } else {
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(3);
        picture->setPixmap(pictures::navigatorPicture(item.picture, accent, 40));
        picture->setAlignment(Qt::AlignHCenter);
        caption->setAlignment(Qt::AlignHCenter);
        // Together with the fixed tile width below, this breaks a long caption into lines instead
        // of widening its grid column.
        caption->setWordWrap(true);
        col->addWidget(picture, 0, Qt::AlignHCenter);
        col->addWidget(caption, 0, Qt::AlignHCenter);
        w->setFixedWidth(86);
    }
    m_items.append(w);
    return w;
}

// Returns the first item with that name, or null when there is none.
QWidget *TfrmMDIClient::item(QStringView name) const
{
    for (QWidget *w : m_items)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void TfrmMDIClient::applyRights()
{
    const TSystemFunctionRight &rights = m_main->global().systemFunctionRight();
    // Disabling a widget in Qt disables its children too, so picture and caption stop reacting
    // together.
    for (QWidget *w : m_items)
        w->setEnabled(rights.isEnabled(w->objectName()));
}

void TfrmMDIClient::selectPage(int index)
{
    // An index outside the buttons changes nothing; the current page stays selected.
    if (index < 0 || index >= m_buttons.size())
        return;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QPushButton *b = m_buttons[i];
        if (i == index) {
            // Choosing the page that is already selected must not add the spaces a second time.
            if (!b->text().endsWith(kSpaces))
                b->setText(b->text() + kSpaces);
            b->setStyleSheet(buttonStyle(Qt::white));
            b->resize(107, b->height());
        } else {
            // Removes the spaces left over from an earlier selection; a button that was not
            // selected stays as it is.
            b->setText(b->text().trimmed());
            b->setStyleSheet(buttonStyle(kLightBlue));
            b->resize(83, b->height());
        }
    }
    QPushButton *selected = m_buttons[index];
    // The frame sticks out on all sides of the button. For the first button, at (8, 16) and 107 by
    // 36, it lies at (4, 12) and measures 113 by 43.
    m_highlight->setGeometry(selected->x() - 4, selected->y() - 4, selected->width() + 6,
                             selected->height() + 7);
    // The frame covers the button's whole area and would take its clicks if it lay on top.
    m_highlight->lower();
    m_current = index;
    m_pages->setCurrentIndex(index);
    // Reads the same catalogue list the buttons were made from, so the range check above covers
    // this access too.
    const catalogue::NavigatorPage &page = catalogue::navigatorPages().at(index);
    m_banner->setPixmap(pictures::navigatorBanner(QSize(kClientWidth, kBannerHeight), page.caption,
                                                  pictures::pageAccent(index)));
}

void TfrmMDIClient::activate(const catalogue::NavigatorItem &item)
{
    // The item is looked up by its own name, the one the rights were applied to, while the
    // function is started by the name of its menu entry. An item that is not found is not held
    // back.
    if (QWidget *w = this->item(item.name); w && !w->isEnabled())
        return;
    m_main->runFunction(item.menu);
}

} // namespace shell
