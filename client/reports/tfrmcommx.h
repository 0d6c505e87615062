#pragma once

#include "client/reports/reportdefinitions.h"

#include <QDate>
#include <QDialog>

class QLabel;

namespace clientdata {
class ClientDataSet;
}

namespace widgets {
class DataGrid;
}

namespace reports {

// A detail ledger ("明细"): the movements of one supplier, customer, account or category over a
// range in date order, with the balance before the range, a running balance after each movement
// (worked out here, never sent to the server) and the balance at the end; Enter or a double click
// opens a movement's document read-only. It reads through the report module's dataset of its
// kind and leaves it as it found it.
class TfrmComMx : public QDialog
{
    Q_OBJECT
public:
    TfrmComMx(const LedgerDefinition &ledger, qint64 id, const QDate &from, const QDate &to,
              QWidget *parent = nullptr);
    ~TfrmComMx() override;

    const LedgerDefinition &ledger() const { return m_ledger; }
    widgets::DataGrid *grid() const { return m_grid; }
    clientdata::ClientDataSet *dataSet() const { return m_ds; }
    double opening() const { return m_opening; }
    double closing() const { return m_closing; }
    QLabel *label(const QString &caption) const; // the value label beside a caption

    void IniRecord();    // loads the movements and works out the balances
    void openDocument(); // "查看单据(&E)"
    void print();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showInfo(); // the partner's (account's, category's) labels
    QLabel *addInfo(const QString &caption);

    const LedgerDefinition &m_ledger;
    const qint64 m_id;
    const QDate m_from, m_to;
    clientdata::ClientDataSet *m_ds = nullptr;
    widgets::DataGrid *m_grid = nullptr;
    QHash<QString, QLabel *> m_labels;
    QAction *m_open = nullptr;
    double m_opening = 0, m_closing = 0;
    bool m_infoShown = false;
};

} // namespace reports
