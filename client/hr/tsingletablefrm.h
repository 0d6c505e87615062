#pragma once

#include "client/catalogue/windowkind.h"
#include "client/hr/singletablesettings.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QToolBar;

namespace clientdata {
class ClientDataSet;
class ScopedHooks;
} // namespace clientdata
namespace widgets {
class DataGrid;
class DbControl;
} // namespace widgets

namespace hr {

// The single-table window of the personnel records: one table's rows limited to a date range in
// a read-only grid, under a toolbar of record actions (前条 后条 新增 修改 删除 保存 取消 查找 过滤 打印
// 数据导出 返回). A window with an edit panel edits the current row in the group box above the grid,
// enabled only while inserting or modifying; the contract window (TRs_SingleFrm) edits it in a
// modal record editor instead. What differs between the six windows is data (SingleTableSettings).
class TSingleTableFrm : public QDialog
{
    Q_OBJECT
public:
    enum class Action { Prior, Next, New, Modify, Delete, Save, Cancel, Find, Filter, Print, Export, Exit };

    TSingleTableFrm(const catalogue::WindowKind &kind, const SingleTableSettings &settings,
                    QWidget *parent = nullptr);
    ~TSingleTableFrm() override;

    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    widgets::DataGrid *grid() const { return m_grid; }
    QGroupBox *editPanel() const { return m_panel; }
    QCheckBox *dateBox() const { return m_dateBox; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QAction *action(Action a) const { return m_actions.value(int(a)); }
    widgets::DbControl *control(const QString &field) const;

    // The statement of the rows: the whole table, or the rows whose date lies in the range.
    QString statement() const;
    void reopen();

    void aPriorExecute();
    void aNextExecute();
    void aNewExecute();
    void aModifyExecute();
    void aDeleteExecute();
    void aSaveExecute();
    void aCancelExecute();
    void aPrintExecute();
    QString aExportExecute();
    void pickStaff();
    void pickNewDepartment();
    void reject() override; // "返回", Esc or closing: asks when changes are unsaved

protected:
    // The contract window opens its record editor here; panel windows enable their panel.
    virtual void editRecord();

private:
    void buildLayout();
    void buildActions();
    void setButtons();
    bool editing() const;
    // Save steps: post, send every change (a refused change drops them all), buttons back.
    void postAndSend();
    void setPanelEnabled(bool on);

    const catalogue::WindowKind m_kind;
    const SingleTableSettings &m_settings;
    clientdata::ClientDataSet *m_ds = nullptr;
    std::unique_ptr<clientdata::ScopedHooks> m_hooks;
    QHash<int, QAction *> m_actions;
    QToolBar *m_toolBar = nullptr;
    QCheckBox *m_dateBox = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QGroupBox *m_panel = nullptr;
    QList<widgets::DbControl *> m_controls;
    widgets::DataGrid *m_grid = nullptr;
    bool m_closing = false;
};

} // namespace hr
