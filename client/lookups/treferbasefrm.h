#pragma once

#include "client/lookups/refersource.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

class QDateEdit;
class QLabel;
class QPushButton;

namespace clientdata {
class ClientDataSet;
}

namespace widgets {
class DataGrid;
}

namespace lookups {

// "选择单据": the audited documents of a source over a date range (and of one partner for the
// order pickers) above, the lines of them still open below. The user ticks documents (all their
// open lines) or single lines; OK appends a line to the target for every ticked line, with its
// item, open quantity and price, and the source link (SRCNO, SRCSEQ) that the open quantities are
// counted by.
class TReferBaseFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TReferBaseFrm(ReferSource source, QWidget *parent = nullptr);

    const ReferSource &source() const { return m_source; }
    void setTarget(clientdata::ClientDataSet *lines) { m_target = lines; }
    void setDateRange(const QDate &from, const QDate &to);
    // The partner the documents are chosen by (order pickers): 0 for every partner.
    void setPartner(qint64 id, const QString &name);
    qint64 partnerId() const { return m_partnerId; }

    // "查找": the documents of the range and partner, and their open lines.
    void find();
    // A click in the tick column: a document ticks or clears all its lines; a line toggles.
    void toggleDocument();
    void toggleLine();
    // "确定": appends the ticked lines to the target; the number of lines appended.
    int ok();
    int appendedCount() const { return m_appended; }
    int execute();

    clientdata::ClientDataSet *documents() const { return m_master; }
    clientdata::ClientDataSet *lines() const { return m_detail; }
    widgets::DataGrid *documentGrid() const { return m_masterGrid; }
    widgets::DataGrid *lineGrid() const { return m_detailGrid; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QPushButton *partnerButton() const { return m_partnerButton; }

    static QString tick() { return QStringLiteral("√"); }

private:
    void pickPartner();
    void documentMoved();
    void setTick(clientdata::ClientDataSet &ds, bool on);
    // Appends one target line; false when the target refused it (its checks apply).
    void appendLine(const QString &code, double quantity, double price);

    ReferSource m_source;
    QPointer<clientdata::ClientDataSet> m_target;
    clientdata::ClientDataSet *m_master = nullptr, *m_detail = nullptr;
    widgets::DataGrid *m_masterGrid = nullptr, *m_detailGrid = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QPushButton *m_partnerButton = nullptr;
    QLabel *m_partnerName = nullptr;
    qint64 m_partnerId = 0;
    bool m_moving = false;
    int m_appended = 0;
};

} // namespace lookups
