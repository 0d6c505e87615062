#pragma once

#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/widgets/gridcolumn.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class QBoxLayout;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace clientdata {
class ScopedHooks;
}

namespace widgets {
class DataGrid;
}

namespace lookups {

// A lookup dialog is made of its window kind in the catalogue (family Lookup): caption, list
// dataset, statement up to and after the filter text, filter edits, columns, edit dialog, ...
using HelpSettings = catalogue::WindowKind;
using HelpFilter = catalogue::Filter;

// The lookup dialog: a filter strip, a grid over one dataset of the data module, and buttons that
// either copy the chosen row's values into fields of a target dataset (a document header or line)
// or, in pick mode, hand back the chosen row. Its list statement is the variant's fixed statement
// with the filter text; every text typed into the strip goes into it as a quoted literal.
class TfrmComHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmComHelp(const HelpSettings &settings, QWidget *parent = nullptr);
    ~TfrmComHelp() override;

    const HelpSettings &settings() const { return m_settings; }
    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    widgets::DataGrid *grid() const { return m_grid; }

    // The target: on OK each target field (";"-separated) takes the text of the source field of the
    // same position (a missing source: the same name); without target fields every field of the
    // list is copied into the target field of the same name.
    void setTarget(clientdata::ClientDataSet *target, const QString &targetFields = QString(),
                   const QString &sourceFields = QString());
    clientdata::ClientDataSet *target() const { return m_target; }

    // Pick mode: OK hands back the chosen row instead of writing into a target.
    void setPickMode(bool on) { m_pickMode = on; }
    bool pickMode() const { return m_pickMode; }
    bool picked() const { return m_picked; }
    const QVariant &pickedId() const { return m_pickedId; }
    const QString &pickedName() const { return m_pickedName; }
    const QVariantMap &pickedRow() const { return m_pickedRow; } // every field of the row by name

    // Show step, the dialog until it closes, close step; the result.
    int execute();
    // The show step: opens the list (run at the first show when not run before).
    virtual void showStep();

    // Lookup operations, as the variants override them.
    virtual QString GetFilter() const;
    void SetFilter(); // the filter text: GetFilter followed by the conditions of the edits
    const QString &filterText() const { return m_filter; }
    virtual void SetParam();
    virtual void OpenData(); // reopens the list with the statement and the filter text
    void OpenDataSet();      // SetParam, then OpenData
    QString statement() const;
    virtual void LoadEditForm(const QString &mode);

    // The buttons.
    virtual void ok(); // "选中退出"
    void search();     // "查找": SetFilter, then OpenDataSet
    void deleteRow();  // "删除(&D)"

    QLineEdit *filterEdit(int index) const { return m_edits.value(index); }
    int filterEditCount() const { return int(m_edits.size()); }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *modifyButton() const { return m_modify; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *searchButton() const { return m_search; }

protected:
    virtual void dsAfterOpen(); // OK enabled exactly when the list has rows
    virtual void dsAfterScroll();
    // Writes the current row into the target (the base OK without closing); false when refused.
    bool copyToTarget();

    // Room for a variant's own controls: left of the grid, below the grid, and the button column.
    QBoxLayout *sideLayout() const { return m_side; }
    QBoxLayout *belowLayout() const { return m_below; }
    QBoxLayout *buttonLayout() const { return m_buttons; }
    QGridLayout *filterLayout() const { return m_filterGrid; }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

    HelpSettings m_settings;
    clientdata::ClientDataSet *m_ds = nullptr;

private:
    void closeStep();
    void place();

    widgets::DataGrid *m_grid = nullptr;
    QList<QLineEdit *> m_edits;
    QGridLayout *m_filterGrid = nullptr;
    QBoxLayout *m_side = nullptr, *m_below = nullptr, *m_buttons = nullptr;
    QPushButton *m_ok, *m_cancel, *m_add, *m_modify, *m_delete, *m_search, *m_layoutButton;
    QPointer<clientdata::ClientDataSet> m_target;
    QStringList m_targetFields, m_sourceFields;
    QString m_filter;
    std::unique_ptr<clientdata::ScopedHooks> m_hooks;
    bool m_wasOpen = true, m_prepared = false, m_pickMode = false, m_picked = false;
    QVariant m_pickedId;
    QString m_pickedName;
    QVariantMap m_pickedRow;
};

// A date box of a picker's date range ("yyyy-MM-dd", a calendar to drop down), showing today.
QDateEdit *newDateEdit(const char *objectName, QWidget *parent);

// The condition of a filter edit holding text: " and " + column + " like '" + ("%" when the hint
// begins with "%") + text + "%'", the text quoted and its own wildcards matching themselves. With
// an `initials` column, rows whose pinyin initials of that column begin with the text pass too.
QString helpCondition(const QString &hint, const QString &text, const QString &initials = QString());

} // namespace lookups
