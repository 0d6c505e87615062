#pragma once

#include <QtGlobal>

namespace module {
class PostingContext;
class PostingRegistry;
struct RowEvent;
} // namespace module

namespace posting {

// The opening balance of a customer, supplier or account: QCJE counts into the balance QMJE, and a
// partner's opening balance also lives as a pseudo document with ID = -(partner ID) in the issue or
// receipt table, which receipts and payments can settle like any other.
struct PartnerSettings {
    const char *provider;
    const char *table;
    const char *openingTable = nullptr; // null: no pseudo document (accounts)
    const char *partnerField = nullptr; // KHID, GYSID
    const char *kindField = nullptr;    // XSLX, CGLX: 0 on the pseudo document
    const char *settledField = nullptr; // YSJE, YFJE
    const char *number = nullptr;       // DJBH of the pseudo document (UTF-8)
    const char *remark = nullptr;       // its BZ (UTF-8)
};

class PartnerPosting
{
public:
    explicit PartnerPosting(const PartnerSettings &settings)
        : m_s(settings)
    { }
    static void install(module::PostingRegistry &registry, const PartnerSettings &settings);

    void post(module::PostingContext &ctx, const module::RowEvent &e) const;

private:
    // Sets the pseudo document's amount, creating it when it is missing.
    void keepOpeningDocument(module::PostingContext &ctx, qint64 id, double amount) const;

    PartnerSettings m_s;
};

} // namespace posting
