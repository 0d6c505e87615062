/*
 * Runs the list query of a settings record and lets the user filter it, maintain its rows and take
 * one. showStep hooks the dataset's events, builds the filter and loads the list; a search
 * rebuilds the filter and reloads. OK either keeps a copy of the current row or writes it into the
 * target, and done() leads to closeStep. The dataset comes from the data module and outlives the
 * dialog, so closeStep has to take the hooks off and close it again if it was closed before.
 */
#include "client/lookups/tfrmcomhelp.h"

#include "client/basedata/editdialogs.h"
#include "client/basedata/gridsort.h"
#include "client/basedata/tfrmcomedit.h"
#include "client/data/scopedhooks.h"
#include "client/shell/datamodules.h"
#include "client/shell/pinyininitials.h"
#include "client/shell/shellmessages.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lookups {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

// Restores the cursor in the destructor, so an open that throws does not leave the wait cursor on.
// Qt stacks override cursors, hence one restore per set.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Property names under which each filter edit carries its column hint and initials column from the
// constructor to SetFilter.
const char *const kHint = "hint";
const char *const kInitials = "initials";

} // namespace

QDateEdit *newDateEdit(const char *objectName, QWidget *parent)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setObjectName(QLatin1String(objectName));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// With text "ab" and no initials column, hint "BH" gives " and BH like 'ab%'" and hint "%MC" gives
// " and MC like '%ab%'".
QString helpCondition(const QString &hint, const QString &text, const QString &initials)
{
    const bool contains = hint.startsWith(u'%');
    const QString column = contains ? hint.mid(1) : hint;
    // Only the typed text passes through likePattern; the percent signs added around it stay
    // wildcards.
    const QString like = column + QStringLiteral(" like ")
        + shell::sqlText((contains ? QStringLiteral("%") : QString()) + shell::likePattern(text) + u'%');
    const QString byInitials = initials.isEmpty() ? QString() : shell::initialsCondition(initials, text);
    if (byInitials.isEmpty())
        return QStringLiteral(" and ") + like;
    // The parentheses keep the "or" to this one edit. Without them "x and a or b" would let rows
    // through that fail x.
    return QStringLiteral(" and (") + like + QStringLiteral(" or ") + byInitials + u')';
}

