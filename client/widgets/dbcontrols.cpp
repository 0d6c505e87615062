/*
 * Moves values between one field of a dataset and a widget, in both directions. bind connects the
 * dataset's signals to refresh, which calls readField to show the current row; the controls write
 * by calling ensureEditing and then setting the field. While a control writes, m_writing makes it
 * ignore the signals its own change raises. Boxes with typed text also keep m_dirty from the first
 * change until writeField succeeds or readField drops the text, and they write when they lose the
 * focus; choices from buttons and lists are written at once.
 */
#include "client/widgets/dbcontrols.h"

#include "client/data/clientdataset.h"
#include "client/widgets/errorbox.h"
#include "common/error.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace widgets {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

// A text that reads as a number counts as one, so 007 and 7 are the same key, while A1 and 5 are
// compared as texts.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // Nulls are settled first, since a null of a numeric type can convert to 0 and would then
    // match a real key 0.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.toString() == b.toString();
}

// ---- DbControl ----

DbControl::~DbControl() = default;

ClientDataSet *DbControl::dataSet() const { return m_ds; }

// Looked up by name at each call, so no field pointer is kept across a reopening. The QPointer
// turns null when the dataset is destroyed, and the field is then null too.
Field *DbControl::field() const { return m_ds ? m_ds->findField(m_fieldName) : nullptr; }

// Call it once, before the first readField: a second call would add connections beside the old
// ones. The context is the control itself in each constructor, so the connections end with it.
void DbControl::bind(ClientDataSet *ds, const QString &fieldName, QObject *context)
{
    m_ds = ds;
    m_fieldName = fieldName;
    if (!ds)
        return;
    QObject::connect(ds, &ClientDataSet::currentChanged, context, [this] { refresh(true); });
    QObject::connect(ds, &ClientDataSet::reset, context, [this] { refresh(true); });
    // On a return to browse state, for example after a cancel, the row's value replaces text still
    // pending; text to be kept must go through writeField first. Entering edit or insert leaves
    // such text alone.
    QObject::connect(ds, &ClientDataSet::stateChanged, context, [this](DataSetState s) {
        refresh(s == DataSetState::Browse || s == DataSetState::Inactive);
    });
    QObject::connect(ds, &ClientDataSet::rowChanged, context, [this](int pos) {
        // Positions count from 0 and recNo from 1: recNo 3 is position 2.
        if (m_ds && pos == m_ds->recNo() - 1)
            refresh(false);
    });
}

void DbControl::refresh(bool force)
{
    if (m_writing || (!force && hasPendingInput()))
        return;
    readField();
}

bool DbControl::storeText(const QString &text)
{
    Field *f = field();
    if (!f)
        return true;
    m_writing = true;
    try {
        f->setAsString(text);
    } catch (const common::Error &e) {
        // Cleared on this path too, or the control would ignore every later refresh. The text
        // stays pending, so the next writeField tries again.
        m_writing = false;
        showError(widget(), e.message());
        widget()->setFocus();
        return false;
    }
    m_writing = false;
    return true;
}

bool DbControl::ensureEditing()
{
    if (!m_ds || !m_ds->isActive())
        return false;
    if (m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert)
        return true;
    try {
        m_ds->edit();
    } catch (const common::Error &e) {
        showError(widget(), e.message());
        return false;
    }
    return m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert;
}

// ---- DbEdit ----

DbEdit::DbEdit(ClientDataSet *ds, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent)
{
    bind(ds, fieldName, this);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    // Return writes the text without the focus leaving; after a successful write the later
    // focus-out finds nothing pending.
    connect(this, &QLineEdit::editingFinished, this, [this] { writeField(); });
    readField();
}

void DbEdit::readField()
{
    m_dirty = false;
    const Field *f = field();
    // Length and alignment are set at each read because the field may not exist until the dataset
    // is open.
    if (f && f->isText() && f->size() > 0)
        setMaxLength(f->size());
    if (f && f->isNumeric())
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(f && dataSet()->isActive() && !dataSet()->isEmpty() ? f->editText() : QString());
    setCursorPosition(0);
}

void DbEdit::onTextEdited()
{
    // Only the first change has to enter edit mode; later keystrokes stay in the box until
    // writeField.
    if (m_dirty)
        return;
    const QString typed = text();
    m_writing = true;
    const bool editing = ensureEditing();
    m_writing = false;
    if (!editing) {
        readField();
        return;
    }
    setText(typed);
    m_dirty = true;
}

bool DbEdit::writeField()
{
    if (!m_dirty)
        return true;
    if (!storeText(text()))
        return false;
    m_dirty = false;
    readField();
    return true;
}

void DbEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_doubleClick) {
        m_doubleClick();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    const bool lookupKey =
        event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
    if (lookupKey && m_doubleClick) {
        m_doubleClick();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    writeField();
}

// ---- DbCheckBox ----

DbCheckBox::DbCheckBox(ClientDataSet *ds, const QString &fieldName, const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    bind(ds, fieldName, this);
    // clicked is not raised by setChecked, so readField cannot start a write. The readField at the
    // end puts the tick back when nothing was written.
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        m_writing = true;
        if (ensureEditing())
            if (Field *f = field())
                guarded(this, [f, on] { f->setAsBoolean(on); });
        m_writing = false;
        readField();
    });
    readField();
}

void DbCheckBox::readField()
{
    const Field *f = field();
    setChecked(f && dataSet()->isActive() && !dataSet()->isEmpty() && f->asBoolean());
}

// ---- DbRadioGroup ----

DbRadioGroup::DbRadioGroup(ClientDataSet *ds, const QString &fieldName, const QString &title,
                           const QStringList &items, const QVariantList &values, QWidget *parent)
    : QGroupBox(title, parent)
    , m_buttons(new QButtonGroup(this))
    , m_values(values)
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        // The button id is the index into m_values, so items and values must run in the same
        // order.
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    bind(ds, fieldName, this);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    readField();
}

int DbRadioGroup::checkedIndex() const { return m_buttons->checkedId(); }

void DbRadioGroup::choose(int index)
{
    if (index < 0 || index >= m_values.size())
        return;
    m_writing = true;
    if (ensureEditing())
        if (Field *f = field())
            guarded(this, [f, v = m_values.at(index)] { f->setValue(v); });
    m_writing = false;
    readField();
    // Reports the button that shows the field after the attempt, which is the earlier one when the
    // write did not happen.
    Q_EMIT chosen(checkedIndex());
}

void DbRadioGroup::readField()
{
    if (m_values.isEmpty())
        return;
    const Field *f = field();
    const QVariant v = f && dataSet()->isActive() && !dataSet()->isEmpty() ? f->value() : QVariant();
    int index = int(m_values.size()) - 1;
    for (int i = 0; i < m_values.size(); ++i) {
        // A boolean field compares by truth, so a listed -1 matches true, which sameKey would see
        // as -1 against 1. A null goes to sameKey because toBool would read it as false.
        const bool match = f && f->isBoolean() && !v.isNull() ? v.toBool() == m_values.at(i).toBool()
                                                              : sameKey(v, m_values.at(i));
        if (match) {
            index = i;
            break;
        }
    }
    if (QAbstractButton *b = m_buttons->button(index))
        b->setChecked(true);
    Q_EMIT shown(index);
}

// ---- DbLookupCombo ----

DbLookupCombo::DbLookupCombo(ClientDataSet *ds, const QString &fieldName, ClientDataSet *list,
                             const QString &keyField, const QString &listField, QWidget *parent)
    : QComboBox(parent)
    , m_list(list)
    , m_keyField(keyField)
    , m_listField(listField)
{
    bind(ds, fieldName, this);
    if (list) {
        connect(list, &ClientDataSet::reset, this, &DbLookupCombo::reloadList);
        connect(list, &ClientDataSet::rowsInserted, this, &DbLookupCombo::reloadList);
        connect(list, &ClientDataSet::rowsRemoved, this, &DbLookupCombo::reloadList);
    }
    connect(this, &QComboBox::activated, this, &DbLookupCombo::onActivated);
    if (list && !list->isActive())
        list->open();
    reloadList();
}

ClientDataSet *DbLookupCombo::listDataSet() const { return m_list; }

void DbLookupCombo::reloadList()
{
    // m_keys and the entries are filled in step: m_keys[i] is the key of entry i. Adding the first
    // entry to an empty combo makes it current, so readField at the end must restore the real
    // choice.
    clear();
    m_keys.clear();
    if (m_list && m_list->isActive()) {
        m_list->fetchAll();
        const Field *key = m_list->findField(m_keyField);
        const Field *text = m_list->findField(m_listField);
        if (key && text)
            for (int pos = 0; pos < m_list->recordCount(); ++pos) {
                m_keys.append(m_list->valueAt(pos, key->index()));
                addItem(m_list->displayTextAt(pos, text->index()));
            }
    }
    readField();
}

void DbLookupCombo::readField()
{
    const Field *f = field();
    int index = -1;
    if (f && dataSet()->isActive() && !dataSet()->isEmpty()) {
        const QVariant v = f->value();
        for (int i = 0; i < m_keys.size(); ++i)
            if (sameKey(v, m_keys.at(i))) {
                index = i;
                break;
            }
    }
    setCurrentIndex(index);
}

void DbLookupCombo::onActivated(int index)
{
    if (index < 0 || index >= m_keys.size())
        return;
    m_writing = true;
    if (ensureEditing())
        if (Field *f = field(); f && !sameKey(f->value(), m_keys.at(index)))
            guarded(this, [f, v = m_keys.at(index)] { f->setValue(v); });
    m_writing = false;
    readField();
}

