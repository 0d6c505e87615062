/*
 * Runs the popup that narrows a list of items while a code is being typed. Typing goes through
 * filter, which rebuilds the statement of the items dataset and reopens it, and the bound grid
 * shows the result. Keys from both the edit and the grid pass through eventFilter, which moves the
 * dataset's cursor, chooses or closes. setStatement has to run before popUp, or typing does not
 * narrow the list.
 */
#include "client/documents/inplaceitemlist.h"

#include "client/data/clientdataset.h"
#include "client/lookups/tfrmcomhelp.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datagrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace documents {

using clientdata::ClientDataSet;

InPlaceItemList::InPlaceItemList(ClientDataSet *items, QWidget *parent)
    : QFrame(parent)
    , m_items(items)
{
    setObjectName(QStringLiteral("InPlaceItemList"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("ItemCode"));
    layout->addWidget(m_edit);
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("ItemListGrid"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->bind(items,
                 {{.fieldName = "BH", .title = "货品编号", .width = 80},
                  {.fieldName = "PM", .title = "货品名称", .width = 160},
                  {.fieldName = "GG", .title = "货品规格", .width = 120}});
    layout->addWidget(m_grid);
    connect(m_edit, &QLineEdit::textEdited, this,
            [this](const QString &text) { shell::guarded(this, [&] { filter(text); }); });
    m_edit->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    hide();
}

void InPlaceItemList::popUp(const QRect &cell, const QString &typed)
{
    // The list is at least 380 wide: a cell 80 wide and 24 high gives a frame of 380 by 248 (24 +
    // 4 + 220).
    const int width = std::max(cell.width(), 380);
    setGeometry(cell.x(), cell.y(), width, cell.height() + 4 + 220);
    // setText sends no textEdited signal, so filter is called by hand for the first text.
    m_edit->setText(typed);
    filter(typed);
    show();
    raise();
    m_edit->setFocus();
    // Puts the cursor behind the typed text with nothing selected, so the next key appends to it.
    m_edit->end(false);
}

void InPlaceItemList::setStatement(const QString &select, const QString &order)
{
    m_select = select;
    m_order = order;
}

void InPlaceItemList::filter(const QString &text)
{
    m_prefix = text.trimmed();
    if (m_select.isEmpty())
        return; // no statement of the form's: the list stays as it was opened
    // Codes that begin with the text, without regard to case, and names whose pinyin initials do
    // ("bgz" finds 办公桌 whatever its help code).
    const QString condition = m_prefix.isEmpty()
        ? QString()
        : lookups::helpCondition(QStringLiteral("BH"), m_prefix, QStringLiteral("PM"));
    const QString statement = m_select + condition + m_order;
    // An unchanged statement is not sent again: a trailing blank, for one, is trimmed away and
    // yields the same condition.
    if (m_items->isActive() && m_items->commandText() == statement)
        return;
    m_items->close();
    m_items->setCommandText(statement);
    m_items->open();
}

void InPlaceItemList::choose()
{
    // With no matching row the typed text itself is handed back, and the receiver decides what an
    // unknown code means.
    QString code = m_prefix;
    if (m_items->isActive() && !m_items->isEmpty())
        code = m_items->field(u"BH")->asString();
    // The code is read before this, and closed goes out before chosen, so the receiver of chosen
    // has the last word on the focus.
    close();
    Q_EMIT chosen(code);
}

void InPlaceItemList::close()
{
    hide();
    Q_EMIT closed();
}

bool InPlaceItemList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: choose(); return true;
        case Qt::Key_Escape: close(); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Arrow and page keys typed in the edit move the dataset's row; the same keys in the
            // grid go on to the grid's own handling.
            if (watched == m_edit && m_items->isActive() && !m_items->isEmpty()) {
                const int step = key->key() == Qt::Key_Up ? -1
                    : key->key() == Qt::Key_Down          ? 1
                    : key->key() == Qt::Key_PageUp        ? -10
                                                          : 10;
                m_items->moveBy(step);
                return true;
            }
            break;
        default: break;
        }
    }
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Leaving the list (not for its own grid) closes it.
        QWidget *to = QApplication::focusWidget();
        // No focus widget at all, as when the application loses the focus, leaves the list open.
        if (to && !isAncestorOf(to) && to != this)
            close();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace documents
