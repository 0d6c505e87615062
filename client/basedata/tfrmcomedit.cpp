/*
 * Edits records of a list's dataset in a dialog whose pages and controls are built from
 * EditSettings. showStep() adds a row if the mode asks for one, puts this dialog's hooks on the
 * dataset and fills the controls; closeStep() gives the earlier hooks back. save() writes the
 * controls to the row, asks canSave(), posts, which runs dsBeforePost(), and applies the change.
 * The dataset is shared with the list, so a row or hook left in it outlasts the dialog.
 */
#include "client/basedata/tfrmcomedit.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/data/scopedhooks.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace basedata {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

// The hourglass for the length of a scope.
struct WaitCursor {
    // Qt stacks override cursors, so each one set needs its own restore. The destructor sees to
    // that even when an exception leaves the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool isEditing(const ClientDataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

} // namespace

TfrmComEdit::TfrmComEdit(ClientDataSet *ds, const EditSettings &settings, QWidget *parent)
    : shell::TFrmRoot(parent)
    , m_mustInput(settings.mustInputFields)
    , m_autoId(settings.autoId)
    , m_ds(ds)
    , m_settings(settings)
{
    setObjectName(settings.objectName);
    // The object name stands in for a missing caption; showStep() recognises that case and shows
    // its suffix alone.
    setWindowTitle(settings.caption.isEmpty() ? settings.objectName : settings.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The pages come first, because addControl() places its widgets in the grids and cell counters
    // made here.
    buildLayout();
    for (const EditField &f : settings.fields)
        addControl(f);
}

// Covers a dialog destroyed after showStep() without closeStep(): the dataset would otherwise keep
// hooks that call into a dead object.
TfrmComEdit::~TfrmComEdit() { closeStep(); }

void TfrmComEdit::buildLayout()
{
    auto *outer = new QHBoxLayout(this);
    m_pages = new QTabWidget(this);
    for (const QString &title : std::as_const(m_settings.pages)) {
        auto *p = new QWidget(m_pages);
        auto *grid = new QGridLayout(p);
        grid->setAlignment(Qt::AlignTop);
        // A cell takes two grid columns, label and widget. With two cells in a row, grid columns 1
        // and 3 stretch and the labels in 0 and 2 keep their width.
        for (int c = 0; c < m_settings.columns; ++c)
            grid->setColumnStretch(2 * c + 1, 1);
        m_pages->addTab(p, title);
        m_pageWidgets.append(p);
        m_pageCells.append(0);
    }
    outer->addWidget(m_pages, 1);

    auto *buttons = new QVBoxLayout;
    m_prior = new QPushButton(QStringLiteral("前一(&B)"), this);
    m_next = new QPushButton(QStringLiteral("后一(&N)"), this);
    m_add = new QPushButton(QStringLiteral("新增(&A)"), this);
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    for (QPushButton *b : {m_prior, m_next, m_add, m_ok, m_cancel}) {
        // An auto-default button takes over the Enter key when it has the focus; switched off,
        // Enter stays with m_ok.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_ok->setDefault(true);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(m_prior, &QPushButton::clicked, this, [this] { stepPrior(); });
    connect(m_next, &QPushButton::clicked, this, [this] { stepNext(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addAnother(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelEdit(); });
    auto *priorKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(priorKey, &QShortcut::activated, this, [this] { stepPrior(); });
    auto *nextKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    connect(nextKey, &QShortcut::activated, this, [this] { stepNext(); });
}

// An index out of range gives the first page, or null if there are no pages.
QWidget *TfrmComEdit::page(int index) const { return m_pageWidgets.value(index, m_pageWidgets.value(0)); }

// Fills a page cell by cell, left to right, with m_pageCells counting the cells taken. At least
// one page must exist.
void TfrmComEdit::addPageWidget(int pageIndex, const QString &labelText, QWidget *w, bool wide)
{
    const int index = std::clamp(pageIndex, 0, int(m_pageWidgets.size()) - 1);
    QWidget *p = m_pageWidgets.at(index);
    auto *grid = static_cast<QGridLayout *>(p->layout());
    const int columns = std::max(m_settings.columns, 1);
    int &cells = m_pageCells[index];
    // With two columns and three cells taken, a wide widget skips to cell 4, the start of row 2
    // counted from 0.
    if (wide && cells % columns != 0)
        cells += columns - cells % columns; // a wide row starts on a row of its own
    // With two columns, cell 5 lands in row 2, its label in grid column 2 and its widget in 3.
    const int row = cells / columns, column = 2 * (cells % columns);
    QLabel *label = labelText.isEmpty() ? nullptr : new QLabel(labelText, p);
    if (label) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(w);
        grid->addWidget(label, row, column);
    }
    // A wide widget covers what is left of the row after the label: grid columns 1 to 3 with two
    // columns.
    grid->addWidget(w, row, column + 1, 1, wide ? 2 * columns - 1 : 1);
    cells += wide ? columns : 1;
    // Lets addControl() find the label again to hide it with the widget; null if there is none.
    w->setProperty("veltorLabel", QVariant::fromValue(static_cast<QObject *>(label)));
}

DbControl *TfrmComEdit::addControl(const EditField &f)
{
    QWidget *p = page(f.page);
    DbControl *c = nullptr;
    QWidget *cell = nullptr; // what the page shows, when more than the control
    bool labelled = true;
    switch (f.kind) {
    case EditField::Kind::Edit: {
        auto *edit = new widgets::DbEdit(m_ds, f.fieldName, p);
        edit->setReadOnly(f.readOnly);
        c = edit;
        break;
    }
    case EditField::Kind::CheckBox:
        c = new widgets::DbCheckBox(m_ds, f.fieldName, f.label, p);
        // The control shows the caption itself, so the page gets no label beside it.
        labelled = false;
        break;
    case EditField::Kind::RadioGroup:
        c = new widgets::DbRadioGroup(m_ds, f.fieldName, f.label, f.items, f.values, p);
        labelled = false;
        break;
    case EditField::Kind::Lookup: {
        ClientDataSet *list = shell::Data().dataSet(f.lookup.dataSetName);
        auto *combo =
            new widgets::DbLookupCombo(m_ds, f.fieldName, list, f.lookup.keyField, f.lookup.listField, p);
        combo->setEnabled(!f.readOnly);
        c = combo;
        break;
    }
    case EditField::Kind::ComboList: c = new widgets::DbComboList(m_ds, f.fieldName, f.items, p); break;
    // The callback outlives this call while f is a reference, so it takes copies of the category
    // and the items.
    case EditField::Kind::PickList:
        c = new widgets::DbPickList(
            m_ds, f.fieldName,
            [category = f.pickList, items = f.items] {
                return category.isEmpty() ? items : shell::CodePickList(category);
            },
            p);
        break;
    case EditField::Kind::Memo: {
        auto *memo = new widgets::DbMemo(m_ds, f.fieldName, p);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
        c = memo;
        break;
    }
    case EditField::Kind::ButtonEdit: {
        auto *edit = new widgets::DbEdit(m_ds, f.fieldName, p);
        edit->setReadOnly(true);
        cell = new QWidget(p);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        // The edit moves into the cell, so that the page and the hiding below can treat edit and
        // button as one widget.
        edit->setParent(cell);
        row->addWidget(edit, 1);
        auto *button = new QToolButton(cell);
        button->setObjectName(f.fieldName + QStringLiteral("Button"));
        button->setText(QStringLiteral("…"));
        // Keeps the focus in the edit when the button is clicked, and the button out of the tab
        // order.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        // The action is looked up at the click, so setButtonAction() may set it after the control
        // is built. With the edit as context, the connection ends when the edit goes.
        connect(button, &QToolButton::clicked, edit, [edit] { edit->runDoubleClickAction(); });
        c = edit;
        break;
    }
    }
    QWidget *w = c->widget();
    w->setObjectName(f.fieldName);
    if (!cell)
        cell = w;
    addPageWidget(f.page, labelled ? f.label : QString(), cell, f.wide);
    // A hidden field still has its control, so it is read, flushed and checked like the others.
    // The label is a separate widget of the grid and has to be hidden too.
    if (f.hidden) {
        cell->hide();
        if (auto *label = qobject_cast<QLabel *>(cell->property("veltorLabel").value<QObject *>()))
            label->hide();
    }
    // This order decides which control focusFirst() takes, how flushControls() goes and which
    // missing field is reported first.
    m_controls.append(c);
    return c;
}

// Acts on a field shown by a DbEdit, so a plain edit takes an action too. For another control or
// an unknown field the call does nothing.
void TfrmComEdit::setButtonAction(const QString &fieldName, std::function<void()> action)
{
    if (auto *edit = dynamic_cast<widgets::DbEdit *>(control(fieldName)))
        edit->setDoubleClickAction(std::move(action));
}

DbControl *TfrmComEdit::control(QStringView fieldName) const
{
    for (DbControl *c : m_controls)
        if (fieldName.compare(c->fieldName(), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// The provider name is the table's name behind one letter: "pHp" gives "Hp". The running number
// and the new ID rely on it.
QString TfrmComEdit::tableName() const { return m_ds->providerName().mid(1); }

// ---- show and close ----

int TfrmComEdit::execute(const QString &mode)
{
    showStep(mode);
    const int result = widgets::execModal(*this);
    // The hooks must be gone before the list works with the dataset again.
    closeStep();
    return result;
}

// Mode "A" appends a row and "I" inserts one; with another mode the dialog works on the row the
// dataset stands on.
void TfrmComEdit::showStep(const QString &mode)
{
    WaitCursor wait;
    m_editMode = mode;
    m_wasOpen = m_ds->isActive();
    if (!m_wasOpen)
        m_ds->open();
    // In a modify the old values stay null until dsBeforeEdit() takes them.
    m_oldValues.assign(size_t(m_ds->fieldCount()), QVariant());

    const QString suffix = isAddMode() ? QStringLiteral("基础资料增加") : QStringLiteral("基础资料修改");
    const QString caption = windowTitle();
    setWindowTitle(caption == objectName() ? suffix : caption + suffix);

    if (mode == u"A")
        m_ds->append();
    else if (mode == u"I")
        m_ds->insert();

    m_hooks = std::make_unique<clientdata::ScopedHooks>(*m_ds);
    clientdata::DataSetHooks &h = m_hooks->hooks();
    h.onNewRecord = [this](ClientDataSet &ds) { dsOnNewRecord(ds); };
    h.afterInsert = [this](ClientDataSet &ds) { dsAfterInsert(ds); };
    h.beforeEdit = [this](ClientDataSet &ds) { dsBeforeEdit(ds); };
    h.beforePost = [this](ClientDataSet &ds) { dsBeforePost(ds); };
    h.afterPost = [this](ClientDataSet &ds) { dsAfterPost(ds); };
    h.beforeScroll = [this](ClientDataSet &ds) { dsBeforeScroll(ds); };
    h.afterScroll = [this](ClientDataSet &ds) { dsAfterScroll(ds); };
    h.afterApplyUpdates = [this](ClientDataSet &ds) { dsAfterApplyUpdates(ds); };
    h.onDataChange = [this](ClientDataSet &ds, Field *f) { sDataChange(ds, f); };

    if (isAddMode()) {
        // The row was added before the hooks were in place; defaults that fail take the row away.
        captureOldValues();
        try {
            dsOnNewRecord(*m_ds);
        } catch (...) {
            m_ds->cancel();
            throw;
        }
    }
    // Comes after the defaults, so that the controls show them.
    for (DbControl *c : std::as_const(m_controls))
        c->readField();
    m_pages->setCurrentIndex(0);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    focusFirst();
}

// A second call does nothing, so execute() and the destructor can both make it.
void TfrmComEdit::closeStep()
{
    if (m_hooks) {
        m_hooks->restore();
        m_hooks.reset();
    }
}

void TfrmComEdit::focusFirst()
{
    for (DbControl *c : std::as_const(m_controls))
        if (!c->widget()->isHidden()) {
            focusControl(c);
            return;
        }
}

// Brings the control's page to the front first, so that the focus goes to something the user can
// see.
void TfrmComEdit::focusControl(DbControl *c)
{
    for (int i = 0; i < m_pageWidgets.size(); ++i)
        if (m_pageWidgets.at(i)->isAncestorOf(c->widget()))
            m_pages->setCurrentIndex(i);
    c->widget()->setFocus();
}

// ---- hooks ----

void TfrmComEdit::dsOnNewRecord(ClientDataSet &ds)
{
    for (const EditField &f : std::as_const(m_settings.fields))
        if (f.newRowValue.isValid())
            if (Field *field = ds.findField(f.fieldName))
                field->setValue(f.newRowValue);
    // Gives the highest number plus one, or 1 in an empty table: 41 leads to 42. It is asked for
    // new rows alone, so a modify keeps its number.
    if (!m_settings.runningNumber.isEmpty() && ds.state() == DataSetState::Insert)
        shell::SQLToFields(QStringLiteral("select iif(isnull(max(%1)), 1, max(%1)+1) from %2")
                               .arg(m_settings.runningNumber, tableName()),
                           ds, m_settings.runningNumber, false);
}

void TfrmComEdit::dsAfterInsert(ClientDataSet &) { captureOldValues(); }
void TfrmComEdit::dsBeforeEdit(ClientDataSet &) { captureOldValues(); }
void TfrmComEdit::dsAfterPost(ClientDataSet &) { }
void TfrmComEdit::dsBeforeScroll(ClientDataSet &) { }
void TfrmComEdit::dsAfterScroll(ClientDataSet &) { }
void TfrmComEdit::dsAfterApplyUpdates(ClientDataSet &) { }
// Called by save() and step() once the changes are applied.
void TfrmComEdit::MyAfterApplyUpdates() { }
// save() asks this after the controls are written to the row and before the post; false ends the
// save with the dialog still open.
bool TfrmComEdit::canSave() { return true; }

void TfrmComEdit::sDataChange(ClientDataSet &ds, Field *field)
{
    if (!field || !isEditing(ds))
        return;
    // A lookup's key changed: its joined name follows.
    for (const EditField &f : std::as_const(m_settings.fields)) {
        if (f.kind != EditField::Kind::Lookup || f.lookup.nameField.isEmpty()
            || field->fieldName().compare(f.fieldName, Qt::CaseInsensitive) != 0)
            continue;
        Field *name = ds.findField(f.lookup.nameField);
        if (!name)
            return;
        // An empty key, or 0 in a numeric field, means nothing is chosen, so the name is cleared
        // without asking the server.
        if (field->isNull() || field->asString().isEmpty() || (field->isNumeric() && field->asFloat() == 0))
            name->setValue(QString());
        else
            shell::SQLToFields(QStringLiteral("select %1 from %2 where %3 = %4")
                                   .arg(f.lookup.listField, f.lookup.table, f.lookup.keyField,
                                        shell::sqlKey(field->asString())),
                               ds, f.lookup.nameField, false);
        return;
    }
}

// Runs after an insert and before an edit, so it holds the row as it was before the user's
// changes. The position is the field's index, which OldValue() uses too.
void TfrmComEdit::captureOldValues()
{
    m_oldValues.assign(size_t(m_ds->fieldCount()), QVariant());
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        m_oldValues[size_t(i)] = m_ds->fieldAt(i)->value();
}

// A field that is unknown or outside the snapshot gives an empty QVariant, so callers cannot tell
// it from a field that had no value.
QVariant TfrmComEdit::OldValue(const QString &fieldName) const
{
    const Field *f = m_ds->findField(fieldName);
    if (!f || f->index() < 0 || size_t(f->index()) >= m_oldValues.size())
        return {};
    return m_oldValues[size_t(f->index())];
}

// Runs inside post(), where an exception stops the row. Numbers are settled first, so an empty one
// reaches the required check as 0. The ID is drawn last, so a row refused for a missing field uses
// up no number.
void TfrmComEdit::dsBeforePost(ClientDataSet &ds)
{
    // Numbers: empty ones are stored as 0, the others rounded as their display format shows them.
    ds.normalizeNumbers(true);

    // Required fields, in the order of the dialog's controls.
    for (DbControl *c : std::as_const(m_controls)) {
        if (c->dataSet() != &ds || !m_mustInput.contains(c->fieldName()))
            continue;
        const Field *f = c->field();
        if (!f || !shell::MustInputFields::isMissing(*f))
            continue;
        widgets::MessageBox::warning(this, QStringLiteral("录入错误"),
                                     shell::MustInputFields::message(f->displayLabel()));
        // The field may be on another page, which focusControl() brings to the front.
        focusControl(c);
        throw clientdata::Abort();
    }

    // A new row's ID comes from the server's counter, which no other client can be handed too.
    if (m_autoId && ds.state() == DataSetState::Insert)
        if (Field *id = ds.findField(u"ID"))
            id->setValue(ds.connection()->nextId(tableName()));
}

// ---- saving ----

bool TfrmComEdit::flushControls()
{
    // Stops at the first control that refuses; the ones before it have been written to the row by
    // then.
    for (DbControl *c : std::as_const(m_controls))
        if (!c->writeField())
            return false;
    return true;
}

// Goes on to the next stage when the one before succeeded; false means the dialog should stay
// open.
bool TfrmComEdit::save()
{
    if (!flushControls())
        return false;
    bool checked = false;
    // checked stays false unless canSave() agrees, so a refusal and an error both end the save
    // here.
    if (!shell::guarded(this, [&] { checked = canSave(); }) || !checked)
        return false;
    bool sent = false;
    QString error;
    {
        // The block ends before showError(), so the hourglass is gone when the message appears.
        WaitCursor wait;
        try {
            // After a refused apply the row is already posted but its change is still pending; a
            // second try then skips the post and just sends it again.
            if (isEditing(*m_ds))
                m_ds->post();
            // A row refused with the dataset's update-error dialog has been dealt with there.
            sent = m_ds->changeCount() == 0 || m_ds->applyUpdates(0) == 0;
        } catch (const common::Error &e) {
            error = e.message(); // empty for a refusal that has told the user itself
        }
    }
    if (!sent) {
        shell::showError(this, error);
        return false;
    }
    // Taken before MyAfterApplyUpdates(), so the ID is known even if that step fails.
    if (const Field *id = m_ds->findField(u"ID"))
        m_savedId = id->asString();
    // The row is stored by now: a failure here returns false but does not undo the save.
    return shell::guarded(this, [this] { MyAfterApplyUpdates(); });
}

bool TfrmComEdit::addAnother()
{
    if (!save())
        return false;
    // Unlike in showStep(), the hooks are in place when this row is added, so its defaults and old
    // values come through them.
    const bool ok = shell::guarded(this, [this] {
        if (m_editMode == u"A")
            m_ds->append();
        else
            m_ds->insert();
    });
    focusFirst();
    return ok;
}

bool TfrmComEdit::confirm()
{
    if (!save())
        return false;
    QDialog::accept();
    return true;
}

void TfrmComEdit::cancelEdit()
{
    // cancel() drops the open edit, cancelUpdates() the changes posted but not applied, such as a
    // row the server refused. The dialog closes even if this fails.
    shell::guarded(this, [this] {
        m_ds->cancel();
        m_ds->cancelUpdates();
    });
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they undo the edit like the cancel button.
// cancelEdit() calls QDialog::reject() by name, since a plain reject() would come back here
// without end.
void TfrmComEdit::reject() { cancelEdit(); }

// Moves to the neighbouring row once the changes of this one are applied or given up; a refusal,
// an error or the answer Cancel keeps the row where it is.
bool TfrmComEdit::step(bool forward)
{
    if (!flushControls())
        return false;
    try {
        if (isEditing(*m_ds))
            m_ds->post();
        // The post above has moved the edit into the pending changes, so this count tells whether
        // there is something to ask about.
        if (m_ds->changeCount() > 0) {
            switch (widgets::MessageBox::askYesNoCancel(this, QStringLiteral("资料保存"),
                                                        QStringLiteral("是否保存对当前资料的修改?"))) {
            case widgets::MessageBox::Answer::Yes:
                if (m_ds->applyUpdates(0) > 0)
                    return false;
                MyAfterApplyUpdates();
                break;
            case widgets::MessageBox::Answer::No: m_ds->cancelUpdates(); break;
            case widgets::MessageBox::Answer::Cancel: return false;
            }
        }
        if (forward)
            m_ds->next();
        else
            m_ds->prior();
    } catch (const common::Error &e) {
        shell::showError(this, e.message());
        return false;
    }
    // A step forward enables the way back and the other way round. The button of the direction
    // taken goes grey once the dataset reports its end there.
    m_prior->setEnabled(forward || !m_ds->bof());
    m_next->setEnabled(!forward || !m_ds->eof());
    return true;
}

// Pairs the columns of sql with the names in fields by position: for "A;B" the first column goes
// to A, the second to B. Surplus columns or names are ignored, as is a name the dataset lacks.
void TfrmComEdit::refreshServerFigures(const QString &sql, const QString &fields)
{
    ClientDataSet *read = shell::GetPoolDataSet();
    read->setCommandText(sql);
    read->open();
    // Closes the pool dataset on the early returns and on an exception too.
    struct Closer {
        ClientDataSet *ds;
        ~Closer() { ds->close(); }
    } closer{read};
    if (read->isEmpty())
        return;
    const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
    bool same = true;
    for (int i = 0; i < names.size() && i < read->fieldCount(); ++i)
        if (const Field *f = m_ds->findField(names.at(i)))
            same = same && widgets::sameKey(f->value(), read->fieldAt(i)->value());
    // Equal figures end it here, which spares the row an edit and a post that would run the hooks.
    if (same)
        return;
    // Shown only: the row takes the values as if the server had sent them, and nothing goes back.
    m_ds->edit();
    for (int i = 0; i < names.size() && i < read->fieldCount(); ++i)
        if (Field *f = m_ds->findField(names.at(i)))
            f->setValue(read->fieldAt(i)->value());
    // While the dialog's hooks are in place this post runs dsBeforePost() too, so a missing
    // required field stops it.
    m_ds->post();
    m_ds->mergeChangeLog();
}

void TfrmComEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter goes back one control and ends here; passed on, it could press the default
    // button.
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        focusPreviousChild();
        return;
    }
    shell::TFrmRoot::keyPressEvent(event);
}

} // namespace basedata