bool DbLookupCombo::chooseKey(const QVariant &key)
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (sameKey(key, m_keys.at(i))) {
            setCurrentIndex(i);
            // Called by hand because setCurrentIndex does not raise activated. True means the
            // entry exists, even if the field refused it.
            onActivated(i);
            return true;
        }
    return false;
}

// ---- DbComboList ----

DbComboList::DbComboList(ClientDataSet *ds, const QString &fieldName, const QStringList &items,
                         QWidget *parent)
    : QComboBox(parent)
{
    addItems(items);
    bind(ds, fieldName, this);
    connect(this, &QComboBox::activated, this, &DbComboList::onActivated);
    readField();
}

void DbComboList::readField()
{
    const Field *f = field();
    // findText matches the whole text with case, and gives -1 for a text not listed, which leaves
    // the box blank.
    setCurrentIndex(f && dataSet()->isActive() && !dataSet()->isEmpty() ? findText(f->asString()) : -1);
}

void DbComboList::onActivated(int index)
{
    if (index < 0)
        return;
    m_writing = true;
    if (ensureEditing())
        if (Field *f = field(); f && f->asString() != itemText(index))
            guarded(this, [f, text = itemText(index)] { f->setAsString(text); });
    m_writing = false;
    readField();
}

bool DbComboList::chooseText(const QString &text)
{
    const int index = findText(text);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    onActivated(index);
    return true;
}

// ---- DbPickList ----

DbPickList::DbPickList(ClientDataSet *ds, const QString &fieldName, std::function<QStringList()> items,
                       QWidget *parent)
    : QComboBox(parent)
    , m_items(std::move(items))
{
    // The line edit exists only once the combo is editable, so this precedes the connection to it.
    // NoInsert keeps Return from adding typed text to the entries.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    bind(ds, fieldName, this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DbPickList::onTextEdited);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // A choice takes the same path as typing and is then written without waiting for the focus
        // to leave.
        onTextEdited(itemText(index));
        writeField();
    });
    readField();
}

void DbPickList::loadItems()
{
    if (m_loaded)
        return;
    // Set before the call, so the source is asked once even if it fails.
    m_loaded = true;
    const QString text = currentText();
    QStringList entries;
    guarded(this, [&] { entries = m_items ? m_items() : QStringList(); });
    clear();
    addItems(entries);
    // Filling the empty list selects its first entry and deselecting clears the text, so the text
    // saved above goes back last. m_dirty is not touched.
    setCurrentIndex(-1);
    setEditText(text);
}

void DbPickList::showPopup()
{
    loadItems();
    QComboBox::showPopup();
}

void DbPickList::readField()
{
    m_dirty = false;
    const Field *f = field();
    if (f && f->isText() && f->size() > 0)
        lineEdit()->setMaxLength(f->size());
    setCurrentIndex(-1);
    setEditText(f && dataSet()->isActive() && !dataSet()->isEmpty() ? f->asString() : QString());
}

void DbPickList::onTextEdited(const QString &text)
{
    if (!m_dirty) {
        m_writing = true;
        const bool editing = ensureEditing();
        m_writing = false;
        if (!editing) {
            readField();
            return;
        }
        m_dirty = true;
    }
    setEditText(text);
}

bool DbPickList::writeField()
{
    if (!m_dirty)
        return true;
    if (!storeText(currentText()))
        return false;
    m_dirty = false;
    readField();
    return true;
}

bool DbPickList::chooseText(const QString &text)
{
    loadItems();
    const int index = findText(text);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    // Runs the handler connected in the constructor, which stores the text; setCurrentIndex alone
    // would not.
    Q_EMIT activated(index);
    return true;
}

void DbPickList::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    writeField();
}

// ---- DbMemo ----

DbMemo::DbMemo(ClientDataSet *ds, const QString &fieldName, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    bind(ds, fieldName, this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also comes from setPlainText, unlike textEdited of a line edit, so m_reading
        // marks the changes made here.
        if (m_reading || m_dirty)
            return;
        const QString typed = toPlainText();
        m_writing = true;
        const bool editing = ensureEditing();
        m_writing = false;
        if (!editing) {
            readField();
            return;
        }
        // Replaced only when it differs, because setPlainText resets the cursor and the undo
        // history.
        if (toPlainText() != typed) {
            m_reading = true;
            setPlainText(typed);
            m_reading = false;
        }
        m_dirty = true;
    });
    readField();
}

void DbMemo::readField()
{
    m_dirty = false;
    const Field *f = field();
    m_reading = true;
    setPlainText(f && dataSet()->isActive() && !dataSet()->isEmpty() ? f->asString() : QString());
    m_reading = false;
}

bool DbMemo::writeField()
{
    if (!m_dirty)
        return true;
    if (!storeText(toPlainText()))
        return false;
    // The text is not read back, so cursor and undo history survive the write.
    m_dirty = false;
    return true;
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    writeField();
}

} // namespace widgets
