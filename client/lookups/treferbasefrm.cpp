/*
 * Lets the user tick lines of earlier documents and appends their open quantities to a target
 * dataset. find() loads the documents of the range and, in one query, the open lines of all of
 * them; moving between documents only moves the cursor in the lines. Ticks live in the XZ column
 * of the two loaded lists, and ok() looks at those of the lines alone. It first works out
 * everything to be taken, then appends it and writes the link to each source line, from which a
 * later find() counts what is used up.
 */
#include "client/lookups/treferbasefrm.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/billexplosion.h"
#include "client/lookups/lookups.h"
#include "client/lookups/tfrmcomhelp.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookups {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

// The dataset belongs to the parent and has no command yet; find() supplies that.
ClientDataSet *listDataSet(const QString &name, QObject *parent)
{
    auto *ds = new ClientDataSet(name, parent);
    ds->setConnection(&shell::Data().cn());
    ds->setProviderName(QStringLiteral("pTmp"));
    ds->setPacketRecords(-1);
    return ds;
}

// The quantity still open on a source line: its quantity less what the taking lines took.
double openQuantity(const ClientDataSet &ds)
{
    // HaverefSL comes from a left join and is null for a line without takers, which has to read as
    // 0 here. With SL 10 and 4 taken the result is 6.
    return ds.field(u"SL")->asFloat() - ds.field(u"HaverefSL")->asFloat();
}

} // namespace

TReferBaseFrm::TReferBaseFrm(ReferSource source, QWidget *parent)
    : QDialog(parent)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("TReferBaseFrm"));
    setWindowTitle(m_source.caption);
    auto *layout = new QVBoxLayout(this);

    auto *strip = new QHBoxLayout;
    m_from = newDateEdit("dtFrom", this);
    m_to = newDateEdit("dtTo", this);
    m_from->setDate(QDate::currentDate().addDays(-1));
    strip->addWidget(new QLabel(QStringLiteral("日期从"), this));
    strip->addWidget(m_from);
    strip->addWidget(new QLabel(QStringLiteral("到"), this));
    strip->addWidget(m_to);
    // Without a partner column these widgets are not created, which is why setPartner() tests the
    // label before using it.
    if (!m_source.partnerColumn.isEmpty()) {
        strip->addSpacing(12);
        strip->addWidget(
            new QLabel(m_source.supplier ? QStringLiteral("供应商:") : QStringLiteral("客户:"), this));
        m_partnerName = new QLabel(this);
        m_partnerName->setObjectName(QStringLiteral("lblPartner"));
        m_partnerName->setMinimumWidth(160);
        m_partnerName->setFrameShape(QFrame::StyledPanel);
        strip->addWidget(m_partnerName);
        m_partnerButton = new QPushButton(QStringLiteral("..."), this);
        m_partnerButton->setObjectName(QStringLiteral("btnPartner"));
        m_partnerButton->setFixedWidth(28);
        // The work runs inside guarded because find() can throw, and an exception must not pass
        // through Qt's event loop.
        connect(m_partnerButton, &QPushButton::clicked, this,
                [this] { shell::guarded(this, [this] { pickPartner(); }); });
        strip->addWidget(m_partnerButton);
    }
    strip->addStretch();
    auto *findButton = new QPushButton(QStringLiteral("查找"), this);
    findButton->setObjectName(QStringLiteral("btnFind"));
    connect(findButton, &QPushButton::clicked, this, [this] { shell::guarded(this, [this] { find(); }); });
    strip->addWidget(findButton);
    layout->addLayout(strip);

    if (!m_source.note.isEmpty()) {
        auto *note = new QLabel(m_source.note, this);
        note->setObjectName(QStringLiteral("lblNote"));
        note->setStyleSheet(QStringLiteral("color: #C00000;"));
        layout->addWidget(note);
    }

    m_master = listDataSet(QStringLiteral("ReferDocuments"), this);
    m_detail = listDataSet(QStringLiteral("ReferLines"), this);
    // Both grids are read-only; a tick changes through the click handlers below and not by editing
    // the cell.
    const auto grid = [this](const char *name, ClientDataSet *ds, const QList<widgets::GridColumn> &columns) {
        auto *g = new widgets::DataGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setFitToWidth(true);
        g->bind(ds, columns);
        return g;
    };
    // find() selects the column named by m_source.person as JSR, so one grid column serves either
    // kind of person and only its title varies.
    m_masterGrid =
        grid("DBGridMaster", m_master,
             {{.fieldName = "XZ", .title = "选中", .width = 38},
              {.fieldName = "DJBH", .title = "单号", .width = 120},
              {.fieldName = "RQ", .title = "日期", .width = 90},
              {.fieldName = "JE", .title = "金额", .width = 100},
              {.fieldName = "JSR", .title = m_source.person == u"YWY" ? "业务员" : "经手人", .width = 80}});
    m_detailGrid = grid("DBGridDetail", m_detail,
                        {{.fieldName = "XZ", .title = "选中", .width = 38},
                         {.fieldName = "aBH", .title = "货品编号", .width = 58},
                         {.fieldName = "aPM", .title = "产品名称", .width = 120},
                         {.fieldName = "aGG", .title = "规格", .width = 70},
                         {.fieldName = "aDW", .title = "单位", .width = 31},
                         {.fieldName = "DJ", .title = "单价", .width = 70},
                         {.fieldName = "HaverefSL", .title = "已引用数量", .width = 70},
                         {.fieldName = "SL", .title = "数量", .width = 70},
                         {.fieldName = "DJBH", .title = "单号", .width = 110}});
    layout->addWidget(m_masterGrid, 2);
    layout->addWidget(m_detailGrid, 3);
    // Column 0 is the tick column, so XZ has to remain the first entry in both column lists.
    connect(m_masterGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 0)
            shell::guarded(this, [this] { toggleDocument(); });
    });
    connect(m_detailGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 0)
            shell::guarded(this, [this] { toggleLine(); });
    });
    m_master->hooks().afterScroll = [this](ClientDataSet &) { documentMoved(); };

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("btnOK"));
    auto *cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    // The dialog closes only if ok() ran without an error. That includes a run with nothing
    // ticked, which appends nothing.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (shell::guarded(this, [this] { ok(); }))
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    resize(760, 540);
}

