#pragma once

#include "client/catalogue/windowkind.h"
#include "client/reports/reportdefinitions.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace clientdata {
class ClientDataSet;
}

namespace widgets {
class DataGrid;
}

namespace reports {

// A grid of a report or ledger over the columns reportColumns() gives: sorting on the client, the
// footer row shown when a column has one, rows alternating white and light blue.
void setUpReportGrid(widgets::DataGrid *grid, clientdata::ClientDataSet *ds,
                     const QList<catalogue::GridColumn> &columns);

// The report window: a condition bar (the date range, the report's drop-down conditions), "查询"
// running the report's statement on the server, "打印" (preview), "导出Excel", "退出", and a
// double click opening the row's document or detail ledger.
class TFrmRptModal : public QDialog
{
    Q_OBJECT
public:
    TFrmRptModal(const catalogue::WindowKind &kind, const ReportDefinition &report,
                 QWidget *parent = nullptr);
    ~TFrmRptModal() override;

    const ReportDefinition &report() const { return m_report; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    // The drop-down of a condition by its control name ("CombVendor"); null when the report has none.
    QComboBox *conditionBox(const QString &name) const { return m_boxes.value(name.toLower()); }
    widgets::DataGrid *grid() const { return m_grid; }
    clientdata::ClientDataSet *dataSet() const { return m_ds; }

    ReportInput input() const;
    Q_INVOKABLE void find(); // "查询"
    void print();            // "打印"
    QString exportExcel();   // "导出Excel": the file written
    void drillDown();        // a double click on the current row

private:
    void fillLists();

    const ReportDefinition &m_report;
    int m_levels = 1;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QHash<QString, QComboBox *> m_boxes; // by lower-case control name
    widgets::DataGrid *m_grid = nullptr;
    clientdata::ClientDataSet *m_ds = nullptr;
};

} // namespace reports
