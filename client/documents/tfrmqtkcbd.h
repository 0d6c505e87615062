#pragma once

#include "client/documents/tfrmstockdj.h"

class QAction;
class QLabel;

namespace widgets {
class DataGrid;
}

namespace documents {

// The other stock change (其它库存变动): goods into or out of a warehouse under a change type of
// the company's own (a sample lent out, a loss). Its type tells the direction and whether the
// goods must come back; the returns of each line are recorded under it (退还过程), and the line's
// returned quantity is their sum, so the stock moves by what has not come back.
class TfrmQtkcbd : public TfrmStockDj
{
    Q_OBJECT
public:
    explicit TfrmQtkcbd(const catalogue::WindowKind &kind, QWidget *parent = nullptr);

    clientdata::ClientDataSet *returns() const { return m_returns; }
    widgets::DataGrid *returnsGrid() const { return m_returnsGrid; }
    // "登记退还": a return of the current line, dated today, of what has not come back yet.
    void addReturn();

protected:
    void FormShow() override;
    void sZbDataChange(clientdata::Field *field) override;
    void sMxDataChange(clientdata::Field *field) override;
    void IniRecord() override;
    QList<clientdata::ClientDataSet *> alsoSaved() const override;
    void beforeSend() override;

private:
    void showReturnsOf();
    void sumReturns();
    bool mustReturn() const;

    clientdata::ClientDataSet *m_returns = nullptr;
    widgets::DataGrid *m_returnsGrid = nullptr;
    QAction *m_addReturn = nullptr;
    QLabel *m_returnsLabel = nullptr;
};

} // namespace documents