void TReferBaseFrm::setDateRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

// An id of 0 makes find() leave out the partner condition. The lists are not reloaded here;
// pickPartner() does that itself.
void TReferBaseFrm::setPartner(qint64 id, const QString &name)
{
    m_partnerId = id;
    if (m_partnerName)
        m_partnerName->setText(name);
}

void TReferBaseFrm::pickPartner()
{
    // No row means nothing was picked, and partner and lists stay as they were.
    const std::optional<PickedRow> row = m_source.supplier ? pickSupplier(this) : pickCustomer(this);
    if (!row)
        return;
    setPartner(row->id.toLongLong(), row->name);
    find();
}

void TReferBaseFrm::find()
{
    // These names are put straight into the SQL, so a missing one stops the search before the
    // lists on screen are closed.
    for (const QString *table : {&m_source.header, &m_source.lines, &m_source.target})
        if (table->isEmpty())
            throw common::Error(*table + QStringLiteral("没有设置！"));
    // With the lines closed first, documentMoved() has nothing to act on while the documents are
    // replaced.
    m_detail->close();
    m_master->close();
    QString partner;
    // The condition needs both a column and a chosen partner; otherwise documents of all partners
    // are listed.
    if (!m_source.partnerColumn.isEmpty() && m_partnerId != 0)
        partner = QStringLiteral(" and Z.%1 = %2").arg(m_source.partnerColumn, shell::sqlNumber(m_partnerId));
    // Only documents with uFlag 1 are listed. XZ is selected as an empty literal, which gives each
    // row a place for its tick without a stored column.
    m_master->setCommandText(
        QStringLiteral("select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.%1 as JSR, '' as XZ from %2 Z "
                       "where Z.RQ >= %3 and Z.RQ <= %4%5 and Z.uFlag = 1 order by Z.DJBH")
            .arg(m_source.person, m_source.header, shell::sqlDate(m_from->date()),
                 shell::sqlDate(m_to->date()), partner));
    // Keeps documentMoved() quiet while the loop below walks the documents just to collect their
    // ids.
    m_moving = true;
    m_master->open();
    // If no document was found the list is replaced by 0, because an empty "in ()" is not valid
    // SQL.
    QStringList ids;
    for (m_master->first(); !m_master->eof(); m_master->next())
        ids << shell::sqlNumber(m_master->field(u"ID")->asInteger());
    m_master->first();
    m_moving = false;
    // What the taking documents took of each line is counted on the server from their links.
    m_detail->setCommandText(
        QStringLiteral(
            "select M.*, C.HaverefSL, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG, '' as XZ "
            "from (%1 as M left join HP H on M.HPID = H.ID) "
            "left join (select SRCNO, SRCSEQ, sum(SL) as HaverefSL from %2 group by SRCNO, SRCSEQ) C "
            "on (C.SRCNO = M.DJBH and C.SRCSEQ = M.HH) "
            "where M.ZBID in (%3) and (C.HaverefSL is null or (M.SL - C.HaverefSL) > 0) "
            "order by M.DJBH, M.HH")
            .arg(m_source.lines, m_source.target, ids.isEmpty() ? QStringLiteral("0") : ids.join(u',')));
    // A line of 10 with links of 4 and 3 arrives with HaverefSL 7 and 3 still open; with links
    // adding up to 10 it is left out.
    m_detail->open();
    // Called by hand, since the moves made above came before the lines were open and were ignored.
    documentMoved();
}

void TReferBaseFrm::documentMoved()
{
    // The lines follow the document: the first of its lines becomes current.
    if (m_moving || !m_detail->isActive() || !m_master->isActive() || m_master->isEmpty())
        return;
    // The line list holds the lines of every listed document, so this moves its cursor and hides
    // nothing.
    m_detail->locate(u"ZBID", m_master->field(u"ID")->value());
}

