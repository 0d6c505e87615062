#pragma once

#include "client/documents/tfrmpartnerdj.h"

namespace documents {

// What a production document shows in its header.
struct ProductionSettings {
    enum class Panel {
        Plan, // the production, material requirement and purchase plans
        BillOfMaterial,
        ProduceOrder, // with its workshop and start and end dates
        Outsourcing,  // with its supplier and delivery date
    };
    Panel panel = Panel::Plan;
};

// The production documents: the bill of material, the three plans, the production order and the
// outsourcing order. They move no stock; their lines come from the documents before them in the
// chain through "选择单据" (the material requirement plan explodes the planned products through
// their bills of material) and go on to the documents after them.
class TfrmProductionDj : public TfrmPartnerDj
{
    Q_OBJECT
public:
    TfrmProductionDj(const catalogue::WindowKind &kind, ProductionSettings settings,
                     QWidget *parent = nullptr);

    const ProductionSettings &production() const { return m_production; }
    void pickPerson();
    void pickProduct(); // the bill of material's product
    void aReferExecute() override;

protected:
    void ZbOnNewRecord(clientdata::ClientDataSet &ds) override;
    void ZbBeforePost(clientdata::ClientDataSet &ds) override;
    QString lineQuery(const QString &id) const override;
    void fillLineFromItem(const QVariantMap &item) override;
    widgets::GridPrintSettings printSettings() const override;

private:
    ProductionSettings m_production;
};

} // namespace documents