TfrmComHelp::TfrmComHelp(const HelpSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    // Has to come before setLayoutKey below, which builds its key from objectName().
    setObjectName(settings.objectName);
    setWindowTitle(settings.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ds = shell::Data().dataSet(settings.dataSet);

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    m_filterGrid = new QGridLayout;
    int column = 0;
    for (const HelpFilter &f : std::as_const(settings.filters)) {
        auto *label = new QLabel(f.label, this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtFilter%1").arg(m_edits.size()));
        edit->setProperty(kHint, f.hint);
        edit->setProperty(kInitials, f.initials);
        edit->setToolTip(f.hint);
        label->setBuddy(edit);
        m_filterGrid->addWidget(label, 0, column++);
        m_filterGrid->addWidget(edit, 0, column++);
        // Lets eventFilter see the edit's keys before the edit uses them.
        edit->installEventFilter(this);
        m_edits.append(edit);
    }
    left->addLayout(m_filterGrid);

    auto *middle = new QHBoxLayout;
    m_side = new QVBoxLayout;
    middle->addLayout(m_side);
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFitToWidth(true);
    m_grid->setAutoSortMarking(true);
    // Works on a copy, so the columns in the settings stay as they were.
    QList<widgets::GridColumn> columns = settings.columns;
    for (widgets::GridColumn &c : columns) {
        c.titleButton = true;
        c.readOnly = true;
    }
    m_grid->bind(m_ds, columns);
    m_grid->setLayoutKey(objectName() + QStringLiteral("/DBGrid1"));
    middle->addWidget(m_grid, 1);
    left->addLayout(middle, 1);
    m_below = new QVBoxLayout;
    left->addLayout(m_below);

    m_buttons = new QVBoxLayout;
    m_ok = new QPushButton(QStringLiteral("选中退出"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_add = new QPushButton(QStringLiteral("增加(&A)"), this);
    m_modify = new QPushButton(QStringLiteral("修改(&E)"), this);
    m_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    m_search = new QPushButton(QStringLiteral("查找"), this);
    m_layoutButton = new QPushButton(QStringLiteral("栏目布局"), this);
    m_layoutButton->hide();
    for (QPushButton *b : {m_ok, m_cancel, m_add, m_modify, m_delete, m_search, m_layoutButton}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // click one of them.
        b->setAutoDefault(false);
        m_buttons->addWidget(b);
    }
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);

    // Adding and modifying need an edit dialog registered for this editKind; deleting has its own
    // switch in the settings.
    const bool canEdit = bool(basedata::editDialogFor(settings.editKind));
    m_add->setEnabled(canEdit);
    m_modify->setEnabled(canEdit);
    m_delete->setEnabled(settings.canDelete);

    connect(m_ok, &QPushButton::clicked, this, [this] { shell::guarded(this, [this] { ok(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { LoadEditForm(QStringLiteral("A")); });
    connect(m_modify, &QPushButton::clicked, this, [this] { LoadEditForm(QStringLiteral("M")); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(m_search, &QPushButton::clicked, this, [this] { search(); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { shell::guarded(this, [this] { ok(); }); });
    connect(m_grid, &widgets::DataGrid::titleClicked, this,
            [this](int column) { basedata::SortByColumn(m_grid, column); });
    resize(760, 420);
}

// Covers a dialog destroyed without passing through done(); after a normal close this does
// nothing.
TfrmComHelp::~TfrmComHelp() { closeStep(); }

void TfrmComHelp::setTarget(ClientDataSet *target, const QString &targetFields, const QString &sourceFields)
{
    // Empty parts are dropped before pairing, so "A;;B" counts as two fields and B pairs with the
    // second source.
    m_target = target;
    m_targetFields = targetFields.split(u';', Qt::SkipEmptyParts);
    m_sourceFields = sourceFields.split(u';', Qt::SkipEmptyParts);
}

// ---- show and close ----

int TfrmComHelp::execute()
{
    // Opens the list before the modal loop, so a failure returns Rejected without showing an empty
    // dialog.
    if (!m_prepared && !shell::guarded(this, [this] { showStep(); }))
        return QDialog::Rejected;
    const int result = widgets::execModal(*this);
    closeStep();
    return result;
}

void TfrmComHelp::showEvent(QShowEvent *event)
{
    // For a dialog shown without execute(), which would have run the show step already.
    if (!m_prepared)
        shell::guarded(this, [this] { showStep(); });
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // the dialog then stays where the user put it.
    if (!event->spontaneous())
        place();
}

void TfrmComHelp::showStep()
{
    // Set first, so a show step that fails is not run a second time by showEvent.
    m_prepared = true;
    // Must be read before OpenDataSet, which leaves the dataset open and would hide its earlier
    // state.
    m_wasOpen = m_ds->isActive();
    m_hooks = std::make_unique<clientdata::ScopedHooks>(*m_ds);
    // Hooked before the first load, so that load already sets the OK button.
    m_hooks->hooks().afterOpen = [this](ClientDataSet &) { dsAfterOpen(); };
    m_hooks->hooks().afterScroll = [this](ClientDataSet &) { dsAfterScroll(); };
    SetFilter();
    OpenDataSet();
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus();
}

void TfrmComHelp::closeStep()
{
    // m_hooks doubles as the mark that a show step is still to be undone, which makes repeated
    // calls from done(), execute() and the destructor harmless.
    if (!m_hooks)
        return;
    m_hooks->restore();
    m_hooks.reset();
    if (!m_wasOpen && m_ds->isActive())
        m_ds->close();
}

void TfrmComHelp::done(int result)
{
    // accept(), reject() and the window's close button all end in done(), so the dataset is
    // released on each of these ways out.
    closeStep();
    QDialog::done(result);
}

void TfrmComHelp::place()
{
    // At the left edge of the screen, its bottom 4 pixels above the bottom of the main window.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    int bottom = area.bottom();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            bottom = w->frameGeometry().bottom();
            break;
        }
    // With a main window bottom at 1000 and a height of 420, y is 576. A bottom at 300 would give
    // -124, so the top of the screen area is the limit.
    const int y = std::max(area.top(), bottom - 4 - frameGeometry().height());
    move(area.left(), y);
}

// ---- data ----

QString TfrmComHelp::GetFilter() const { return m_settings.fixedCondition; }

void TfrmComHelp::SetFilter()
{
    QString text = GetFilter();
    for (const QLineEdit *edit : std::as_const(m_edits)) {
        const QString hint = edit->property(kHint).toString();
        // An edit without a hint or without text adds no condition; with all edits blank only
        // GetFilter's text remains.
        if (!hint.isEmpty() && !edit->text().isEmpty())
            text += helpCondition(hint, edit->text(), edit->property(kInitials).toString());
    }
    m_filter = text;
}

void TfrmComHelp::SetParam() { }

// The filter goes between the two fixed texts. Conditions from the edits begin with " and ", so
// commandText must end where a where clause can be continued.
QString TfrmComHelp::statement() const { return m_settings.commandText + m_filter + m_settings.orderText; }

void TfrmComHelp::OpenData()
{
    WaitCursor wait;
    // Closed first, so that open() runs the new statement instead of keeping the rows already
    // loaded.
    m_ds->close();
    m_ds->setCommandText(statement());
    m_ds->open();
}

void TfrmComHelp::OpenDataSet()
{
    SetParam();
    OpenData();
}

void TfrmComHelp::search()
{
    shell::guarded(this, [this] {
        SetFilter();
        OpenDataSet();
    });
}

// Also called directly after editing and deleting, which can change whether the list has rows
// without a reopen here.
void TfrmComHelp::dsAfterOpen() { m_ok->setEnabled(m_ds->isActive() && !m_ds->isEmpty()); }

void TfrmComHelp::dsAfterScroll() { }

void TfrmComHelp::LoadEditForm(const QString &mode)
{
    const basedata::EditDialogFactory factory = basedata::editDialogFor(m_settings.editKind);
    // "M" needs a current row; "A" also works on an empty list.
    if (!factory || (mode == u"M" && m_ds->isEmpty()))
        return;
    shell::guarded(this, [&] {
        std::unique_ptr<basedata::TfrmComEdit> dialog(factory(m_ds, this));
        dialog->execute(mode);
    });
    dsAfterOpen();
}

void TfrmComHelp::deleteRow()
{
    if (!m_delete->isEnabled() || !m_ds->isActive() || m_ds->isEmpty())
        return;
    // The reference check comes before the question, so the user is not asked about a row that has
    // to stay.
    try {
        // The same check as the base-data list: a partner that documents still use stays.
        if (!m_settings.referenceKind.isEmpty()
            && shell::CheckReference(m_settings.referenceKind, m_ds->field(m_settings.idField)->asString()))
            return;
        if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                           QStringLiteral("确定要删除此项资料吗?")))
            return;
        m_ds->deleteRecord();
        // A result above 0 counts as a refused update; cancelling drops the pending deletion, so
        // the row returns to the list.
        if (m_ds->applyUpdates(0) > 0)
            m_ds->cancelUpdates();
    } catch (const common::Error &e) {
        // The error may come from the reference check, before anything was deleted, so pending
        // changes are tested first.
        if (m_ds->changeCount() > 0)
            m_ds->cancelUpdates();
        shell::showError(this, e.message());
    }
    dsAfterOpen();
}

// ---- OK ----

bool TfrmComHelp::copyToTarget()
{
    if (!m_target || !m_ds->isActive() || m_ds->isEmpty())
        return false;
    // A row already being edited or inserted stays in that state. Nothing is posted here; that is
    // left to the target's owner.
    if (m_target->state() != DataSetState::Edit && m_target->state() != DataSetState::Insert)
        m_target->edit();
    if (!m_targetFields.isEmpty()) {
        for (int i = 0; i < m_targetFields.size(); ++i) {
            // Targets "A;B" with source "X": A takes X, and B, having no partner, takes the list's
            // own B.
            const QString source = m_sourceFields.value(i, m_targetFields.at(i)).trimmed();
            Field *to = m_target->field(m_targetFields.at(i).trimmed());
            const QString text = m_ds->field(source)->asString();
            // Equal text is not assigned again, which spares an unchanged field a needless write.
            if (to->asString() != text)
                to->setAsString(text);
        }
    } else {
        for (const Field *from : m_ds->fields()) {
            Field *to = m_target->findField(from->fieldName());
            // Fields the target lacks or calculates itself are passed over.
            if (to && !to->isCalculated())
                to->setAsString(from->asString());
        }
    }
    return true;
}

void TfrmComHelp::ok()
{
    // A double click arrives here too, without going through the button, so the button's state is
    // tested as well.
    if (!m_ok->isEnabled() || !m_ds->isActive() || m_ds->isEmpty())
        return;
    if (m_pickMode) {
        m_pickedRow.clear();
        // Values are copied because accept() runs closeStep, which may close the dataset before
        // the caller reads them.
        for (const Field *f : m_ds->fields())
            m_pickedRow.insert(f->fieldName(), f->value());
        const Field *id = m_ds->findField(m_settings.idField);
        const Field *name = m_ds->findField(m_settings.nameField);
        m_pickedId = id ? id->value() : QVariant();
        m_pickedName = name ? name->asString() : QString();
        m_picked = true;
        accept();
        return;
    }
    // Without a target the dialog stays open.
    if (!m_target)
        return;
    copyToTarget();
    accept();
}

// ---- keys ----

bool TfrmComHelp::eventFilter(QObject *watched, QEvent *event)
{
    // For other watched objects the cast gives nullptr, which m_edits does not contain.
    if (event->type() == QEvent::KeyPress && m_edits.contains(qobject_cast<QLineEdit *>(watched))) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers() == Qt::NoModifier) {
            search(); // Enter in the filter strip searches
            return true;
        }
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // With a modifier, as in Shift+End to select text, the key stays with the edit.
            if (key->modifiers() == Qt::NoModifier) {
                m_grid->setFocus();
                // The grid gets its own copy, and returning true keeps the original from the edit;
                // the user can type and move through rows without the mouse.
                QKeyEvent copy(key->type(), key->key(), key->modifiers());
                QApplication::sendEvent(m_grid, &copy);
                return true;
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmComHelp::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Control is tested before Shift, so Ctrl+Shift+Enter moves forward.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        focusNextChild();
        return;
    }
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        focusPreviousChild();
        return;
    }
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        && (event->modifiers() & Qt::ControlModifier)) {
        QScrollBar *bar = m_grid->horizontalScrollBar();
        // Moves four single steps: with a step of 20, the right arrow adds 80. The scroll bar
        // limits the value to its range.
        bar->setValue(bar->value()
                      + (event->key() == Qt::Key_Left ? -bar->singleStep() : bar->singleStep()) * 4);
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A key the grid ignores travels up to this dialog again; the focus test keeps it from
        // being sent back to the grid in a loop.
        if (!m_grid->hasFocus()) {
            m_grid->setFocus();
            QKeyEvent copy(event->type(), event->key(), event->modifiers());
            QApplication::sendEvent(m_grid, &copy);
            return;
        }
        break;
    default: break;
    }
    // Keys not used above keep QDialog's handling, such as Escape to reject.
    QDialog::keyPressEvent(event);
}

} // namespace lookups
