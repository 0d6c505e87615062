/*
 * Builds the lookup windows as plain data, each entry pairing a select with the columns and
 * filters of its window. The SQL is split so that further conditions fit in between: commandText
 * ends inside its where clause, and orderText holds the tail with the sort. Column names have to
 * agree with the fields or aliases the select returns, so the two change together. partnerColumns
 * and categoryLookup supply what several entries share; lookupKinds puts the list together anew on
 * each call and keeps no state.
 */
#include "client/catalogue/windowkind.h"

// The catalogue is a table: kept as laid out, not reformatted.
// clang-format off
namespace catalogue {

namespace {

// Shared by the supplier and customer lookups, so a field named here has to exist in both GYS and
// KH.
QList<GridColumn> partnerColumns()
{
    // Titles stay empty, which leaves each heading to the field's display label. Designators
    // follow the order in which GridColumn declares its members, as C++20 requires.
    return {{.fieldName = "BH", .width = 80},
            {.fieldName = "S1", .width = 60},
            {.fieldName = "MC", .width = 120},
            {.fieldName = "LXR", .width = 70},
            {.fieldName = "DH", .width = 110}};
}

// The category lookups: one statement, three captions, each with its own kind condition (all
// conditions follow "where 1=1").
WindowKind categoryLookup(const char *caption, const char *condition)
{
    // The class, object and dataset names are the same for each caption, so they don't tell these
    // windows apart. A condition needs its own leading " and ": with " and SRL = False " the where
    // clause reads "where 1=1  and SRL = False", while an empty one lets both kinds through.
    return {.className = "TfrmSelectSrzclb", .family = Family::Lookup, .caption = caption,
            .objectName = "frmSelectSrzclb", .dataSet = "SrzclbHelp",
            .commandText = "select *,iif(SRL,'收入类','支出类') as aSRL from SRZCLB  where 1=1 ",
            .orderText = " order by BH",
            .columns = {{.fieldName = "BH", .width = 70}, {.fieldName = "MC", .width = 130},
                        {.fieldName = "BZ", .width = 200}},
            .editKind = "SRZCLB",
            .filters = {{"编号", "BH"}, {"名称", "%MC", "MC"}, {"说明", "%BZ"}},
            .fixedCondition = condition};
}

} // namespace

// The lookup dialogs through which windows pick partners, categories and items.
QList<WindowKind> lookupKinds()
{
    // aSJJE is computed per row: QMJE 500 with YXJE 120 gives 380. The customer select joins DQ,
    // which has an MC too, hence the K. prefixes in its filters and sort; being an inner join, it
    // drops customers whose DQID matches no DQ row. The item select uses a left join, so items
    // without a matching type stay, with aHPLBMC null. In the document pickers, switch gives null
    // for a type other than 1 or 2, and helpFields has to repeat the alias of the partner code.
    // The item orderText starts with a condition, so it only works directly after the where
    // clause.
    return {
        {.className = "TfrmSelectGys", .family = Family::Lookup, .caption = "选择供应商",
         .objectName = "frmSelectGys", .dataSet = "GysHelp",
         .commandText = " select *,QMJE-YXJE as aSJJE  from GYS  where not ZT ", .orderText = " order by BH",
         .columns = partnerColumns(), .referenceKind = "Pur", .editKind = "GYS",
         .filters = {{"编号", "%BH"}, {"名称", "%MC"}, {"联系人", "%LXR"}, {"助记码", "%S1", "MC"}}},
        {.className = "TfrmSelectKh", .family = Family::Lookup, .caption = "选择客户",
         .objectName = "frmSelectKh", .dataSet = "KhHelp",
         .commandText = " select K.*,D.MC as aDQMC,K.QMJE-K.YXJE as aSJJE  from KH K inner join DQ D on "
                        "K.DQID=D.ID  where 1=1 and not K.ZT  ",
         .orderText = " order by K.BH", .columns = partnerColumns(), .referenceKind = "Cust", .editKind = "KH",
         .filters = {{"编号", "%K.BH"}, {"名称", "%K.MC"}, {"助记码", "%K.S1", "K.MC"}, {"联系人", "%K.LXR"}}},
        categoryLookup("选择收支类别", ""),
        categoryLookup("选择收支类别 - 支出类", " and SRL = False "),
        categoryLookup("选择收支类别 - 收入类", " and SRL = True "),
        // The pickers of whole documents a return takes its lines from: the line table in
        // tableName, the partner code in helpFields.
        {.className = "TfrmSelectCgsh", .family = Family::Lookup, .caption = "选择收货单",
         .objectName = "frmSelectCgsh", .dataSet = "CgshHelp", .tableName = "CGSH",
         .commandText = "select Z.ID, Z.DJBH, Z.RQ, Z.JE, switch(CGLX=1,'现款', CGLX=2,'记帐') as aCGLX, "
                        "K.BH AS aGYSBH, K.MC AS aGYSMC from CGSHZB Z,GYS K,Z inner join K on Z.GYSID=K.ID "
                        "where Z.ID > 0 ",
         .orderText = " order by Z.DJBH",
         .columns = {{.fieldName = "DJBH", .title = "单号", .width = 110}, {.fieldName = "RQ", .title = "日期", .width = 90},
                     {.fieldName = "aCGLX", .title = "类型", .width = 60}, {.fieldName = "JE", .title = "金额", .width = 100},
                     {.fieldName = "aGYSMC", .title = "供应商", .width = 160}},
         .filters = {{"供应商", "%K.MC"}, {"单号", "%Z.DJBH"}}, .helpFields = "aGYSBH"},
        {.className = "TfrmSelectXskd", .family = Family::Lookup, .caption = "选择销售单",
         .objectName = "frmSelectXskd", .dataSet = "XskdHelp", .tableName = "XSKD",
         .commandText = "select Z.ID, Z.DJBH, Z.RQ, Z.JE, switch(XSLX=1,'现款', XSLX=2,'记帐') as aXSLX, "
                        "K.BH AS aKHBH, K.MC AS aKHMC from XSKDZB Z,KH K,Z inner join K on Z.KHID=K.ID "
                        "where Z.ID > 0 ",
         .orderText = " order by Z.DJBH",
         .columns = {{.fieldName = "DJBH", .title = "单号", .width = 110}, {.fieldName = "RQ", .title = "日期", .width = 90},
                     {.fieldName = "aXSLX", .title = "类型", .width = 60}, {.fieldName = "JE", .title = "金额", .width = 100},
                     {.fieldName = "aKHMC", .title = "客户", .width = 160}},
         .filters = {{"客户", "%K.MC"}, {"单号", "%Z.DJBH"}}, .helpFields = "aKHBH"},
        {.className = "TfrmSelectItem", .family = Family::Lookup, .caption = "选择货品",
         .objectName = "frmSelectItem", .dataSet = "HpHelp", .opensFirst = {},
         .commandText = "select H.*, 0  as Tmp, 10.12 as aZKCL, iif(H.ZT,'是','否') as aZT, '折扣' as aHPSX,  "
                        "L.TypeName as aHPLBMC  "
                        "from HP H Left outer join Pub_ItemType L on H.HPLBID=L.ItemType where 1=1 ",
         .orderText = " and H.ZT = true  order by H.BH ",
         .columns = {{.fieldName = "BH", .width = 80}, {.fieldName = "S1", .title = "助记码", .width = 60},
                     {.fieldName = "PM", .width = 130}, {.fieldName = "GG", .width = 120},
                     {.fieldName = "DW", .width = 40}, {.fieldName = "aHPLBMC", .width = 80},
                     {.fieldName = "SX", .width = 60}, {.fieldName = "XX", .width = 60}},
         .editKind = "HP",
         .filters = {{"编号", "%H.BH"}, {"品名", "%H.PM"}, {"助记码", "%H.S1", "H.PM"}},
         .nameField = "PM", .canDelete = false},
    };
}

} // namespace catalogue
// clang-format on
