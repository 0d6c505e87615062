// Table and dataset definitions of an account set and of the system database.
// This file is the one definition of the layout: the server builds its tables, providers and
// write rules from it and the client takes captions and formats from it.
#include "schema/catalogue_data.h"

namespace schema::data {

namespace {
// These short names hold the ColumnAttr bits that the column rows below join with "|": Wide |
// Fixed | Stored gives 1 + 2 + 4 = 7, and Stored | Secret gives 12. They have to stay constexpr,
// because "|" promotes to int and brace initialization takes an int into the quint8 attrs field
// only when its value is a constant that fits. A row without Stored, such as attrs 0 or Wide
// alone, is a joined or computed column: Column::written() is then false whatever its flag, as
// with aZT of Xsddzb, which carries W but is never written.
constexpr quint8 Wide = ColumnAttr::Wide, Fixed = ColumnAttr::Fixed, Stored = ColumnAttr::Stored,
                 Secret = ColumnAttr::Secret;

// table MaxBillNo, reached only by client statements
const Column kT_MaxBillNo[] = {
    {"TableName", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"MaxNo", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// table Inv_Itemlist, reached only by client statements
const Column kT_Inv_Itemlist[] = {
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"BillType", FieldType::Text, 10, WriteFlag::W, Stored, "", ""},
    {"Flag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"CustVendID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"Employee", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// table Sys_FuncTree, reached only by client statements
const Column kT_Sys_FuncTree[] = {
    {"FuncNodeNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"FuncNodeName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"PrevNodeNo", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectType", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
};

// table Sys_FuncTree_erp, reached only by client statements
const Column kT_Sys_FuncTree_erp[] = {
    {"FuncNodeNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"FuncNodeName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"PrevNodeNo", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectType", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
};

// table Sys_FuncTree_hr, reached only by client statements
const Column kT_Sys_FuncTree_hr[] = {
    {"FuncNodeNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"FuncNodeName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"PrevNodeNo", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectType", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
};

// table Sys_FuncTree_zc, reached only by client statements
const Column kT_Sys_FuncTree_zc[] = {
    {"FuncNodeNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"FuncNodeName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"PrevNodeNo", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectType", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"ObjectName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
};

// table Sys_FuncItem, reached only by client statements
const Column kT_Sys_FuncItem[] = {
    {"ObjectType", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"IndexNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"FuncItemNo", FieldType::Text, 30, WriteFlag::W, Stored, "", ""},
    {"FuncItemName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"PrevItemNo", FieldType::Text, 30, WriteFlag::W, Stored, "", ""},
    {"FuncItemDesc", FieldType::Text, 100, WriteFlag::W, Stored, "", ""},
};

// table Sys_GroupFuncRight, reached only by client statements
const Column kT_Sys_GroupFuncRight[] = {
    {"CompanyCode", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"UserGroupNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"FuncNodeNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"ObjectName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"FuncItems", FieldType::Memo, 0, WriteFlag::W, Stored, "", ""},
    {"ModifyDate", FieldType::Text, 10, WriteFlag::W, Stored, "", ""},
};

// table Sys_UserUnFuncRight, reached only by client statements
const Column kT_Sys_UserUnFuncRight[] = {
    {"CompanyCode", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"UserNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"UserGroupNo", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"FuncNodeNo", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"ObjectName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"FuncItems", FieldType::Memo, 0, WriteFlag::W, Stored, "", ""},
    {"ModifyDate", FieldType::Text, 10, WriteFlag::W, Stored, "", ""},
};

// table AppGroupMenu, reached only by client statements
const Column kT_AppGroupMenu[] = {
    {"gName", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"mName", FieldType::Text, 30, WriteFlag::WM, Stored, "", ""},
};

// table AppAction, reached only by client statements
const Column kT_AppAction[] = {
    {"mName", FieldType::Text, 30, WriteFlag::WM, Stored, "", ""},
    {"aName", FieldType::Text, 30, WriteFlag::WM, Stored, "", ""},
};

// table AppGroupAction, reached only by client statements
const Column kT_AppGroupAction[] = {
    {"gName", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"mName", FieldType::Text, 30, WriteFlag::WM, Stored, "", ""},
    {"aName", FieldType::Text, 30, WriteFlag::WM, Stored, "", ""},
    {"fName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
};

// table AppSort, reached only by client statements
const Column kT_AppSort[] = {
    {"uID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"FormCaption", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"SortFields", FieldType::Text, 255, WriteFlag::W, Stored, "", ""},
    {"Descending", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
};

// table ExportCompTable, reached only by client statements
const Column kT_ExportCompTable[] = {
    {"Code", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"Name", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"DataType", FieldType::Text, 1, WriteFlag::W, Stored, "", ""},
    {"Type", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"QXSystem", FieldType::Text, 20, WriteFlag::W, Stored, "", ""},
    {"OrderIndex", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// table Gz_ItemConfig, reached only by client statements
const Column kT_Gz_ItemConfig[] = {
    {"F_Year", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_Month", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_Name", FieldType::Text, 50, WriteFlag::WM, Wide | Stored, "", ""},
    {"F_function", FieldType::Text, 250, WriteFlag::W, Wide | Stored, "", ""},
    {"F_Gs", FieldType::Text, 250, WriteFlag::W, Wide | Stored, "", ""},
};

// One array serves two entries: kSystemTables takes it as the column list of the table and
// kSystemDatasets as the column list of the dataset over that table, so an edit here changes both
// together. AccountNo is its only WM column, and the dataset uses RowMatch::Default, so an update
// or delete finds its row by AccountNo alone; the other columns are plain W and take no part in
// the match. Values are positional in the order of Column: name, type, size, flag, attrs, caption,
// format.
const Column kS_Act_QXSys[] = {
    {"CompanyCode", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"AccountNo", FieldType::Text, 50, WriteFlag::WM, Stored, "", ""},
    {"AccountName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"CompanyName", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
};

// dataset Dq
const Column kD_Dq[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 12, WriteFlag::W, Stored, "名称", ""},
};

// dataset Kh
const Column kD_Kh[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"BH", FieldType::Text, 12, WriteFlag::W, Stored, "编号", ""},
    {"MC", FieldType::Text, 20, WriteFlag::W, Stored, "简称", ""},
    {"QC", FieldType::Text, 40, WriteFlag::W, Stored, "全称", ""},
    {"DQID", FieldType::Integer, 0, WriteFlag::W, Stored, "所属地区", ""},
    {"aDQMC", FieldType::Text, 12, WriteFlag::R, 0, "所属地区", ""},
    {"LXR", FieldType::Text, 16, WriteFlag::W, Stored, "联系人", ""},
    {"DH", FieldType::Text, 20, WriteFlag::W, Stored, "电话", ""},
    {"CZ", FieldType::Text, 20, WriteFlag::W, Stored, "传真", ""},
    {"DZ", FieldType::Text, 40, WriteFlag::W, Stored, "地址", ""},
    {"YB", FieldType::Text, 6, WriteFlag::W, Stored, "邮编", ""},
    {"WZ", FieldType::Text, 40, WriteFlag::W, Stored, "网址", ""},
    {"DY", FieldType::Text, 40, WriteFlag::W, Stored, "电子邮箱", ""},
    {"KHYH", FieldType::Text, 30, WriteFlag::W, Stored, "开户银行", ""},
    {"YHZH", FieldType::Text, 20, WriteFlag::W, Stored, "银行帐号", ""},
    {"NSH", FieldType::Text, 20, WriteFlag::W, Stored, "纳税号", ""},
    {"QCJE", FieldType::Float, 0, WriteFlag::W, Stored, "期初应收款", "#,0.00"},
    {"YXJE", FieldType::Float, 0, WriteFlag::W, Stored, "预收金额", "#,0.00"},
    {"QMJE", FieldType::Float, 0, WriteFlag::R, Stored, "应收金额", "#,0.00"},
    {"aSJJE", FieldType::Float, 0, WriteFlag::R, 0, "实际欠款", "#,0.00"},
    {"XYED", FieldType::Float, 0, WriteFlag::W, Stored, "信用额度", "#,#.##"},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "非使用中", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"ITMP", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "助记码", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Gys
const Column kD_Gys[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"BH", FieldType::Text, 12, WriteFlag::W, Stored, "编号", ""},
    {"MC", FieldType::Text, 20, WriteFlag::W, Stored, "简称", ""},
    {"QC", FieldType::Text, 40, WriteFlag::W, Stored, "全称", ""},
    {"LXR", FieldType::Text, 16, WriteFlag::W, Stored, "联系人", ""},
    {"DH", FieldType::Text, 20, WriteFlag::W, Stored, "电话", ""},
    {"CZ", FieldType::Text, 20, WriteFlag::W, Stored, "传真", ""},
    {"DZ", FieldType::Text, 40, WriteFlag::W, Stored, "地址", ""},
    {"YB", FieldType::Text, 6, WriteFlag::W, Stored, "邮编", ""},
    {"WZ", FieldType::Text, 40, WriteFlag::W, Stored, "网址", ""},
    {"DY", FieldType::Text, 40, WriteFlag::W, Stored, "电子邮箱", ""},
    {"KHYH", FieldType::Text, 30, WriteFlag::W, Stored, "开户银行", ""},
    {"YHZH", FieldType::Text, 20, WriteFlag::W, Stored, "银行帐号", ""},
    {"NSH", FieldType::Text, 20, WriteFlag::W, Stored, "纳税号", ""},
    {"QCJE", FieldType::Float, 0, WriteFlag::W, Stored, "期初应付款", "#,0.00"},
    {"YXJE", FieldType::Float, 0, WriteFlag::W, Stored, "预付金额", "#,0.00"},
    {"QMJE", FieldType::Float, 0, WriteFlag::R, Stored, "应付金额", "#,0.00"},
    {"aSJJE", FieldType::Float, 0, WriteFlag::R, 0, "实际欠款", "#,0.00"},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "非使用中", ""},
    {"BZ", FieldType::Text, 50, WriteFlag::W, Stored, "备注", ""},
    {"ITMP", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "助记码", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Zh
const Column kD_Zh[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 20, WriteFlag::W, Stored, "帐户名称", ""},
    {"YHL", FieldType::Boolean, 0, WriteFlag::W, Stored, "类别", ""},
    {"aYHL", FieldType::Text, 255, WriteFlag::R, 0, "类别", ""},
    {"KHYH", FieldType::Text, 40, WriteFlag::W, Stored, "开户银行", ""},
    {"YHZH", FieldType::Text, 20, WriteFlag::W, Stored, "银行帐号", ""},
    {"QCJE", FieldType::Float, 0, WriteFlag::W, Stored, "期初余额", "#,0.00"},
    {"QMJE", FieldType::Float, 0, WriteFlag::R, Stored, "余额", "#,0.00"},
    {"ITMP", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Sfkfs
const Column kD_Sfkfs[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 16, WriteFlag::W, Stored, "名称", ""},
    {"ZHID", FieldType::Integer, 0, WriteFlag::W, Stored, "缺省帐户", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "缺省帐户", ""},
};

// dataset Srzclb
const Column kD_Srzclb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"BH", FieldType::Text, 6, WriteFlag::W, Stored, "编号", ""},
    {"MC", FieldType::Text, 20, WriteFlag::W, Stored, "名称", ""},
    {"SRL", FieldType::Boolean, 0, WriteFlag::W, Stored, "类别", ""},
    {"aSRL", FieldType::Text, 255, WriteFlag::R, 0, "类别", ""},
    {"BZ", FieldType::Text, 32, WriteFlag::W, Stored, "说明", ""},
};

// dataset Ck
const Column kD_Ck[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"XH", FieldType::Integer, 0, WriteFlag::W, Stored, "序号", ""},
    {"MC", FieldType::Text, 16, WriteFlag::W, Stored, "名称", ""},
    {"WZ", FieldType::Text, 40, WriteFlag::W, Stored, "位置", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "说明", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "所属部门", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Hplb
const Column kD_Hplb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 16, WriteFlag::W, Stored, "名称", ""},
    {"BZ", FieldType::Text, 30, WriteFlag::W, Stored, "说明", ""},
};

// dataset ItemType
const Column kD_ItemType[] = {
    {"ParentName", FieldType::Text, 50, WriteFlag::R, Wide, "", ""},
    {"ItemType", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"TypeName", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"ParentCode", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset Cyjsdw
const Column kD_Cyjsdw[] = {
    {"MC", FieldType::Text, 8, WriteFlag::WMK, Stored, "计算单位", ""},
};

// dataset Hphsff
const Column kD_Hphsff[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 20, WriteFlag::W, Stored, "名称", ""},
    {"LB", FieldType::Integer, 0, WriteFlag::W, Stored, "货品属性", ""},
};

// dataset Hp
const Column kD_Hp[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"BH", FieldType::Text, 20, WriteFlag::W, Stored, "编号", ""},
    {"HPLBID", FieldType::Integer, 0, WriteFlag::W, Stored, "类别", ""},
    {"aHPLBMC", FieldType::Text, 16, WriteFlag::R, 0, "类别", ""},
    {"PM", FieldType::Text, 40, WriteFlag::W, Stored, "品名", ""},
    {"DW", FieldType::Text, 4, WriteFlag::W, Stored, "单位", ""},
    {"HPHSFFID", FieldType::Integer, 0, WriteFlag::W, Stored, "核算方法", ""},
    {"HPSXID", FieldType::Integer, 0, WriteFlag::W, Stored, "货品属性", ""},
    {"aHPSX", FieldType::Text, 255, WriteFlag::R, 0, "货品属性", ""},
    {"aZKCL", FieldType::Float, 0, WriteFlag::R, 0, "总库存量", "#,0.###"},
    {"JJ", FieldType::Float, 0, WriteFlag::W, Stored, "最近进价", "#,0.###"},
    {"JJJ", FieldType::Float, 0, WriteFlag::W, Stored, "旧进价", "#,0.###"},
    {"JQJ", FieldType::Float, 0, WriteFlag::W, Stored, "加权价", "#,0.###"},
    {"QCJQJ", FieldType::Float, 0, WriteFlag::W, Stored, "", "#,0.###"},
    {"QCJE", FieldType::Float, 0, WriteFlag::W, Stored, "期初金额", "#,0.00"},
    {"SX", FieldType::Float, 0, WriteFlag::W, Stored, "库存上限", "#,0.###"},
    {"XX", FieldType::Float, 0, WriteFlag::W, Stored, "库存下限", "#,0.###"},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "非使用中", ""},
    {"aZT", FieldType::Text, 255, WriteFlag::R, 0, "是否非使用中", ""},
    {"ITMP", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"GG", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "规格", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S3", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F3", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"IsMaterial", FieldType::Boolean, 0, WriteFlag::WM, Stored, "", ""},
    {"IsProduct", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"BARCODE", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"Tmp", FieldType::Integer, 0, WriteFlag::R, 0, "", ""},
    // The item statement reads this flag ("iif(XZBZ,...)"), which the column list leaves out; without
    // it the statement cannot run at all.
    {"XZBZ", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Hpkc
const Column kD_Hpkc[] = {
    {"CKID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"QCS", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JCS", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Sjzl
const Column kD_Sjzl[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"XH", FieldType::SmallInt, 0, WriteFlag::W, Stored, "序号", ""},
    {"MC", FieldType::Text, 16, WriteFlag::W, Stored, "名称", ""},
    {"BZ", FieldType::Text, 30, WriteFlag::W, Stored, "说明", ""},
};

// dataset Hpsj
const Column kD_Hpsj[] = {
    {"SJZLID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"SJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset HpCkXx
const Column kD_HpCkXx[] = {
    {"MC", FieldType::Text, 16, WriteFlag::WM, Stored, "", ""},
    {"JCS", FieldType::Float, 0, WriteFlag::WM, 0, "", ""},
};

// dataset HpSjXx
const Column kD_HpSjXx[] = {
    {"MC", FieldType::Text, 16, WriteFlag::WM, Stored, "", ""},
    {"SJ", FieldType::Float, 0, WriteFlag::WM, 0, "", ""},
};

// dataset Qtkcbdlx
const Column kD_Qtkcbdlx[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 20, WriteFlag::W, Stored, "名称", ""},
    {"RKL", FieldType::Boolean, 0, WriteFlag::W, Stored, "类别", ""},
    {"THBZ", FieldType::Boolean, 0, WriteFlag::W, Stored, "退还标志", ""},
};

// dataset Bm
const Column kD_Bm[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"ParentCode", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"ParentName", FieldType::Text, 16, WriteFlag::R, Wide, "", ""},
    {"MC", FieldType::Text, 50, WriteFlag::W, Stored, "名称", ""},
};

// dataset Yglb
const Column kD_Yglb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"MC", FieldType::Text, 32, WriteFlag::W, Stored, "名称", ""},
};

// dataset Yg
const Column kD_Yg[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"BH", FieldType::Text, 10, WriteFlag::W, Stored, "", ""},
    {"XM", FieldType::Text, 20, WriteFlag::W, Stored, "姓名", ""},
    {"XB", FieldType::Text, 2, WriteFlag::W, Stored, "性别", ""},
    {"BMID", FieldType::Integer, 0, WriteFlag::W, Stored, "部门", ""},
    {"aBMMC", FieldType::Text, 16, WriteFlag::R, 0, "部门", ""},
    {"YGLBID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aYGLBMC", FieldType::Text, 16, WriteFlag::R, 0, "员工类别", ""},
    {"ZW", FieldType::Text, 20, WriteFlag::W, Stored, "职务", ""},
    {"CSRQ", FieldType::Date, 0, WriteFlag::W, Stored, "出生日期", ""},
    {"XL", FieldType::Text, 10, WriteFlag::W, Stored, "学历", ""},
    {"DH", FieldType::Text, 20, WriteFlag::W, Stored, "联系电话", ""},
    {"BP", FieldType::Text, 15, WriteFlag::W, Stored, "传唤机号", ""},
    {"ZZ", FieldType::Text, 40, WriteFlag::W, Stored, "住址", ""},
    {"SFZH", FieldType::Text, 18, WriteFlag::W, Stored, "身份证号", ""},
    {"JG", FieldType::Text, 20, WriteFlag::W, Stored, "籍贯", ""},
    {"YB", FieldType::Text, 6, WriteFlag::W, Stored, "邮编", ""},
    {"RZRQ", FieldType::Date, 0, WriteFlag::W, Stored, "入职日期", ""},
    {"JSFF", FieldType::Integer, 0, WriteFlag::W, Stored, "工资计算方法", ""},
    {"aJSFF", FieldType::Text, 255, WriteFlag::R, 0, "工资计算方法", ""},
    {"JBGZ", FieldType::Float, 0, WriteFlag::W, Stored, "基本工资", "#,0.00"},
    {"LZ", FieldType::Boolean, 0, WriteFlag::W, Stored, "是否已离职", ""},
    {"aYWYBZ", FieldType::Text, 255, WriteFlag::R, 0, "是否业务员", ""},
    {"YWYBZ", FieldType::Boolean, 0, WriteFlag::W, Stored, "是否业务员", ""},
    {"aLZ", FieldType::Text, 255, WriteFlag::R, 0, "是否已离职", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "助记码", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"HF", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"MZ", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"XLLB", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"DACODE", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"JSZC", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"XUEXIAO", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"ZUANYE", FieldType::Text, 30, WriteFlag::W, Wide | Stored, "", ""},
    {"BYRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"LXDH", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"MOVEPHONE", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"SFZCODE", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"LAIYUAN", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"GZKH", FieldType::Text, 30, WriteFlag::W, Wide | Stored, "", ""},
    {"ZZMM", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"PYXS", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"QDRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"HTQX", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"HTDQSJ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"CB", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"YGIMAGE", FieldType::Blob, 0, WriteFlag::W, Stored, "", ""},
    {"GRJL", FieldType::Text, 200, WriteFlag::W, Wide | Stored, "", ""},
    {"BZ", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "", ""},
    {"YBH", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"SBH", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"GJJ", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"DAH", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"ZZRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"DWGL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"GL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"LZRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"LZLX", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"LZYY", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "", ""},
    {"V1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"V2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"V3", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"V4", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"V5", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F3", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F4", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F5", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F6", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Cgddzb
const Column kD_Cgddzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"GYSID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::R, 0, "供应商编号", ""},
    {"aGYSMC", FieldType::Text, 20, WriteFlag::R, 0, "供应商", ""},
    {"JHRQ", FieldType::Date, 0, WriteFlag::W, Stored, "交货日期", ""},
    {"JHDD", FieldType::Text, 40, WriteFlag::W, Stored, "交货地点", ""},
    {"YWY", FieldType::Text, 8, WriteFlag::W, Stored, "业务员", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "中止执行", ""},
    {"aZT", FieldType::Text, 255, WriteFlag::R, 0, "是否中止执行", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Cgdd
const Column kD_Cgdd[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"NSL", FieldType::Float, 0, WriteFlag::W, Stored, "税率", "0.#"},
    {"aSHSL", FieldType::Float, 0, WriteFlag::R, 0, "收货数量", "#,0.###"},
    {"aMSSL", FieldType::Float, 0, WriteFlag::R, 0, "未收货数量", "#,#.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"TMP", FieldType::Integer, 0, WriteFlag::R, 0, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::WM, Wide | Stored, "", ""},
};

// dataset Cgshzb
const Column kD_Cgshzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"GYSID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::R, 0, "供应商编号", ""},
    {"aGYSMC", FieldType::Text, 20, WriteFlag::R, 0, "供应商", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "进货仓", ""},
    {"CGLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCGLX", FieldType::Text, 255, WriteFlag::R, 0, "采购类型", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "付款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "付款来源", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"FKQX", FieldType::Integer, 0, WriteFlag::W, Stored, "付款期限", ""},
    {"FPLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aFPLX", FieldType::Text, 255, WriteFlag::R, 0, "发票类型", ""},
    {"YWY", FieldType::Text, 8, WriteFlag::W, Stored, "业务员", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"YFJE", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"YFJE1", FieldType::Float, 0, WriteFlag::R, 0, "已付金额", "#,0.00"},
    {"MFJE", FieldType::Float, 0, WriteFlag::R, 0, "未付金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Cgsh
const Column kD_Cgsh[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"NSL", FieldType::Float, 0, WriteFlag::W, Stored, "税率", "0.#"},
    {"DDID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::WM, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::WM, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Cgfkzb
const Column kD_Cgfkzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"GYSID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::R, 0, "供应商编号", ""},
    {"aGYSMC", FieldType::Text, 20, WriteFlag::R, 0, "供应商", ""},
    {"FKLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aFKLX", FieldType::Text, 255, WriteFlag::R, 0, "付款类型", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "付款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "付款来源", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"SYJY", FieldType::Boolean, 0, WriteFlag::WM, Stored, "使用结余款", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "付款金额", "#,0.00"},
    {"JEA", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JEB", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Cgfk
const Column kD_Cgfk[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"DDID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aDDBH", FieldType::Text, 12, WriteFlag::R, 0, "收货单号", ""},
    {"aDDRQ", FieldType::Date, 0, WriteFlag::R, 0, "收货日期", ""},
    {"aDDJE", FieldType::Float, 0, WriteFlag::R, 0, "总金额", "#,0.00"},
    {"aYFJE", FieldType::Float, 0, WriteFlag::R, 0, "已付金额", "#,0.00"},
    {"aMFJE", FieldType::Float, 0, WriteFlag::R, 0, "未付金额", "#,0.00"},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "本次付款", "#,0.00"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Cgthzb
const Column kD_Cgthzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"GYSID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::R, 0, "供应商编号", ""},
    {"aGYSMC", FieldType::Text, 20, WriteFlag::R, 0, "供应商", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "退货仓", ""},
    {"THLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aTHLX", FieldType::Text, 16, WriteFlag::R, 0, "退款类型", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "收款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "收款帐户", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"YWY", FieldType::Text, 8, WriteFlag::W, Stored, "业务员", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Cgth
const Column kD_Cgth[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"NSL", FieldType::Float, 0, WriteFlag::W, Stored, "税率", "0.#"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset CgddHelp
const Column kD_CgddHelp[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::WM, Stored, "订单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::WM, Stored, "落单日期", ""},
    {"JE", FieldType::Float, 0, WriteFlag::WM, Stored, "金额", "#,0.00"},
    {"JHRQ", FieldType::Date, 0, WriteFlag::WM, Stored, "交货日期", ""},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::WM, 0, "", ""},
    {"aGYSMC", FieldType::Text, 20, WriteFlag::WM, 0, "供应商", ""},
};

// dataset CgshHelp
const Column kD_CgshHelp[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::WM, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::WM, Stored, "落单日期", ""},
    {"aCGLX", FieldType::Text, 255, WriteFlag::R, 0, "采购类型", ""},
    {"JE", FieldType::Float, 0, WriteFlag::WM, Stored, "金额", "#,0.00"},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::WM, 0, "供应商编号", ""},
    {"aGYSMC", FieldType::Text, 20, WriteFlag::WM, 0, "供应商", ""},
};

// dataset Xsddzb
const Column kD_Xsddzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"KHID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aKHBH", FieldType::Text, 12, WriteFlag::R, 0, "客户编号", ""},
    {"aKHMC", FieldType::Text, 20, WriteFlag::R, 0, "客户", ""},
    {"JHRQ", FieldType::Date, 0, WriteFlag::W, Stored, "交货日期", ""},
    {"JHDD", FieldType::Text, 40, WriteFlag::W, Stored, "交货地点", ""},
    {"YWY", FieldType::Text, 8, WriteFlag::W, Stored, "业务员", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "中止执行", ""},
    {"aZT", FieldType::Text, 255, WriteFlag::W, 0, "是否中止执行", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JSR", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Xsdd
const Column kD_Xsdd[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"NSL", FieldType::Float, 0, WriteFlag::W, Stored, "税率", "0.#"},
    {"aYTSL", FieldType::Float, 0, WriteFlag::R, 0, "已提数量", "#,0.###"},
    {"aMTSL", FieldType::Float, 0, WriteFlag::R, 0, "未提数量", "#,#.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"TMP", FieldType::Integer, 0, WriteFlag::R, 0, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Xskdzb
const Column kD_Xskdzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"KHID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aKHBH", FieldType::Text, 12, WriteFlag::R, 0, "客户编号", ""},
    {"aKHMC", FieldType::Text, 20, WriteFlag::R, 0, "客户", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "出货仓", ""},
    {"XSLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aXSLX", FieldType::Text, 255, WriteFlag::R, 0, "销售类型", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "收款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "收款去向", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"FPLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aFPLX", FieldType::Text, 255, WriteFlag::R, 0, "发票类型", ""},
    {"YWY", FieldType::Text, 8, WriteFlag::W, Stored, "业务员", ""},
    {"SKQX", FieldType::Integer, 0, WriteFlag::W, Stored, "收款期限", ""},
    {"JHDD", FieldType::Text, 40, WriteFlag::W, Stored, "送货地址", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"YSJE", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"YSJE1", FieldType::Float, 0, WriteFlag::R, 0, "已收金额", "#,0.00"},
    {"MSJE", FieldType::Float, 0, WriteFlag::R, 0, "未收金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Xskd
const Column kD_Xskd[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"CBDJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"NSL", FieldType::Float, 0, WriteFlag::W, Stored, "税率", "0.#"},
    {"DDID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Xsskzb
const Column kD_Xsskzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"KHID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aKHBH", FieldType::Text, 12, WriteFlag::R, 0, "客户编号", ""},
    {"aKHMC", FieldType::Text, 20, WriteFlag::R, 0, "客户", ""},
    {"FKLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aFKLX", FieldType::Text, 255, WriteFlag::R, 0, "收款类型", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "收款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "收款去向", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"SYJY", FieldType::Boolean, 0, WriteFlag::WM, Stored, "使用结余款", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "收款金额", "#,0.00"},
    {"JEA", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JEB", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Xssk
const Column kD_Xssk[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"DDID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aDDBH", FieldType::Text, 12, WriteFlag::R, 0, "销售单号", ""},
    {"aSKQX", FieldType::Date, 0, WriteFlag::R, 0, "收款期限", ""},
    {"aDDJE", FieldType::Float, 0, WriteFlag::R, 0, "总金额", "#,0.00"},
    {"aYSJE", FieldType::Float, 0, WriteFlag::R, 0, "已收金额", "#,0.00"},
    {"aMSJE", FieldType::Float, 0, WriteFlag::R, 0, "未收金额", "#,0.00"},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "本次收款", "#,0.00"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Xsthzb
const Column kD_Xsthzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"KHID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aKHBH", FieldType::Text, 12, WriteFlag::R, 0, "客户编号", ""},
    {"aKHMC", FieldType::Text, 20, WriteFlag::R, 0, "客户", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "退入仓", ""},
    {"THLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aTHLX", FieldType::Text, 18, WriteFlag::R, 0, "退款类型", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "付款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "退款帐户", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"YWY", FieldType::Text, 8, WriteFlag::W, Stored, "业务员", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Xsth
const Column kD_Xsth[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"CBDJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"NSL", FieldType::Float, 0, WriteFlag::W, Stored, "税率", "0.#"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset XsddHelp
const Column kD_XsddHelp[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::WM, Stored, "订单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::WM, Stored, "落单日期", ""},
    {"JE", FieldType::Float, 0, WriteFlag::WM, Stored, "金额", "#,0.00"},
    {"JHRQ", FieldType::Date, 0, WriteFlag::WM, Stored, "交货日期", ""},
    {"aKHBH", FieldType::Text, 12, WriteFlag::WM, 0, "", ""},
    {"aKHMC", FieldType::Text, 20, WriteFlag::WM, 0, "客户", ""},
};

// dataset XskdHelp
const Column kD_XskdHelp[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::WM, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::WM, Stored, "落单日期", ""},
    {"aXSLX", FieldType::Text, 255, WriteFlag::R, 0, "销售类型", ""},
    {"JE", FieldType::Float, 0, WriteFlag::WM, Stored, "金额", "#,0.00"},
    {"aKHBH", FieldType::Text, 12, WriteFlag::WM, 0, "客户编号", ""},
    {"aKHMC", FieldType::Text, 20, WriteFlag::WM, 0, "客户", ""},
};

// dataset AppUser
const Column kD_AppUser[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WMK, Stored, "", ""},
    {"uCode", FieldType::Text, 8, WriteFlag::WM, Stored, "用户代码", ""},
    {"uName", FieldType::Text, 20, WriteFlag::WM, Stored, "用户名称", ""},
    {"uPassword", FieldType::Text, 8, WriteFlag::WM, Stored | Secret, "", ""},
    {"gName", FieldType::Text, 20, WriteFlag::WM, Stored, "组别", ""},
};

// dataset AppUserGroup
const Column kD_AppUserGroup[] = {
    {"gName", FieldType::Text, 20, WriteFlag::WM, Wide | Stored, "", ""},
    {"gMemo", FieldType::Text, 200, WriteFlag::W, Wide | Stored, "", ""},
    {"bmid", FieldType::Integer, 0, WriteFlag::W, Stored, "所属部门", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F3", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S3", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"mc", FieldType::Text, 50, WriteFlag::R, Wide, "", ""},
};

// dataset AppGroupDesktopClass
const Column kD_AppGroupDesktopClass[] = {
    {"gName", FieldType::Text, 20, WriteFlag::WM, Stored, "", ""},
    {"cName", FieldType::Text, 30, WriteFlag::WM, Stored, "桌面类别", ""},
};

// dataset AppMenu
const Column kD_AppMenu[] = {
    {"mName", FieldType::Text, 30, WriteFlag::WM, Stored, "", ""},
    {"mCaption", FieldType::Text, 50, WriteFlag::WM, Stored, "项目", ""},
    {"mLevel", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"mIndex", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"mIsParent", FieldType::Boolean, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset AppSelect
const Column kD_AppSelect[] = {
    {"DATASET", FieldType::Text, 20, WriteFlag::WMK, Stored, "", ""},
    {"FIELDNAME", FieldType::Text, 20, WriteFlag::WMK, Stored, "", ""},
    {"AUTOUPDATE", FieldType::Boolean, 0, WriteFlag::WM, Stored, "", ""},
    {"DATASELECT", FieldType::Memo, 0, WriteFlag::WM, Stored, "", ""},
    {"DefaultRow", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset AppLog
const Column kD_AppLog[] = {
    {"uName", FieldType::Text, 20, WriteFlag::WM, Stored, "用户名称", ""},
    {"cName", FieldType::Text, 20, WriteFlag::WM, Stored, "工作站名称", ""},
    {"CZ", FieldType::Text, 30, WriteFlag::WM, Stored, "操作", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::WM, Stored, "日期", ""},
    {"SJ", FieldType::Text, 5, WriteFlag::WM, Stored, "时间", ""},
};

// dataset CompanyInfo
const Column kD_CompanyInfo[] = {
    {"fAccountID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"fBeginDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"fCurrentDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"fEndDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"fNatureMoney", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fDefaultPrice", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"fIsAutoAlarm", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"fIsAudit", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"fIsMultiMoney", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"fversion", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fWhich", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fCompanyName", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fEnglishName", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "", ""},
    {"fCompanyType", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fAddress", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fTel", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fPostCode", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fLawMan", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fTaxAccout", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fBank", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fBankAccount", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"fHomePage", FieldType::Text, 200, WriteFlag::W, Wide | Stored, "", ""},
    {"fTaxAddRate", FieldType::Decimal, 0, WriteFlag::W, Stored, "", ""},
    {"fTaxRate", FieldType::Decimal, 0, WriteFlag::W, Stored, "", ""},
    {"fStatus", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"fAuditNum", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset adsProject
const Column kD_adsProject[] = {
    {"id", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"Pid", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"Name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"Flag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"OrderIndex", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset Pub_Project
const Column kD_Pub_Project[] = {
    {"ItemType", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"TypeName", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"ParentCode", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"ParentName", FieldType::Text, 50, WriteFlag::R, Wide, "", ""},
    {"ZT", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Llzb
const Column kD_Llzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "领料仓", ""},
    {"JSR", FieldType::Text, 20, WriteFlag::W, Stored, "领料人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Ll
const Column kD_Ll[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Tlzb
const Column kD_Tlzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "退料仓", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "退料人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Tl
const Column kD_Tl[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Cpjczb
const Column kD_Cpjczb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "进货仓", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "批号", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JSR", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "经手人", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Cpjc
const Column kD_Cpjc[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, Wide, "", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "综合成本价", "#,0.###"},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Kcpdzb
const Column kD_Kcpdzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "盘点仓", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"JSR", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "经手人", ""},
};

// dataset Kcpd
const Column kD_Kcpd[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "盈亏数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Chtjzb
const Column kD_Chtjzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Chtj
const Column kD_Chtj[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "库存量", "#,0.###"},
    {"JDJ", FieldType::Float, 0, WriteFlag::W, Stored, "原加权价", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "新加权价", "#,0.###"},
};

// dataset Ckdbzb
const Column kD_Ckdbzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"DCCID", FieldType::Integer, 0, WriteFlag::W, Stored, "调出仓", ""},
    {"aDCCMC", FieldType::Text, 16, WriteFlag::R, 0, "调出仓", ""},
    {"DRCID", FieldType::Integer, 0, WriteFlag::W, Stored, "调入仓", ""},
    {"aDRCMC", FieldType::Text, 16, WriteFlag::R, 0, "调入仓", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DBTYPE", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"JSR", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "经手人", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Ckdb
const Column kD_Ckdb[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"DCCID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DRCID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Qtkcbdzb
const Column kD_Qtkcbdzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCKMC", FieldType::Text, 16, WriteFlag::R, 0, "变动仓库", ""},
    {"QTKCBDLXID", FieldType::Integer, 0, WriteFlag::W, Stored, "库存变动类型", ""},
    {"aQTKCBDLXMC", FieldType::Text, 20, WriteFlag::R, 0, "库存变动类型", ""},
    {"CRLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aCRLX", FieldType::Text, 16, WriteFlag::R, 0, "出入仓库类型", ""},
    {"aTH", FieldType::Text, 6, WriteFlag::R, 0, "是否需要退还", ""},
    {"XGXX", FieldType::Text, 20, WriteFlag::W, Stored, "相关信息", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Qtkcbd
const Column kD_Qtkcbd[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"CKID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"CRLX", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "单价", "#,0.###"},
    {"THSL", FieldType::Float, 0, WriteFlag::W, Stored, "退货数量", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset Thgc: a line can have several returns, so a row is found by all its values
const Column kD_Thgc[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::WM, Stored, "退还日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名规格", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::WM, Stored, "退货数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::WM, Stored, "单价", "#,0.###"},
};

// dataset Fykzzb
const Column kD_Fykzzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "付款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "付款来源", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "经办人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Fykz
const Column kD_Fykz[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"SRZCLBID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 6, WriteFlag::R, 0, "编号", ""},
    {"aMC", FieldType::Text, 20, WriteFlag::R, 0, "费用类别", ""},
    {"ZY", FieldType::Text, 30, WriteFlag::W, Stored, "摘要", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", "#,0.00"},
};

// dataset Qtsrzb
const Column kD_Qtsrzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aSFKFSMC", FieldType::Text, 16, WriteFlag::R, 0, "收款方式", ""},
    {"ZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZHMC", FieldType::Text, 20, WriteFlag::R, 0, "收款去向", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "经办人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "总金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Qtsr
const Column kD_Qtsr[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "", ""},
    {"SRZCLBID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 6, WriteFlag::R, 0, "编号", ""},
    {"aMC", FieldType::Text, 20, WriteFlag::R, 0, "收入类别", ""},
    {"ZY", FieldType::Text, 30, WriteFlag::W, Stored, "摘要", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", "#,0.00"},
};

// dataset Yhckqk
const Column kD_Yhckqk[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "经办人", ""},
    {"ZCZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZCZHMC", FieldType::Text, 20, WriteFlag::R, 0, "转出帐户", ""},
    {"ZRZHID", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"aZRZHMC", FieldType::Text, 20, WriteFlag::R, 0, "转入帐户", ""},
    {"PH", FieldType::Text, 20, WriteFlag::W, Stored, "票号", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", "#,0.00"},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "操作员", ""},
};

// dataset Cj
const Column kD_Cj[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"XH", FieldType::SmallInt, 0, WriteFlag::W, Stored, "", ""},
    {"MC", FieldType::Text, 16, WriteFlag::W, Wide | Stored, "", ""},
    {"WZ", FieldType::Text, 40, WriteFlag::W, Wide | Stored, "", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Wide | Stored, "备注", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
};

// dataset SC_scjhZB
const Column kD_SC_scjhZB[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "开单日期", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "经手人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"JHRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset SC_scjh
const Column kD_SC_scjh[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
};

// dataset SC_wlxqjhZB
const Column kD_SC_wlxqjhZB[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "开单日期", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "经手人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"JHRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset SC_wlxqjh
const Column kD_SC_wlxqjh[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
};

// dataset SC_cgjhZB
const Column kD_SC_cgjhZB[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "单号", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "开单日期", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Stored, "经手人", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", ""},
    {"BZ", FieldType::Text, 40, WriteFlag::W, Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"JHRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset SC_cgjh
const Column kD_SC_cgjh[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::Date, 0, WriteFlag::W, Stored, "日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, 0, "编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, 0, "品名", ""},
    {"aGG", FieldType::Text, 40, WriteFlag::R, 0, "规格", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, 0, "单位", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", "#,0.###"},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "成本价", "#,0.###"},
    {"S1", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
};

// dataset SC_Bomzb
const Column kD_SC_Bomzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"RATE_CC", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"GS", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BZ", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Wide | Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, Wide, "货品名称", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, Wide, "货品名称", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, Wide, "", ""},
    {"aGG", FieldType::Text, 50, WriteFlag::R, Wide, "货品名称", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset SC_Bom
const Column kD_SC_Bom[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"PARENTID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", ""},
    {"RATE_SH", FieldType::Float, 0, WriteFlag::W, Stored, "损耗率", ""},
    {"BZ", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "备注", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, Wide, "物料编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, Wide, "物料名称", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, Wide, "单位", ""},
    {"aGG", FieldType::Text, 50, WriteFlag::R, Wide, "规格", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
};

// dataset SC_ProduceOrderZB
const Column kD_SC_ProduceOrderZB[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "单号", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "开单日期", ""},
    {"JHRQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Wide | Stored, "生产工人", ""},
    {"CJID", FieldType::Integer, 0, WriteFlag::W, Stored, "生产车间", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "金额", ""},
    {"BZ", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Wide | Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "是否审核", ""},
    {"BeginDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "开工日期", ""},
    {"EndDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "开工日期", ""},
    {"BeginFlag", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"EndFlag", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"BachNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"aCJMC", FieldType::Text, 16, WriteFlag::R, Wide, "生产车间", ""},
};

// dataset SC_ProduceOrder
const Column kD_SC_ProduceOrder[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "序号", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "数量", ""},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, Wide, "产品编号", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, Wide, "产品名称", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, Wide, "单位", ""},
    {"aGG", FieldType::Text, 50, WriteFlag::R, Wide, "规格", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
};

// dataset SC_WtjgZB
const Column kD_SC_WtjgZB[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"JSR", FieldType::Text, 8, WriteFlag::W, Wide | Stored, "备注", ""},
    {"GYSID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"JE", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"BZ", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "备注", ""},
    {"CZY", FieldType::Text, 8, WriteFlag::W, Wide | Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"EndDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "开工日期", ""},
    {"EndFlag", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"BachNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"GYSMC", FieldType::Text, 20, WriteFlag::R, Wide, "", ""},
    {"aGYSBH", FieldType::Text, 12, WriteFlag::R, Wide, "", ""},
};

// dataset SC_Wtjg
const Column kD_SC_Wtjg[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 14, WriteFlag::W, Wide | Stored, "备注", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"HPID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SL", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"DJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"refSL", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"SRCNO", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"SRCSEQ", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"aBH", FieldType::Text, 20, WriteFlag::R, Wide, "货品名称", ""},
    {"aPM", FieldType::Text, 40, WriteFlag::R, Wide, "货品名称", ""},
    {"aDW", FieldType::Text, 4, WriteFlag::R, Wide, "", ""},
    {"aGG", FieldType::Text, 50, WriteFlag::R, Wide, "货品名称", ""},
};

// dataset Contract
const Column kD_Contract[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_code", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工编号", ""},
    {"F_name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工姓名", ""},
    {"F_dept", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "部门", ""},
    {"F_HTcode", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "合同编号", ""},
    {"F_HTname", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "合同名称", ""},
    {"F_HTdate", FieldType::DateTime, 0, WriteFlag::W, Stored, "签订日期", ""},
    {"F_HTtype", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "合同类型", ""},
    {"F_beginDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "合同开始日期", ""},
    {"F_endDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "合同结束日期", ""},
    {"F_YFamount", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_Memo1", FieldType::Memo, 0, WriteFlag::W, Stored, "合同主要内容", ""},
    {"F_HTstatus", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "合同状态", ""},
    {"F_FilePath", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "", ""},
    {"F_PZemp", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "批准人员", ""},
    {"F_Memo2", FieldType::Memo, 0, WriteFlag::W, Stored, "奖惩内容", ""},
    {"F_useFlag", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"F_editDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
};

// dataset PX
const Column kD_PX[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_EmpCode", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_EmpName", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工姓名", ""},
    {"F_EmpDept", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "部门", ""},
    {"F_fromDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "从", ""},
    {"F_toDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "从", ""},
    {"F_name", FieldType::Text, 100, WriteFlag::W, Wide | Stored, "员工姓名", ""},
    {"F_address", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "培训地点", ""},
    {"F_kecheng", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "培训项目", ""},
    {"F_zhengshu", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "获得证书", ""},
    {"F_mem", FieldType::Memo, 0, WriteFlag::W, Stored, "详细描叙", ""},
};

// dataset Rs_KH
const Column kD_Rs_KH[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_KHdate", FieldType::DateTime, 0, WriteFlag::W, Stored, "考评日期", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_code", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工编号", ""},
    {"F_name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工姓名", ""},
    {"F_dept", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "部门", ""},
    {"F_KHtype", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "考评类型", ""},
    {"F_KHqixian", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_KHtime", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "", ""},
    {"F_KHcj", FieldType::Integer, 0, WriteFlag::W, Stored, "考核成绩", ""},
    {"F_KHdj", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "考核等级", ""},
    {"F_Memo1", FieldType::Memo, 0, WriteFlag::W, Stored, "合同主要内容", ""},
    {"F_PJemp", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_Memo2", FieldType::Memo, 0, WriteFlag::W, Stored, "奖惩内容", ""},
};

// dataset Rs_DD
const Column kD_Rs_DD[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_code", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工编号", ""},
    {"F_name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工姓名", ""},
    {"F_DDdate", FieldType::DateTime, 0, WriteFlag::W, Stored, "调动日期", ""},
    {"F_OLDdept", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "原部门", ""},
    {"F_OLDduty", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_OLDdaCode", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_NewDept", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "新部门", ""},
    {"F_NewDuty", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "新职务", ""},
    {"F_DAcode", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "批准人员", ""},
    {"F_Memo1", FieldType::Memo, 0, WriteFlag::W, Stored, "合同主要内容", ""},
    {"F_PZemp", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "批准人员", ""},
    {"F_Memo2", FieldType::Memo, 0, WriteFlag::W, Stored, "奖惩内容", ""},
    {"F_editDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"F_useFlag", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Rs_JC
const Column kD_Rs_JC[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_code", FieldType::Text, 50, WriteFlag::WM, Wide | Stored, "员工编号", ""},
    {"F_name", FieldType::Text, 50, WriteFlag::WM, Wide | Stored, "员工姓名", ""},
    {"F_JCdate", FieldType::DateTime, 0, WriteFlag::WM, Stored, "奖惩日期", ""},
    {"F_Xm", FieldType::Text, 50, WriteFlag::WM, Wide | Stored, "奖惩项目", ""},
    {"F_Lx", FieldType::Text, 50, WriteFlag::WM, Wide | Stored, "奖惩类型", ""},
    {"F_CXdate", FieldType::DateTime, 0, WriteFlag::WM, Stored, "撤销日期", ""},
    {"F_Memo1", FieldType::Memo, 0, WriteFlag::WM, Stored, "合同主要内容", ""},
    {"F_PZemp", FieldType::Text, 50, WriteFlag::WM, Wide | Stored, "批准人员", ""},
    {"F_Memo2", FieldType::Memo, 0, WriteFlag::WM, Stored, "奖惩内容", ""},
    {"F_Memo3", FieldType::Memo, 0, WriteFlag::WM, Stored, "撤销日期", ""},
    {"F_dept", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "部门", ""},
};

// dataset Rs_TX
const Column kD_Rs_TX[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_code", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工编号", ""},
    {"F_name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "员工姓名", ""},
    {"F_dept", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "部门", ""},
    {"F_TXdate", FieldType::DateTime, 0, WriteFlag::W, Stored, "调薪日期", ""},
    {"F_reason", FieldType::Memo, 0, WriteFlag::W, Stored, "调薪理由", ""},
    {"F_beginPrice", FieldType::Float, 0, WriteFlag::W, Stored, "调前薪资", ""},
    {"F_endPrice", FieldType::Float, 0, WriteFlag::W, Stored, "调后薪资", ""},
    {"F_memo1", FieldType::Memo, 0, WriteFlag::W, Stored, "备注", ""},
    {"F_PZemp", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "批准人员", ""},
};

// dataset Yg_Pict
const Column kD_Yg_Pict[] = {
    {"YGID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"Ext", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"pict", FieldType::Blob, 0, WriteFlag::W, Stored, "", ""},
    {"V1", FieldType::Text, 40, WriteFlag::W, Wide | Stored, "", ""},
    {"V2", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"V3", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"V4", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
};

// dataset Gz_Item
const Column kD_Gz_Item[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_Name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_function", FieldType::Text, 250, WriteFlag::W, Wide | Stored, "", ""},
    {"F_Gs", FieldType::Text, 250, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"B1", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
    {"B2", FieldType::Boolean, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Gz_Monthzb
const Column kD_Gz_Monthzb[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"DJBH", FieldType::Text, 12, WriteFlag::W, Wide | Stored, "天", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"F_Year", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_Month", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_TableName", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_CnTitle", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_Creater", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_BeginDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"F_EndDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 20, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 8, WriteFlag::W, Wide | Stored, "", ""},
    {"S3", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F3", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"uFlag", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"BillType", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"SrcBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
    {"ManualBillNo", FieldType::Text, 20, WriteFlag::W, Wide | Fixed | Stored, "", ""},
};

// dataset Gz_Month
const Column kD_Gz_Month[] = {
    {"ZBID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"YGID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"HH", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"BH", FieldType::Text, 10, WriteFlag::R, Wide, "", ""},
    {"XM", FieldType::Text, 20, WriteFlag::R, Wide, "", ""},
    {"BMMC", FieldType::Text, 50, WriteFlag::R, Wide, "", ""},
    {"RQ", FieldType::DateTime, 0, WriteFlag::W, Stored, "日期", ""},
    {"F01", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F02", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F03", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F04", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F05", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F06", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F07", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F08", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F09", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F10", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F11", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F12", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F13", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F14", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F15", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F16", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F17", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F18", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F19", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F20", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F30", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F31", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F32", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F33", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F34", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset Gz_GZong
const Column kD_Gz_GZong[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_Name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
};

// dataset Gz_GXu
const Column kD_Gz_GXu[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_Name", FieldType::Text, 50, WriteFlag::W, Wide | Stored, "", ""},
    {"F_Dw", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "", ""},
    {"F_GzID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "", ""},
    {"GzName", FieldType::Text, 50, WriteFlag::R, Wide, "", ""},
    {"F_Dj", FieldType::Decimal, 0, WriteFlag::W, Stored, "", ""},
};

// dataset Gz_JJGZ
const Column kD_Gz_JJGZ[] = {
    {"ID", FieldType::Integer, 0, WriteFlag::WM, Stored, "", ""},
    {"F_empID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_GxID", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F_DJ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F_SL", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F_JBGZ", FieldType::Float, 0, WriteFlag::W, Stored, "", ""},
    {"F_Memo", FieldType::Memo, 0, WriteFlag::W, Stored, "", ""},
    {"F_BillDate", FieldType::DateTime, 0, WriteFlag::W, Stored, "", ""},
    {"S1", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "", ""},
    {"S2", FieldType::Text, 255, WriteFlag::W, Wide | Stored, "", ""},
    {"F1", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"F2", FieldType::Integer, 0, WriteFlag::W, Stored, "", ""},
    {"Gx_Name", FieldType::Text, 50, WriteFlag::R, Wide, "", ""},
    {"YG_Name", FieldType::Text, 20, WriteFlag::R, Wide, "", ""},
};

} // namespace

// The number in each entry is the zero-based position in kDatasets of the dataset that defines the
// table: DQ has 0 for Dq, YG has 20 for Yg. With -1 there is no such dataset and the entry brings
// its own kT_ column list. Numbers 15, 16, 29, 30, 39 and 40 are absent because those datasets are
// read-only views of tables listed under another number. Inserting, removing or moving a dataset
// shifts the later positions, so the numbers here must change with it. Pub_ItemType alone adds a
// fifth value, naming the column its rows are matched by.
const TableEntry kTables[] = {
    {"DQ", TableRole::Base, 0, {}},
    {"KH", TableRole::Base, 1, {}},
    {"GYS", TableRole::Base, 2, {}},
    {"ZH", TableRole::Base, 3, {}},
    {"SFKFS", TableRole::Base, 4, {}},
    {"SRZCLB", TableRole::Base, 5, {}},
    {"CK", TableRole::Base, 6, {}},
    {"HPLB", TableRole::Base, 7, {}},
    {"Pub_ItemType", TableRole::Plain, 8, {}, "ItemType"},
    {"CYJSDW", TableRole::Plain, 9, {}},
    {"HPHSFF", TableRole::Base, 10, {}},
    {"HP", TableRole::Base, 11, {}},
    {"HPKC", TableRole::Stock, 12, {}},
    {"SJZL", TableRole::Base, 13, {}},
    {"HPSJ", TableRole::Plain, 14, {}},
    {"QTKCBDLX", TableRole::Base, 17, {}},
    {"BM", TableRole::Base, 18, {}},
    {"YGLB", TableRole::Base, 19, {}},
    {"YG", TableRole::Base, 20, {}},
    {"CGDDZB", TableRole::Header, 21, {}},
    {"CGDD", TableRole::Line, 22, {}},
    {"CGSHZB", TableRole::Header, 23, {}},
    {"CGSH", TableRole::Line, 24, {}},
    {"CGFKZB", TableRole::Header, 25, {}},
    {"CGFK", TableRole::Line, 26, {}},
    {"CGTHZB", TableRole::Header, 27, {}},
    {"CGTH", TableRole::Line, 28, {}},
    {"XSDDZB", TableRole::Header, 31, {}},
    {"XSDD", TableRole::Line, 32, {}},
    {"XSKDZB", TableRole::Header, 33, {}},
    {"XSKD", TableRole::Line, 34, {}},
    {"XSSKZB", TableRole::Header, 35, {}},
    {"XSSK", TableRole::Line, 36, {}},
    {"XSTHZB", TableRole::Header, 37, {}},
    {"XSTH", TableRole::Line, 38, {}},
    {"AppUser", TableRole::Base, 41, {}},
    {"AppUserGroup", TableRole::Plain, 42, {}},
    {"AppGroupDesktopClass", TableRole::Plain, 43, {}},
    {"AppMenu", TableRole::Plain, 44, {}},
    {"AppSelect", TableRole::Plain, 45, {}},
    {"AppLog", TableRole::Plain, 46, {}},
    {"CompanyInfo", TableRole::Plain, 47, {}},
    {"project", TableRole::Base, 48, {}},
    {"Pub_Project", TableRole::Plain, 49, {}},
    {"LLZB", TableRole::Header, 50, {}},
    {"LL", TableRole::Line, 51, {}},
    {"TLZB", TableRole::Header, 52, {}},
    {"TL", TableRole::Line, 53, {}},
    {"CPJCZB", TableRole::Header, 54, {}},
    {"CPJC", TableRole::Line, 55, {}},
    {"KCPDZB", TableRole::Header, 56, {}},
    {"KCPD", TableRole::Line, 57, {}},
    {"CHTJZB", TableRole::Header, 58, {}},
    {"CHTJ", TableRole::Line, 59, {}},
    {"CKDBZB", TableRole::Header, 60, {}},
    {"CKDB", TableRole::Line, 61, {}},
    {"QTKCBDZB", TableRole::Header, 62, {}},
    {"QTKCBD", TableRole::Line, 63, {}},
    {"THGC", TableRole::Plain, 64, {}},
    {"FYKZZB", TableRole::Header, 65, {}},
    {"FYKZ", TableRole::Line, 66, {}},
    {"QTSRZB", TableRole::Header, 67, {}},
    {"QTSR", TableRole::Line, 68, {}},
    {"YHCKQK", TableRole::Base, 69, {}},
    {"CJ", TableRole::Base, 70, {}},
    {"SC_SCJHZB", TableRole::Header, 71, {}},
    {"SC_SCJH", TableRole::Line, 72, {}},
    {"SC_WLXQJHZB", TableRole::Header, 73, {}},
    {"SC_WLXQJH", TableRole::Line, 74, {}},
    {"SC_CGJHZB", TableRole::Header, 75, {}},
    {"SC_CGJH", TableRole::Line, 76, {}},
    {"SC_BOMZB", TableRole::Header, 77, {}},
    {"SC_BOM", TableRole::Line, 78, {}},
    {"SC_ProduceOrderZB", TableRole::Header, 79, {}},
    {"SC_ProduceOrder", TableRole::Line, 80, {}},
    {"SC_WtjgZB", TableRole::Header, 81, {}},
    {"SC_Wtjg", TableRole::Line, 82, {}},
    {"Rs_Contract", TableRole::Base, 83, {}},
    {"Rs_PX", TableRole::Base, 84, {}},
    {"Rs_KH", TableRole::Base, 85, {}},
    {"Rs_DD", TableRole::Base, 86, {}},
    {"Rs_JC", TableRole::Base, 87, {}},
    {"Rs_TX", TableRole::Base, 88, {}},
    {"yg_pict", TableRole::Base, 89, {}},
    {"Gz_Item", TableRole::Base, 90, {}},
    {"Gz_MonthZb", TableRole::Base, 91, {}},
    {"Gz_Month", TableRole::Line, 92, {}},
    {"Gz_GZong", TableRole::Base, 93, {}},
    {"Gz_GXu", TableRole::Base, 94, {}},
    {"Gz_JJGZ", TableRole::Base, 95, {}},
    {"MaxBillNo", TableRole::Plain, -1, kT_MaxBillNo},
    {"Inv_Itemlist", TableRole::Plain, -1, kT_Inv_Itemlist},
    {"Sys_FuncTree", TableRole::Plain, -1, kT_Sys_FuncTree},
    {"Sys_FuncTree_erp", TableRole::Plain, -1, kT_Sys_FuncTree_erp},
    {"Sys_FuncTree_hr", TableRole::Plain, -1, kT_Sys_FuncTree_hr},
    {"Sys_FuncTree_zc", TableRole::Plain, -1, kT_Sys_FuncTree_zc},
    {"Sys_FuncItem", TableRole::Plain, -1, kT_Sys_FuncItem},
    {"Sys_GroupFuncRight", TableRole::Plain, -1, kT_Sys_GroupFuncRight},
    {"Sys_UserUnFuncRight", TableRole::Plain, -1, kT_Sys_UserUnFuncRight},
    {"AppGroupMenu", TableRole::Plain, -1, kT_AppGroupMenu},
    {"AppAction", TableRole::Plain, -1, kT_AppAction},
    {"AppGroupAction", TableRole::Plain, -1, kT_AppGroupAction},
    {"AppSort", TableRole::Plain, -1, kT_AppSort},
    {"ExportCompTable", TableRole::Plain, -1, kT_ExportCompTable},
    {"Gz_ItemConfig", TableRole::Plain, -1, kT_Gz_ItemConfig},
};

// Entries have the same shape as in kTables. The -1 stands here even though kSystemDatasets serves
// this table: the positions used in kTables count entries of kDatasets, where the system dataset
// does not appear, so the columns are given directly. Putting 0 here by analogy would name a
// position that in kDatasets belongs to Dq. The role Plain means that the layout puts no unique
// index on the table, AccountNo included.
const TableEntry kSystemTables[] = {
    {"Act_QXSys", TableRole::Plain, -1, kS_Act_QXSys},
};

// Order matters, since kTables refers to entries by position; a new dataset at the end leaves
// existing numbers valid. Each alias in a statement must equal a column name in the array beside
// it, such as aDQMC in Kh. Statements use the Access dialect: iif picks one of two values, switch
// gives Null when no case holds, and a date plus a number adds days, so in Xssk RQ 2008-08-30 with
// SKQX 30 gives aSKQX 2008-09-29. An inner join drops rows whose reference has no match; a left
// join keeps them with empty joined columns.
const Dataset kDatasets[] = {
    {"Dq", "pDq", "DQ", "select * from DQ", kD_Dq, RowMatch::Default, false},
    {"Kh", "pKh", "KH",
     "select K.*, D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE \nfrom KH K inner join DQ D on K.DQID=D.ID \norder "
     "by K.BH",
     kD_Kh, RowMatch::Default, false},
    {"Gys", "pGys", "GYS", "select *,QMJE-YXJE as aSJJE from GYS G order by BH", kD_Gys, RowMatch::Default,
     false},
    {"Zh", "pZh", "ZH", "select *,iif(YHL,'银行存款类','现金类') as aYHL from ZH", kD_Zh, RowMatch::Default,
     false},
    {"Sfkfs", "pSfkfs", "SFKFS",
     "select S.*, Z.MC as aZHMC \nfrom SFKFS S left join ZH Z on S.ZHID=Z.ID \norder by S.ID", kD_Sfkfs,
     RowMatch::Default, false},
    {"Srzclb", "pSrzclb", "SRZCLB", "select *,iif(SRL,'收入类','支出类') as aSRL from SRZCLB order by BH",
     kD_Srzclb, RowMatch::Default, false},
    {"Ck", "pCk", "CK", "select * from CK order by XH", kD_Ck, RowMatch::Default, false},
    {"Hplb", "pHplb", "HPLB", "select * from HPLB", kD_Hplb, RowMatch::Default, false},
    {"ItemType", "pItemType", "Pub_ItemType",
     "SELECT A.TypeName AS ParentName, B.*\nFROM Pub_ItemType AS B LEFT JOIN Pub_ItemType AS A ON "
     "B.ParentCode=A.ItemType",
     kD_ItemType, RowMatch::Default, false},
    {"Cyjsdw", "pCyjsdw", "CYJSDW", "select * from CYJSDW", kD_Cyjsdw, RowMatch::Default, false},
    {"Hphsff", "pHphsff", "HPHSFF", "select * from HPHSFF", kD_Hphsff, RowMatch::Default, false},
    {"Hp", "pHp", "HP",
     "select H.*,\n(select ID from HP where HP.ID=H.ID) as Tmp, \n(select sum(JCS) from HPKC where "
     "HPID=H.ID) as aZKCL,\niif(XZBZ,'是','否') as aXZBZ,iif(ZT,'是','否') as "
     "aZT,\nswitch(HPSXID=1,'库存商品', HPSXID=2,'服务/劳务', \nHPSXID=3,'其它收入', HPSXID=4,'其它支出', "
     "\nHPSXID=5,'折扣') as aHPSX,\nL.MC as aHPLBMC \nfrom HP H inner join HPLB L on H.HPLBID=L.ID\norder by "
     "BH",
     kD_Hp, RowMatch::Default, false},
    {"Hpkc", "pHpkc", "HPKC", "select * from HPKC", kD_Hpkc, RowMatch::Default, false},
    {"Sjzl", "pSjzl", "SJZL", "select * from Sjzl order by XH", kD_Sjzl, RowMatch::Default, false},
    {"Hpsj", "pHpsj", "HPSJ", "select * from HPSJ", kD_Hpsj, RowMatch::Default, false},
    {"HpCkXx", "pHpCkXx", "CK", "select MC,JCS from CK,HPKC", kD_HpCkXx, RowMatch::Default, true},
    {"HpSjXx", "pHpSjXx", "SJZL", "select MC,SJ from SJZL,HPSJ", kD_HpSjXx, RowMatch::Default, true},
    {"Qtkcbdlx", "pQtkcbdlx", "QTKCBDLX", "select * from QTKCBDLX", kD_Qtkcbdlx, RowMatch::Default, false},
    {"Bm", "pBm", "BM",
     "SELECT A.MC  AS ParentName, B.*\nFROM  BM AS B LEFT JOIN  BM AS A ON B.ParentCode=A.ID", kD_Bm,
     RowMatch::Default, false},
    {"Yglb", "pYglb", "YGLB", "select * from YGLB", kD_Yglb, RowMatch::Default, false},
    {"Yg", "pYg", "YG",
     "select Y.*,B.MC as aBMMC,L.MC as aYGLBMC,\niif(YWYBZ,'是','否') as "
     "aYWYBZ,\nswitch(JSFF=1,'月薪',JSFF=2,'计件') as aJSFF,\niif(LZ,'是','否') as aLZ \nfrom YG Y,BM B,YGLB "
     "L,\nY left join B on Y.BMID = B.ID,\nY left join L on Y.YGLBID = L.ID\norder by BH",
     kD_Yg, RowMatch::Default, false},
    {"Cgddzb", "pCgddzb", "CGDDZB",
     "select Z.*,iif(Z.ZT,'是','否') as aZT,\nK.BH as aGYSBH, K.MC as aGYSMC \nfrom CGDDZB Z,GYS K,Z inner "
     "join K on Z.GYSID = K.ID \norder by Z.DJBH",
     kD_Cgddzb, RowMatch::Default, false},
    {"Cgdd", "pCgdd", "CGDD",
     "select M.*,(select HH from CGDD where CGDD.ZBID=M.ZBID and CGDD.HH=M.HH) as TMP,\nSL AS "
     "aSHSL,iif(M.SL>aSHSL,M.SL-aSHSL,0) as aMSSL, \nH.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS "
     "aGG\nfrom CGDD M, HP H, M inner join H on M.HPID=H.ID",
     kD_Cgdd, RowMatch::Default, false},
    {"Cgshzb", "pCgshzb", "CGSHZB",
     "select Z.*,\nswitch(CGLX=1,'现款', CGLX=2,'记帐') as aCGLX,\nswitch(FPLX=1,'收据', "
     "FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX,\nK.BH as aGYSBH, K.MC as aGYSMC,\nC.MC as "
     "aCKMC,\nS.MC as aSFKFSMC, H.MC as aZHMC\nfrom CGSHZB Z,GYS K,CK C, SFKFS S, ZH H,\nZ inner join K on "
     "Z.GYSID = K.ID,\nZ inner join C on Z.CKID = C.ID,\nZ left join S on Z.SFKFSID = S.ID,\nZ left join H "
     "on Z.ZHID = H.ID\norder by Z.DJBH",
     kD_Cgshzb, RowMatch::Default, false},
    {"Cgsh", "pCgsh", "CGSH",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG \nfrom CGSH M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Cgsh, RowMatch::Default, false},
    {"Cgfkzb", "pCgfkzb", "CGFKZB",
     "select Z.*,\nswitch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX,\nK.BH as aGYSBH, K.MC as aGYSMC,\nS.MC "
     "as aSFKFSMC, H.MC as aZHMC \nfrom CGFKZB Z, GYS K, SFKFS S, ZH H, \nZ inner join K on Z.GYSID = "
     "K.ID,\nZ inner join S on Z.SFKFSID = S.ID, \nZ inner join H on Z.ZHID = H.ID \norder by Z.DJBH",
     kD_Cgfkzb, RowMatch::Default, false},
    {"Cgfk", "pCgfk", "CGFK",
     "select M.*,\nD.DJBH as aDDBH, D.RQ as aDDRQ, D.JE as aDDJE, \nD.YFJE as aYFJE, D.JE - D.YFJE as aMFJE "
     "\nfrom CGFK M, CGSHZB D, M inner join D on M.DDID=D.ID",
     kD_Cgfk, RowMatch::Default, false},
    {"Cgthzb", "pCgthzb", "CGTHZB",
     "select Z.*,\nswitch(THLX=1,'供应商退现款', THLX=2,'退款转入预付款') as aTHLX,\nK.BH as aGYSBH, K.MC as "
     "aGYSMC,\nC.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC \nfrom CGTHZB Z,GYS K,CK C,SFKFS S,ZH H,\nZ "
     "inner join K on Z.GYSID = K.ID, \nZ inner join C on Z.CKID = C.ID,\nZ inner join S on Z.SFKFSID = "
     "S.ID, \nZ inner join H on Z.ZHID = H.ID \norder by Z.DJBH",
     kD_Cgthzb, RowMatch::Default, false},
    {"Cgth", "pCgth", "CGTH",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG\nfrom CGTH M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Cgth, RowMatch::Default, false},
    {"CgddHelp", "pCgddHelp", "CGDDZB",
     "select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.JHRQ, \nG.BH AS aGYSBH, G.MC AS aGYSMC\nfrom CGDDZB Z,GYS G,Z inner "
     "join G on Z.GYSID=G.ID\nwhere not Z.ZT \norder by Z.DJBH;",
     kD_CgddHelp, RowMatch::Default, true},
    {"CgshHelp", "pCgshHelp", "CGSHZB",
     "select Z.ID, Z.DJBH, Z.RQ, Z.JE,\nswitch(CGLX=1,'现款', CGLX=2,'记帐') as aCGLX,\nK.BH AS aGYSBH, K.MC "
     "AS aGYSMC\nfrom CGSHZB Z,GYS K,Z inner join K on Z.GYSID=K.ID\nwhere Z.ID > 0 \norder by Z.DJBH;",
     kD_CgshHelp, RowMatch::Default, true},
    {"Xsddzb", "pXsddzb", "XSDDZB",
     "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aKHBH, K.MC as aKHMC from XSDDZB Z, KH K, Z inner join "
     "K on Z.KHID = K.ID where Z.RQ between #2008-08-30# and #2008-08-30# order by Z.DJBH",
     kD_Xsddzb, RowMatch::Default, false},
    {"Xsdd", "pXsdd", "XSDD",
     "  select M.*,  (select HH from XSDD where XSDD.ZBID=M.ZBID and XSDD.HH=M.HH) as TMP,  (select sum(SL) "
     "from XSKD where DDID=M.ZBID and HPID=M.HPID) as aYTSL,  iif(M.SL > aYTSL, M.SL - aYTSL, 0) as aMTSL,  "
     "H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG  from XSDD M, HP H, M inner join H on M.HPID=H.ID  "
     "where ZBID = 0",
     kD_Xsdd, RowMatch::Default, false},
    {"Xskdzb", "pXskdzb", "XSKDZB",
     "select Z.*,\nswitch(XSLX=1,'现款', XSLX=2,'记帐') as aXSLX,\nswitch(FPLX=1,'收据', "
     "FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX,\nK.BH as aKHBH, K.MC as aKHMC,\nC.MC as aCKMC,\nS.MC "
     "as aSFKFSMC, H.MC as aZHMC\nfrom XSKDZB Z,KH K,CK C, SFKFS S, ZH H,\nZ inner join K on Z.KHID = "
     "K.ID,\nZ inner join C on Z.CKID = C.ID,\nZ left join S on Z.SFKFSID = S.ID,\nZ left join H on Z.ZHID = "
     "H.ID\norder by Z.DJBH",
     kD_Xskdzb, RowMatch::Default, false},
    {"Xskd", "pXskd", "XSKD",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG\nfrom XSKD M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Xskd, RowMatch::Default, false},
    {"Xsskzb", "pXsskzb", "XSSKZB",
     "select Z.*,\nswitch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX,\nK.BH as aKHBH, K.MC as aKHMC,\nS.MC "
     "as aSFKFSMC, H.MC as aZHMC \nfrom XSSKZB Z, KH K, SFKFS S, ZH H, \nZ inner join K on Z.KHID = K.ID,\nZ "
     "inner join S on Z.SFKFSID = S.ID, \nZ inner join H on Z.ZHID = H.ID \norder by Z.DJBH",
     kD_Xsskzb, RowMatch::Default, false},
    {"Xssk", "pXssk", "XSSK",
     "select M.*,\nD.DJBH as aDDBH, D.RQ+D.SKQX as aSKQX, D.JE as aDDJE, \nD.YSJE as aYSJE, D.JE - D.YSJE as "
     "aMSJE \nfrom XSSK M, XSKDZB D, M inner join D on M.DDID=D.ID",
     kD_Xssk, RowMatch::Default, false},
    {"Xsthzb", "pXsthzb", "XSTHZB",
     "select Z.*,\nswitch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX,\nK.BH as aKHBH, K.MC "
     "as aKHMC,\nC.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC \nfrom XSTHZB Z,KH K,CK C,SFKFS S,ZH H,\nZ "
     "inner join K on Z.KHID = K.ID, \nZ inner join C on Z.CKID = C.ID,\nZ inner join S on Z.SFKFSID = S.ID, "
     "\nZ inner join H on Z.ZHID = H.ID \norder by Z.DJBH",
     kD_Xsthzb, RowMatch::Default, false},
    {"Xsth", "pXsth", "XSTH",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG\nfrom XSTH M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Xsth, RowMatch::Default, false},
    {"XsddHelp", "pXsddHelp", "XSDDZB",
     "select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.JHRQ, \nG.BH AS aKHBH, G.MC AS aKHMC\nfrom XSDDZB Z,KH G,Z inner "
     "join G on Z.KHID=G.ID\nwhere not Z.ZT \norder by Z.DJBH;",
     kD_XsddHelp, RowMatch::Default, true},
    {"XskdHelp", "pXskdHelp", "XSKDZB",
     "select Z.ID, Z.DJBH, Z.RQ, Z.JE,\nswitch(XSLX=1,'现款', XSLX=2,'记帐') as aXSLX,\nK.BH AS aKHBH, K.MC "
     "AS aKHMC\nfrom XSKDZB Z,KH K,Z inner join K on Z.KHID=K.ID\nwhere Z.ID > 0 \norder by Z.DJBH;",
     kD_XskdHelp, RowMatch::Default, true},
    {"AppUser", "pAppUser", "AppUser", "select * from appuser", kD_AppUser, RowMatch::KeyAndChanged, false},
    {"AppUserGroup", "pAppUserGroup", "AppUserGroup",
     "select a.*,b.mc from AppUserGroup a,bm b where a.bmid=b.id", kD_AppUserGroup, RowMatch::Default, false},
    {"AppGroupDesktopClass", "pAppGroupDesktopClass", "AppGroupDesktopClass",
     "select * from AppGroupDesktopClass", kD_AppGroupDesktopClass, RowMatch::Default, false},
    {"AppMenu", "pAppMenu", "AppMenu", "select * from AppMenu", kD_AppMenu, RowMatch::Default, false},
    {"AppSelect", "pAppSelect", "AppSelect", "select * from Appselect", kD_AppSelect, RowMatch::Default,
     false},
    {"AppLog", "pAppLog", "AppLog", "select * from AppLog order by RQ desc,uName,SJ", kD_AppLog,
     RowMatch::KeyOnly, false},
    {"CompanyInfo", "pCompanyInfo", "CompanyInfo", "select * from CompanyInfo", kD_CompanyInfo,
     RowMatch::Default, false},
    {"adsProject", "pProject", "project", "select * from project", kD_adsProject, RowMatch::Default, false},
    {"Pub_Project", "pPub_Project", "Pub_Project",
     "SELECT A.TypeName AS ParentName, B.*\nFROM Pub_Project AS B LEFT JOIN Pub_Project AS A ON "
     "B.ParentCode=A.ItemType",
     kD_Pub_Project, RowMatch::Default, false},
    {"Llzb", "pLlzb", "LLZB",
     "select Z.*,\nC.MC as aCKMC \nfrom LLZB Z,CK C,\nZ inner join C on Z.CKID = C.ID \norder by Z.DJBH",
     kD_Llzb, RowMatch::Default, false},
    {"Ll", "pLl", "LL",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW ,H.GG as aGG \nfrom LL M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Ll, RowMatch::Default, false},
    {"Tlzb", "pTlzb", "TLZB",
     "select Z.*,\nC.MC as aCKMC \nfrom TLZB Z,CK C,\nZ inner join C on Z.CKID = C.ID \norder by Z.DJBH",
     kD_Tlzb, RowMatch::Default, false},
    {"Tl", "pTl", "TL",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG  \nfrom TL M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Tl, RowMatch::Default, false},
    {"Cpjczb", "pCpjczb", "CPJCZB",
     "select Z.*,\nC.MC as aCKMC \nfrom CPJCZB Z,CK C,\nZ inner join C on Z.CKID = C.ID \norder by Z.DJBH",
     kD_Cpjczb, RowMatch::Default, false},
    {"Cpjc", "pCpjc", "CPJC",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW ,H.GG AS aGG\nfrom CPJC M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Cpjc, RowMatch::Default, false},
    {"Kcpdzb", "pKcpdzb", "KCPDZB",
     "select Z.*,\nC.MC as aCKMC \nfrom KCPDZB Z,CK C,\nZ inner join C on Z.CKID = C.ID \norder by Z.DJBH",
     kD_Kcpdzb, RowMatch::Default, false},
    {"Kcpd", "pKcpd", "KCPD",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW ,H.GG AS aGG\nfrom KCPD M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Kcpd, RowMatch::Default, false},
    {"Chtjzb", "pChtjzb", "CHTJZB", "select * from CHTJZB order by DJBH", kD_Chtjzb, RowMatch::Default,
     false},
    {"Chtj", "pChtj", "CHTJ",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW \nfrom CHTJ M, HP H, M inner join H on M.HPID=H.ID",
     kD_Chtj, RowMatch::Default, false},
    {"Ckdbzb", "pCkdbzb", "CKDBZB",
     "select Z.*,\nDC.MC as aDCCMC, \nDR.MC as aDRCMC \nfrom CKDBZB Z,CK DC,CK DR,\nZ inner join DC on "
     "Z.DCCID = DC.ID,\nZ inner join DR on Z.DRCID = DR.ID \norder by Z.DJBH",
     kD_Ckdbzb, RowMatch::Default, false},
    {"Ckdb", "pCkdb", "CKDB",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW ,H.GG AS aGG\nfrom CKDB M, HP H, M inner join H on "
     "M.HPID=H.ID",
     kD_Ckdb, RowMatch::Default, false},
    {"Qtkcbdzb", "pQtkcbdzb", "QTKCBDZB",
     "select Z.*,\nC.MC as aCKMC,\nL.MC as aQTKCBDLXMC,\niif(L.RKL,'入库类(增加库存)','出库类(减少库存)') as "
     "aCRLX,\niif(L.THBZ,'需要','不需要') as aTH  \nfrom QTKCBDZB Z, CK C, QTKCBDLX L,\nZ inner join C on "
     "Z.CKID = C.ID,\nZ inner join L on Z.QTKCBDLXID = L.ID \norder by Z.DJBH",
     kD_Qtkcbdzb, RowMatch::Default, false},
    {"Qtkcbd", "pQtkcbd", "QTKCBD",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG\nfrom QTKCBD M, HP H, M inner join H "
     "on M.HPID=H.ID",
     kD_Qtkcbd, RowMatch::Default, false},
    {"Thgc", "pThgc", "THGC",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW \nfrom THGC M, HP H, M inner join H on M.HPID=H.ID",
     kD_Thgc, RowMatch::Default, false},
    {"Fykzzb", "pFykzzb", "FYKZZB",
     "select Z.*,\nS.MC as aSFKFSMC, H.MC as aZHMC\nfrom FYKZZB Z, SFKFS S, ZH H,\nZ left join S on "
     "Z.SFKFSID = S.ID,\nZ left join H on Z.ZHID = H.ID\norder by Z.DJBH",
     kD_Fykzzb, RowMatch::Default, false},
    {"Fykz", "pFykz", "FYKZ",
     "select M.*,\nL.BH as aBH, L.MC as aMC \nfrom FYKZ M, SRZCLB L, M inner join L on M.SRZCLBID=L.ID",
     kD_Fykz, RowMatch::Default, false},
    {"Qtsrzb", "pQtsrzb", "QTSRZB",
     "select Z.*,\nS.MC as aSFKFSMC, H.MC as aZHMC\nfrom QTSRZB Z, SFKFS S, ZH H,\nZ left join S on "
     "Z.SFKFSID = S.ID,\nZ left join H on Z.ZHID = H.ID\norder by Z.DJBH",
     kD_Qtsrzb, RowMatch::Default, false},
    {"Qtsr", "pQtsr", "QTSR",
     "select M.*,\nL.BH as aBH, L.MC as aMC \nfrom QTSR M, SRZCLB L, M inner join L on M.SRZCLBID=L.ID",
     kD_Qtsr, RowMatch::Default, false},
    {"Yhckqk", "pYhckqk", "YHCKQK",
     "select Z.*,ZC.MC as aZCZHMC,ZR.MC as aZRZHMC\nfrom YHCKQK Z, ZH ZC, ZH ZR,\nZ left join ZC on Z.ZCZHID "
     "= ZC.ID,\nZ left join ZR on Z.ZRZHID = ZR.ID\norder by Z.RQ",
     kD_Yhckqk, RowMatch::Default, false},
    {"Cj", "pCj", "CJ", "select * from Cj order by XH", kD_Cj, RowMatch::Default, false},
    {"SC_scjhZB", "pSC_scjhZB", "SC_SCJHZB", "SELECT Z.*\nFROM SC_SCJHZB AS Z\nORDER BY Z.DJBH;",
     kD_SC_scjhZB, RowMatch::Default, false},
    {"SC_scjh", "pSC_scjh", "SC_SCJH",
     "SELECT M.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG\nFROM SC_SCJH AS M LEFT JOIN HP AS H ON "
     "M.HPID=H.ID;",
     kD_SC_scjh, RowMatch::Default, false},
    {"SC_wlxqjhZB", "pSC_wlxqjhZB", "SC_WLXQJHZB", "SELECT Z.*\nFROM SC_WLXQJHZB AS Z\nORDER BY Z.DJBH;",
     kD_SC_wlxqjhZB, RowMatch::Default, false},
    {"SC_wlxqjh", "pSC_wlxqjh", "SC_WLXQJH",
     "SELECT M.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG\nFROM SC_WLXQJH AS M LEFT JOIN HP AS H "
     "ON M.HPID=H.ID;",
     kD_SC_wlxqjh, RowMatch::Default, false},
    {"SC_cgjhZB", "pSC_cgjhZB", "SC_CGJHZB", "SELECT Z.*\nFROM SC_CGJHZB AS Z\nORDER BY Z.DJBH;",
     kD_SC_cgjhZB, RowMatch::Default, false},
    {"SC_cgjh", "pSC_cgjh", "SC_CGJH",
     "SELECT M.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG\nFROM SC_CGJH AS M LEFT JOIN HP AS H ON "
     "M.HPID=H.ID;",
     kD_SC_cgjh, RowMatch::Default, false},
    {"SC_Bomzb", "pSC_Bomzb", "SC_BOMZB",
     "select M.*,\nH.BH as aBH, H.PM as aPM, H.DW as aDW ,H.GG as aGG \nfrom SC_BOMZB M, HP H, M inner join "
     "H on M.HPID=H.ID",
     kD_SC_Bomzb, RowMatch::Default, false},
    {"SC_Bom", "pSC_Bom", "SC_BOM",
     "SELECT M.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG\nFROM SC_BOM AS M LEFT JOIN HP AS H ON "
     "M.HPID=H.ID",
     kD_SC_Bom, RowMatch::Default, false},
    {"SC_ProduceOrderZB", "pSC_ProduceOrderZB", "SC_ProduceOrderZB",
     "select Z.*,\nC.MC as aCJMC \nfrom SC_ProduceOrderZB Z,CJ C\nwhere Z.CJID = C.ID \norder by Z.DJBH",
     kD_SC_ProduceOrderZB, RowMatch::Default, false},
    {"SC_ProduceOrder", "pSC_ProduceOrder", "SC_ProduceOrder",
     "SELECT M.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG\nFROM SC_ProduceOrder AS M LEFT JOIN HP "
     "AS H ON M.HPID=H.ID",
     kD_SC_ProduceOrder, RowMatch::Default, false},
    {"SC_WtjgZB", "pSC_WtjgZB", "SC_WtjgZB",
     "select Z.*,\nG.BH as aGYSBH,G.MC as GYSMC \nfrom SC_WtjgZB Z,GYS G\nwhere Z.GYSID = G.ID \norder by "
     "Z.DJBH",
     kD_SC_WtjgZB, RowMatch::Default, false},
    {"SC_Wtjg", "pSC_Wtjg", "SC_Wtjg",
     "SELECT M.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG\nFROM SC_Wtjg AS M LEFT JOIN HP AS H ON "
     "M.HPID=H.ID",
     kD_SC_Wtjg, RowMatch::Default, false},
    {"Contract", "pRs_Contract", "Rs_Contract", "select * from Rs_Contract", kD_Contract, RowMatch::Default,
     false},
    {"PX", "pRs_PX", "Rs_PX", "select * from Rs_PX", kD_PX, RowMatch::Default, false},
    {"Rs_KH", "pRs_KH", "Rs_KH", "select * from Rs_KH", kD_Rs_KH, RowMatch::Default, false},
    {"Rs_DD", "pRs_DD", "Rs_DD", "select * from Rs_DD", kD_Rs_DD, RowMatch::Default, false},
    {"Rs_JC", "pRs_JC", "Rs_JC", "select * from Rs_JC", kD_Rs_JC, RowMatch::Default, false},
    {"Rs_TX", "pRs_TX", "Rs_TX", "select * from Rs_TX", kD_Rs_TX, RowMatch::Default, false},
    {"Yg_Pict", "pYg_Pict", "yg_pict", "select * from yg_pict", kD_Yg_Pict, RowMatch::Default, false},
    {"Gz_Item", "pGz_Item", "Gz_Item", "select * from Gz_Item", kD_Gz_Item, RowMatch::Default, false},
    {"Gz_Monthzb", "pGz_Monthzb", "Gz_MonthZb", "select Z.*\nfrom Gz_MonthZb Z", kD_Gz_Monthzb,
     RowMatch::Default, false},
    {"Gz_Month", "pGz_Month", "Gz_Month",
     "select B.BH,B.XM,C.MC as BMMC,A.*\nfrom Gz_Month A,YG B,BM C\nwhere A.ygid=B.id \nand B.bmid=C.id",
     kD_Gz_Month, RowMatch::Default, false},
    {"Gz_GZong", "pGz_GZong", "Gz_GZong", "select *  from Gz_GZong", kD_Gz_GZong, RowMatch::Default, false},
    {"Gz_GXu", "pGz_GXu", "Gz_GXu",
     "select A.*,B.F_Name as GzName\nfrom Gz_GXu A,Gz_GZong B\nwhere A.F_GzID=B.ID ", kD_Gz_GXu,
     RowMatch::Default, false},
    {"Gz_JJGZ", "pGz_JJGZ", "Gz_JJGZ",
     "select a.*,F_Name as Gx_Name,c.XM as YG_Name\nfrom Gz_JJGZ a,Gz_Gxu b,YG c,\na left join  b on "
     "a.F_GxID=b.id,\na left join c on F_GxID=c.id",
     kD_Gz_JJGZ, RowMatch::Default, false},
};

// The account-set list of the system database; its provider's name breaks the "p" + name rule.
const Dataset kSystemDatasets[] = {
    {"adsAccounts", "dspAccounts", "Act_QXSys", "select * from Act_QXSys", kS_Act_QXSys, RowMatch::Default,
     false},
};

// The span views the static array without copying, so it and the addresses of its entries stay
// valid for the whole run. Entries must be read together with datasets(): a number of 0 or more in
// an entry is an index into that span, while -1 must be tested first, because used as an index it
// would convert to a huge unsigned value and reach far outside the array.
std::span<const TableEntry> tables() { return kTables; }
// Kept apart from tables() because these entries belong to the system database and not to an
// account set. The one entry carries its own columns, so reading it needs no lookup in either
// dataset span.
std::span<const TableEntry> systemTables() { return kSystemTables; }
// Callers get the entries in declaration order, which is what makes the numbers in tables() usable
// as indexes: entry 11 is Hp, the dataset behind table HP. The arrays have internal linkage, being
// const at namespace scope, so other source files reach them through these four functions. Sorting
// or filtering has to be done on a copy that keeps the original positions, or the numbers no
// longer fit.
std::span<const Dataset> datasets() { return kDatasets; }
// A separate span, so no number in tables() leads here and a search over datasets() alone does not
// find adsAccounts. Its provider name, dspAccounts, cannot be built from the dataset name, so a
// lookup by provider has to compare the stored provider strings. The same holds for some entries
// of kDatasets: adsProject has pProject, Contract has pRs_Contract and PX has pRs_PX.
std::span<const Dataset> systemDatasets() { return kSystemDatasets; }

} // namespace schema::data
