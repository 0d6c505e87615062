/*
 * Declares the window kinds for system settings, personnel, payroll and tools as one list, which
 * windowKinds() appends after the other parts of the catalogue. Small builders fill in what a
 * group of windows has in common, and entries that need more are written out in full with
 * designated initialisers. C++ requires those to follow the order of the members in WindowKind, so
 * a new setting has to be put in its proper place and not simply at the end.
 */
#include "client/catalogue/windowkind.h"

// The catalogue is a table: kept as laid out, not reformatted.
// clang-format off
namespace catalogue {

namespace {

// The object name is the class name without its first letter: "TfrmPopedom" gives "frmPopedom". It
// is also the key of stored grid layouts, so renaming a class here would lose them. The kind
// starts as planned, and ready() takes that mark off.
WindowKind dialog(const char *className, const char *menu, const char *caption)
{
    return {.className = className, .family = Family::Dialog, .menu = menu, .caption = caption,
            .objectName = QString::fromLatin1(className).mid(1), .planned = true};
}

// A personnel record window over one table: a new record takes the server's date in its date
// fields.
WindowKind records(const char *className, const char *menu, const char *caption, const char *dataSet,
                   const char *table, QStringList dates, bool useFlag = false)
{
    // The dataset and the table are separate arguments because their spelling can differ, as in
    // RS_Contract and Rs_Contract. Unlike dialog(), this leaves planned at false, so these entries
    // need no ready().
    return {.className = className, .family = Family::SingleTable, .menu = menu, .caption = caption,
            .objectName = QString::fromLatin1(className).mid(1), .dataSet = dataSet,
            .tableName = table, .serverDates = std::move(dates), .useFlag = useFlag};
}

// A dialog whose window is built.
WindowKind ready(WindowKind k)
{
    // Works on its own copy and hands it back, so it can wrap a dialog() call inside the list. An
    // entry left unwrapped, such as TCalendarExFrm, stays planned.
    k.planned = false;
    return k;
}

} // namespace

// System windows, personnel and payroll windows and tools.
QList<WindowKind> otherKinds()
{
    // One class may stand in several entries with different modes. TFrmRpt_bmhztz opens as "BM"
    // from mnuGz_MonthHz and mnuGz_Rpt_bmhztz, and as "YG" from mnuGz_Rpt_yghztz. Look such a
    // window up by menu item: a search by class gives whichever entry comes first, here the "BM"
    // one.
    return {
        // The user list: a base-data list of the users with its own edit dialog.
        {.className = "TfrmSysUser", .family = Family::List, .menu = "mnuUser", .caption = "用户管理",
         .objectName = "frmSysUser", .dataSet = "AppUser", .tableName = "AppUser",
         .commandText = "select * from AppUser order by uCode",
         .columns = {{.fieldName = "uCode", .title = "用户代码", .width = 120},
                     {.fieldName = "uName", .title = "用户名称", .width = 160}},
         .editKind = "AppUser"},
        ready(dialog("TfrmSysPassword", "Password_mnu", "更改密码")),
        ready(dialog("TfrmPopedom", "mnuPopedom", "权限分配")),
        ready(dialog("TfrmZTManager", "mnuAcount", "帐套管理")),
        ready(dialog("TSystemSetFrm", "mnuSystemSet", "系统设置")),
        dialog("TCalendarExFrm", "Tool_mnu", "万年历"),
        {.className = "TFrmTranExcel", .family = Family::Dialog, .menu = "mnuDataIn_HP",
         .caption = "从EXCEL文件导入数据库", .objectName = "FrmTranExcel"},
        records("TRs_SingleFrm", "mnuYght", "员工合同管理", "RS_Contract", "Rs_Contract",
                {"F_HTdate", "F_beginDate"}, true),
        records("TRs_PxFrm", "mnuYgpx", "员工培训管理", "RS_PX", "Rs_PX", {"F_fromDate", "F_toDate"}),
        records("TRs_KHFrm", "mnuYgkp", "员工考评管理", "RS_KH", "Rs_KH", {"F_KHdate"}),
        records("TRs_DDFrm", "mnuYgdd", "员工调动管理", "RS_DD", "Rs_DD", {"F_DDdate"}),
        records("TRs_JCFrm", "mnuYgjc", "员工奖惩管理", "RS_JC", "Rs_JC", {"F_JCdate"}),
        records("TRs_TXFrm", "mnuYgtx", "员工调薪管理", "RS_TX", "Rs_TX", {"F_TXdate"}),
        {.className = "TFrmRptRsTx", .family = Family::Dialog, .menu = "mnuYgsrtx", .caption = "人事信息提醒",
         .objectName = "FrmRptRsTx", .dataSet = "Yg"},
        {.className = "TFrmRptModal_Tu_Rs", .family = Family::Dialog, .menu = "mnuYgxxfx",
         .caption = "人数分析", .objectName = "FrmRptModal_Tu_Rs", .dataSet = "Yg"},
        {.className = "TGzItemFrm", .family = Family::Dialog, .menu = "mnuGzxm", .caption = "自定义工资栏目",
         .objectName = "GzItemFrm", .dataSet = "Gz_Item"},
        {.className = "TFrmRpt_bmhztz", .family = Family::Dialog, .menu = "mnuGz_MonthHz",
         .alsoMenu = "mnuGz_Rpt_bmhztz", .caption = "部门工资台帐汇总", .objectName = "FrmRpt_bmhztz",
         .mode = "BM"},
        {.className = "TFrmRpt_bmhztz", .family = Family::Dialog, .menu = "mnuGz_Rpt_yghztz",
         .caption = "员工工资台帐汇总", .objectName = "FrmRpt_bmhztz", .mode = "YG"},
    };
}

} // namespace catalogue
// clang-format on
