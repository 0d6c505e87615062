/*
 * Extends the warehouse document with a change type and a second grid holding the returns of the
 * current line. The returns of the whole document sit in one dataset, tied to their lines by HH,
 * and a filter shows those of the current line. Whatever walks over all returns lifts that filter
 * first and calls showReturnsOf() to put it back. Changes to a returned quantity and removed
 * returns lead to sumReturns(), which writes the total into THSL of the line; before sending,
 * beforeSend() gives the returns the document's ID.
 */
#include "client/documents/tfrmqtkcbd.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "common/error.h"

#include <cmath>

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

namespace documents {

using clientdata::ClientDataSet;
using clientdata::Field;

TfrmQtkcbd::TfrmQtkcbd(const catalogue::WindowKind &kind, QWidget *parent)
    : TfrmStockDj(kind, {.warehouseLabel = QStringLiteral("变动仓库:")}, parent)
{
    addLookup(2, 0, QStringLiteral("库存变动类型:"), QStringLiteral("QTKCBDLXID"), QStringLiteral("Qtkcbdlx"),
              QStringLiteral("ID"), QStringLiteral("MC"));
    addEdit(2, 1, QStringLiteral("出入仓库类型:"), QStringLiteral("aCRLX"))->setReadOnly(true);
    addEdit(2, 2, QStringLiteral("相关信息:"), QStringLiteral("XGXX"));

    // The returns of the current line, below the lines.
    m_returns = shell::Data().dataSet(u"Thgc");
    m_returnsLabel = new QLabel(QStringLiteral("退还过程："), this);
    m_returnsGrid = new widgets::DataGrid(this);
    m_returnsGrid->setObjectName(QStringLiteral("DBGridReturns"));
    m_returnsGrid->bind(m_returns, {{.fieldName = "RQ", .title = "退还日期", .width = 100},
                                    {.fieldName = "aBH", .width = 90, .readOnly = true},
                                    {.fieldName = "aPM", .width = 160, .readOnly = true},
                                    {.fieldName = "SL", .title = "退还数量", .width = 80},
                                    {.fieldName = "DJ", .width = 80},
                                    {.fieldName = "cJE", .title = "金额", .width = 90, .readOnly = true}});
    m_returnsGrid->setMaximumHeight(140);
    // The cast is unchecked: the base form's layout must be a QVBoxLayout with the line grid
    // directly in it, as the positions below are counted from that grid.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertWidget(layout->indexOf(grid()) + 1, m_returnsLabel);
    layout->insertWidget(layout->indexOf(grid()) + 2, m_returnsGrid);
    m_addReturn = new QAction(QStringLiteral("登记退还"), this);
    m_addReturn->setObjectName(QStringLiteral("aAddReturn"));
    connect(m_addReturn, &QAction::triggered, this, [this] { shell::guarded(this, [this] { addReturn(); }); });
    addAction(m_addReturn);
    m_returnsGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_returnsGrid->addAction(m_addReturn);
    // sumReturns() throws when too much is returned, and an exception must not escape from a slot
    // into Qt, hence the guarded calls.
    connect(m_returns, &ClientDataSet::fieldChanged, this, [this](Field *f) {
        if (f && f->fieldName() == u"SL")
            shell::guarded(this, [this] { sumReturns(); });
    });
    connect(m_returns, &ClientDataSet::rowsRemoved, this, [this] { shell::guarded(this, [this] { sumReturns(); }); });
    // Moving to another line needs a new filter, since the old one holds the number of the line
    // before.
    connect(lines(), &ClientDataSet::currentChanged, this, [this] { showReturnsOf(); });
}

void TfrmQtkcbd::FormShow()
{
    ClientDataSet *types = shell::Data().dataSet(u"Qtkcbdlx");
    // Reopened so that types added or changed since the last time appear; the combo's list is then
    // reloaded from them before the base shows the form.
    types->close();
    types->open();
    if (auto *combo = dynamic_cast<widgets::DbLookupCombo *>(control(u"QTKCBDLXID")))
        combo->reloadList();
    TfrmStockDj::FormShow();
}

// Asks the database for the type's THBZ on each call. A type of 0 means none is chosen and gives
// false without a query.
bool TfrmQtkcbd::mustReturn() const
{
    const Field *type = zbField(u"QTKCBDLXID");
    return type && type->asInteger() != 0
        && shell::GetSQLValue(QStringLiteral("select THBZ from QTKCBDLX where ID = ") + shell::sqlKey(type->asString()))
               .toBool();
}

void TfrmQtkcbd::sZbDataChange(Field *field)
{
    TfrmStockDj::sZbDataChange(field);
    if (field->fieldName() != u"QTKCBDLXID")
        return;
    // The type gives the direction (2 in, 1 out) and whether the goods come back.
    ClientDataSet *ds = shell::GetPoolDataSet();
    // The pool dataset is only borrowed, so its values are copied into locals and it is closed
    // before the header fields are set.
    ds->setCommandText(QStringLiteral("select MC, RKL, THBZ from QTKCBDLX where ID = ") + shell::sqlKey(field->asString()));
    ds->open();
    const bool found = !ds->isEmpty();
    const QString name = found ? ds->field(u"MC")->asString() : QString();
    // A type that is not found gives an empty name, direction 1 (out) and no returns, which also
    // disables the action.
    const bool inbound = found && ds->field(u"RKL")->asBoolean();
    const bool back = found && ds->field(u"THBZ")->asBoolean();
    ds->close();
    if (Field *n = zbField(u"aQTKCBDLXMC"))
        n->setAsString(name);
    zbField(u"CRLX")->setValue(inbound ? 2 : 1);
    if (Field *text = zbField(u"aCRLX"))
        text->setAsString(inbound ? QStringLiteral("入库类(增加库存)") : QStringLiteral("出库类(减少库存)"));
    if (Field *th = zbField(u"aTH"))
        th->setAsString(back ? QStringLiteral("需要") : QStringLiteral("不需要"));
    m_addReturn->setEnabled(back);
}

void TfrmQtkcbd::sMxDataChange(Field *field)
{
    TfrmStockDj::sMxDataChange(field);
    // The returns of the line take its new price.
    if (field->fieldName() != u"DJ" || !m_returns->isActive())
        return;
    const qint64 hh = mxField(u"HH")->asInteger();
    // The loop moves the cursor of the returns, so the place is kept here and restored afterwards.
    // HH is compared on each row, so the result does not depend on which filter is active.
    const clientdata::Bookmark at = m_returns->bookmark();
    for (m_returns->first(); !m_returns->eof(); m_returns->next())
        if (m_returns->field(u"HH")->asInteger() == hh) {
            m_returns->edit();
            m_returns->field(u"DJ")->setValue(field->value());
            m_returns->post();
        }
    m_returns->gotoBookmark(at);
}

void TfrmQtkcbd::IniRecord()
{
    TfrmStockDj::IniRecord();
    // ID 0 stands for a document with nothing stored yet: a header that is closed, empty or still
    // being inserted, or one without an ID.
    QString id = QStringLiteral("0");
    if (header()->isActive() && !header()->isEmpty() && header()->state() != clientdata::DataSetState::Insert)
        if (const Field *f = zbField(u"ID"); f && !f->isNull())
            id = f->asString();
    m_returns->close();
    m_returns->setCommandText(QStringLiteral("select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW from THGC M, HP H, M "
                                             "inner join H on M.HPID=H.ID where M.ZBID = %1 order by M.HH, M.RQ")
                                  .arg(shell::sqlKey(id)));
    m_returns->open();
    // In view mode "V" the returns are locked as well; this is set again on each load because the
    // mode may have changed.
    m_returns->setReadOnly(FEditMode() == u"V");
    showReturnsOf();
    m_addReturn->setEnabled(mustReturn());
}

void TfrmQtkcbd::showReturnsOf()
{
    if (!m_returns->isActive())
        return;
    // Without a current line, -1 is used as a number that no line is expected to have, so the grid
    // is empty. The filter captures the number by value and stays on that line until this method
    // runs again.
    const qint64 hh = lines()->isActive() && !lines()->isEmpty() && mxField(u"HH") ? mxField(u"HH")->asInteger() : -1;
    m_returns->hooks().filterRecord = [hh](const clientdata::RecordView &row) { return row.value(u"HH").toLongLong() == hh; };
    m_returns->setFiltered(true);
    m_returns->refilter();
}

void TfrmQtkcbd::addReturn()
{
    if (!mustReturn()) {
        shell::showMessage(this, QStringLiteral("此库存变动类型不需要退还。"));
        return;
    }
    if (lines()->isEmpty() || mxField(u"HPID")->asInteger() == 0)
        return;
    // A pending edit of the line is posted first, so the open quantity is worked out from the
    // posted line.
    if (lines()->state() != clientdata::DataSetState::Browse)
        lines()->post();
    // With 10 moved and 4 returned, 6 are open. That is the quantity proposed for the new return;
    // the clerk can lower it in the grid, which sums the returns again.
    const double open = mxField(u"SL")->asFloat() - mxField(u"THSL")->asFloat();
    if (open <= 0) {
        shell::showMessage(this, QStringLiteral("这一行的货品已经全部退还。"));
        return;
    }
    m_returns->append();
    m_returns->field(u"ZBID")->setValue(zbField(u"ID")->value());
    // HH ties the return to its line; the filter, the sum and the price update all look for it.
    m_returns->field(u"HH")->setValue(mxField(u"HH")->value());
    m_returns->field(u"HPID")->setValue(mxField(u"HPID")->value());
    m_returns->field(u"aBH")->setValue(mxField(u"aBH")->value());
    m_returns->field(u"aPM")->setValue(mxField(u"aPM")->value());
    m_returns->field(u"RQ")->setAsString(shell::Data().cn().serverDate());
    m_returns->field(u"SL")->setValue(open);
    m_returns->field(u"DJ")->setValue(mxField(u"DJ")->value());
    m_returns->post();
    sumReturns();
}

void TfrmQtkcbd::sumReturns()
{
    // The line's returned quantity is the sum of its returns, never more than went out.
    if (!lines()->isActive() || lines()->isEmpty() || !m_returns->isActive())
        return;
    const qint64 hh = mxField(u"HH")->asInteger();
    // The filter is lifted so that the sum rests on the comparison of HH alone, whatever line was
    // shown before.
    m_returns->setFiltered(false);
    double returned = 0;
    for (m_returns->first(); !m_returns->eof(); m_returns->next())
        if (m_returns->field(u"HH")->asInteger() == hh)
            returned += m_returns->field(u"SL")->asFloat();
    // Restored before the check below, so the grid shows the right line even when the check
    // throws.
    showReturnsOf();
    // The small tolerance absorbs rounding: returns of 0.1 and 0.2 add up to slightly more than
    // 0.3 in floating point, yet are accepted against 0.3.
    if (returned > mxField(u"SL")->asFloat() + 1e-9)
        throw common::Error(QStringLiteral("退还数量不能超过变动数量。"));
    // An unchanged total is not written, which spares the line a needless edit and post.
    if (std::abs(mxField(u"THSL")->asFloat() - returned) > 1e-9) {
        if (lines()->state() == clientdata::DataSetState::Browse)
            lines()->edit();
        mxField(u"THSL")->setValue(returned);
        lines()->post();
    }
}

QList<ClientDataSet *> TfrmQtkcbd::alsoSaved() const { return {m_returns}; }

void TfrmQtkcbd::beforeSend()
{
    // The returns follow their document's final ID.
    const QVariant id = zbField(u"ID")->value();
    // Without lifting the filter, only the current line's returns would get the ID and those of
    // the other lines would keep the old one. Rows that already have it are not edited.
    m_returns->setFiltered(false);
    for (m_returns->first(); !m_returns->eof(); m_returns->next())
        if (m_returns->field(u"ZBID")->value() != id) {
            m_returns->edit();
            m_returns->field(u"ZBID")->setValue(id);
            m_returns->post();
        }
    showReturnsOf();
}

} // namespace documents
