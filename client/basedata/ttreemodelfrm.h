#pragma once

#include "client/catalogue/windowkind.h"
#include "client/widgets/datasettree.h"

#include <QDialog>
#include <QHash>
#include <QVariant>

class QAction;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace clientdata {
class ClientDataSet;
class Field;
} // namespace clientdata

namespace widgets {
class DataGrid;
class DbControl;
class DbEdit;
} // namespace widgets

namespace basedata {

// What a tree window is made of besides its kind (caption, provider, tree fields, list columns,
// reference check): the detail page and the checks of a row.
struct TreeModelSettings {
    catalogue::WindowKind kind;
    QString codeField;   // the key the user enters ("ItemType"); empty: the window gives it
    QString codeCaption; // "类型代码"
    QString nameField;   // "TypeName"
    QString nameCaption;
    QString parentCaption;      // "上级类型"
    QString pickerKind;         // the tree picker of the parent ("itemtype")
    QString duplicateSql;       // the rows of an entered code: this text, the code and a blank
    QString duplicateMessage;   // when another row has the code
    bool parentFromNode = true; // a new row hangs below the node selected in the tree
    bool inUseBox = true;       // the check box "非使用中" (ZT)
    QString rootCaption;        // the tree's one root node
};

// The tree window (TTreeModelFrm): one hierarchical table edited through a tree on the left and
// two pages on the right, "列表" (a read-only grid) and "详细资料" (the row's controls). Every
// post and delete goes to the server at once; a refused post leaves the row being edited with
// the code it had, a refused delete brings the row back. While a row is edited the tree stays on
// it. The item categories, the departments and the option lists are its subclasses.
class TTreeModelFrm : public QDialog
{
    Q_OBJECT
public:
    TTreeModelFrm(const TreeModelSettings &settings, QWidget *parent = nullptr);
    ~TTreeModelFrm() override;

    enum class Action { Modify, Insert, Save, Cancel, Delete, Search, Filter, Print, Prior, Exit };
    QAction *action(Action a) const { return m_actions.value(int(a)); }
    QToolButton *button(Action a) const;

    const TreeModelSettings &settings() const { return m_settings; }
    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    widgets::DataSetTree *tree() const { return m_tree; }
    widgets::DataGrid *grid() const { return m_grid; }
    QTabWidget *pages() const { return m_pages; }
    widgets::DbControl *control(QStringView fieldName) const;

    // The show step (run when the window is first shown).
    void showStep();
    // Clicking a node: the row of that key becomes current; refused while a row is edited.
    bool selectNode(QTreeWidgetItem *item);
    // The level of a node below the root node (the root is 0).
    static int levelOf(const QTreeWidgetItem *item);

    // The actions.
    void modify();
    bool insert();
    bool save();
    void cancelEditing();
    virtual bool deleteRow(); // the reference check of the kind, then the tree's delete
    bool treeDelete();
    bool prior();
    void reject() override; // "返回": asks when there is something unsaved

protected:
    // Hooks of the dataset; the base does what the item categories do.
    virtual bool canInsert();
    virtual void afterInsert();
    virtual void checkBeforePost(); // throws clientdata::Abort after saying why
    // The parent button: the tree picker, then the chosen key and name into the row.
    void chooseParent();

    void requireFilled(const QString &fieldName);
    QString codeText() const;
    QVariant m_codeBefore; // the code as it was before editing; null for a new row
    TreeModelSettings m_settings;
    clientdata::ClientDataSet *m_ds;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildDetail();
    void installHooks();
    void updateButtons();
    void reloadTree();
    void selectCurrentNode();
    bool flushControls();
    void focusField(const QString &fieldName);
    bool isEditing() const;
    void sizeWindow();

    widgets::DataSetTree *m_tree = nullptr;
    widgets::DataGrid *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_detail = nullptr;
    QToolBar *m_toolBar = nullptr;
    QHash<int, QAction *> m_actions;
    QList<widgets::DbControl *> m_controls;
    QString m_findText;
    int m_findColumn = 0;
    bool m_shown = false;
    bool m_inStep = false; // keeping the tree in step is on
};

} // namespace basedata
