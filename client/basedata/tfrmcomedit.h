#pragma once

#include "client/shell/mustinput.h"
#include "client/shell/tfrmroot.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace clientdata {
class ClientDataSet;
class Field;
class ScopedHooks;
} // namespace clientdata

namespace widgets {
class DbControl;
}

namespace basedata {

using widgets::DbControl;

// A drop-down of an edit dialog over a dataset of the data module, storing its key. With a table
// and a name field, a change of the key keeps the row's joined name in step ("select MC from DQ
// where ID = ..." into aDQMC), so the list shows the new name before it is read again.
struct EditLookup {
    QString dataSetName; // "Dq"
    QString keyField = QStringLiteral("ID");
    QString listField = QStringLiteral("MC");
    QString table;     // "DQ"
    QString nameField; // "aDQMC"
};

// One input control of an edit dialog.
struct EditField {
    enum class Kind {
        Edit,
        CheckBox,
        RadioGroup,
        Lookup,
        ComboList,  // a drop-down of the fixed texts in `items`
        PickList,   // a typed text or one of a list: the options of the category named in `pickList`, else `items`
        Memo,       // several lines of text
        ButtonEdit, // a read-only edit with a button that runs the dialog's action for the field
    };
    QString label;
    QString fieldName;
    Kind kind = Kind::Edit;
    int page = 0;        // index into EditSettings::pages
    QStringList items;   // radio group: the captions
    QVariantList values; // radio group: the value of each caption
    EditLookup lookup;
    bool hidden = false;
    bool readOnly = false;
    QVariant newRowValue; // given to a new row when set (a yes/no that the radio group shows)
    QString pickList;     // PickList: the option category ("民族")
    bool wide = false;    // takes the whole width of a page of several columns
};

// What a concrete edit dialog is made of.
struct EditSettings {
    QString objectName; // "frmAreaEdit"
    QString caption; // the dialog's own caption; empty: the object name (the title is then the suffix alone)
    QStringList pages{QStringLiteral("基本信息")};
    QList<EditField> fields; // in the order of the dialog; the first is the one focused (RzDBEdit_ID)
    QString mustInputFields; // "BH;MC;DQID"
    bool autoId = true;      // FAutoID: a new row gets its ID from the server when posted
    int columns = 1;         // label and control pairs side by side on every page
    QString runningNumber;   // a field a new row numbers on: the table's highest + 1 ("XH")
};

// The modal edit dialog of the base-data lists (and of the lookups): edits the current row of the
// list's dataset, adds rows ("A" appends, "I" inserts at the current row, anything else modifies),
// checks the required fields, gives new rows their ID, saves each row to the server at once, and
// steps through the rows. It installs its own hooks on the dataset while it is open and puts the
// ones it found back when it closes; the dataset stays open.
class TfrmComEdit : public shell::TFrmRoot
{
    Q_OBJECT
public:
    TfrmComEdit(clientdata::ClientDataSet *ds, const EditSettings &settings, QWidget *parent = nullptr);
    ~TfrmComEdit() override;

    // Show step with the mode, the dialog until it closes (execModal), close step; the result.
    int execute(const QString &mode);
    // The framework's show step: opens the dataset if needed, titles the dialog, adds the new row
    // in modes "A" and "I", installs the hooks, focuses the first control.
    virtual void showStep(const QString &mode);
    // Puts the recorded hooks back (also done when the dialog is destroyed).
    void closeStep();

    const QString &editMode() const { return m_editMode; }
    bool isAddMode() const { return m_editMode == u"A" || m_editMode == u"I"; }
    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    const EditSettings &settings() const { return m_settings; }
    const shell::MustInputFields &mustInputFields() const { return m_mustInput; }
    // The value a field had when the row was inserted or editing of it began.
    QVariant OldValue(const QString &fieldName) const;
    // The ID (as text) of the row saved last.
    const QString &savedId() const { return m_savedId; }

    // The buttons: "新增", "确定", "取消", "前一", "后一".
    bool save(); // post, send, MyAfterApplyUpdates; false when something refused
    bool addAnother();
    bool confirm();
    void cancelEdit();
    bool stepPrior() { return step(false); }
    bool stepNext() { return step(true); }

    DbControl *control(QStringView fieldName) const;
    const QList<DbControl *> &controls() const { return m_controls; }
    QTabWidget *pageControl() const { return m_pages; }
    QPushButton *priorButton() const { return m_prior; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void reject() override; // as "取消"

protected:
    // Hooks a concrete dialog overrides (the framework's are empty, except as noted).
    virtual void dsOnNewRecord(clientdata::ClientDataSet &ds);
    virtual void dsAfterInsert(clientdata::ClientDataSet &ds); // captures the old values
    virtual void dsBeforeEdit(clientdata::ClientDataSet &ds);  // captures the old values
    virtual void dsBeforePost(clientdata::ClientDataSet &ds);  // numbers, required fields, new ID
    virtual void dsAfterPost(clientdata::ClientDataSet &ds);
    virtual void dsBeforeScroll(clientdata::ClientDataSet &ds);
    virtual void dsAfterScroll(clientdata::ClientDataSet &ds);
    virtual void dsAfterApplyUpdates(clientdata::ClientDataSet &ds);
    virtual void sDataChange(clientdata::ClientDataSet &ds, clientdata::Field *field);
    // After every successful save.
    virtual void MyAfterApplyUpdates();
    // Checks of a concrete dialog before "新增" and "确定" save, after the controls' typed values
    // are in their fields; false stops the save (the dialog has said why).
    virtual bool canSave();

    QWidget *page(int index) const;
    DbControl *addControl(const EditField &f);
    // Places a widget of the dialog's own on a page, as the next control (or the whole row).
    void addPageWidget(int page, const QString &label, QWidget *w, bool wide = false);
    // The action of a ButtonEdit field's button (and of its double click, F4 and Alt+Down).
    void setButtonAction(const QString &fieldName, std::function<void()> action);
    // The table of the dataset's provider ("pDq" gives "Dq"): where new IDs are counted.
    QString tableName() const;
    // Shows figures the server keeps for the row just saved, read back with `sql` into `fields`
    // (";"-separated), for display only: they are never sent back.
    void refreshServerFigures(const QString &sql, const QString &fields);

    void keyPressEvent(QKeyEvent *event) override;

    shell::MustInputFields m_mustInput;
    bool m_autoId = true;

private:
    void buildLayout();
    void captureOldValues();
    bool flushControls();
    bool step(bool forward);
    void focusFirst();
    void focusControl(DbControl *c);

    clientdata::ClientDataSet *m_ds;
    EditSettings m_settings;
    QString m_editMode;
    std::vector<QVariant> m_oldValues;
    bool m_wasOpen = true;
    QString m_savedId;
    std::unique_ptr<clientdata::ScopedHooks> m_hooks;
    QList<DbControl *> m_controls;
    QList<QWidget *> m_pageWidgets;
    QList<int> m_pageCells; // per page, the cells (label and control pairs) taken
    QTabWidget *m_pages;
    QPushButton *m_prior, *m_next, *m_add, *m_ok, *m_cancel;
};

} // namespace basedata
