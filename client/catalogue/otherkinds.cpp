#include "client/catalogue/windowkind.h"

// The catalogue is a table: kept as laid out, not reformatted.
// clang-format off
namespace catalogue {

namespace {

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
    return {.className = className, .family = Family::SingleTable, .menu = menu, .caption = caption,
            .objectName = QString::fromLatin1(className).mid(1), .planned = true, .dataSet = dataSet,
            .tableName = table, .serverDates = std::move(dates), .useFlag = useFlag};
}

} // namespace

// System windows, personnel and payroll windows and tools.
QList<WindowKind> otherKinds()
{
    return {
        dialog("TfrmSysUser", "mnuUser", "用户管理"),
        dialog("TfrmSysPassword", "Password_mnu", "更改密码"),
        dialog("TfrmPopedom", "mnuPopedom", "权限分配"),
        dialog("TfrmZTManager", "mnuAcount", "帐套管理"),
        dialog("TSystemSetFrm", "mnuSystemSet", "系统设置"),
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
        {.className = "TFrmRptRsTx", .family = Family::Report, .menu = "mnuYgsrtx", .caption = "人事信息提醒",
         .objectName = "FrmRptRsTx", .planned = true, .dataSet = "Yg"},
        {.className = "TFrmRptModal_Tu_Rs", .family = Family::Report, .menu = "mnuYgxxfx",
         .caption = "员工信息分析图表", .objectName = "FrmRptModal_Tu_Rs", .planned = true, .dataSet = "Yg"},
        {.className = "TGzItemFrm", .family = Family::Dialog, .menu = "mnuGzxm", .caption = "自定义工资栏目",
         .objectName = "GzItemFrm", .planned = true, .dataSet = "Gz_Item"},
        {.className = "TFrmRpt_bmhztz", .family = Family::Report, .menu = "mnuGz_MonthHz",
         .alsoMenu = "mnuGz_Rpt_bmhztz", .caption = "部门工资台帐汇总", .objectName = "FrmRpt_bmhztz",
         .mode = "BM", .planned = true},
        {.className = "TFrmRpt_bmhztz", .family = Family::Report, .menu = "mnuGz_Rpt_yghztz",
         .caption = "员工工资台帐汇总", .objectName = "FrmRpt_bmhztz", .mode = "YG", .planned = true},
    };
}

} // namespace catalogue
// clang-format on
