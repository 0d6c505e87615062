/*
 * Holds two fixed tables that tie dataset names to server providers, one for the main data module
 * and one for the reports, with a lookup by name for each. The main table is written out in full,
 * because its provider names follow no single rule; the report table is built from a list of
 * names, with the provider derived from the name. Both are made on first use and stay unchanged
 * until the program ends, so the references and pointers handed out remain valid and need no
 * release.
 */
#include "client/catalogue/datasets.h"

// The catalogue is a table: kept as laid out, not reformatted.
// clang-format off
namespace catalogue {

const QList<DataSetBinding> &dataSetBindings()
{
    // Several datasets may share one provider, each with its own rows and position: Gys and
    // GysHelp both read through pGys, and Tmp, cdsLookUp and CgFkgc through pTmp. The provider
    // cannot be worked out from the name: Sc_bom goes with pSC_Bom, RS_PX with pRs_PX and
    // cdsSingletem with pProject. Entries without .packet keep 0, the module's default, while Hpkc
    // and Hpsj fetch five rows at a time. A new entry needs a name that differs from the others by
    // more than letter case, or the lookup will not reach it.
    static const QList<DataSetBinding> bindings{
        // free SQL
        {.name = "Tmp", .provider = "pTmp", .packet = -1},
        {.name = "Tmpf", .provider = "pTmpf"},
        {.name = "Tmpl", .provider = "pTmpl"},
        // system
        {.name = "AppUserGroup", .provider = "pAppUserGroup"},
        {.name = "AppUser", .provider = "pAppUser", .commandText = "select * from AppUser"},
        {.name = "AppMenu", .provider = "pAppMenu", .packet = -1,
         .commandText = "select * from AppMenu order by mIndex"},
        {.name = "AppLog", .provider = "pAppLog"},
        {.name = "AppGroupDesktopClass", .provider = "pAppGroupDesktopClass"},
        {.name = "AppSelect", .provider = "pAppSelect"},
        {.name = "CompanyInfo", .provider = "pCompanyInfo"},
        // base data
        {.name = "Dq", .provider = "pDq"},
        {.name = "Kh", .provider = "pKh"},
        {.name = "Gys", .provider = "pGys"},
        {.name = "Zh", .provider = "pZh"},
        {.name = "Sfkfs", .provider = "pSfkfs"},
        {.name = "Srzclb", .provider = "pSrzclb"},
        {.name = "Hplb", .provider = "pHplb"},
        {.name = "Sjzl", .provider = "pSjzl"},
        {.name = "Cyjsdw", .provider = "pCyjsdw"},
        {.name = "Hphsff", .provider = "pHphsff"},
        {.name = "Ck", .provider = "pCk"},
        {.name = "Bm", .provider = "pBm"},
        {.name = "Yglb", .provider = "pYglb"},
        {.name = "Yg", .provider = "pYg"},
        {.name = "Hp", .provider = "pHp"},
        {.name = "Qtkcbdlx", .provider = "pQtkcbdlx"},
        {.name = "HpCkXx", .provider = "pHpCkXx"},
        {.name = "HpSjXx", .provider = "pHpSjXx"},
        {.name = "Hpkc", .provider = "pHpkc", .packet = 5},
        {.name = "Hpsj", .provider = "pHpsj", .packet = 5},
        {.name = "Cj", .provider = "pCj"},
        // pickers and lookups
        {.name = "GysHelp", .provider = "pGys"},
        {.name = "HpHelp", .provider = "pHp"},
        {.name = "KhHelp", .provider = "pKh"},
        {.name = "SrzclbHelp", .provider = "pSrzclb"},
        {.name = "CgddHelp", .provider = "pCgddHelp"},
        {.name = "XsddHelp", .provider = "pXsddHelp"},
        {.name = "XskdHelp", .provider = "pXskdHelp"},
        {.name = "CgshHelp", .provider = "pCgshHelp"},
        {.name = "QtkcbdHpHelp", .provider = "pTmp"},
        {.name = "cdsLookUp", .provider = "pTmp"},
        {.name = "QProducts", .provider = "pPub", .commandText = "SELECT BH,PM,GG from Hp order by BH"},
        {.name = "cdsQryPub", .provider = "pQryPub"},
        {.name = "cdsPub", .provider = "pPub"},
        {.name = "cdsSingletem", .provider = "pProject"},
        // purchase
        {.name = "Cgddzb", .provider = "pCgddzb"},
        {.name = "Cgdd", .provider = "pCgdd"},
        {.name = "Cgshzb", .provider = "pCgshzb"},
        {.name = "Cgsh", .provider = "pCgsh"},
        {.name = "Cgthzb", .provider = "pCgthzb"},
        {.name = "Cgth", .provider = "pCgth"},
        {.name = "Cgfkzb", .provider = "pCgfkzb"},
        {.name = "Cgfk", .provider = "pCgfk"},
        {.name = "CgFkgc", .provider = "pTmp"},
        {.name = "Thgc", .provider = "pThgc"},
        // sales
        {.name = "Xsddzb", .provider = "pXsddzb"},
        {.name = "Xsdd", .provider = "pXsdd"},
        {.name = "Xskdzb", .provider = "pXskdzb"},
        {.name = "Xskd", .provider = "pXskd"},
        {.name = "Xsthzb", .provider = "pXsthzb"},
        {.name = "Xsth", .provider = "pXsth"},
        {.name = "Xsskzb", .provider = "pXsskzb"},
        {.name = "Xssk", .provider = "pXssk"},
        {.name = "XsSkgc", .provider = "pTmp"},
        {.name = "XsThgc", .provider = "pTmp"},
        // stock
        {.name = "Llzb", .provider = "pLlzb"},
        {.name = "Ll", .provider = "pLl"},
        {.name = "Tlzb", .provider = "pTlzb"},
        {.name = "Tl", .provider = "pTl"},
        {.name = "Cpjczb", .provider = "pCpjczb"},
        {.name = "Cpjc", .provider = "pCpjc"},
        {.name = "Kcpdzb", .provider = "pKcpdzb"},
        {.name = "Kcpd", .provider = "pKcpd"},
        {.name = "Chtjzb", .provider = "pChtjzb"},
        {.name = "Chtj", .provider = "pChtj"},
        {.name = "Ckdbzb", .provider = "pCkdbzb"},
        {.name = "Ckdb", .provider = "pCkdb"},
        {.name = "Qtkcbdzb", .provider = "pQtkcbdzb"},
        {.name = "Qtkcbd", .provider = "pQtkcbd"},
        // cash
        {.name = "Fykz", .provider = "pFykz"},
        {.name = "Fykzzb", .provider = "pFykzzb"},
        {.name = "Qtsr", .provider = "pQtsr"},
        {.name = "Qtsrzb", .provider = "pQtsrzb"},
        {.name = "Yhckqk", .provider = "pYhckqk"},
        // production
        {.name = "Sc_bom", .provider = "pSC_Bom"},
        {.name = "Sc_bomzb", .provider = "pSC_Bomzb"},
        {.name = "Sc_scjh", .provider = "pSC_scjh"},
        {.name = "Sc_scjhzb", .provider = "pSC_scjhZB"},
        {.name = "Sc_wlxqjh", .provider = "pSC_wlxqjh"},
        {.name = "Sc_wlxqjhzb", .provider = "pSC_wlxqjhZB"},
        {.name = "Sc_cgjh", .provider = "pSC_cgjh"},
        {.name = "Sc_cgjhzb", .provider = "pSC_cgjhZB"},
        {.name = "SC_ProduceOrder", .provider = "pSC_ProduceOrder"},
        {.name = "SC_ProduceOrderZB", .provider = "pSC_ProduceOrderZB"},
        {.name = "SC_Wtjg", .provider = "pSC_Wtjg"},
        {.name = "SC_WtjgZB", .provider = "pSC_WtjgZB"},
        // personnel and payroll
        {.name = "RS_Contract", .provider = "pRs_Contract"},
        {.name = "RS_PX", .provider = "pRs_PX"},
        {.name = "RS_KH", .provider = "pRs_KH"},
        {.name = "RS_DD", .provider = "pRs_DD"},
        {.name = "RS_JC", .provider = "pRs_JC"},
        {.name = "RS_TX", .provider = "pRs_TX"},
        {.name = "Gz_Item", .provider = "pGz_Item"},
        {.name = "Gz_Month", .provider = "pGz_Month"},
        {.name = "Gz_Monthzb", .provider = "pGz_Monthzb"},
    };
    return bindings;
}

const DataSetBinding *findDataSetBinding(QStringView name)
{
    // A plain walk from the top, where the first match wins. Letter case is ignored, so "SC_BOMZB"
    // finds the entry Sc_bomzb.
    for (const DataSetBinding &b : dataSetBindings())
        if (name.compare(b.name, Qt::CaseInsensitive) == 0)
            return &b;
    // A name that belongs to the report module ends here too, as the two tables are searched
    // separately.
    return nullptr;
}

const QList<DataSetBinding> &reportDataSetBindings()
{
    // The lambda runs once, on the first call, and the finished list is then kept as a constant.
    // C++ guards this initialisation, so two threads calling at the same moment still get one
    // complete list.
    static const QList<DataSetBinding> bindings = [] {
        QList<DataSetBinding> list;
        for (const char *n :
             {"KhXsHz",  "KhXsMx",   "HpXsHz",   "HpXsMx",   "YwyXsHz",  "YwyXsMx", "DqXsHz",  "DqXsMx",
              "HplbXsHz", "HplbXsMx", "HpXsMlHz", "HpXsMlMx", "XsMlAdjs", "YwyYjtj", "XsddQk",  "XsMsdj",
              "XsMlNb",   "XsMlNbMx", "GysGhHz",  "GysGhMx",  "HpCgHz",   "HpCgMx",  "YwyCgHz", "YwyCgMx",
              "CgddQk",   "CgMfDj",   "CkkcMx",   "CkkcHz",   "HpCwb",    "YfkZb",   "YfkZlfx", "YskZb",
              "YskZlfx",  "YskMx",    "YfkMx",    "YskZlMx",  "YfkZlMx",  "ZlFxt",   "RqLsz",   "GysLsz",
              "KhLsz",    "SzLsz",    "CkLsz",    "YyqkHz",   "SzHz",     "XjyhHz",  "SzMx",    "XjyhMx",
              "Yylrb",    "JdqYsk",   "CqYsk",    "JdqYfk",   "CqYfk"}) {
            // The usual provider is the name with a p in front: KhXsHz gives pKhXsHz. A report
            // that follows this rule needs only its name in the list above.
            const QString name = QString::fromLatin1(n);
            // Two reports read through a provider of another name.
            QString provider = u'p' + name;
            // HpCwb shares the provider pXsMsdj with the report XsMsdj, which gets it by the usual
            // rule. The comparison is exact, so a changed letter case in the list above would
            // bring back the derived name.
            if (name == u"HpCwb")
                provider = QStringLiteral("pXsMsdj");
            else if (name == u"ZlFxt")
                provider = QStringLiteral("pFxt");
            // Report rows come in packets of 50, so code that needs them all has to fetch to the
            // end. No command text is set, which leaves the provider's own statement unless the
            // caller gives one.
            list.append({.name = name, .provider = provider, .packet = 50});
        }
        return list;
    }();
    return bindings;
}

const DataSetBinding *findReportDataSetBinding(QStringView name)
{
    // Searches the report table only, by the same rule as the main lookup: letter case is ignored
    // and the first match is returned.
    for (const DataSetBinding &b : reportDataSetBindings())
        if (name.compare(b.name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

} // namespace catalogue
// clang-format on
