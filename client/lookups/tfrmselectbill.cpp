/*
 * Adds a date range and a second grid to the general lookup dialog, and turns the lines of the
 * current document into lines of the target. Each move in the document list reloads the line
 * dataset, and ok() copies whatever that dataset then holds. The SRCNO / SRCSEQ pair written by
 * ok() is the same link that the line query sums to find what is still open.
 */
#include "client/lookups/tfrmselectbill.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

namespace lookups {

using clientdata::ClientDataSet;
using clientdata::DataSetState;

TfrmSelectBill::TfrmSelectBill(const HelpSettings &settings, QWidget *parent)
    : TfrmComHelp(settings, parent)
{
    // Read once before anything is added, because the row count grows with the first widget and
    // the four must share one row.
    const int row = filterLayout()->rowCount();
    m_from = newDateEdit("dtFrom", this);
    m_to = newDateEdit("dtTo", this);
    filterLayout()->addWidget(new QLabel(QStringLiteral("日期从"), this), row, 0);
    filterLayout()->addWidget(m_from, row, 1);
    filterLayout()->addWidget(new QLabel(QStringLiteral("到"), this), row, 2);
    filterLayout()->addWidget(m_to, row, 3);

    m_lines = new ClientDataSet(objectName() + QStringLiteral("Lines"), this);
    m_lines->setConnection(&shell::Data().cn());
    m_lines->setProviderName(QStringLiteral("pTmp"));
    m_lines->setPacketRecords(-1);
    m_lineGrid = new widgets::DataGrid(this);
    m_lineGrid->setObjectName(QStringLiteral("DBGridLines"));
    m_lineGrid->setReadOnly(true);
    m_lineGrid->setRowSelect(true);
    m_lineGrid->setFitToWidth(true);
    m_lineGrid->bind(m_lines,
                     {{.fieldName = "aBH", .title = "货品编号", .width = 90},
                      {.fieldName = "aPM", .title = "品名", .width = 170},
                      {.fieldName = "aDW", .title = "单位", .width = 50},
                      {.fieldName = "SL", .title = "数量", .width = 70},
                      {.fieldName = "DJ", .title = "单价", .width = 80},
                      {.fieldName = "cJE", .title = "金额", .width = 100}});
    m_lineGrid->setFixedHeight(150);
    belowLayout()->addWidget(m_lineGrid);
    resize(760, 520);
}

void TfrmSelectBill::setDateRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

// The condition is chained to the base filter with "and", expects the documents under the alias Z,
// and includes both end dates.
QString TfrmSelectBill::GetFilter() const
{
    return TfrmComHelp::GetFilter()
        + QStringLiteral(" and Z.RQ >= %1 and Z.RQ <= %2")
              .arg(shell::sqlDate(m_from->date()), shell::sqlDate(m_to->date()));
}

// setTakenBy() must have named its table before a document is shown, as the name goes straight
// into the subquery. A line of 10 with 4 returned is listed with aTAKEN 4, one with 10 returned
// drops out, and one without returns passes through the null test. The amount of 10 at price 5 and
// rate 17 is 10 * 5 * 1.17 = 58.5.
void TfrmSelectBill::dsAfterScroll()
{
    TfrmComHelp::dsAfterScroll();
    // Closed before the test below, so an empty document list does not keep the previous
    // document's lines.
    m_lines->close();
    if (!m_ds->isActive() || m_ds->isEmpty())
        return;
    // the amount as the documents show it: quantity × price with tax; what the returns already
    // took of a line is summed by their links to it, and a line given back in full is not offered
    m_lines->setCommandText(
        QStringLiteral(
            "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, M.SL * M.DJ * (1 + M.NSL / 100) as cJE, "
            "iif(C.TAKEN is null, 0, C.TAKEN) as aTAKEN from (%1 M left join HP H on M.HPID = H.ID) "
            "left join (select SRCNO, SRCSEQ, sum(SL) as TAKEN from %2 group by SRCNO, SRCSEQ) C "
            "on (C.SRCNO = M.DJBH and C.SRCSEQ = M.HH) where M.ZBID = %3 and "
            "(C.TAKEN is null or M.SL - C.TAKEN > 0) order by M.HH")
            .arg(m_settings.tableName, m_takenBy, shell::sqlKey(m_ds->field(u"ID")->asString())));
    m_lines->open();
}

void TfrmSelectBill::ok()
{
    ClientDataSet *to = target();
    if (!to || !m_ds->isActive() || m_ds->isEmpty() || !m_lines->isActive())
        return;
    // A new line the form holds empty is filled first, so no blank line stays behind; one being
    // entered is finished (its checks apply).
    bool emptyNew = to->state() == DataSetState::Insert && to->field(u"aBH")->asString().isEmpty();
    if (to->state() != DataSetState::Browse && !emptyNew)
        to->post();
    // With a blank new line waiting and three lines to take, the first fills the blank one and two
    // are appended.
    for (m_lines->first(); !m_lines->eof(); m_lines->next()) {
        if (!emptyNew)
            to->append();
        emptyNew = false;
        // The code is set before quantity and price, so that those stand over anything the form
        // fills in for the item.
        to->field(u"aBH")->setAsString(m_lines->field(u"aBH")->asString());
        // Only the open part is taken: 10 less 4 already returned gives 6.
        to->field(u"SL")->setValue(m_lines->field(u"SL")->asFloat() - m_lines->field(u"aTAKEN")->asFloat());
        // Price and tax rate are optional in the target; a column it lacks is passed over.
        for (const char16_t *f : {u"DJ", u"NSL"})
            if (clientdata::Field *into = to->findField(f))
                into->setValue(m_lines->field(f)->value());
        to->field(u"SRCNO")->setAsString(m_lines->field(u"DJBH")->asString());
        to->field(u"SRCSEQ")->setValue(m_lines->field(u"HH")->value());
        to->post();
    }
    m_takenPartner = m_ds->field(m_settings.helpFields)->asString();
}

} // namespace lookups
