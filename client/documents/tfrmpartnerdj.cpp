/*
 * Adds a trading partner and a salesman to a document header and keeps the related fields
 * consistent. A typed or picked partner code arrives in sZbDataChange(), which looks it up and
 * writes the id, code and name together. A code that matches nothing leads to the picker, whose
 * choice comes back the same way. PartnerSettings supplies the table and field names, so suppliers
 * and customers share this path.
 */
#include "client/documents/tfrmpartnerdj.h"

#include "client/data/clientdataset.h"
#include "client/lookups/lookups.h"
#include "client/lookups/tfrmkhxx.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"

namespace documents {

using clientdata::ClientDataSet;
using clientdata::Field;

PartnerSettings PartnerSettings::supplierPartner()
{
    // The table name is placed in the lookup query unquoted and the field names address the header
    // dataset, so they must match the schema exactly. The supplier flag chooses the picker.
    return {.table = "GYS",
            .id = "GYSID",
            .code = "aGYSBH",
            .name = "aGYSMC",
            .label = "供 应 商:",
            .needPartner = "请先录入供应商资料。",
            .supplier = true};
}

PartnerSettings PartnerSettings::customerPartner()
{
    return {.table = "KH",
            .id = "KHID",
            .code = "aKHBH",
            .name = "aKHMC",
            .label = "客    户:",
            .needPartner = "请先录入客户资料。",
            .supplier = false};
}

TfrmPartnerDj::TfrmPartnerDj(const catalogue::WindowKind &kind, PartnerSettings partner, QWidget *parent)
    : TfrmComDj(kind, parent)
    , m_partner(std::move(partner))
{ }

widgets::DbEdit *TfrmPartnerDj::addPartner(int row, int column)
{
    // The edit is remembered so that partnerEntered() can put the cursor in it; it stays null in a
    // document that does not call this method.
    m_partnerEdit = addPartnerEdit(row, column, m_partner.label, m_partner.name, m_partner.code,
                                   [this] { pickPartner(); });
    return m_partnerEdit;
}

widgets::DbEdit *TfrmPartnerDj::addSalesman(int row, int column)
{
    return addEdit(row, column, QStringLiteral("业 务 员:"), QStringLiteral("YWY"),
                   [this] { pickSalesman(); });
}

void TfrmPartnerDj::partnerCodeChanged(const QString &code)
{
    if (code.isEmpty())
        return;
    // The results are copied out and the dataset is closed before the picker opens or a header
    // field changes, since either can lead to another lookup.
    ClientDataSet *ds = shell::GetPoolDataSet();
    // The typed text is compared with both code and name, so either may be entered, and the stored
    // code replaces it afterwards.
    ds->setCommandText(QStringLiteral("select ID, BH, MC from %1 where BH = %2 or MC = %2")
                           .arg(m_partner.table, shell::sqlText(code)));
    ds->open();
    const bool found = !ds->isEmpty();
    const QVariant id = found ? ds->field(u"ID")->value() : QVariant();
    const QString bh = found ? ds->field(u"BH")->asString() : QString();
    const QString name = found ? ds->field(u"MC")->asString() : QString();
    ds->close();
    if (!found) {
        pickPartner(); // no partner has that code: its picker opens
        return;
    }
    zbField(m_partner.id)->setValue(id);
    // The code is written only when it differs. Typing a name changes the field to the code, and
    // the lookup that this change causes finds them equal, which ends the cycle.
    if (zbField(m_partner.code)->asString() != bh)
        zbField(m_partner.code)->setAsString(bh);
    zbField(m_partner.name)->setAsString(name);
}

void TfrmPartnerDj::sZbDataChange(Field *field)
{
    const QString name = field->fieldName();
    if (name.compare(m_partner.code, Qt::CaseInsensitive) == 0) {
        partnerCodeChanged(field->asString().trimmed());
    } else if (name == u"YWY") {
        // A staff code typed is replaced by the name.
        const QString text = field->asString().trimmed();
        if (!text.isEmpty()) {
            const QString xm =
                shell::GetSQLValue(QStringLiteral("select XM from YG where BH = ") + shell::sqlText(text))
                    .toString();
            // An unknown code leaves the typed text alone, so a name can be entered directly. The
            // comparison with the text avoids writing the same value back and raising another
            // change.
            if (!xm.isEmpty() && xm != text)
                field->setAsString(xm);
        }
    }
}

void TfrmPartnerDj::pickPartner()
{
    // Edit mode "V" blocks picking, so the header is not put into edit state from there.
    if (FEditMode() == u"V")
        return;
    // The picker is handed the header dataset to work on, so the header has to be in edit state
    // first.
    if (!zbEditing())
        m_zb->edit();
    if (m_partner.supplier)
        lookups::lookupSupplier(*m_zb, m_partner.code, QStringLiteral("BH"), this);
    else
        lookups::lookupCustomer(*m_zb, m_partner.code, QStringLiteral("BH"), this);
}

void TfrmPartnerDj::pickSalesman() { pickStaffInto(u"YWY"); }

bool TfrmPartnerDj::partnerEntered()
{
    // The test is on the code field, not on the id or the name.
    if (!zbField(m_partner.code)->asString().isEmpty())
        return true;
    widgets::MessageBox::warning(this, QStringLiteral("提醒你"), m_partner.needPartner);
    // A document may have no partner edit, so the focus step is conditional while the warning and
    // the false result are not.
    if (m_partnerEdit)
        m_partnerEdit->setFocus();
    return false;
}

void TfrmPartnerDj::aReferExecute()
{
    // The order pickers list the documents of this document's partner first.
    if (partnerEntered())
        referLines(zbField(m_partner.id)->asInteger(), zbField(m_partner.name)->asString());
}

void TfrmPartnerDj::showCustomer()
{
    // The field is named literally, so a header without KHID gives null and nothing opens; an id
    // of 0 counts as no customer.
    if (const Field *id = zbField(u"KHID"); id && id->asInteger() != 0)
        lookups::TfrmKhXx::show(id->asInteger(), this);
}

void TfrmPartnerDj::addCustomerShortcut()
{
    addShortcut(QStringLiteral("客户资料(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K),
                QStringLiteral("aCustomer"), [this] { showCustomer(); });
}

} // namespace documents
