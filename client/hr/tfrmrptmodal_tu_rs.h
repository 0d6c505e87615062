#pragma once

#include <QDialog>

#include <memory>

class QAbstractSeries;
class QButtonGroup;
class QTabWidget;

class QChart;
class QChartView;

namespace clientdata {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
}

namespace hr {

// The staff analysis ("人数分析"): staff counted by department, sex, nationality, duty, speciality or
// marital state, as a bar, pie or line chart (page "图表") and as a table (page "表格") with the
// total under the count.
class TFrmRptModal_Tu_Rs : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRptModal_Tu_Rs(QWidget *parent = nullptr);
    ~TFrmRptModal_Tu_Rs() override;

    enum class Kind { Bar, Pie, Line };
    void setGrouping(const QString &grouping); // reruns "查询" when it changes
    void setKind(Kind kind);
    const QString &grouping() const { return m_grouping; }
    Kind kind() const { return m_kind; }
    void find(); // "查询"
    int queries() const { return m_queries; }

    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    clientdata::ClientDataSet *dataSet() const { return m_ds.get(); }
    widgets::DataGrid *grid() const { return m_grid; }
    QTabWidget *pages() const { return m_pages; }

private:
    void makeSeries();

    QString m_grouping = QStringLiteral("部门");
    Kind m_kind = Kind::Bar;
    int m_queries = 0;
    QButtonGroup *m_groupings = nullptr, *m_kinds = nullptr;
    QTabWidget *m_pages = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    std::unique_ptr<clientdata::ClientDataSet> m_ds;
    widgets::DataGrid *m_grid = nullptr;
};

} // namespace hr
