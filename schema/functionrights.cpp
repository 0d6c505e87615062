/*
 * Finds which function's rights govern writes to a table and turns a rights row's operation codes
 * into flags. The tables stand in one constant list; functionRightOf() indexes it by lower-cased
 * name on its first call, and functionRights() hands out a copy of it. An entry's objectName leads
 * to the rights row and its role says which grant a write needs; parse() then reads that row's
 * FuncItems, and mayAuditStep() answers for a single audit step. A document's header and its lines
 * share one objectName, so one rights row covers both.
 */
#include "schema/functionrights.h"

#include <QHash>

namespace schema {

namespace {

using R = RightsRole;

// The document kinds, their lines (and a kind's further line tables), then base data and settings.
// clang-format off
const FunctionRight kRights[] = {
    {"CGDDZB", "mnuCgdd", "采购订单", R::Header},   {"CGDD", "mnuCgdd", "采购订单", R::Lines},
    {"CGSHZB", "mnuCgsh", "采购入库", R::Header},   {"CGSH", "mnuCgsh", "采购入库", R::Lines},
    {"CGFKZB", "mnuCgfk", "采购付款", R::Header},   {"CGFK", "mnuCgfk", "采购付款", R::Lines},
    {"CGTHZB", "mnuCgth", "采购退货", R::Header},   {"CGTH", "mnuCgth", "采购退货", R::Lines},
    {"XSDDZB", "mnuXsdd", "销售订单", R::Header},   {"XSDD", "mnuXsdd", "销售订单", R::Lines},
    {"XSKDZB", "mnuXskd", "销售出库", R::Header},   {"XSKD", "mnuXskd", "销售出库", R::Lines},
    {"XSSKZB", "mnuXssk", "销售收款", R::Header},   {"XSSK", "mnuXssk", "销售收款", R::Lines},
    {"XSTHZB", "mnuXsth", "销售退货", R::Header},   {"XSTH", "mnuXsth", "销售退货", R::Lines},
    {"LLZB", "mnuLl", "领料", R::Header},           {"LL", "mnuLl", "领料", R::Lines},
    {"TLZB", "mnuTl", "退料", R::Header},           {"TL", "mnuTl", "退料", R::Lines},
    {"CPJCZB", "mnuCpjc", "产品进仓", R::Header},   {"CPJC", "mnuCpjc", "产品进仓", R::Lines},
    {"KCPDZB", "mnuKcpd", "库存盘点", R::Header},   {"KCPD", "mnuKcpd", "库存盘点", R::Lines},
    {"CKDBZB", "mnuCkdb", "仓库调拨", R::Header},   {"CKDB", "mnuCkdb", "仓库调拨", R::Lines},
    {"CHTJZB", "mnuChtj", "存货调价单", R::Header}, {"CHTJ", "mnuChtj", "存货调价单", R::Lines},
    {"QTKCBDZB", "mnuQtkcbd", "其它库存变动单", R::Header},
    {"QTKCBD", "mnuQtkcbd", "其它库存变动单", R::Lines},
    {"THGC", "mnuQtkcbd", "其它库存变动单", R::Lines},
    {"FYKZZB", "mnuFykz", "费用开支单", R::Header}, {"FYKZ", "mnuFykz", "费用开支单", R::Lines},
    {"QTSRZB", "mnuQtsr", "其它收入单", R::Header}, {"QTSR", "mnuQtsr", "其它收入单", R::Lines},
    {"SC_BOMZB", "mnuSCbom", "BOM清单", R::Header}, {"SC_BOM", "mnuSCbom", "BOM清单", R::Lines},
    {"SC_SCJHZB", "mnuSC_scjh", "生产计划", R::Header}, {"SC_SCJH", "mnuSC_scjh", "生产计划", R::Lines},
    {"SC_WLXQJHZB", "mnuSC_wlxqjh", "物料需求计划", R::Header},
    {"SC_WLXQJH", "mnuSC_wlxqjh", "物料需求计划", R::Lines},
    {"SC_CGJHZB", "mnuSC_cgjh", "采购计划", R::Header}, {"SC_CGJH", "mnuSC_cgjh", "采购计划", R::Lines},
    {"SC_ProduceOrderZB", "mnuSC_SC_ProduceOrder", "生产单", R::Header},
    {"SC_ProduceOrder", "mnuSC_SC_ProduceOrder", "生产单", R::Lines},
    {"SC_WtjgZB", "mnuSC_Wtjg", "委托加工单", R::Header},
    {"SC_Wtjg", "mnuSC_Wtjg", "委托加工单", R::Lines},
    {"Gz_MonthZb", "mnuGz_Month", "工资表管理", R::Header},
    {"Gz_Month", "mnuGz_Month", "工资表管理", R::Lines},

    {"DQ", "mnuDq", "地区资料", R::Function},
    {"KH", "mnuKh", "客户资料", R::Function},
    {"GYS", "mnuGys", "供应商资料", R::Function},
    {"BM", "mnuBm", "部门资料", R::Function},
    {"YG", "mnuYg", "人员资料", R::Function},
    {"yg_pict", "mnuYg", "人员资料", R::Function},
    {"YGLB", "mnuYglb", "员工类别", R::Function},
    {"CJ", "mnuCj", "生产车间", R::Function},
    {"CK", "mnuCk", "仓库资料", R::Function},
    {"HPLB", "mnuHplb", "货品类别", R::Function},
    {"Pub_ItemType", "mnuHplb", "货品类别", R::Function},
    {"HP", "mnuHp", "货品资料", R::Function},
    {"HPSJ", "mnuHp", "货品资料", R::Function},
    {"CYJSDW", "mnuCyjsdw", "常用计算单位", R::Function},
    {"HPHSFF", "mnuHphsff", "货品核算方法", R::Function},
    {"SJZL", "mnuSjzl", "售价种类", R::Function},
    {"QTKCBDLX", "mnuQtkcbdlx", "其它库存变动类型", R::Function},
    {"ZH", "mnuZh", "帐户资料", R::Function},
    {"SRZCLB", "mnuSrzclb", "收入支出类别", R::Function},
    {"SFKFS", "mnuSfkfs", "收付款方式", R::Function},
    {"YHCKQK", "mnuYhckqk", "银行存取款单", R::Function},
    {"Pub_Project", "mnuProject", "选项基本资料", R::Function},
    {"Rs_Contract", "mnuYght", "员工合同管理", R::Function},
    {"Rs_PX", "mnuYgpx", "员工培训管理", R::Function},
    {"Rs_KH", "mnuYgkp", "员工考评管理", R::Function},
    {"Rs_DD", "mnuYgdd", "员工调动管理", R::Function},
    {"Rs_JC", "mnuYgjc", "员工奖惩管理", R::Function},
    {"Rs_TX", "mnuYgtx", "员工调薪管理", R::Function},
    {"Gz_Item", "mnuGzxm", "工资项目设置", R::Function},

    {"AppUser", "mnuUser", "用户管理", R::Function},
    {"AppUserGroup", "mnuPopedom", "权限分配", R::Function},
    {"Sys_GroupFuncRight", "mnuPopedom", "权限分配", R::Function},
    {"Sys_UserUnFuncRight", "mnuPopedom", "权限分配", R::Function},
    {"AppGroupMenu", "mnuPopedom", "权限分配", R::Function},
    {"AppAction", "mnuPopedom", "权限分配", R::Function},
    {"AppGroupAction", "mnuPopedom", "权限分配", R::Function},
    {"AppGroupDesktopClass", "mnuPopedom", "权限分配", R::Function},
    {"CompanyInfo", "mnuSystemSet", "系统设置", R::Function},
    {"Sys_FuncItem", "mnuSystemSet", "系统设置", R::Function},
    {"AppSelect", "mnuSystemSet", "系统设置", R::Function},

    {"Inv_Itemlist", "", "库存流水", R::Administrator},
    {"Sys_FuncTree", "", "功能树", R::Administrator},
    {"Sys_FuncTree_erp", "", "功能树", R::Administrator},
    {"Sys_FuncTree_hr", "", "功能树", R::Administrator},
    {"Sys_FuncTree_zc", "", "功能树", R::Administrator},
    {"AppMenu", "", "菜单", R::Administrator},
};
// clang-format on

} // namespace

// Looks for each code anywhere in the text, with regard to case, so the order of the entries does
// not matter. "Insert,Auditing1,UnAudit" sets insert, audit and unaudit, leaves del and print
// false and fills auditSteps with "1". An empty text grants nothing.
FunctionItems FunctionItems::parse(const QString &funcItems)
{
    FunctionItems f;
    f.insert = funcItems.contains(u"Insert");
    f.del = funcItems.contains(u"Delete");
    f.audit = funcItems.contains(u"Auditing");
    // Neither audit code contains the other: "UnAudit" alone leaves audit false, and "Auditing1"
    // alone leaves unaudit false.
    f.unaudit = funcItems.contains(u"UnAudit");
    f.print = funcItems.contains(u"Print");
    // The step is the last character of its own entry, so the text has to be split before right(1)
    // is taken. "Auditing1,Print,Auditing3" gives the steps "1" and "3"; the "Print" entry is
    // passed over.
    if (f.audit)
        for (const QString &piece : funcItems.split(u','))
            if (piece.contains(u"Auditing"))
                f.auditSteps << piece.right(1);
    return f;
}

// Steps are granted one by one: with "1" and "3" in auditSteps, step 2 is refused, since a higher
// step does not bring the lower ones with it.
bool FunctionItems::mayAuditStep(qint64 step) const
{
    // contains() compares whole strings, so the number has to be in the same plain decimal form
    // that parse() stored.
    return audit && auditSteps.contains(QString::number(step));
}

const FunctionRight *functionRightOf(QStringView table)
{
    // Built on the first call and only read afterwards. The language makes the initialisation of a
    // local static thread-safe, so concurrent first calls need no lock of their own.
    static const QHash<QString, const FunctionRight *> byTable = [] {
        QHash<QString, const FunctionRight *> h;
        // The loop variable must stay a reference: the hash keeps the address of the entry in
        // kRights, which lives as long as the program, while the address of a copy would dangle.
        // insert() replaces an existing key, so of two entries whose names differ only in case the
        // later one would win.
        for (const FunctionRight &r : kRights)
            h.insert(QString::fromLatin1(r.table).toLower(), &r);
        return h;
    }();
    // Lower-cased like the keys, so "xskdzb" and "XSKDZB" find the same entry. Callers must be
    // ready for null, which a table outside the list gives.
    return byTable.value(table.toString().toLower(), nullptr);
}

// The entries are copied, but their text pointers still point to the literals in kRights. The
// captions are Chinese and have to be decoded as UTF-8, unlike the ASCII table names.
QList<FunctionRight> functionRights() { return QList<FunctionRight>(std::begin(kRights), std::end(kRights)); }

} // namespace schema
