/*
 * Describes the document windows as plain data: registers that list documents, forms that edit one
 * of them, a list of account transfers and the payroll windows. A register names its form by class
 * name, and both name the same header dataset, so the two entries have to change together. Some
 * stock registers start as templates, get the condition that selects their kind of rows, and are
 * then copied for each mode; the templates must be complete before the list is built, because the
 * list holds copies. documentKinds() builds everything anew on each call and returns it by value.
 */
#include "client/catalogue/windowkind.h"

// The catalogue is a table: kept as laid out, not reformatted.
// clang-format off
namespace catalogue {

namespace {

// Leaves the title empty, so the heading comes from the field's own label, as in tableOf(). A
// field name that the dataset does not know raises no error there: the column appears with the
// bare field name as heading and with empty cells. The name must therefore match a column of the
// select or its alias, such as aCKMC for "C.MC as aCKMC".
GridColumn col(const char *field) { return {.fieldName = field}; }
// A hidden column stays in the list, but tableOf() skips it for the heading, the cells and the
// footer. Positions in the list and in the shown row therefore differ: in the register
// TfrmArapPurWork the fields aSFKFSMC, aZHMC and PH are hidden, so JE has index 8 in the list and
// index 5 among the visible columns. registerTable() still asks the server for the sum of a hidden
// column with a sum footer, and then has no cell to put it in.
GridColumn hidden(const char *field) { return {.fieldName = field, .visible = false}; }
// The title given here wins over the field's label, so one field can be named differently in two
// windows: aCKMC is headed 领用仓 in the requisition register and keeps its label in the product
// receipt register. The field must be spelt as the statement returns it. The outsourcing register
// selects C.MC AS GYSMC, without the leading a of the other registers, and its column therefore
// says GYSMC.
GridColumn titled(const char *field, const char *title) { return {.fieldName = field, .title = title}; }
// uFlag comes with the Z.* of the statements and needs no alias. The field and its title are kept
// in one place, so that the registers using it show the same heading; a change of the wording here
// reaches them all. The purchase and sales order registers do not use it and carry a hidden ZT
// column instead.
GridColumn audited() { return {.fieldName = "uFlag", .title = "是否审核"}; }

// A register: the list of one kind of document over a date range, opening its document form.
WindowKind documentRegister(const char *className, const char *menu, const char *caption, const char *header,
                            const char *form, bool statusTabs, const char *select, QList<GridColumn> columns)
{
    // The object name is the class name without its first letter, with the case kept: TfrmCgddzb
    // gives frmCgddzb, and TFrmPdWork gives FrmPdWork. It is read as Latin-1, so class names have
    // to stay plain ASCII. The form must equal the className of a document entry further down. The
    // initialisers follow the order in which WindowKind declares its members, as C++ requires.
    // Members not named here keep their defaults; the mode, the kind condition and the date switch
    // are set afterwards by the code that needs them.
    return {.className = className, .family = Family::Register, .menu = menu, .caption = caption,
            .objectName = QString::fromLatin1(className).mid(1), .dataSet = header,
            .commandText = select, .columns = std::move(columns), .statusTabs = statusTabs, .form = form};
}

// A register that lists its documents of every date.
WindowKind undated(WindowKind k)
{
    // Changes only the copy it was given, so it can be wrapped around a documentRegister() call
    // inside the list. The material list register uses it; its RQ column is still shown, but no
    // longer limits the rows. The payroll window TfrmGz_MonthWork is not made by
    // documentRegister() and sets byDate itself.
    k.byDate = false;
    return k;
}

// A register opened in one of its modes; the caption is the mode's.
WindowKind registerMode(WindowKind k, const char *menu, const char *mode, const char *caption)
{
    // Works on a copy, so one template can serve several modes. The statement, columns, dataset,
    // form and kind condition are carried over, and so are the class and object names:
    // TfrmStockLlWork appears three times in the list, and only menu, mode and caption tell the
    // entries apart. A search by class name alone is therefore not enough. The mode is also the
    // first value of a variant in the form's entry, and the caption its third, so both places must
    // agree to the letter: ll is in lower case there, CJ in upper case.
    k.menu = menu;
    k.mode = mode;
    k.caption = caption;
    return k;
}

// Header fields that must be filled in, shared by the forms TfrmStockLl, TfrmStockTl and
// TfrmProductIn; a change here affects all three. The stock count and the transfer have lists of
// their own, as the count does not ask for JSR and the transfer needs DCCID and DRCID in place of
// CKID. The names are separated by semicolons, some followed by a space and some not, so a reader
// has to trim each name after splitting.
const char *const kStockMustInput = "DJBH; RQ; CKID;JSR";

// Other stock changes with their warehouse and change type, for the register and the form.
const char *const kOtherStockChanges =
    "select Z.*, C.MC as aCKMC, L.MC as aQTKCBDLXMC, iif(L.RKL,'入库类(增加库存)', "
    "'出库类(减少库存)') as aCRLX, iif(L.THBZ,'需要', '不需要') as aTH from QTKCBDZB Z, CK C, "
    "QTKCBDLX L, Z inner join C on Z.CKID = C.ID, Z inner join L on Z.QTKCBDLXID = L.ID ";

// The lines of the plans and production orders (the outsourcing order names them as products).
QList<GridColumn> productionLineColumns(bool products)
{
    // With products set, the name, size, unit and quantity columns get titles of their own;
    // without it their titles are empty and the field labels are used. The outsourcing order
    // TfrmSC_Wtjg passes true, the three plans and the production order pass false. Fields, widths
    // and order are the same either way, so a column added here appears in all five forms. aPM,
    // aDW and cJE are read-only, while aGG can be edited. SRCNO is carried along hidden, so the
    // source document stays with the line without taking up space.
    return {{.fieldName = "HH", .title = "序号", .width = 40},
            {.fieldName = "aBH", .title = "货品编号", .width = 90},
            {.fieldName = "aPM", .title = products ? "产品名称" : "", .width = 170, .readOnly = true},
            {.fieldName = "aGG", .title = products ? "规格" : "", .width = 110},
            {.fieldName = "aDW", .title = products ? "单位" : "", .width = 50, .readOnly = true},
            {.fieldName = "SL", .title = products ? "数量" : "", .width = 80},
            {.fieldName = "DJ", .title = "价格", .width = 90},
            {.fieldName = "cJE", .width = 100, .readOnly = true},
            {.fieldName = "SRCNO", .title = "引用单据", .visible = false}};
}

// The lines of goods with a price and tax: the returns and the orders.
QList<GridColumn> goodsLineColumns()
{
    // Returns a new list on each call, so the two order forms can append their delivered and open
    // quantities without changing the return forms. The purchase order also appends a hidden
    // SRCNO. These four forms use Amount::Taxed, which is why cJE is headed as the total with tax
    // and NSL stands among the columns. The purchase receipt and the sales issue use the same
    // amount rule but spell out their own columns, because they carry the order number and leave
    // more cells editable; a change here does not reach them.
    return {{.fieldName = "HH", .title = "序号", .width = 40},
            {.fieldName = "aBH", .title = "货品编号", .width = 90},
            {.fieldName = "aPM", .width = 170, .readOnly = true},
            {.fieldName = "aGG", .width = 110},
            {.fieldName = "aDW", .width = 50, .readOnly = true},
            {.fieldName = "SL", .width = 80},
            {.fieldName = "DJ", .width = 90},
            {.fieldName = "NSL", .width = 60},
            {.fieldName = "cJE", .title = "价税合计", .width = 100, .readOnly = true}};
}

} // namespace

// The document registers of the menu and the document forms they open. A document kind names its
// header and line datasets, the amount rule of its lines, where its bill numbers come from, and
// the checks of its framework; a register names its statement, columns and form.
QList<WindowKind> documentKinds()
{
    // The first of four templates. None of them enters the list directly: each passes through
    // registerMode(), so the menu and caption given here are replaced, while the statement,
    // columns and form stay. The inner join with CK supplies the name shown as aCKMC and also
    // drops a document whose CKID matches no row of CK. TfrmStockLl, named as the form, has a
    // variant for each of the three modes made from this template: ll, ls and lw.
    WindowKind requisitions = documentRegister(
        "TfrmStockLlWork", "mnuLl", "领用单时序薄", "Llzb", "TfrmStockLl", true,
        "select Z.*, C.MC as aCKMC from LLZB Z, CK C, Z inner join C on Z.CKID = C.ID ",
        {col("DJBH"), col("RQ"), titled("aCKMC", "领用仓"), titled("JSR", "领用人"), col("JE"), hidden("BZ"),
         audited()});
    // Shares its form TfrmProductIn between the modes CJ, SJ and WJ. Like the requisition form,
    // that form sets no billPrefix of its own; the last value of each variant differs instead, CJ,
    // SJ or WJ, while the counter key CPJC is common to all three. A further mode needs a
    // registerMode() line in the list and a variant in the form, or one of the two windows will
    // not know it.
    WindowKind productReceipts = documentRegister(
        "TfrmProductInWork", "mnuCpjc", "产品进仓单时序薄", "Cpjczb", "TfrmProductIn", true,
        "select Z.*, C.MC as aCKMC from CPJCZB Z, CK C, Z inner join C on Z.CKID = C.ID ",
        {col("DJBH"), col("RQ"), col("aCKMC"), col("PH"), col("JE"), col("BZ"), audited()});
    // The class names here have a capital F, in TFrmPdWork as well as in TFrmpd, and the form's
    // entry below is spelt the same way. Two modes are made from this template, KCPD and KCTZ. The
    // form knows a third variant, KCCS, which gets no register in this list. All three variants
    // end in the same value, PD, so the mode and not that value tells them apart.
    WindowKind counts = documentRegister(
        "TFrmPdWork", "mnuKcpd", " 盘盈盘亏调整单时序薄", "Kcpdzb", "TFrmpd", true,
        "select Z.*, C.MC as aCKMC from KCPDZB Z, CK C, Z inner join C on Z.CKID = C.ID ",
        {col("DJBH"), col("RQ"), col("aCKMC"), col("JE"), col("BZ"), audited()});
    // Joins CK twice, as DC on DCCID and as DR on DRCID, because a transfer has two warehouses and
    // each needs its name in a column of its own. Both joins are inner, so a transfer is listed
    // only when both warehouses are found; the form accordingly requires both fields. Only the
    // mode ckdb is made from this template, although the form also has the variants scll and scin.
    WindowKind transfers = documentRegister(
        "TfrmStockdbWork", "mnuCkdb", "仓库调拨单时序薄", "Ckdbzb", "TfrmStockdb", true,
        "select Z.*, DC.MC as aDCCMC, DR.MC as aDRCMC from CKDBZB Z,CK DC,CK DR, Z inner join DC on Z.DCCID = "
        "DC.ID, Z inner join DR on Z.DRCID = DR.ID ",
        {col("DJBH"), col("RQ"), col("aDCCMC"), col("aDRCMC"), col("JE"), col("BZ"), audited()});
    // The rows of the register's kind: the condition is followed by the kind, quoted.
    requisitions.kindCondition = " and Z.CZY = ";
    // The condition begins with "and", so it can only be added after another condition and cannot
    // open one by itself. It ends at the equals sign, and the quoted kind completes it. These
    // conditions must be set before the list below is built: registerMode() copies the template as
    // it stands, and a condition set later would miss the copies already made.
    productReceipts.kindCondition = " and Z.BillType = ";
    // Counts keep their kind in the column CZY, as requisitions do, while product receipts use
    // BillType and transfers DBtype. The column belongs to the table behind the template, so a
    // condition cannot be moved from one template to another without checking that table. Without
    // the condition the registers of KCPD and KCTZ would read the same statement with nothing to
    // separate their rows.
    counts.kindCondition = " and Z.CZY = ";
    // Written without the Z. prefix and without spaces around the equals sign, which SQL accepts
    // as well. The bare name works as long as just one of the joined tables has a column DBtype;
    // if CK, joined here twice, were given one, the name would become ambiguous and need its
    // prefix.
    transfers.kindCondition = " and DBtype=";

    // The statements use the iif and switch functions of Access SQL, and a select list may use an
    // alias it has just defined. In the purchase receipts, a document with CGLX 1 and JE 500 gets
    // YFJE1 500 and MFJE 0; with CGLX 2, JE 500 and YFJE 200 it gets 200 and 300. The sales issues
    // work the same way with XSLX, YSJE1 and MSJE. In both, SFKFS and ZH are joined with left
    // joins, so a document without a payment method or account is still listed, with those names
    // empty.
    QList<WindowKind> kinds{
        // purchase
        documentRegister(
            "TfrmCgddzb", "mnuCgdd", "采购订单总表", "Cgddzb", "TfrmCgdd", false,
            "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aGYSBH, K.MC as aGYSMC from CGDDZB Z, GYS K, Z "
            "inner join K on Z.GYSID = K.ID ",
            {col("DJBH"), col("RQ"), hidden("aGYSBH"), col("aGYSMC"), col("JHRQ"), col("JHDD"), col("JE"),
             col("YWY"), hidden("ZT"), col("BZ")}),
        (documentRegister(
            "TfrmPurInWork", "mnuCgsh", "采购入库单时序薄", "Cgshzb", "TfrmPurIn", false,
            "select Z.*, iif(CGLX=1, JE, YFJE) as YFJE1, JE - YFJE1 as MFJE, switch(CGLX=1,'现款', "
            "CGLX=2,'挂帐') as aCGLX, switch(FPLX=1,'收据', FPLX=2,'普通发票', FPLX=3,'增值税发票') as aFPLX, "
            "K.BH as aGYSBH, K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGSHZB Z,GYS "
            "K,CK C, SFKFS S, ZH H, Z inner join K on Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left "
            "join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ",
            {col("DJBH"), col("RQ"), col("aCKMC"), col("aCGLX"), col("YWY"), col("JE"), col("YFJE1"),
             col("MFJE"), col("BZ"), audited()})),
        documentRegister(
            "TfrmArapPurWork", "mnuCgfk", "采购付款单时序薄", "Cgfkzb", "TfrmCgfk", false,
            "select Z.*, switch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX, K.BH as aGYSBH, K.MC as aGYSMC, "
            "S.MC as aSFKFSMC, H.MC as aZHMC from CGFKZB Z, GYS K, SFKFS S, ZH H, Z inner join K on Z.GYSID = "
            "K.ID, Z inner join S on Z.SFKFSID = S.ID, Z inner join H on Z.ZHID = H.ID ",
            {col("DJBH"), col("RQ"), col("aGYSBH"), col("aGYSMC"), col("aFKLX"), hidden("aSFKFSMC"),
             hidden("aZHMC"), hidden("PH"), col("JE"), col("BZ"), audited()}),
        documentRegister(
            "TfrmPurOutWork", "mnuCgth", "采购退货单时序薄", "Cgthzb", "TfrmPurOut", false,
            "select Z.*, switch(THLX=1,'供应商退现款', THLX=2,'退款转入预付款') as aTHLX, K.BH as aGYSBH, "
            "K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGTHZB Z, GYS K, CK C, SFKFS "
            "S, ZH H, Z inner join K on Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on "
            "Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ",
            {col("DJBH"), col("RQ"), hidden("aGYSBH"), col("aGYSMC"), col("aCKMC"), col("aTHLX"),
             hidden("aSFKFSMC"), hidden("aZHMC"), hidden("PH"), col("YWY"), col("JE"), col("BZ"), audited()}),
        // sales
        documentRegister(
            "TfrmXsddzb", "mnuXsdd", "销售订单总表", "Xsddzb", "TfrmXsdd", false,
            "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aKHBH, K.MC as aKHMC from XSDDZB Z, KH K, Z inner "
            "join K on Z.KHID = K.ID ",
            {col("DJBH"), col("RQ"), col("aKHBH"), col("aKHMC"), col("JHRQ"), col("JHDD"), col("YWY"),
             col("JE"), hidden("ZT"), col("BZ")}),
        (documentRegister(
            "TfrmSalOuntWork", "mnuXskd", "销售出库单时序薄", "Xskdzb", "TfrmSalOunt", false,
            "select Z.*, iif(XSLX=1, JE, YSJE) as YSJE1, JE - YSJE1 as MSJE, switch(XSLX=1,'现款', "
            "XSLX=2,'挂帐') as aXSLX, switch(FPLX=1,'收据', FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX, "
            "K.BH as aKHBH, K.MC as aKHMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from XSKDZB Z,KH K,CK "
            "C, SFKFS S, ZH H, Z inner join K on Z.KHID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S "
            "on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ",
            {col("DJBH"), col("RQ"), col("aKHBH"), col("aKHMC"), col("aXSLX"), col("aCKMC"), hidden("aFPLX"),
             hidden("aSFKFSMC"), hidden("aZHMC"), hidden("PH"), hidden("SKQX"), col("YWY"), hidden("JHDD"),
             col("JE"), col("YSJE1"), col("MSJE"), col("BZ"), hidden("CZY"), audited()})),
        documentRegister(
            "TfrmArapSalWork", "mnuXssk", "销售收款单时序薄", "Xsskzb", "TfrmXssk", false,
            "select Z.*, switch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX, K.BH as aKHBH, K.MC as aKHMC, S.MC "
            "as aSFKFSMC, H.MC as aZHMC from XSSKZB Z, KH K, SFKFS S, ZH H, Z inner join K on Z.KHID = K.ID, Z "
            "inner join S on Z.SFKFSID = S.ID, Z inner join H on Z.ZHID = H.ID ",
            {col("DJBH"), col("RQ"), col("aKHBH"), col("aKHMC"), col("aFKLX"), hidden("aSFKFSMC"),
             hidden("aZHMC"), hidden("PH"), hidden("SYJY"), col("JE"), col("BZ"), audited()}),
        documentRegister(
            "TfrmSalInWork", "mnuXsth", "销售退货单时序薄", "Xsthzb", "TfrmSalIn", false,
            "select Z.*, switch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX, K.BH as aKHBH, "
            "K.MC as aKHMC, C.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC from XSTHZB Z,KH K,CK C,SFKFS S,ZH "
            "H, Z inner join K on Z.KHID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = "
            "S.ID, Z left join H on Z.ZHID = H.ID ",
            {col("DJBH"), col("RQ"), col("aKHBH"), col("aKHMC"), col("aCKMC"), col("aTHLX"),
             hidden("aSFKFSMC"), hidden("aZHMC"), hidden("PH"), col("YWY"), col("JE"), col("BZ"), audited()}),
        // stock
        registerMode(requisitions, "mnuLl", "ll", "领料单时序薄"),
        registerMode(requisitions, "mnuSC_ll", "ls", "生产领料单时序薄"),
        registerMode(requisitions, "mnuSC_WtjgLl", "lw", "委托加工领料单时序薄"),
        documentRegister("TfrmStockTlWork", "mnuTl", "退料单时序薄", "Tlzb", "TfrmStockTl", true,
                         "select Z.*, C.MC as aCKMC from TLZB Z, CK C, Z inner join C on Z.CKID = C.ID ",
                         {col("DJBH"), col("RQ"), col("aCKMC"), col("JSR"), col("JE"), col("BZ"), audited()}),
        registerMode(productReceipts, "mnuCpjc", "CJ", "产品进仓单时序薄"),
        registerMode(productReceipts, "mnuSC_rc", "SJ", "生产入仓单时序薄"),
        registerMode(productReceipts, "mnuSC_WtjgRc", "WJ", "委托加工入仓单时序薄"),
        registerMode(counts, "mnuKcpd", "KCPD", "盘点单时序薄"),
        registerMode(counts, "mnuKctz", "KCTZ", "库存调整单时序薄"),
        registerMode(transfers, "mnuCkdb", "ckdb", "仓库调拨单时序薄"),
        documentRegister("TfrmQtkcbdWork", "mnuQtkcbd", "其它库存变动单时序薄", "Qtkcbdzb", "TfrmQtkcbd", true,
                         kOtherStockChanges,
                         {col("DJBH"), col("RQ"), col("aCKMC"), titled("aQTKCBDLXMC", "变动类型"),
                          titled("aCRLX", "出入仓库类型"), col("JE"), col("BZ"), audited()}),
        documentRegister("TfrmChtjWork", "mnuChtj", "存货调价单时序薄", "Chtjzb", "TfrmChtj", true,
                         "select Z.* from CHTJZB Z ",
                         {col("DJBH"), col("RQ"), col("JE"), col("BZ"), col("CZY"), audited()}),
        // cash
        documentRegister("TfrmArapFykzWork", "mnuFykz", "费用开支总表时序薄", "Fykzzb", "TfrmFykz", true,
                         "select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC from FYKZZB Z, SFKFS S, ZH H, Z left join S "
                         "on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ",
                         {col("DJBH"), col("RQ"), col("JSR"), col("aSFKFSMC"), col("aZHMC"), col("PH"),
                          col("JE"), col("BZ"), audited()}),
        documentRegister("TfrmArapQtsrWork", "mnuQtsr", "其它收入总表时序薄", "Qtsrzb", "TfrmQtsr", true,
                         "select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC from QTSRZB Z, SFKFS S, ZH H, Z left join S "
                         "on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID ",
                         {col("DJBH"), col("RQ"), col("JSR"), col("aSFKFSMC"), col("aZHMC"), col("PH"),
                          col("JE"), col("BZ"), audited()}),
        // A transfer between accounts is one row without lines, kept in a list.
        {.className = "TfrmArapYhck", .family = Family::List, .menu = "mnuYhckqk",
         .caption = "银行存款/取款时序薄", .objectName = "frmArapYhck", .dataSet = "Yhckqk", .opensFirst = {"Zh"},
         .tableName = "YHCKQK",
         .columns = {col("RQ"), col("JSR"), col("aZCZHMC"), col("aZRZHMC"), col("PH"), col("JE"), col("BZ")},
         .editKind = "YHCKQK"},
        // production
        undated(documentRegister("TfrmSC_bomzbWork", "mnuSCbom", "物料清单BOM", "Sc_bomzb", "TfrmSC_bom", true,
                         " select Z.*, H.BH AS aBH, H.PM AS aPM, H.DW AS aDW, H.GG AS aGG  from SC_BOMZB  Z LEFT "
                         "JOIN HP  H ON Z.HPID=H.ID ",
                         {titled("DJBH", "单号"), titled("RQ", "日期"), titled("aBH", "货品编号"),
                          titled("aPM", "货品名称"), titled("aGG", "货品规格"), audited()})),
        documentRegister("TfrmSC_scjhzbWork", "mnuSC_scjh", "生产计划单时序薄", "Sc_scjhzb", "TfrmSC_scjh",
                         true, "select Z.* from SC_SCJHZB Z ",
                         {col("DJBH"), col("RQ"), col("JSR"), col("JE"), col("BZ"), audited()}),
        documentRegister("TfrmSC_wlxqjhzbWork", "mnuSC_wlxqjh", "物料计划单时序薄", "Sc_wlxqjhzb",
                         "TfrmSC_wlxqjh", true, "select Z.* from SC_WLXQJHZB Z ",
                         {col("DJBH"), col("RQ"), col("JSR"), col("JE"), col("BZ"), audited()}),
        documentRegister("TfrmSC_cgjhzbWork", "mnuSC_cgjh", "采购计划单时序薄", "Sc_cgjhzb", "TfrmSC_cgjh", true,
                         "select Z.* from SC_CGJHZB Z ",
                         {col("DJBH"), col("RQ"), col("JSR"), col("JE"), col("BZ"), audited()}),
        documentRegister("TfrmSC_ProduceOrderzbWork", "mnuSC_ProduceOrder", "生产单时序薄", "SC_ProduceOrderZB",
                         "TfrmSC_ProduceOrder", true,
                         " SELECT Z.*, C.MC AS aCJMC  FROM SC_ProduceOrderZB AS Z LEFT JOIN CJ AS C ON "
                         "Z.CJID=C.ID  ",
                         {col("DJBH"), col("RQ"), col("aCJMC"), col("JSR"), col("JE"), col("BZ"), audited()}),
        documentRegister("TfrmSC_WtjgzbWork", "mnuSC_Wtjg", "委托加工单时序薄", "SC_WtjgZB", "TfrmSC_Wtjg", true,
                         " SELECT Z.*,C.BH as aGYSBH,C.MC AS GYSMC  FROM SC_WtjgZB AS Z LEFT JOIN GYS AS C ON "
                         "Z.GYSID=C.ID  ",
                         {titled("DJBH", "单号"), titled("RQ", "开单日期"), titled("GYSMC", "供应商"),
                          hidden("JSR"), hidden("JE"), titled("BZ", "备注"), audited()}),

        // The document forms.
        {.className = "TfrmCgdd", .family = Family::Document, .caption = "采购订单", .objectName = "frmCgdd",
         .rightsObject = "mnuCgdd", .dataSet = "Cgddzb", .lines = "Cgdd", .tableName = "CGDD",
         .columns = goodsLineColumns()
             + QList<GridColumn>{{.fieldName = "aSHSL", .title = "已收货数量", .width = 80, .readOnly = true},
                                 {.fieldName = "aMSSL", .title = "未收货数量", .width = 80, .readOnly = true},
                                 {.fieldName = "SRCNO", .title = "引用单据", .visible = false}},
         .required = "DJBH;RQ;AGYSMC;YWY", .requiredLines = "ABH", .amount = Amount::Taxed,
         .statusTexts = true, .billPrefix = "CD", .counterKey = "CGDD", .helpFields = "AGYSBH",
         .headerToLines = "ID,ZBID;RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmPurIn", .family = Family::Document, .caption = "采购入库单", .objectName = "frmPurIn",
         .rightsObject = "mnuCgsh", .dataSet = "Cgshzb", .lines = "Cgsh",
         .opensFirst = {"Sfkfs", "Ck"}, .tableName = "CGSH",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40},
                     {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170},
                     {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50},
                     {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .width = 90},
                     {.fieldName = "NSL", .width = 60},
                     {.fieldName = "cJE", .title = "价税合计", .width = 100},
                     {.fieldName = "SRCNO", .title = "订单号", .visible = false},
                     {.fieldName = "DDID", .title = "订单序号", .visible = false}}, .required = "DJBH;RQ;AGYSMC;CKID;ACGLX;AFPLX;YWY",
         .requiredLines = "ABH", .amount = Amount::Taxed, .orderTable = "CGDDZB", .statusTexts = true,
         .billPrefix = "CS", .counterKey = "CGSH", .helpFields = "AGYSBH"},
        // payments and receipts: the lines are the partner's open documents
        {.className = "TfrmCgfk", .family = Family::Document, .caption = "采购付款单", .objectName = "frmCgfk",
         .rightsObject = "mnuCgfk", .dataSet = "Cgfkzb", .lines = "Cgfk",
         .opensFirst = {"Sfkfs", "Zh"}, .tableName = "CGFK",
         .columns = {{.fieldName = "aDDBH", .title = "收货单号", .width = 110, .readOnly = true},
                     {.fieldName = "aDDRQ", .title = "收货日期", .width = 90, .readOnly = true},
                     {.fieldName = "aDDJE", .title = "总金额", .width = 100, .readOnly = true},
                     {.fieldName = "aYFJE", .title = "已付金额", .width = 100, .readOnly = true},
                     {.fieldName = "aMFJE", .title = "未付金额", .width = 100, .readOnly = true},
                     {.fieldName = "JE", .title = "本次付款", .width = 100}},
         .required = "DJBH; RQ; AFKLX; AGYSBH", .requiredLines = "aDDBH", .amount = Amount::None,
         .statusTexts = true, .billPrefix = "CF", .counterKey = "CGFK", .helpFields = "AGYSBH",
         .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmPurOut", .family = Family::Document, .caption = "采购退货单", .objectName = "frmPurOut",
         .rightsObject = "mnuCgth", .dataSet = "Cgthzb", .lines = "Cgth",
         .opensFirst = {"Sfkfs", "Ck"}, .tableName = "CGTH",
         .columns = goodsLineColumns(),
         .required = "DJBH;RQ;AGYSMC;CKID;ATHLX;YWY", .requiredLines = "ABH", .amount = Amount::Taxed,
         .statusTexts = true, .billPrefix = "CT", .counterKey = "CGTH",
         .helpFields = "AGYSBH"},
        {.className = "TfrmXsdd", .family = Family::Document, .caption = "销售订单", .objectName = "frmXsdd",
         .rightsObject = "mnuXsdd", .dataSet = "Xsddzb", .lines = "Xsdd", .tableName = "XSDD",
         .columns = goodsLineColumns()
             + QList<GridColumn>{{.fieldName = "aYTSL", .title = "已发货数量", .width = 80, .readOnly = true},
                                 {.fieldName = "aMTSL", .title = "未发货数量", .width = 80, .readOnly = true}},
         .required = "DJBH;RQ;AKHMC;YWY", .requiredLines = "ABH", .amount = Amount::Taxed,
         .statusTexts = true, .billPrefix = "XD", .counterKey = "XSDD", .helpFields = "AKHBH",
         .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSalOunt", .family = Family::Document, .caption = "销售出库单",
         .objectName = "frmSalOunt", .rightsObject = "mnuXskd", .dataSet = "Xskdzb",
         .lines = "Xskd", .opensFirst = {"Sfkfs", "Ck"}, .tableName = "XSKD",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40},
                     {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .title = "品名", .width = 170},
                     {.fieldName = "aGG", .title = "规格", .width = 100},
                     {.fieldName = "aDW", .width = 50},
                     {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .width = 90},
                     {.fieldName = "NSL", .width = 70},
                     {.fieldName = "cJE", .title = "价税合计", .width = 100},
                     {.fieldName = "SRCNO", .title = "订单号", .visible = false}},
         .required = "DJBH;RQ;AKHMC;CKID;AXSLX;AFPLX;YWY", .requiredLines = "ABH", .amount = Amount::Taxed,
         .orderTable = "XSDDZB", .statusTexts = true, .billPrefix = "XS", .counterKey = "XSKD",
         .helpFields = "AKHBH"},
        {.className = "TfrmXssk", .family = Family::Document, .caption = "销售收款单", .objectName = "frmXssk",
         .rightsObject = "mnuXssk", .dataSet = "Xsskzb", .lines = "Xssk",
         .opensFirst = {"Sfkfs", "Zh"}, .tableName = "XSSK",
         .columns = {{.fieldName = "aDDBH", .title = "销售单号", .width = 110, .readOnly = true},
                     {.fieldName = "aSKQX", .title = "收款期限", .width = 90, .readOnly = true},
                     {.fieldName = "aDDJE", .title = "总金额", .width = 100, .readOnly = true},
                     {.fieldName = "aYSJE", .title = "已收金额", .width = 100, .readOnly = true},
                     {.fieldName = "aMSJE", .title = "未收金额", .width = 100, .readOnly = true},
                     {.fieldName = "JE", .title = "本次收款", .width = 100}},
         .required = "DJBH; RQ;AFKLX;AKHMC;SFKFSID;ZHID", .requiredLines = "aDDBH", .amount = Amount::None,
         .statusTexts = true, .billPrefix = "XS", .counterKey = "XSSK", .helpFields = "AKHBH",
         .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSalIn", .family = Family::Document, .caption = "销售退货单", .objectName = "frmSalIn",
         .rightsObject = "mnuXsth", .dataSet = "Xsthzb", .lines = "Xsth",
         .opensFirst = {"Sfkfs", "Ck"}, .tableName = "XSTH",
         .columns = goodsLineColumns(),
         .required = "DJBH;RQ;AKHMC;CKID;ATHLX;YWY", .requiredLines = "ABH", .amount = Amount::Taxed,
         .statusTexts = true, .billPrefix = "XT", .counterKey = "XSTH",
         .helpFields = "AKHBH"},
        {.className = "TfrmStockLl", .family = Family::Document, .caption = "领料单", .objectName = "frmStockLl",
         .rightsObject = "mnuLl", .dataSet = "Llzb", .lines = "Ll", .opensFirst = {"Ck"},
         .tableName = "LL",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50}, {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .title = "成本价", .width = 90}, {.fieldName = "cJE", .width = 100}}, .required = kStockMustInput, .requiredLines = "ABH", .amount = Amount::Plain,
         .statusTexts = true, .counterKey = "LL",
         .variants = {{"ll", "领料单", "领料单时序薄", "LL"},
                      {"ls", "生产领料单", "生产领料单时序薄", "LS"},
                      {"lw", "委托加工领料单", "委托加工领料单时序薄", "LW"}}},
        {.className = "TfrmStockTl", .family = Family::Document, .caption = "退料单", .objectName = "frmStockTl",
         .rightsObject = "mnuTl", .dataSet = "Tlzb", .lines = "Tl", .opensFirst = {"Ck"},
         .tableName = "TL",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50}, {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .title = "成本价", .width = 90}, {.fieldName = "cJE", .width = 100}}, .required = kStockMustInput, .requiredLines = "ABH", .amount = Amount::Plain,
         .statusTexts = true, .billPrefix = "TL", .counterKey = "TL"},
        {.className = "TfrmProductIn", .family = Family::Document, .caption = "产品进仓单",
         .objectName = "frmProductIn", .rightsObject = "mnuCpjc", .dataSet = "Cpjczb",
         .lines = "Cpjc", .opensFirst = {"Ck"}, .tableName = "CPJC",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50}, {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .title = "综合成本价", .width = 90}, {.fieldName = "cJE", .width = 100}}, .required = kStockMustInput,
         .requiredLines = "ABH", .amount = Amount::Plain, .statusTexts = true, .counterKey = "CPJC",
         .variants = {{"CJ", "产品进仓单", "产品进仓单时序薄", "CJ"},
                      {"SJ", "生产入仓单", "生产入仓单时序薄", "SJ"},
                      {"WJ", "委托加工入仓单", "委托加工入仓单时序薄", "WJ"}}},
        {.className = "TFrmpd", .family = Family::Document, .caption = "盘盈盘亏调整单", .objectName = "Frmpd",
         .rightsObject = "mnuKcpd", .dataSet = "Kcpdzb", .lines = "Kcpd", .opensFirst = {"Ck"},
         .tableName = "KCPD",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50}, {.fieldName = "F1", .title = "帐面数量", .width = 80, .readOnly = true},
                     {.fieldName = "SL", .title = "盘点数量", .width = 80},
                     {.fieldName = "DJ", .title = "成本价", .width = 90}, {.fieldName = "cJE", .width = 100}}, .required = "DJBH; RQ; CKID", .requiredLines = "ABH", .amount = Amount::Plain,
         .statusTexts = true, .billPrefix = "PD", .counterKey = "KCPD",
         .variants = {{"KCPD", "盘点单", "盘点单时序薄", "PD"},
                      {"KCCS", "库存初始单", "库存初始单时序薄", "PD"},
                      {"KCTZ", "库存调整单", "库存调整单时序薄", "PD"}},
         .headerToLines = "ID,ZBID; RQ,RQ; CKID,CKID"},
        {.className = "TfrmStockdb", .family = Family::Document, .caption = "仓库调拨单",
         .objectName = "frmStockdb", .rightsObject = "mnuCkdb", .dataSet = "Ckdbzb",
         .lines = "Ckdb", .opensFirst = {"Ck"}, .tableName = "CKDB",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50}, {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .title = "单价", .width = 90}, {.fieldName = "cJE", .width = 100}}, .required = "DJBH; RQ; DCCID; DRCID;JSR",
         .requiredLines = "ABH", .amount = Amount::Plain, .statusTexts = true, .billPrefix = "DB",
         .counterKey = "CKDB",
         .variants = {{"ckdb", "仓库调拨单", "仓库调拨单时序薄", "DB"},
                      {"scll", "生产领料单", "生产领料单时序薄", "DB"},
                      {"scin", "生产入仓单", "生产入仓单时序薄", "DB"}},
         .headerToLines = "ID,ZBID; RQ,RQ; DCCID,DCCID; DRCID,DRCID;DJBH,DJBH"},
        // Its return records take the lines' amount rule.
        {.className = "TfrmQtkcbd", .family = Family::Document, .caption = "其它库存变动",
         .objectName = "frmQtkcbd", .rightsObject = "mnuQtkcbd", .dataSet = "Qtkcbdzb",
         .lines = "Qtkcbd", .moreLines = {"Thgc"}, .opensFirst = {"Ck", "Qtkcbdlx"}, .tableName = "QTKCBD",
         .commandText = kOtherStockChanges,
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aGG", .width = 110},
                     {.fieldName = "aDW", .width = 50}, {.fieldName = "SL", .width = 80},
                     {.fieldName = "DJ", .width = 90}, {.fieldName = "cJE", .width = 100},
                     {.fieldName = "THSL", .title = "已退还", .width = 80, .readOnly = true}},
         .required = "DJBH; RQ; CKID; QTKCBDLXID", .requiredLines = "ABH", .amount = Amount::Plain,
         .statusTexts = true, .billPrefix = "QB", .counterKey = "QTKCBD",
         .headerToLines = "ID,ZBID; RQ,RQ; CKID,CKID; CRLX,CRLX;DJBH,DJBH"},
        {.className = "TfrmChtj", .family = Family::Document, .caption = "存货调价单", .objectName = "frmChtj",
         .rightsObject = "mnuChtj", .dataSet = "Chtjzb", .lines = "Chtj", .tableName = "CHTJ",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40}, {.fieldName = "aBH", .title = "货品编号", .width = 90},
                     {.fieldName = "aPM", .width = 170}, {.fieldName = "aDW", .width = 50},
                     {.fieldName = "SL", .title = "库存量", .width = 80, .readOnly = true},
                     {.fieldName = "JDJ", .title = "原加权价", .width = 90, .readOnly = true},
                     {.fieldName = "DJ", .title = "新加权价", .width = 90},
                     {.fieldName = "cJE", .title = "调价金额", .width = 100}},
         .required = "DJBH; RQ", .requiredLines = "ABH", .amount = Amount::PriceChange,
         .billPrefix = "TJ", .counterKey = "CHTJ", .headerToLines = "ID,ZBID; RQ,RQ"},
        {.className = "TfrmFykz", .family = Family::Document, .caption = "费用开支", .objectName = "frmFykz",
         .rightsObject = "mnuFykz", .dataSet = "Fykzzb", .lines = "Fykz",
         .opensFirst = {"Sfkfs"}, .tableName = "FYKZ",
         .columns = {{.fieldName = "aBH", .title = "费用类别", .width = 100}, {.fieldName = "aMC", .width = 160, .readOnly = true},
                     {.fieldName = "ZY", .width = 240}, {.fieldName = "JE", .width = 110}}, .required = "DJBH; RQ; ABH; SFKFSID; ZHID", .requiredLines = "ABH",
         .amount = Amount::Column, .statusTexts = true, .billPrefix = "KZ",
         .counterKey = "FYKZ", .headerToLines = "ID,ZBID; RQ,RQ"},
        {.className = "TfrmQtsr", .family = Family::Document, .caption = "其它收入", .objectName = "frmQtsr",
         .rightsObject = "mnuQtsr", .dataSet = "Qtsrzb", .lines = "Qtsr",
         .opensFirst = {"Sfkfs"}, .tableName = "QTSR",
         .columns = {{.fieldName = "aBH", .title = "收入类别", .width = 100}, {.fieldName = "aMC", .width = 160, .readOnly = true},
                     {.fieldName = "ZY", .width = 240}, {.fieldName = "JE", .width = 110}}, .required = "DJBH; RQ; ABH; SFKFSID; ZHID", .requiredLines = "ABH",
         .amount = Amount::Column, .statusTexts = true, .billPrefix = "SR",
         .counterKey = "QTSR", .headerToLines = "ID,ZBID; RQ,RQ"},
        {.className = "TfrmSC_bom", .family = Family::Document, .caption = "物料清单表", .objectName = "frmSC_bom",
         .rightsObject = "mnuSCbom", .dataSet = "Sc_bomzb", .lines = "Sc_bom",
         .tableName = "SC_BOM",
         .columns = {{.fieldName = "HH", .title = "序号", .width = 40},
                     {.fieldName = "aBH", .title = "物料编号", .width = 90},
                     {.fieldName = "aPM", .title = "物料名称", .width = 170, .readOnly = true},
                     {.fieldName = "aGG", .title = "规格", .width = 110},
                     {.fieldName = "aDW", .title = "单位", .width = 50, .readOnly = true},
                     {.fieldName = "SL", .title = "数量", .width = 80},
                     {.fieldName = "BZ", .title = "备注", .width = 160, .readOnly = true}},
         .required = "DJBH;RQ;HPID", .requiredLines = "ABH", .amount = Amount::Plain,
         .billPrefix = "BOM", .counterKey = "SC_BOM", .headerToLines = "ID,ZBID;RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSC_scjh", .family = Family::Document, .caption = "生产计划单",
         .objectName = "frmSC_scjh", .rightsObject = "mnuSC_scjh", .dataSet = "Sc_scjhzb",
         .lines = "Sc_scjh", .tableName = "SC_SCJH", .columns = productionLineColumns(false), .required = "DJBH; RQ;JSR", .requiredLines = "ABH",
         .amount = Amount::Plain, .billPrefix = "SCJH", .counterKey = "SC_SCJH", .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSC_wlxqjh", .family = Family::Document, .caption = "物料需求计划单",
         .objectName = "frmSC_wlxqjh", .rightsObject = "mnuSC_wlxqjh",
         .dataSet = "Sc_wlxqjhzb", .lines = "Sc_wlxqjh", .tableName = "SC_WLXQJH", .columns = productionLineColumns(false), .required = "DJBH; RQ;JSR",
         .requiredLines = "ABH", .amount = Amount::Plain, .billPrefix = "WLXQ", .counterKey = "SC_WLXQJH", .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSC_cgjh", .family = Family::Document, .caption = "采购计划单",
         .objectName = "frmSC_cgjh", .rightsObject = "mnuSC_cgjh", .dataSet = "Sc_cgjhzb",
         .lines = "Sc_cgjh", .tableName = "SC_CGJH", .columns = productionLineColumns(false), .required = "DJBH; RQ;JSR", .requiredLines = "ABH",
         .amount = Amount::Plain, .billPrefix = "CGJH", .counterKey = "SC_CGJH", .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSC_ProduceOrder", .family = Family::Document, .caption = "生产单",
         .objectName = "frmSC_ProduceOrder", .rightsObject = "mnuSC_SC_ProduceOrder",
         .dataSet = "SC_ProduceOrderZB", .lines = "SC_ProduceOrder", .tableName = "SC_ProduceOrder",
         .columns = productionLineColumns(false), .required = "DJBH; RQ;JSR;CKID", .requiredLines = "ABH", .amount = Amount::Plain, .billPrefix = "SCD",
         .counterKey = "SC_ProduceOrder", .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        {.className = "TfrmSC_Wtjg", .family = Family::Document, .caption = "委托加工单",
         .objectName = "frmSC_Wtjg", .rightsObject = "mnuSC_Wtjg", .dataSet = "SC_WtjgZB",
         .lines = "SC_Wtjg", .tableName = "SC_Wtjg", .columns = productionLineColumns(true), .required = "DJBH; RQ;JSR;GYSID", .requiredLines = "ABH",
         .amount = Amount::Plain, .billPrefix = "WTD", .counterKey = "SC_Wtjg", .headerToLines = "ID,ZBID; RQ,RQ;DJBH,DJBH"},
        // payroll
        {.className = "TfrmGz_MonthWork", .family = Family::Dialog, .menu = "mnuGz_Month",
         .caption = "工资表管理", .objectName = "frmGz_MonthWork", .dataSet = "Gz_Monthzb",
         .commandText = "select Z.* from Gz_MonthZb Z ", .byDate = false,
         .form = "TfrmGz_Month"},
        {.className = "TfrmGz_Month", .family = Family::Document, .caption = "工资表", .objectName = "frmGz_Month",
         .rightsObject = "mnuGz_Month", .dataSet = "Gz_Monthzb", .lines = "Gz_Month",
         .tableName = "Gz_Month", .required = "DJBH;RQ;F_Creater", .requiredLines = "HH", .billPrefix = "GZ",
         .counterKey = "GZ", .headerToLines = "ID,ZBID; RQ,RQ"},
    };
    // In the form entries, headerToLines holds pairs of a header field and a line field: "ID,ZBID"
    // ties the header's ID to ZBID in the lines. The amount rule follows the kind of lines: Taxed
    // for trade, Plain for stock and production, Column where JE is typed in directly, PriceChange
    // for the price adjustment and None for payments and receipts, whose lines are open documents.
    // Names in opensFirst are datasets, so they must exist in the dataset table. The list is a
    // local object, so a caller that keeps pointers to entries has to keep the returned list
    // alive.
    return kinds;
}

} // namespace catalogue
// clang-format on
