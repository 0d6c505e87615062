/*
 * Joins the parts of the catalogue into one constant list and answers the lookups on it. Each
 * lookup scans from the front and returns the first match, so the order of the parts and of the
 * entries within them decides between entries that share a class or a dataset. The pointers
 * returned lead into the static list and stay valid while the program runs.
 */
#include "client/catalogue/windowkind.h"

namespace catalogue {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a family is added. A value outside the enumeration gives a null string.
QString familyName(Family family)
{
    switch (family) {
    case Family::List: return QStringLiteral("list");
    case Family::CategorisedList: return QStringLiteral("categorised list");
    case Family::TreeList: return QStringLiteral("tree");
    case Family::SingleTable: return QStringLiteral("single table");
    case Family::Register: return QStringLiteral("register");
    case Family::Document: return QStringLiteral("document");
    case Family::Lookup: return QStringLiteral("lookup");
    case Family::Report: return QStringLiteral("report");
    case Family::Ledger: return QStringLiteral("ledger");
    case Family::Dialog: return QStringLiteral("dialog");
    }
    return {};
}

QStringList WindowKind::dataSets() const
{
    QStringList names;
    // The main dataset comes first, then the lines, further lines and the sets to open first.
    // Empty names are skipped and repeats kept once, with case respected, unlike kindByDataSet().
    for (const QString &n : QStringList{dataSet, lines} + moreLines + opensFirst)
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    return names;
}

const Variant *WindowKind::variant(QStringView code) const
{
    for (const Variant &v : variants)
        if (code.compare(v.code, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const QList<WindowKind> &windowKinds()
{
    // The parts are called on first use and not at program start, so no order of initialisation
    // between source files is involved.
    static const QList<WindowKind> kinds =
        baseDataKinds() + lookupKinds() + documentKinds() + reportKinds() + otherKinds();
    return kinds;
}

const WindowKind *kindByMenu(QStringView menu)
{
    // Kinds opened by another window have an empty menu, and many have no second menu item, so
    // without this test an empty name would match the first of them.
    if (menu.isEmpty())
        return nullptr;
    for (const WindowKind &k : windowKinds())
        if (k.menu == menu || k.alsoMenu == menu)
            return &k;
    return nullptr;
}

const WindowKind *kindByClass(QStringView className)
{
    for (const WindowKind &k : windowKinds())
        if (k.className == className)
            return &k;
    return nullptr;
}

const WindowKind *kindByDataSet(QStringView dataSet, Family family)
{
    for (const WindowKind &k : windowKinds())
        if (k.family == family && dataSet.compare(k.dataSet, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

} // namespace catalogue
