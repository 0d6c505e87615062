#pragma once

#include "client/lookups/tfrmcomhelp.h"

#include <QDate>

class QDateEdit;

namespace lookups {

// The receipt and issue pickers ("选择收货单", "选择销售单"): the documents of a date range and of
// the partner and bill number typed, the lines of the current one still open below them, and OK
// appending those lines to the target (a return's lines) with their item, open quantity, price,
// tax rate and the link to the line they return. The dialog stays open for another document until
// it is closed.
//
// Its kind names the documents' line table in `tableName` and their partner code column in
// `helpFields`.
class TfrmSelectBill : public TfrmComHelp
{
    Q_OBJECT
public:
    explicit TfrmSelectBill(const HelpSettings &settings, QWidget *parent = nullptr);

    void setDateRange(const QDate &from, const QDate &to);
    // The line table of the documents that return these lines (their SRCNO / SRCSEQ name them).
    void setTakenBy(const QString &table) { m_takenBy = table; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    clientdata::ClientDataSet *lines() const { return m_lines; }
    // The partner code of the last document taken; empty while none was.
    const QString &takenPartnerCode() const { return m_takenPartner; }

    QString GetFilter() const override; // the date range
    void ok() override;                 // appends the current document's lines

protected:
    void dsAfterScroll() override;

private:
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    clientdata::ClientDataSet *m_lines = nullptr;
    widgets::DataGrid *m_lineGrid = nullptr;
    QString m_takenPartner;
    QString m_takenBy;
};

} // namespace lookups
