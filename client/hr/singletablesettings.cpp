/*
 * Holds one table of settings, an entry for each personnel record window, and finds an entry by
 * window class name. The small builders at the top turn literals into grid columns and panel
 * controls, so that an entry reads as a layout. The table is built once, on first use, and stays
 * unchanged until the program ends. The lookup hands out pointers into it, which is why callers
 * can keep them.
 */
#include "client/hr/singletablesettings.h"

// The settings are a table: kept as laid out, not reformatted.
// clang-format off
namespace hr {

namespace {

using K = PanelField::Kind;

// Field names are plain ASCII and go through fromLatin1, while titles are Chinese literals and
// need fromUtf8. A column without a width gets 80.
catalogue::GridColumn col(const char *field, const char *title, int width = 80)
{
    return {.fieldName = QString::fromLatin1(field), .title = QString::fromUtf8(title), .width = width};
}

// Starts from col so that both builders fill a column alike, then switches it to invisible. The
// column stays in the list with its title and width, as the salary change window does with
// F_reason, whose text is edited in a memo box of the panel instead.
catalogue::GridColumn hiddenCol(const char *field, const char *title, int width)
{
    catalogue::GridColumn c = col(field, title, width);
    c.visible = false;
    return c;
}

// With the label alone and a field, the control is a plain text box. A pick list given without
// items keeps an empty list and so offers no fixed entries.
PanelField f(const char *label, const char *field, K kind = K::Text, QStringList items = {})
{
    // The values are matched to PanelField's members by position, so the order label, field, kind,
    // items must follow the struct's declaration.
    return {QString::fromUtf8(label), QString::fromLatin1(field), kind, std::move(items)};
}

} // namespace

// Returns the same list on each call; list order is the order of the entries below. A new window
// needs an entry here with its own className, since the lookup stops at the first match.
const QList<SingleTableSettings> &allSingleTableSettings()
{
    // Members an entry leaves out take the struct's defaults: no modal editor, and F_code, F_name
    // and F_dept for a picked staff member. The training window TRs_PxFrm must name all three,
    // because its staff fields are F_EmpCode, F_EmpName and F_EmpDept, and its F_name holds the
    // training institution, which a picked name would otherwise overwrite. The transfer window
    // TRs_DDFrm sends the department to F_OLDdept, the department before the move. Designated
    // initialisers have to keep the declaration order of SingleTableSettings, so deptField comes
    // after panel.
    static const QList<SingleTableSettings> settings{
        {.className = "TRs_SingleFrm", .dateField = "F_HTdate",
         .columns = {col("F_code", "员工编号", 57), col("F_name", "员工姓名", 60), col("F_dept", "部门", 57),
                     col("F_HTdate", "签订日期", 57), col("F_HTtype", "合同类型", 57),
                     col("F_beginDate", "合同开始日期", 57), col("F_endDate", "合同结束日期", 57)},
         .panel = {f("签订日期：", "F_HTdate", K::Date), f("合同类型：", "F_HTtype", K::PickList, {"劳务合同", "保密合同"}),
                   f("员工编号：", "F_code", K::Code), f("员工姓名：", "F_name"), f("部    门：", "F_dept"),
                   f("合同编号：", "F_HTcode"), f("合同名称：", "F_HTname"),
                   f("合同开始日期：", "F_beginDate", K::Date), f("合同结束日期：", "F_endDate", K::Date),
                   f("合同主要内容：", "F_Memo1", K::Memo), f("合同状态：", "F_HTstatus", K::PickList),
                   f("批准人员：", "F_PZemp", K::StaffNames), f("文件目录位置：", "F_FilePath"),
                   f("当前合同失效", "F_useFlag", K::Check)},
         .modalEditor = true},
        {.className = "TRs_PxFrm", .dateField = "F_fromDate",
         .columns = {col("F_EmpCode", "员工编号", 56), col("F_EmpName", "员工名称", 57), col("F_EmpDept", "部门", 82),
                     col("F_fromDate", "开始日期", 60), col("F_toDate", "结束日期", 56), col("F_name", "培训机构", 67),
                     col("F_address", "培训地点", 139), col("F_kecheng", "培训课程"), col("F_zhengshu", "获得证书")},
         .panel = {f("员工编号：", "F_EmpCode", K::Code), f("员工姓名：", "F_EmpName"), f("部         门：", "F_EmpDept"),
                   f("时间 从", "F_fromDate", K::Date), f("到", "F_toDate", K::Date), f("培训机构：", "F_name"),
                   f("培训地点：", "F_address"),
                   f("培训项目：", "F_kecheng", K::PickList, {"基础课程", "销售技巧课程", "编程技术课程"}),
                   f("获得证书：", "F_zhengshu", K::PickList, {"驾驶证", "毕业证"}), f("详细描叙：", "F_mem", K::Memo)},
         .codeField = "F_EmpCode", .nameField = "F_EmpName", .deptField = "F_EmpDept"},
        {.className = "TRs_KHFrm", .dateField = "F_KHdate",
         .columns = {col("F_KHdate", "考核日期", 84), col("F_code", "员工编号", 56), col("F_name", "员工名称", 57),
                     col("F_dept", "部门", 82), col("F_KHtype", "考评类型", 56), col("F_KHqixian", "考评期限", 67),
                     col("F_KHtime", "考评时间", 139), col("F_KHdj", "考评等级"), col("F_KHcj", "考评成绩"),
                     col("F_PJemp", "考核人员", 150)},
         .panel = {f("员工编号：", "F_code", K::Code), f("员工姓名：", "F_name"), f("部         门：", "F_dept"),
                   f("考评日期：", "F_KHdate", K::Date), f("考评类型：", "F_KHtype"),
                   f("评价人员：", "F_PJemp", K::StaffNames), f("考核成绩：", "F_KHcj"),
                   f("考核等级：", "F_KHdj", K::PickList), f("考核评价：", "F_Memo1", K::Memo),
                   f("备        注：", "F_Memo2", K::Memo)}},
        {.className = "TRs_DDFrm", .dateField = "F_DDdate",
         .columns = {col("F_DDdate", "调动日期", 84), col("F_code", "员工编号", 56), col("F_name", "员工名称", 57),
                     col("F_OLDdept", "原部门", 119), col("F_NewDept", "新部门", 117), col("F_NewDuty", "新职务", 67),
                     col("F_DAcode", "新档案号"), col("F_PZemp", "批准人员", 82)},
         .panel = {f("员工编号：", "F_code", K::Code), f("员工姓名：", "F_name"), f("原  部 门：", "F_OLDdept"),
                   f("调动日期：", "F_DDdate", K::Date), f("新  部  门：", "F_NewDept", K::NewDept),
                   f("新  职  务：", "F_NewDuty", K::PickList), f("批准人员：", "F_PZemp", K::StaffNames),
                   f("新档案号：", "F_DAcode"), f("调动原因：", "F_Memo1", K::Memo),
                   f("备        注：", "F_Memo2", K::Memo)},
         .deptField = "F_OLDdept"},
        {.className = "TRs_JCFrm", .dateField = "F_JCdate",
         .columns = {col("F_JCdate", "奖惩日期", 84), col("F_code", "员工编号", 56), col("F_name", "员工名称", 57),
                     col("F_Xm", "奖惩项目", 119), col("F_Lx", "奖惩类型", 117), col("F_PZemp", "批准人员", 67),
                     col("F_CXdate", "撤销日期"), col("F_Memo3", "撤销理由", 70)},
         .panel = {f("员工编号：", "F_code", K::Code), f("员工姓名：", "F_name"), f("部        门：", "F_dept"),
                   f("奖惩日期：", "F_JCdate", K::Date), f("奖惩项目：", "F_Xm", K::PickList),
                   f("奖惩类型：", "F_Lx", K::PickList), f("批准人员：", "F_PZemp", K::StaffNames),
                   f("奖惩原因：", "F_Memo1", K::Memo), f("奖惩内容：", "F_Memo2", K::Memo),
                   f("撤销日期：", "F_CXdate", K::Date), f("撤销理由：", "F_Memo3", K::Memo)}},
        {.className = "TRs_TXFrm", .dateField = "F_TXdate",
         .columns = {col("F_TXdate", "调薪日期", 84), col("F_code", "员工编号", 56), col("F_name", "员工名称", 83),
                     col("F_dept", "部门", 119), hiddenCol("F_reason", "调薪理由", 117), col("F_PZemp", "批准人员", 67),
                     col("F_beginPrice", "调前薪资", 115), col("F_endPrice", "调后薪资", 93)},
         .panel = {f("员工编号：", "F_code", K::Code), f("员工姓名：", "F_name"), f("部        门：", "F_dept"),
                   f("调薪日期：", "F_TXdate", K::Date), f("调薪理由：", "F_reason", K::Memo),
                   f("调前薪资：", "F_beginPrice"), f("调后薪资：", "F_endPrice"),
                   f("批  准  人：", "F_PZemp", K::StaffNames), f("备         注：", "F_memo1", K::Memo)}},
    };
    return settings;
}

// Compares the whole class name, case included: "TRs_KHFrm" finds the assessment entry,
// "trs_khfrm" finds nothing.
const SingleTableSettings *singleTableSettings(const QString &className)
{
    // The loop variable must stay a reference. The address returned is then that of the element in
    // the static list; with a copy it would point at a local that is gone after the return.
    for (const SingleTableSettings &s : allSingleTableSettings())
        if (s.className == className)
            return &s;
    // Callers have to test for null before they read the settings, as an unknown class has no
    // fallback entry.
    return nullptr;
}

} // namespace hr
// clang-format on
