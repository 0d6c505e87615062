#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariantList>

#include <functional>

class QButtonGroup;

namespace clientdata {
class ClientDataSet;
class Field;
} // namespace clientdata

namespace widgets {

// A control bound to one field of a client dataset: it shows the current row's value and writes
// what the user enters into the field, putting the dataset into edit mode at the first change.
// The edit dialogs keep their controls in this form so the required-field check can walk them in
// the order they were made.
class DbControl
{
public:
    virtual ~DbControl();

    clientdata::ClientDataSet *dataSet() const;
    const QString &fieldName() const { return m_fieldName; }
    clientdata::Field *field() const; // null while the open result has no such column
    virtual QWidget *widget() = 0;

    // Shows the current row's value (discarding a typed value not yet written).
    virtual void readField() = 0;
    // Writes a typed value that is still pending into the field; false when the field refused it.
    virtual bool writeField() { return true; }

protected:
    void bind(clientdata::ClientDataSet *ds, const QString &fieldName, QObject *context);
    // Puts the dataset into edit mode unless it is editing or inserting; false when it cannot.
    bool ensureEditing();
    // Writes a typed text into the field; a refusal is shown and the control keeps the focus.
    bool storeText(const QString &text);
    // Soft refreshes (a field or the row changed) leave a value being typed alone.
    virtual bool hasPendingInput() const { return false; }
    bool m_writing = false;

private:
    void refresh(bool force);

    QPointer<clientdata::ClientDataSet> m_ds;
    QString m_fieldName;
};

// A text box for a text, number or date field. A double-click action (a lookup) also runs on F4
// and Alt+Down.
class DbEdit : public QLineEdit, public DbControl
{
    Q_OBJECT
public:
    DbEdit(clientdata::ClientDataSet *ds, const QString &fieldName, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
    bool writeField() override;

    void setDoubleClickAction(std::function<void()> action) { m_doubleClick = std::move(action); }
    bool hasDoubleClickAction() const { return bool(m_doubleClick); }
    void runDoubleClickAction()
    {
        if (m_doubleClick)
            m_doubleClick();
    }

protected:
    bool hasPendingInput() const override { return m_dirty; }
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextEdited();

    std::function<void()> m_doubleClick;
    bool m_dirty = false;
};

// A check box for a yes/no field.
class DbCheckBox : public QCheckBox, public DbControl
{
    Q_OBJECT
public:
    DbCheckBox(clientdata::ClientDataSet *ds, const QString &fieldName, const QString &text,
               QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
};

// A group of radio buttons, one per value; a value the buttons do not name shows the last one
// (so an empty yes/no field shows its "no" button).
class DbRadioGroup : public QGroupBox, public DbControl
{
    Q_OBJECT
public:
    DbRadioGroup(clientdata::ClientDataSet *ds, const QString &fieldName, const QString &title,
                 const QStringList &items, const QVariantList &values, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
    int checkedIndex() const;
    void choose(int index); // as a click of the user

Q_SIGNALS:
    void chosen(int index); // the user chose a button
    void shown(int index);  // the buttons show the field's value (also after a choice)

private:
    QButtonGroup *m_buttons;
    QVariantList m_values;
};

// A drop-down over another dataset (the regions, departments, accounts): shows its list field and
// stores its key field in the bound field. The list dataset is opened when it is closed; the
// entries follow it when it is read again.
class DbLookupCombo : public QComboBox, public DbControl
{
    Q_OBJECT
public:
    DbLookupCombo(clientdata::ClientDataSet *ds, const QString &fieldName, clientdata::ClientDataSet *list,
                  const QString &keyField, const QString &listField, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
    clientdata::ClientDataSet *listDataSet() const;
    void reloadList();
    // Chooses the entry of that key as the user would.
    bool chooseKey(const QVariant &key);

private:
    void onActivated(int index);

    QPointer<clientdata::ClientDataSet> m_list;
    QString m_keyField, m_listField;
    QVariantList m_keys;
};

// A drop-down list of fixed texts for a text field ("现款", "挂帐"): shows the field's text and
// writes the chosen text into it. A text the list does not hold shows no entry.
class DbComboList : public QComboBox, public DbControl
{
    Q_OBJECT
public:
    DbComboList(clientdata::ClientDataSet *ds, const QString &fieldName, const QStringList &items,
                QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
    // Chooses the entry as the user would; false when the list has no such text.
    bool chooseText(const QString &text);

private:
    void onActivated(int index);
};

// A drop-down of texts for a text field that also takes a typed text (the code pick lists of the
// item and staff dialogs): its entries come from `items` the first time it drops down.
class DbPickList : public QComboBox, public DbControl
{
    Q_OBJECT
public:
    DbPickList(clientdata::ClientDataSet *ds, const QString &fieldName, std::function<QStringList()> items,
               QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
    bool writeField() override;
    void showPopup() override;
    // Fills the entries now (they are otherwise filled when the list first drops down).
    void loadItems();
    bool itemsLoaded() const { return m_loaded; }
    // Chooses an entry as the user would; false when the list has no such text.
    bool chooseText(const QString &text);

protected:
    bool hasPendingInput() const override { return m_dirty; }
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextEdited(const QString &text);

    std::function<QStringList()> m_items;
    bool m_loaded = false, m_dirty = false;
};

// A multi-line text box for a text or memo field.
class DbMemo : public QPlainTextEdit, public DbControl
{
    Q_OBJECT
public:
    DbMemo(clientdata::ClientDataSet *ds, const QString &fieldName, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void readField() override;
    bool writeField() override;

protected:
    bool hasPendingInput() const override { return m_dirty; }
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_reading = false, m_dirty = false;
};

// Whether two field values are the same key (numbers compared as numbers: 5 and 5.0 match).
bool sameKey(const QVariant &a, const QVariant &b);

} // namespace widgets
