/*
 * Answers the questions a document form asks about itself from its name, its audit level and the
 * operator. Most answers come from fixed lists of form names, compared exactly, with a default for
 * names not listed, so a renamed form silently falls to that default. Only the rights depend on
 * the session: forObject reads the login state and the operator's group and reduces both to one
 * DocumentRights.
 */
#include "client/documents/documentrules.h"

#include "client/shell/loginstate.h"
#include "client/shell/tglobal.h"
#include "client/shell/valueroutines.h"

namespace documents {

QList<QPair<QString, QString>> headerToLinePairs(const QString &list)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &pair : list.split(u';', Qt::SkipEmptyParts)) {
        const QStringList names = pair.split(u',');
        // Anything but exactly two non-blank names is dropped without an error: "CKID" or ",RQ"
        // yields no pair, and that field is then not copied.
        if (names.size() != 2 || names[0].trimmed().isEmpty() || names[1].trimmed().isEmpty())
            continue;
        pairs.append({names[0].trimmed(), names[1].trimmed()});
    }
    return pairs;
}

QString auditCaption(int level, int levels)
{
    if (levels <= 1)
        return QStringLiteral("审核");
    // The level counts the steps already taken, the caption names the one to act on: of 3 levels,
    // level 0 gives 1, level 2 gives 3, and level 3 stays at 3 instead of running on to 4.
    const int shown = level >= levels ? level : level + 1;
    return shell::DigitToChinese(QString::number(shown)) + QStringLiteral("审");
}

QString statusText(int level, int levels)
{
    return level >= levels ? QStringLiteral("已审核") : QStringLiteral("草稿");
}

QString spacedTitle(const QString &caption)
{
    QString out;
    for (const QChar c : caption) {
        out += c;
        // ASCII characters get no blanks, so "采购A" becomes "采  购  A"; the trim below takes off the
        // blanks after a last wide character.
        if (c.unicode() > 0x7F)
            out += QStringLiteral("  ");
    }
    return out.trimmed();
}

namespace {
// The comparison is case-sensitive, so the names have to be spelled as the forms carry them:
// "Frmpd" with a capital, "frmStockdb" without.
bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}
bool productForm(const QString &formName)
{
    return oneOf(formName,
                 {"frmSC_scjh", "frmSC_ProduceOrder", "frmXsdd", "frmSalIn", "frmProductIn", "frmSalOunt"});
}
} // namespace

QString itemFilter(const QString &formName)
{
    if (productForm(formName))
        return QStringLiteral(" and ZT = True and IsProduct=True ");
    if (oneOf(formName, {"Frmpd", "frmQtkcbd", "frmStockdb"}))
        return QStringLiteral(" and ZT = True  ");
    // Every form not named above is limited to materials. The leading blank and "and" are part of
    // the result, because it is appended to an existing where clause.
    return QStringLiteral(" and ZT = True and IsMaterial=True ");
}

// Not a mirror of itemFilter: frmCgdd, frmPurIn and frmPurOut are limited to materials there but
// start with both boxes clear here.
ItemBoxes itemBoxes(const QString &formName)
{
    if (productForm(formName))
        return {false, true};
    if (oneOf(formName, {"Frmpd", "frmQtkcbd", "frmCgdd", "frmPurIn", "frmPurOut", "frmStockdb"}))
        return {false, false};
    return {true, false};
}

// This list is separate from the table in referSource; adding a source there does not change the
// answer here.
bool offersReferencePicker(const QString &formName)
{
    return oneOf(formName,
                 {"frmSC_scjh", "frmSC_wlxqjh", "frmSC_ProduceOrder", "frmSC_Wtjg", "frmSC_cgjh",
                  "frmStockdb", "frmStockTl", "frmCgdd", "frmPurIn", "frmPurOut", "frmSalIn", "frmSalOunt"});
}

