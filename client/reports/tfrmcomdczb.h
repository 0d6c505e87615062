#pragma once

#include "client/basedata/tfrmcomjbzl.h"
#include "client/documents/documentrules.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QLabel;
class QTimer;

namespace widgets {
class DataGrid;
}

namespace reports {

// The register of one kind of document (时序薄): the documents dated in a range (or of every
// date), of a status (all, drafts, audited), of the register's mode where it has modes, newest
// numbers last; the current document's lines below; add, modify and view in the document form,
// which works on the register's own header dataset, so the register shows what the form saved.
//
// The rows come from the server a packet at a time as the grid reaches them, ordered and filtered
// there, so a register over many documents opens at once; the totals under the amounts are the
// server's sums over every row of the range.
class TfrmComDczb : public basedata::TfrmComJbzl
{
    Q_OBJECT
public:
    explicit TfrmComDczb(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    ~TfrmComDczb() override;

    const catalogue::WindowKind &registerKind() const { return m_kind; }
    QCheckBox *dateBox() const { return m_dateBox; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QAction *viewAction() const { return m_view; }
    widgets::DataGrid *detailGrid() const { return m_detailGrid; }
    clientdata::ClientDataSet *detailDataSet() const { return m_detail; }

    // The statement of the rows: select text, date (or " where 1=1 "), status and kind conditions,
    // the order.
    QString statement() const;
    // The sums under the amount columns over every row of the range: worked out from the rows when
    // every one of them is in hand, else asked of the server.
    void loadTotals();
    void OpenDataSet() override;
    // Opens the document form in a mode: "A"/"I" new, "M" the current document, "V" read-only.
    void LoadEditForm(const QString &mode) override;
    // Ctrl+Delete: the current document, with the server taking its effects back.
    void aDelExecute() override;
    void view();
    // The order of the rows, by a column clicked (on the server).
    void sortByColumn(int column) override;

protected:
    void dsAfterScroll(clientdata::ClientDataSet &ds) override;
    void gridDoubleClicked() override;
    void sizeWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDatePanel();
    void setButtons();
    void loadDetail();

    const catalogue::WindowKind m_kind;
    documents::DocumentRights m_rights;
    QCheckBox *m_dateBox = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QLabel *m_toLabel = nullptr;
    QAction *m_view = nullptr, *m_byDate = nullptr, *m_dateSetting = nullptr;
    widgets::DataGrid *m_detailGrid = nullptr;
    clientdata::ClientDataSet *m_detail = nullptr;
    QTimer *m_detailTimer = nullptr;
    QTimer *m_totalsPending = nullptr;
    bool m_totalsAfterFetch = false; // the sums were due while rows came in: they follow them
    QString m_order = QStringLiteral("Z.DJBH");
    bool m_descending = false;
};

} // namespace reports
