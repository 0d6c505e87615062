#pragma once

#include "client/basedata/listsettings.h"
#include "client/widgets/datasettree.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;

namespace clientdata {
class ClientDataSet;
class Field;
class ScopedHooks;
} // namespace clientdata

namespace widgets {
class DataGrid;
}

namespace basedata {

class TfrmComEdit;

// The list window of the base data (and of the registers built on it): one dataset of the data
// module in a read-only grid, a toolbar to open, add, delete, find, filter, print and export, an
// optional category tree on the left and status tabs below. A concrete list is this class
// configured by its ListSettings; a subclass overrides the hooks where its behaviour differs.
//
// The window borrows the module's dataset: it records the dataset's hooks when it is shown,
// installs its own, and puts the recorded ones back and closes the dataset when it closes.
class TfrmComJbzl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmComJbzl(const ListSettings &settings, QWidget *parent = nullptr);
    ~TfrmComJbzl() override;

    const ListSettings &settings() const { return m_settings; }
    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    widgets::DataGrid *grid() const { return m_grid; }
    widgets::DataSetTree *tree() const { return m_tree; }
    QTabBar *statusTabs() const { return m_statusTabs; }
    QLabel *titlePanel() const { return m_titlePanel; }
    QToolBar *toolBar() const { return m_toolBar; }
    const QString &FTableName() const { return m_settings.tableName; }
    const QString &FStatusWhere() const { return m_statusWhere; }
    bool isBaseData() const;

    // The actions of the window (the object name of each is its name in the forms: "aModify").
    enum class Action {
        Modify,      // aModify "打开"
        New,         // aNew "增加"
        Del,         // aDel "删除"
        Search,      // aSearch "查找"
        All,         // aAll "过滤"
        Print,       // aPrint "打印"
        Refresh,     // aRefresh "刷新"
        Select,      // aSelect, the hidden "选中" of the lists that pick
        Exit,        // aExit "返回"
        ExportExcel, // aExportExcel "导出为Excel"
        ExportText,  // aExportText "导出为文本"
        List,        // aList "资料列表" of the categorised lists (a hidden toggle)
    };
    static QString actionName(Action a);
    QAction *action(Action a) const { return m_actions.value(actionName(a)); }
    // The toolbar button of an action (its caption as the button shows it).
    QToolButton *button(Action a) const { return m_buttons.value(actionName(a)); }
    // Every action carries a tag; a non-zero tag keeps it disabled.
    void setActionTag(Action a, int tag);
    int actionTag(Action a) const;

    // The framework's show step (run when the window is first shown).
    void showStep();
    // Re-reads the rows with the current statement.
    virtual void OpenDataSet();
    // Enables the actions: print and add by their tags, modify and delete also only with rows.
    void SetButton();
    // Opens the edit dialog in a mode ("A", "I", "M"), then refreshes the buttons.
    virtual void LoadEditForm(const QString &mode);
    TfrmComEdit *FEditForm() const;

    // The actions.
    void modify();
    void add();                 // appends when the add action's "hint" property is "A", otherwise inserts
    virtual void aDelExecute(); // the reference check of the list's kind, then the framework's delete
    bool frameworkDelete();     // asks, deletes the current row and sends it; true when deleted
    void find();
    void filter();
    void print();
    QString exportExcel(); // the file written, empty when none
    QString exportText();
    // A click on a column title: ascending when the rows have no ascending sort yet, otherwise
    // descending by the clicked column, so clicks alternate.
    virtual void sortByColumn(int column);

    // The status tabs of the registers: 0 "全部", 1 "草稿", 2 "审核".
    void setStatus(int index);

    // The filter dialog of the lists (installed by the module that has one).
    static void setFilterDialog(std::function<void(widgets::DataGrid *, QWidget *)> dialog);
    // Runs it over a grid (other windows' "过滤" too); says "not yet available" without one.
    static void filterGrid(widgets::DataGrid *grid, QWidget *parent);

protected:
    // Hooks with empty bodies, overridden where needed.
    virtual void SetTreeParam();
    virtual void dsOnNewRecord(clientdata::ClientDataSet &ds);
    virtual void dsAfterScroll(clientdata::ClientDataSet &ds);
    virtual void sDataChange(clientdata::ClientDataSet &ds, clientdata::Field *field);
    virtual void TreeFilter(bool showAll, const QVariant &key);
    virtual void closeHook();
    // A double click on the grid: modify when modify is enabled.
    virtual void gridDoubleClicked();

    // Shows the category tree over its own dataset (on `provider`, read with `sql` when given).
    void enableTree(const QString &provider, const QString &sql, const widgets::DataSetTree::Fields &fields,
                    const QString &rootCaption, bool expandAll);
    clientdata::ClientDataSet *treeDataSet() const { return m_treeDs; }

    QAction *makeAction(Action id, const QString &text, const QString &buttonText,
                        const QList<QKeySequence> &keys);
    // Sizes the window from the main window's work area (two thirds of it, or less).
    virtual void sizeWindow();
    void closeStep();
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QMenu *popupMenu() const { return m_popup; }
    QMenu *exportMenu() const { return m_exportMenu; }

    ListSettings m_settings;
    clientdata::ClientDataSet *m_ds = nullptr;
    QString m_statusWhere;

private:
    void buildLayout();
    void creationStep();

    QToolBar *m_toolBar = nullptr;
    QLabel *m_titlePanel = nullptr;
    QSplitter *m_split = nullptr;
    widgets::DataSetTree *m_tree = nullptr;
    widgets::DataGrid *m_grid = nullptr;
    QTabBar *m_statusTabs = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_exportMenu = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolButton *> m_buttons;
    clientdata::ClientDataSet *m_treeDs = nullptr;
    std::unique_ptr<clientdata::ScopedHooks> m_hooks;
    QPointer<TfrmComEdit> m_editForm;
    QString m_findText;
    int m_findColumn = 0;
    bool m_shown = false;
};

} // namespace basedata
