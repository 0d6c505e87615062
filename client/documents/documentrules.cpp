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
        if (c.unicode() > 0x7F)
            out += QStringLiteral("  ");
    }
    return out.trimmed();
}

namespace {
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
    return QStringLiteral(" and ZT = True and IsMaterial=True ");
}

ItemBoxes itemBoxes(const QString &formName)
{
    if (productForm(formName))
        return {false, true};
    if (oneOf(formName, {"Frmpd", "frmQtkcbd", "frmCgdd", "frmPurIn", "frmPurOut", "frmStockdb"}))
        return {false, false};
    return {true, false};
}

bool offersReferencePicker(const QString &formName)
{
    return oneOf(formName,
                 {"frmSC_scjh", "frmSC_wlxqjh", "frmSC_ProduceOrder", "frmSC_Wtjg", "frmSC_cgjh",
                  "frmStockdb", "frmStockTl", "frmCgdd", "frmPurIn", "frmPurOut", "frmSalIn", "frmSalOunt"});
}

double taxRate(int invoiceType)
{
    switch (invoiceType) {
    case 2: return 3;
    case 3: return 17;
    default: return 0;
    }
}

DocumentRights DocumentRights::forObject(const QString &objectName, int levels)
{
    bool all = shell::loginState().isAdministrator();
    if (const shell::TGlobal *g = shell::TGlobal::current())
        all = all || g->systemFunctionRight().hasRight(objectName);
    DocumentRights r;
    r.insert = r.del = r.audit = r.unaudit = r.print = all;
    r.highestLevel = all ? levels : 0;
    return r;
}

} // namespace documents
