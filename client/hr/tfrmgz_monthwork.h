#pragma once

#include "client/catalogue/windowkind.h"

#include <QDialog>

class QAction;

namespace clientdata {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
}

namespace hr {

class TfrmGz_Month;

// "工资表管理": every payroll table, oldest first; "增加" makes a month's table and opens it,
// "打开" opens the current one in the payroll sheet, "删除" removes a table with its lines and its
// month's item configuration.
class TfrmGz_MonthWork : public QDialog
{
    Q_OBJECT
public:
    TfrmGz_MonthWork(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    ~TfrmGz_MonthWork() override;

    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    widgets::DataGrid *grid() const { return m_grid; }

    void reload();
    void aAddExecute(); // "增加": the new-table dialog, then make and open
    qint64 makeMonth(int year, int month, bool carryOver); // without the dialog; opens nothing
    void aOpenExecute();                                   // "打开"
    bool aDelExecute();                                    // "删除": true when deleted

private:
    const catalogue::WindowKind m_kind;
    clientdata::ClientDataSet *m_ds = nullptr;
    widgets::DataGrid *m_grid = nullptr;
};

} // namespace hr
