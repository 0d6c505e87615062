#pragma once

#include "client/documents/tfrmcomdj.h"
#include "client/hr/payrollsheet.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace hr {

// The payroll sheet of one month (工资表[2008年3月]): a document form whose lines are the staff
// members' payroll lines, with one column per payroll item of the month's configuration, a
// department tree filtering the lines shown, and the whole-table operations: recalculating the
// formulas, bulk changes and importing piece-work wages.
class TfrmGz_Month : public documents::TfrmComDj
{
    Q_OBJECT
public:
    TfrmGz_Month(const catalogue::WindowKind &kind, QWidget *parent = nullptr);

    // The payroll month shown: its items are loaded into GzItemInfors() by the opener.
    void setMonth(int year, int month);
    qint64 tableId() const;
    QTreeWidget *departmentTree() const { return m_tree; }
    QAction *pieceWorkAction() const { return m_importPieceWork; }
    const QString &pieceWorkColumn() const { return m_pieceWorkColumn; }

    // The operations of the toolbar; each tells the user what it could not do, and reloads the
    // lines when it changed them (an unsaved edit of the form is lost, as the user was told).
    SheetChange recalculate(); // "重新计算工资表"
    void bulkChange();         // "批量修改": the dialog, then the change
    SheetChange bulkChange(const QString &itemName, const QString &operation, const QString &value);
    void importPieceWork(); // "导入计件工资": the dialog, then the import
    SheetChange importPieceWork(QDate from, QDate to);
    // A click on a department node (the top node: every department the operator sees).
    void filterDepartment(QTreeWidgetItem *node);
    const QString &departmentCondition() const { return m_deptCondition; }

protected:
    void FormShow() override;
    QString lineQuery(const QString &id) const override;
    bool numberLinesOnSave() const override { return false; }
    void beforeSend() override;
    void MxOnNewRecord(clientdata::ClientDataSet &ds) override;

private:
    void buildTree();
    void buildToolBar();
    void setColumns();
    void reloadLines();
    void tell(const SheetChange &change, const QString &title);

    int m_year = 0, m_month = 0;
    QString m_deptCondition;
    QString m_pieceWorkColumn;
    QTreeWidget *m_tree = nullptr;
    QAction *m_importPieceWork = nullptr, *m_importTimeWork = nullptr;
};

} // namespace hr