std::optional<lookups::ReferSource> referSource(const QString &formName, const QString &variantCode)
{
    using lookups::ReferSource;
    static const QString yw = QStringLiteral("YWY");
    struct Entry {
        const char *form;
        const char *variant; // null: every variant
        ReferSource source;
    };
    // Built once, on the first call. Members an entry does not name keep the defaults of
    // ReferSource, so only entries that differ set a mode, a note or a person.
    static const QList<Entry> entries{
        {"frmPurIn",
         nullptr,
         {.caption = "引用采购订单",
          .header = "CGDDZB",
          .lines = "CGDD",
          .target = "CGSH",
          .partnerColumn = "GYSID",
          .supplier = true,
          .person = yw}},
        {"frmSalOunt",
         nullptr,
         {.caption = "引用销售订单",
          .header = "XSDDZB",
          .lines = "XSDD",
          .target = "XSKD",
          .partnerColumn = "KHID",
          .supplier = false,
          .person = yw}},
        {"frmPurOut",
         nullptr,
         {.caption = "引用采购入库单",
          .header = "CGSHZB",
          .lines = "CGSH",
          .target = "CGTH",
          .partnerColumn = "GYSID",
          .supplier = true,
          .person = yw}},
        {"frmSalIn",
         nullptr,
         {.caption = "引用销售出库单",
          .header = "XSKDZB",
          .lines = "XSKD",
          .target = "XSTH",
          .partnerColumn = "KHID",
          .supplier = false,
          .person = yw}},
        {"frmCgdd",
         nullptr,
         {.caption = "引用采购计划", .header = "SC_CGJHZB", .lines = "SC_CGJH", .target = "CGDD"}},
        {"frmStockTl", nullptr, {.caption = "引用领料单", .header = "LLZB", .lines = "LL", .target = "TL"}},
        {"frmProductIn",
         "SJ",
         {.caption = "引用生产单",
          .header = "SC_ProduceOrderZB",
          .lines = "SC_ProduceOrder",
          .target = "CPJC"}},
        {"frmProductIn",
         "WJ",
         {.caption = "引用生产单",
          .header = "SC_ProduceOrderZB",
          .lines = "SC_ProduceOrder",
          .target = "CPJC"}},
        {"frmStockdb",
         "scll",
         {.caption = "引用物料需求计划", .header = "SC_WLXQJHZB", .lines = "SC_WLXQJH", .target = "CKDB"}},
        {"frmStockdb",
         "scin",
         {.caption = "引用生产单",
          .header = "SC_ProduceOrderZB",
          .lines = "SC_ProduceOrder",
          .target = "CKDB"}},
        {"frmSC_scjh",
         nullptr,
         {.caption = "引用销售订单", .header = "XSDDZB", .lines = "XSDD", .target = "SC_SCJH", .person = yw}},
        {"frmSC_wlxqjh",
         nullptr,
         {.caption = "引用生产计划",
          .header = "SC_SCJHZB",
          .lines = "SC_SCJH",
          .target = "SC_WLXQJH",
          .mode = "wlxq",
          .note = "注意：物料需求计划单引用生产计划成品分解后的物料，所以生产计划里面的成品\n"
                  "必须建立BOM清单。 如果没有该成品的BOM清单，系统将直接引用成品。"}},
        {"frmSC_cgjh",
         nullptr,
         {.caption = "引用物料需求计划", .header = "SC_WLXQJHZB", .lines = "SC_WLXQJH", .target = "SC_CGJH"}},
        {"frmSC_ProduceOrder",
         nullptr,
         {.caption = "引用生产计划",
          .header = "SC_SCJHZB",
          .lines = "SC_SCJH",
          .target = "SC_ProduceOrder",
          .mode = "produce"}},
        {"frmSC_Wtjg",
         nullptr,
         {.caption = "引用生产计划",
          .header = "SC_SCJHZB",
          .lines = "SC_SCJH",
          .target = "SC_Wtjg",
          .mode = "produce"}},
    };
    // The first match wins, so an entry without a variant would hide later ones of the same form.
    // Variant codes ignore case, form names do not: frmStockdb with "SCLL" finds the material
    // requirement plan, with an empty code nothing.
    for (const Entry &e : entries)
        if (formName == QLatin1String(e.form)
            && (!e.variant || variantCode.compare(QLatin1String(e.variant), Qt::CaseInsensitive) == 0))
            return e.source;
    return std::nullopt;
}

double taxRate(int invoiceType)
{
    switch (invoiceType) {
    case 2: return 3;
    case 3: return 17;
    // Invoice type 1 and any unknown type end here, without tax.
    default: return 0;
    }
}

DocumentRights DocumentRights::forObject(const QString &objectName, int levels)
{
    DocumentRights r;
    schema::FunctionItems items;
    if (shell::loginState().isAdministrator()) {
        // The administrator's rights are built here and not loaded. Audit is set apart from the
        // parsed list because its steps depend on the levels of the document: with 3 levels the
        // steps are "1", "2" and "3".
        items = schema::FunctionItems::parse(QStringLiteral("Insert,Delete,UnAudit,Print"));
        items.audit = true;
        for (int step = 1; step <= levels; ++step)
            items.auditSteps << QString::number(step);
    } else if (const shell::TGlobal *g = shell::TGlobal::current()) {
        items = g->systemFunctionRight().LoadRights(objectName);
    }
    r.insert = items.insert;
    r.del = items.del;
    r.audit = items.audit;
    r.unaudit = items.unaudit;
    r.print = items.print;
    // Only steps the document has are asked for: with 2 levels, a right to step 3 held by the
    // group does not reach auditSteps. mayAuditLevel needs the audit flag as well as the step.
    for (int step = 1; step <= levels; ++step)
        if (items.mayAuditStep(step))
            r.auditSteps << step;
    return r;
}

} // namespace documents
