/*
 * Paints the cells, catches clicks on the painted ellipsis button and runs the in-place editors.
 * showsButton() decides for all three whether a cell has a button; painting and clicks also
 * require the cell to be current. buttonClicked has two sources: a press on the painted button,
 * seen in editorEvent(), and the real button inside an open EllipsisEditor. Text editors are
 * filled by setEditorData() and written back by setModelData() only when their text was modified.
 */
#include "client/widgets/griddelegate.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QToolButton>

namespace widgets {

namespace {

constexpr int kButtonWidth = 18;
constexpr int kTextMargin = 3;

// The in-place editor of a column with an ellipsis button: the text and the button beside it.
// The button takes no focus, so pressing it leaves the editor open.
class EllipsisEditor : public QWidget
{
public:
    explicit EllipsisEditor(QWidget *parent)
        : QWidget(parent)
        , edit(new QLineEdit(this))
        , button(new QToolButton(this))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit->setFrame(false);
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(kButtonWidth);
        button->setCursor(Qt::ArrowCursor);
        layout->addWidget(edit);
        layout->addWidget(button);
        // Focus given to the editor as a whole lands in the text, ready for typing.
        setFocusProxy(edit);
        setAutoFillBackground(true);
    }
    QLineEdit *edit;
    QToolButton *button;
};

} // namespace

GridDelegate::GridDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{ }

// right() is the last pixel inside the cell, hence the + 1: a cell with left 0 and width 100 has
// right() 99, and its button covers pixels 82 to 99.
QRect GridDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
}

bool GridDelegate::showsButton(const QModelIndex &index) const
{
    const GridModel *model = m_grid->gridModel();
    // The column check must come before gridColumn(), which reads the list with at(). Read-only
    // columns are ruled out further down by the model's flags().
    if (!model || !index.isValid() || m_grid->isReadOnly() || index.column() >= model->gridColumns().size())
        return false;
    return model->gridColumn(index.column()).editButton && (model->flags(index) & Qt::ItemIsEditable);
}

CellColors GridDelegate::colorsFor(const QModelIndex &index, bool selected, bool focused) const
{
    CellColors colors;
    // Without a callback both colours stay invalid, and paint() keeps those of the palette.
    if (!m_cellColors || !index.isValid())
        return colors;
    const GridModel *model = m_grid->gridModel();
    CellState s;
    s.row = index.row();
    s.recNo = index.row() + 1;
    s.column = index.column();
    s.field = model ? model->fieldOf(index.column()) : nullptr;
    s.selected = selected;
    s.focused = focused;
    s.currentRow = model && model->currentRow() == index.row();
    m_cellColors(s, colors);
    return colors;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // Drawn here rather than by the style: a page of a large grid is hundreds of cells, and the
    // style lays each text out three times where none is needed (CellText).
    const GridModel *model = m_grid->gridModel();
    if (!model)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = (option.state & QStyle::State_HasFocus) && m_grid->hasFocus();
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                               : QPalette::Inactive;
    // An unselected cell starts with an invalid background and is then not filled, so whatever the
    // view has drawn beneath stays visible.
    QColor background = selected ? option.palette.color(group, QPalette::Highlight) : QColor();
    QColor text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // Applied after the palette's choice, so the callback's colours win even over the selection
    // highlight.
    const CellColors c = colorsFor(index, selected, focused);
    if (c.background.isValid())
        background = c.background;
    if (c.text.isValid())
        text = c.text;

    QRect rect = option.rect;
    const bool button = showsButton(index) && m_grid->currentIndex() == index;
    // The text gives up the button's 18 pixels: with right() at 99 it ends at 81, just before the
    // button's first pixel. The fill below still takes the whole cell.
    if (button)
        rect.setRight(rect.right() - kButtonWidth);
    if (background.isValid())
        painter->fillRect(option.rect, background);

    const QString shown = model->displayText(index.row(), index.column());
    if (!shown.isEmpty()) {
        const clientdata::Field *f = model->fieldOf(index.column());
        m_text.draw(painter, option.font, rect, shown, f && f->isNumeric(), kTextMargin, text);
    }
    if (button) {
        QStyleOptionButton b;
        b.initFrom(m_grid);
        b.rect = buttonRect(option.rect);
        b.text = QStringLiteral("…");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        m_grid->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_grid);
    }
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease && m_buttonDown) {
        // The release of a button press: it must not start the cell's editor as a click would.
        m_buttonDown = false;
        return true;
    }
    // The same conditions as in paint(), so a click counts only where a button is drawn.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && showsButton(index)
        && m_grid->currentIndex() == index) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
            m_buttonDown = true;
            // A double click arrives as press, release, double click, release. The first press has
            // already sent the signal, so the double click is only swallowed, with the release
            // after it, and the handler runs once.
            if (type == QEvent::MouseButtonPress)
                Q_EMIT buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (!showsButton(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new EllipsisEditor(parent);
    // The handler may change the rows or close the editor while it runs; the persistent index then
    // turns invalid and the QPointer null, where a plain index or pointer would dangle.
    const QPersistentModelIndex at(index);
    const QPointer<EllipsisEditor> guard(editor);
    connect(editor->button, &QToolButton::clicked, this, [this, at, guard] {
        if (!at.isValid())
            return;
        Q_EMIT const_cast<GridDelegate *>(this)->buttonClicked(at);
        // The handler may have written the field (a picker): the editor shows the new value.
        if (guard && at.isValid())
            setEditorData(guard, at);
    });
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // EllipsisEditor declares no Q_OBJECT, so qobject_cast cannot be used on it.
    if (auto *e = dynamic_cast<EllipsisEditor *>(editor)) {
        // setText() also clears the modified mark, so a value refreshed after a picker is not
        // written a second time by setModelData() unless the user types.
        e->edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *e = dynamic_cast<EllipsisEditor *>(editor)) {
        // An unchanged text writes nothing: leaving the cell must not put the row into edit.
        if (e->edit->isModified())
            model->setData(index, e->edit->text(), Qt::EditRole);
        return;
    }
    // The same rule for the plain line edits of the base class; other kinds of editor are written
    // in every case.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->isModified())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // The editor covers the whole cell, so its own button, of the same width, lies over the
    // painted one.
    if (dynamic_cast<EllipsisEditor *>(editor))
        editor->setGeometry(option.rect);
    else
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

} // namespace widgets
