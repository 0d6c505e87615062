/*
 * Turns two constant tables, the main menu and the navigator pages, into lists of Qt strings that
 * the rest of the client reads. Each list is built once, on the first call of its accessor, and is
 * handed out by constant reference afterwards, so entries keep their addresses and can be pointed
 * to. Menu entries refer to each other by name: a parent name places an entry, and a second name
 * can redirect its action. Navigator items refer to menu entries by name in the same way, so
 * renaming a menu row means changing each row that mentions it in either table.
 */
#include "client/catalogue/menucatalogue.h"

namespace catalogue {

namespace {

// name, caption, parent, flags ("S" sub-menu, "-" separator before), runs. The window an item
// opens is its window kind's (windowkind.h).
struct Row {
    // The columns are positional, so a row with two values swapped still compiles. An empty string
    // means the column does not apply: an empty parent makes a top menu, an empty last column
    // means the entry runs its own action.
    const char *name, *caption, *parent, *flags, *runs;
};

// Order matters here: the list keeps the order of the rows, and a menu's row stands before the
// rows that name it as parent. mnuDataIn, for example, comes before mnuDataIn_HP, so a reader
// building the menu in one pass finds the parent already made. The ampersand in a caption marks
// the shortcut letter, as Qt menus read it. N12 is the one row that redirects its action, to
// mnuKcpd.
const Row kMenu[] = {
    // 文件
    {"File1", "文件(&F)", "", "S", ""},
    {"mnuQcData", "期初录入    ", "File1", "S", ""},
    {"N12", "商品库存初始化录入", "mnuQcData", "", "mnuKcpd"},
    {"mnuDataIn", "Excel数据导入", "File1", "S", ""},
    {"mnuDataIn_HP", "导入货品资料", "mnuDataIn", "", ""},
    {"mnuBackup", "备份数据", "File1", "-", ""},
    {"mnuRestore", "恢复数据", "File1", "", ""},
    {"mnuUser", "用户管理", "File1", "-", ""},
    {"Password_mnu", "更换密码", "File1", "", ""},
    {"mnuPopedom", "权限分配", "File1", "", ""},
    {"mnuAcount", "帐套管理", "File1", "-", ""},
    {"mnuSystemSet", "系统设置", "File1", "", ""},
    {"Exit_mnu", "退出系统", "File1", "-", ""},
    // 基本资料 (captions of the top menus shortened, as every top menu is shown)
    {"Base1", "资料(&L)", "", "S", ""},
    {"mnuDq", "地区资料", "Base1", "", ""},
    {"mnuKh", "客户资料", "Base1", "", ""},
    {"mnuGys", "供应商资料", "Base1", "", ""},
    {"mnuBm", "部门资料", "Base1", "-", ""},
    {"mnuYg", "人员资料", "Base1", "", ""},
    {"mnuYglb", "员工类别", "Base1", "", ""},
    {"mnuCj", "生产车间", "Base1", "", ""},
    {"mnuCk", "仓库资料", "Base1", "-", ""},
    {"mnuHplb", "货品类别", "Base1", "", ""},
    {"mnuHp", "货品资料", "Base1", "", ""},
    {"mnuCyjsdw", "常用计算单位", "Base1", "", ""},
    {"mnuHphsff", "货品核算方法", "Base1", "", ""},
    {"mnuSjzl", "售价种类", "Base1", "", ""},
    {"mnuQtkcbdlx", "其它库存变动类型", "Base1", "", ""},
    {"mnuZh", "帐户资料", "Base1", "-", ""},
    {"mnuSrzclb", "收入支出类别", "Base1", "", ""},
    {"mnuSfkfs", "收付款方式", "Base1", "", ""},
    {"mnuProject", "选项...", "Base1", "-", ""},
    // 采购管理
    {"Pur1", "采购(&C)", "", "S", ""},
    {"mnuCgdd", "采购订单", "Pur1", "", ""},
    {"mnuCgsh", "采购入库", "Pur1", "", ""},
    {"mnuCgfk", "采购付款", "Pur1", "", ""},
    {"mnuCgth", "采购退货", "Pur1", "", ""},
    // 销售管理
    {"Sale1", "销售(&X)", "", "S", ""},
    {"mnuXsdd", "销售订单", "Sale1", "", ""},
    {"mnuXskd", "销售出库", "Sale1", "", ""},
    {"mnuXssk", "销售收款", "Sale1", "", ""},
    {"mnuXsth", "销售退货", "Sale1", "", ""},
    // 仓库管理
    {"Stock1", "仓库(&K)", "", "S", ""},
    {"mnuLl", "领料", "Stock1", "", ""},
    {"mnuTl", "退料", "Stock1", "", ""},
    {"mnuCpjc", "产品进仓", "Stock1", "", ""},
    {"mnuKcpd", "库存盘点", "Stock1", "-", ""},
    {"mnuCkdb", "仓库调拨", "Stock1", "", ""},
    {"mnuKctz", "库存调整", "Stock1", "", ""},
    {"mnuQtkcbd", "其它库存变动", "Stock1", "-", ""},
    {"mnuChtj", "存货调价", "Stock1", "", ""},
    // 生产管理
    {"Sc1", "生产(&P)", "", "S", ""},
    {"mnuSCbom", "BOM清单", "Sc1", "", ""},
    {"mnuSC_scjh", "生产计划", "Sc1", "-", ""},
    {"mnuSC_wlxqjh", "物料需求计划", "Sc1", "", ""},
    {"mnuSC_cgjh", "采购计划", "Sc1", "", ""},
    {"mnuSC_ProduceOrder", "生产单", "Sc1", "-", ""},
    {"mnuSC_ll", "生产领料", "Sc1", "", ""},
    {"mnuSC_rc", "生产入仓", "Sc1", "", ""},
    {"mnuSC_Wtjg", "委托加工单", "Sc1", "-", ""},
    {"mnuSC_WtjgLl", "委托加工领料单", "Sc1", "", ""},
    {"mnuSC_WtjgRc", "委托加工入仓单", "Sc1", "", ""},
    // 人事管理
    {"Hr1", "人事(&H)", "", "S", ""},
    {"mnuYgdy", "员工档案管理", "Hr1", "", ""},
    {"mnuYght", "员工合同管理", "Hr1", "-", ""},
    {"mnuYgpx", "员工培训管理", "Hr1", "", ""},
    {"mnuYgkp", "员工考评管理", "Hr1", "", ""},
    {"mnuYgdd", "员工调动管理", "Hr1", "", ""},
    {"mnuYgjc", "员工奖惩管理", "Hr1", "", ""},
    {"mnuYgtx", "员工调薪管理", "Hr1", "", ""},
    {"mnuYgsrtx", "人事信息提醒", "Hr1", "-", ""},
    {"mnuYgxxfx", "员工信息分析图表", "Hr1", "", ""},
    // 工资管理
    {"Gz1", "工资(&G)", "", "S", ""},
    {"mnuGzxm", "工资项目设置", "Gz1", "", ""},
    {"mnuGz_Month", "工资表管理", "Gz1", "", ""},
    {"mnuGz_MonthHz", "工资表汇总", "Gz1", "-", ""},
    {"mnuGz_Rpt_yghztz", "员工工资台帐汇总", "Gz1", "", ""},
    {"mnuGz_Rpt_bmhztz", "部门工资台帐汇总", "Gz1", "", ""},
    // 现金管理
    {"Cash1", "现金(&S)", "", "S", ""},
    {"mnuFykz", "费用开支单", "Cash1", "", ""},
    {"mnuYhckqk", "银行存取款单", "Cash1", "", ""},
    {"mnuQtsr", "其它收入单", "Cash1", "", ""},
    // 报表
    {"Report1", "报表(&R)", "", "S", ""},
    {"mnuXsBb", "销售报表", "Report1", "S", ""},
    {"mnuBbKhXsHz", "客户销售汇总表", "mnuXsBb", "", ""},
    {"mnuBbKhXsMx", "客户销售明细表", "mnuXsBb", "", ""},
    {"mnuBbHpXsHz", "货品销售汇总表", "mnuXsBb", "", ""},
    {"mnuBbHpXsMx", "货品销售明细表", "mnuXsBb", "", ""},
    {"mnuBbHpXsMlHz", "销售毛利汇总表", "mnuXsBb", "-", ""},
    {"mnuBbHpXsMlMx", "销售毛利明细表", "mnuXsBb", "", ""},
    {"mnuBbXsNb", "销售业绩汇总表", "mnuXsBb", "-", ""},
    {"mnuBbXsDdhz", "销售订单汇总表", "mnuXsBb", "-", ""},
    {"mnuBbXsDdmx", "销售订单明细表", "mnuXsBb", "", ""},
    {"mnuCgBb", "采购报表", "Report1", "S", ""},
    {"mnuBbGysGhHz", "供应商供货汇总表", "mnuCgBb", "", ""},
    {"mnuBbGysGhMx", "供应商供货明细表", "mnuCgBb", "", ""},
    {"mnuBbHpCgHz", "货品采购汇总表", "mnuCgBb", "-", ""},
    {"mnuBbHpCgMx", "货品采购明细表", "mnuCgBb", "", ""},
    {"mnuSzBb", "现金银行", "Report1", "S", ""},
    {"mnuBbSzHz", "费用开支及其它收入汇总表", "mnuSzBb", "", ""},
    {"mnuBbSzMx", "费用开支及其它收入明细表", "mnuSzBb", "", ""},
    {"mnuBbCkkcHz", "库存总帐", "Report1", "-", ""},
    {"mnuBbCkkcMx", "库存明细帐", "Report1", "", ""},
    {"mnuBbCkbj", "库存报警明细表", "Report1", "", ""},
    {"mnuBbLlRy", "人员领用明细表", "Report1", "-", ""},
    {"mnuBbLlBm", "部门领用汇总表", "Report1", "", ""},
    {"mnuBbYskZb", "应收款总帐", "Report1", "-", ""},
    {"mnuBbYskMx", "应收款明细帐", "Report1", "", ""},
    {"mnuBbYfkZb", "应付款总帐", "Report1", "-", ""},
    {"mnuBbYfkMx", "应付款明细帐", "Report1", "", ""},
    {"mnuXjyhBb", "现金银行总帐表", "Report1", "-", ""},
    {"mnuBbSzLsz", "现金银行明细帐表", "Report1", "", ""},
    // 工具, 帮助
    {"Tools1", "工具(&T)", "", "S", ""},
    {"Tool_mnu", "万年历", "Tools1", "", ""},
    {"Help1", "帮助(&H)", "", "S", ""},
    {"HelpBook_mnu", "系统帮助", "Help1", "", ""},
    {"About_mnu", "关于", "Help1", "-", ""},
};

// The tables hold Chinese captions as plain char literals, so the source has to be compiled with
// UTF-8 as its literal encoding; in another encoding this conversion would garble the captions
// without any error.
QString u8(const char *s) { return QString::fromUtf8(s); }

using P = NavigatorPicture;

// A navigator row names its menu entry only where the two names differ. The column must hold an
// empty string and not a null pointer when unused, because navigatorPages() looks at its first
// character.
struct ItemRow {
    const char *name, *caption, *menu;
    bool report;
    P picture;
};

// The initializer list only points at its items. They live as long as the table because the table
// is a namespace-scope constant initialised in place; a row built in a function and returned from
// it would point at items that are gone.
struct PageRow {
    const char *button, *caption;
    std::initializer_list<ItemRow> items;
};

// Pages and items appear in the order written. Captions are the navigator's own and need not match
// the menu: mnuYg is 员工资料 here and 人员资料 in the menu. An item name that is not a menu name needs
// the third column, as mnuKH and mnuPassword have, since menu names are compared with case and
// mnuKH would not find mnuKh.
const PageRow kPages[] = {
    {"FlatBBase",
     "基本资料",
     {{"mnuZh", "帐户资料", "", false, P::Money},
      {"mnuGys", "供应商资料", "", false, P::Card},
      {"mnuHplb", "货品类别", "", false, P::Ledger},
      {"mnuSrzclb", "收入支出类别", "", false, P::Ledger},
      {"mnuHp", "货品资料", "", false, P::Store},
      {"mnuBm", "部门资料", "", false, P::Users},
      {"mnuCk", "仓库资料", "", false, P::Store},
      {"mnuYg", "员工资料", "", false, P::Person},
      {"mnuSfkfs", "收付款方式", "", false, P::Money},
      {"mnuDq", "地区资料", "", false, P::Card},
      {"mnuKH", "客户资料", "mnuKh", false, P::Card},
      {"mnuCj", "生产车间", "", false, P::Factory}}},
    {"FlatBPur",
     "采购管理",
     {{"mnuCgdd", "采购订单", "", false, P::Order},
      {"mnuCgsh", "采购入库", "", false, P::Document},
      {"mnuCgth", "采购退货", "", false, P::Document},
      {"mnuCgfk", "采购付款", "", false, P::Money},
      {"mnuBbHpCgHz", "货品采购汇总表", "", true, P::Report},
      {"mnuBbHpCgMx", "货品采购明细表", "", true, P::Report},
      {"mnuBbGysGhHz", "供应商供货汇总表", "", true, P::Report},
      {"mnuBbGysGhMx", "供应商供货明细表", "", true, P::Report},
      {"mnuBbYfkZb", "应付款总帐", "", true, P::Report},
      {"mnuBbYfkMx", "应付款明细帐", "", true, P::Report}}},
    {"FlatBSale",
     "销售管理",
     {{"mnuXsdd", "销售订单", "", false, P::Order},
      {"mnuXskd", "销售出库", "", false, P::Document},
      {"mnuXsth", "销售退货", "", false, P::Document},
      {"mnuXssk", "销售收款", "", false, P::Money},
      {"mnuBbHpXsHz", "货品销售汇总表", "", true, P::Report},
      {"mnuBbHpXsMx", "货品销售明细表", "", true, P::Report},
      {"mnuBbKhXsHz", "客户销售汇总表", "", true, P::Report},
      {"mnuBbKhXsMx", "客户销售明细表", "", true, P::Report},
      {"mnuBbYskZb", "应收款总帐", "", true, P::Report},
      {"mnuBbYskMx", "应收款明细帐", "", true, P::Report},
      {"mnuBbHpXsMlHz", "销售毛利汇总表", "", true, P::Report},
      {"mnuBbHpXsMlMx", "销售毛利明细表", "", true, P::Report},
      {"mnuBbXsNb", "销售业绩汇总表", "", true, P::Report}}},
    {"FlatBInvend",
     "仓库管理",
     {{"mnuKcpd", "库存盘点", "", false, P::Ledger},
      {"mnuLl", "领料单", "", false, P::Document},
      {"mnuCpjc", "产品进仓", "", false, P::Store},
      {"mnuKctz", "库存调整", "", false, P::Ledger},
      {"mnuCkdb", "仓库调拨", "", false, P::Store},
      {"mnuTl", "退料单", "", false, P::Document},
      {"mnuQtkcbdlx", "其它库存变动类型", "", false, P::Card},
      {"mnuBbCkkcHz", "库存总帐", "", true, P::Report},
      {"mnuBbCkkcMx", "库存明细帐", "", true, P::Report}}},
    {"FlatBSc",
     "生产管理",
     {{"mnuSC_scjh", "生产计划", "", false, P::Order},
      {"mnuSC_wlxqjh", "物料需求计划", "", false, P::Ledger},
      {"mnuSCbom", "产品BOM", "", false, P::Ledger},
      {"mnuSC_cgjh", "采购计划", "", false, P::Order},
      {"mnuSC_ProduceOrder", "生产单", "", false, P::Factory},
      {"mnuSC_ll", "生产领料", "", false, P::Document},
      {"mnuSC_rc", "生产入仓", "", false, P::Store},
      {"mnuSC_Wtjg", "委托加工单", "", false, P::Factory},
      {"mnuSC_WtjgLl", "委托加工领料", "", false, P::Document},
      {"mnuSC_WtjgRc", "委托加工入仓", "", false, P::Store}}},
    {"FlatBHr",
     "人事管理",
     {{"mnuYgdy", "员工档案", "", false, P::Person},
      {"mnuYgdd", "员工调动", "", false, P::Users},
      {"mnuYgkp", "员工考评", "", false, P::Ledger},
      {"mnuYgpx", "员工培训", "", false, P::Person},
      {"mnuYgjc", "员工奖惩", "", false, P::Shield},
      {"mnuYght", "员工合同", "", false, P::Document},
      {"mnuYgtx", "员工调薪", "", false, P::Money},
      {"mnuYgxxfx", "员工信息分析图表", "", true, P::Report},
      {"mnuYgsrtx", "人事信息提醒", "", true, P::Report}}},
    {"FlatBSalary",
     "工资管理",
     {{"mnuGzxm", "工资项目定义", "", false, P::Ledger},
      {"mnuGz_Month", "工资表管理", "", false, P::Money},
      {"mnuGz_MonthHz", "工资台账汇总", "", false, P::Chart},
      {"mnuGz_Rpt_bmhztz", "部门工资台帐汇总", "", true, P::Report},
      {"mnuGz_Rpt_yghztz", "员工工资台帐汇总", "", true, P::Report}}},
    {"FlatBCw",
     "现金管理",
     {{"mnuFykz", "费用开支", "", false, P::Money},
      {"mnuQtsr", "其它收入", "", false, P::Money},
      {"mnuYhckqk", "银行存取款", "", false, P::Ledger},
      {"mnuXjyhBb", "现金银行总帐", "", true, P::Report},
      {"mnuBbSzLsz", "收入支出流水帐", "", true, P::Report},
      {"mnuBbSzHz", "费用开支及其它收入汇总表", "", true, P::Report},
      {"mnuBbSzMx", "费用开支及其它收入明细表", "", true, P::Report}}},
    {"FlatBSystem",
     "系统管理",
     {{"mnuUser", "用户管理", "", false, P::Users},
      {"mnuPassword", "更换密码", "Password_mnu", false, P::Key},
      {"mnuBackup", "备份数据", "", false, P::Backup},
      {"mnuRestore", "恢复数据", "", false, P::Restore},
      {"mnuPopedom", "权限设置", "", false, P::Shield}}},
};

} // namespace

// The list is a function-local static, so it is filled on the first call, whichever source file
// makes it, and C++ guarantees that two threads calling at once build it only once. Nothing
// changes it later, which lets callers keep references and pointers into it.
const QList<MenuEntry> &mainMenuEntries()
{
    static const QList<MenuEntry> entries = [] {
        QList<MenuEntry> list;
        for (const Row &r : kMenu) {
            MenuEntry e;
            e.name = u8(r.name);
            e.caption = u8(r.caption);
            e.parent = u8(r.parent);
            // The letters are looked for independently, so their order does not matter and one row
            // could carry both: "S-" would give a sub-menu with a separator before it. Other
            // characters are ignored.
            const QString flags = u8(r.flags);
            e.submenu = flags.contains(u'S');
            e.separatorBefore = flags.contains(u'-');
            e.runs = u8(r.runs);
            list.append(e);
        }
        return list;
    }();
    return entries;
}

// A linear search that respects case and gives the first match, so a name used twice would hide
// its second row. The pointer refers into the static list and stays valid for the life of the
// program; an unknown or empty name gives null, which callers have to test.
const MenuEntry *findMenuEntry(QStringView name)
{
    for (const MenuEntry &e : mainMenuEntries())
        if (e.name == name)
            return &e;
    return nullptr;
}

// Follows one redirection only: "N12" gives "mnuKcpd", while "mnuKcpd" gives itself. A target that
// redirected again would not be followed. A name that is not in the menu comes back unchanged
// instead of failing, so the result does not prove that the entry exists.
QString actionNameOf(QStringView name)
{
    const MenuEntry *e = findMenuEntry(name);
    return e && !e->runs.isEmpty() ? e->runs : name.toString();
}

// Built once like the menu list, with the same lifetime. It does not check its items against the
// menu, so a mistyped item name shows up only when someone looks the entry up and gets nothing.
const QList<NavigatorPage> &navigatorPages()
{
    static const QList<NavigatorPage> pages = [] {
        QList<NavigatorPage> list;
        for (const PageRow &p : kPages) {
            NavigatorPage page;
            page.buttonName = u8(p.button);
            page.caption = u8(p.caption);
            for (const ItemRow &i : p.items) {
                NavigatorItem item;
                item.name = u8(i.name);
                item.caption = u8(i.caption);
                // The first character decides: an empty column makes the item stand for the menu
                // entry of its own name. mnuZh therefore gets menu "mnuZh", while mnuPassword
                // keeps its name and gets menu "Password_mnu". After this step the menu field is
                // filled for both sorts, so readers need not repeat the choice.
                item.menu = *i.menu ? u8(i.menu) : item.name;
                item.reportLink = i.report;
                item.picture = i.picture;
                page.items.append(item);
            }
            list.append(page);
        }
        return list;
    }();
    return pages;
}

} // namespace catalogue