void TReferBaseFrm::setTick(ClientDataSet &ds, bool on)
{
    ds.edit();
    ds.field(u"XZ")->setAsString(on ? tick() : QString());
    ds.post();
}

// The new state comes from the document's own tick and overrides the lines. If one of three lines
// was ticked singly and the document was not, a click ticks all three.
void TReferBaseFrm::toggleDocument()
{
    if (!m_master->isActive() || m_master->isEmpty())
        return;
    const bool on = m_master->field(u"XZ")->asString() != tick();
    setTick(*m_master, on);
    const QVariant id = m_master->field(u"ID")->value();
    if (m_detail->isEmpty())
        return; // a document whose lines were all taken already
    // The loop moves the line cursor, so the place is kept and restored afterwards.
    const clientdata::Bookmark at = m_detail->bookmark();
    for (m_detail->first(); !m_detail->eof(); m_detail->next())
        if (m_detail->field(u"ZBID")->value() == id)
            setTick(*m_detail, on);
    m_detail->gotoBookmark(at);
}

// The document's tick is left alone. That does not affect the result, because ok() reads the ticks
// of the lines only.
void TReferBaseFrm::toggleLine()
{
    if (!m_detail->isActive() || m_detail->isEmpty())
        return;
    setTick(*m_detail, m_detail->field(u"XZ")->asString() != tick());
}

// Leaves its line unposted, so that the caller can still add the link. For two parts A and B, the
// second call finds A with a code, posts it and appends B; ok() then completes and posts B.
void TReferBaseFrm::appendLine(const QString &code, double quantity, double price)
{
    // A new line the form holds empty is filled first, so no blank line stays behind; one being
    // entered is finished (its checks apply).
    const bool emptyNew =
        m_target->state() == DataSetState::Insert && m_target->field(u"aBH")->asString().isEmpty();
    if (!emptyNew) {
        if (m_target->state() != DataSetState::Browse)
            m_target->post();
        m_target->append();
    }
    m_target->field(u"aBH")->setAsString(code); // the form's item reaction fills the item's data
    // Quantity and price follow the code, so they replace whatever the reaction to the code put
    // there.
    m_target->field(u"SL")->setValue(quantity);
    // The price is passed on only if the target has such a column.
    if (Field *dj = m_target->findField(u"DJ"))
        dj->setValue(price);
}

// Returns the number of source lines taken, not of lines appended: one product split into three
// materials counts as 1. Without a target or with the lines closed it returns 0.
int TReferBaseFrm::ok()
{
    if (!m_target || !m_detail->isActive())
        return 0;
    // What each ticked line brings, worked out before anything is appended: a bill that cannot be
    // exploded leaves the target as it was.
    struct Taken {
        QList<documents::BillPart> parts;
        QString billNo;
        QVariant seq;
    };
    QList<Taken> taken;
    // the audited bills of the products asked for, read from the server
    documents::BillExplosion bills(documents::serverBillReader());
    for (m_detail->first(); !m_detail->eof(); m_detail->next()) {
        if (m_detail->field(u"XZ")->asString() != tick())
            continue;
        // This is the quantity handed on, either to the explosion or directly to the new line, so
        // parts already taken are not taken again.
        const double open = openQuantity(*m_detail);
        const qint64 product = m_detail->field(u"HPID")->asInteger();
        Taken t{{}, m_detail->field(u"DJBH")->asString(), m_detail->field(u"HH")->value()};
        if (m_source.mode == u"wlxq") // a product comes as the materials of its audited bills
            t.parts = bills.explode(product, open);
        // Outside the "wlxq" mode, or when the explosion gives no parts, the item itself is the
        // single part, with its own code, price and open quantity.
        if (t.parts.isEmpty())
            t.parts.append(
                {product, m_detail->field(u"aBH")->asString(), m_detail->field(u"DJ")->asFloat(), open});
        taken.append(t);
    }
    // From here on the target changes. Each entry has at least one part, so there is a current
    // target line to carry the link.
    for (const Taken &t : taken) {
        for (const documents::BillPart &p : t.parts)
            appendLine(p.code, p.quantity, p.price);
        // The link goes on the last line appended for the source line.
        m_target->field(u"SRCNO")->setAsString(t.billNo);
        m_target->field(u"SRCSEQ")->setValue(t.seq);
        m_target->post();
    }
    // Closing the lines makes another ok() return 0 until find() has run again, so the same ticks
    // cannot be appended twice.
    m_detail->close();
    // Adds up over repeated runs, whereas the return value covers this run alone.
    m_appended += int(taken.size());
    return int(taken.size());
}

// The lists are filled before the window is shown. If that fails it does not open at all, and the
// caller sees the same result as after a cancel.
int TReferBaseFrm::execute()
{
    if (!shell::guarded(this, [this] { find(); }))
        return QDialog::Rejected;
    return widgets::execModal(*this);
}

} // namespace lookups
