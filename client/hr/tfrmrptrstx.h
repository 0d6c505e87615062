#pragma once

#include <QDialog>

#include <memory>

class QDateEdit;
class QListWidget;

namespace clientdata {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
}

namespace hr {

// "人事信息提醒": staff whose birthday is on the picked date's day of the month, or in its month,
// with their contract and contact details. The grid is empty until an entry is clicked; changing
// the date does nothing until one is clicked again.
class TFrmRptRsTx : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRptRsTx(QWidget *parent = nullptr);
    ~TFrmRptRsTx() override;

    QListWidget *entries() const { return m_entries; }
    QDateEdit *dateEdit() const { return m_date; }
    widgets::DataGrid *grid() const { return m_grid; }
    clientdata::ClientDataSet *dataSet() const { return m_ds.get(); }
    void chooseEntry(int row); // as a click on the entry

private:
    QListWidget *m_entries = nullptr;
    QDateEdit *m_date = nullptr;
    std::unique_ptr<clientdata::ClientDataSet> m_ds;
    widgets::DataGrid *m_grid = nullptr;
};

} // namespace hr
