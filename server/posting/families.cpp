/*
 * Holds two fixed tables of settings that say which stored figures documents move.
 * documentFamilies gives, per header and line table, the balances its rows change, the stock legs,
 * the cost rules and the way its total is summed; partnerFamilies names the tables that keep the
 * balances. Both lists are built on the first call, shared by later calls and handed out as const
 * references, so callers may keep references into them. Order in the document list matters,
 * because FigureCheck stores positions in it and sorts by them.
 */
#include "server/posting/families.h"

namespace posting {

namespace {

// Purchase and sales kinds: 1 cash (the account moves at once), 2 on account (the partner's
// balance moves); refunds 1 in cash, 2 into the partner's prepayment or advance.
constexpr int Cash = 1, OnAccount = 2, IntoPrepayment = 2;
// Signs of a stock leg, multiplied with the line's quantity: a line of 5 adds 5 with In and takes
// 5 away with Out. ByDirection is 0 because the leg alone cannot tell; signSql in FigureCheck
// takes 0 as the cue to read CRLX from the document, where 1 gives -1 and anything else +1. Zero
// must therefore not be used for "moves nothing": a document without stock movement leaves its
// stock list empty.
constexpr int In = 1, Out = -1, ByDirection = 0;

} // namespace

// Kinds make figures exclusive: a CGSHZB header with JE 500 raises GYS.QMJE by 500 when CGLX is 2
// and lowers ZH.QMJE by 500 when it is 1. With less, a CGFKZB header with JE 300 and JEB 50 lowers
// GYS.QMJE by 250, raises GYS.YXJE by 50 and lowers ZH.QMJE by 300. An entry's position decides
// the replay order of documents of the same date in checkCosts, where purchase receipts come
// before sales; place a new entry with that in mind. Designated initialisers must follow the order
// in which the members are declared.
const QList<DocumentSettings> &documentFamilies()
{
    // clang-format off
    static const QList<DocumentSettings> families{
        // purchase
        {.headerProvider = "pCgddzb", .header = "CGDDZB", .lines = "CGDD", .total = LineAmount::Taxed},
        {.headerProvider = "pCgshzb", .lineProvider = "pCgsh", .header = "CGSHZB", .lines = "CGSH",
         .headerFigures = {{.table = "GYS", .column = "QMJE", .key = "GYSID", .sign = +1, .amount = "JE",
                            .kind = "CGLX", .code = OnAccount},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = -1, .amount = "JE",
                            .kind = "CGLX", .code = Cash}},
         .stock = {{"CKID", In}}, .averageCost = true, .latestPrice = true, .total = LineAmount::Taxed,
         .journal = {.partner = "GYSID", .employee = "YWY", .cashType = "CGLX"}},
        {.headerProvider = "pCgfkzb", .lineProvider = "pCgfk", .header = "CGFKZB", .lines = "CGFK",
         .headerFigures = {{.table = "GYS", .column = "QMJE", .key = "GYSID", .sign = -1, .amount = "JE",
                            .less = "JEB"},
                           {.table = "GYS", .column = "YXJE", .key = "GYSID", .sign = +1, .amount = "JEB"},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = -1, .amount = "JE"}},
         .lineFigures = {{.table = "CGSHZB", .column = "YFJE", .key = "DDID", .sign = +1, .amount = "JE"}}},
        {.headerProvider = "pCgthzb", .lineProvider = "pCgth", .header = "CGTHZB", .lines = "CGTH",
         .headerFigures = {{.table = "GYS", .column = "YXJE", .key = "GYSID", .sign = +1, .amount = "JE",
                            .kind = "THLX", .code = IntoPrepayment},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = +1, .amount = "JE",
                            .kind = "THLX", .code = Cash}},
         .stock = {{"CKID", Out}}, .total = LineAmount::Taxed,
         .journal = {.partner = "GYSID", .employee = "YWY", .cashType = "THLX"}},
        // sales
        {.headerProvider = "pXsddzb", .header = "XSDDZB", .lines = "XSDD", .total = LineAmount::Taxed},
        {.headerProvider = "pXskdzb", .lineProvider = "pXskd", .header = "XSKDZB", .lines = "XSKD",
         .headerFigures = {{.table = "KH", .column = "QMJE", .key = "KHID", .sign = +1, .amount = "JE",
                            .kind = "XSLX", .code = OnAccount},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = +1, .amount = "JE",
                            .kind = "XSLX", .code = Cash}},
         .stock = {{"CKID", Out}}, .total = LineAmount::Taxed,
         .journal = {.partner = "KHID", .employee = "YWY", .cashType = "XSLX"}},
        {.headerProvider = "pXsskzb", .lineProvider = "pXssk", .header = "XSSKZB", .lines = "XSSK",
         .headerFigures = {{.table = "KH", .column = "QMJE", .key = "KHID", .sign = -1, .amount = "JE",
                            .less = "JEB"},
                           {.table = "KH", .column = "YXJE", .key = "KHID", .sign = +1, .amount = "JEB"},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = +1, .amount = "JE"}},
         .lineFigures = {{.table = "XSKDZB", .column = "YSJE", .key = "DDID", .sign = +1, .amount = "JE"}}},
        {.headerProvider = "pXsthzb", .lineProvider = "pXsth", .header = "XSTHZB", .lines = "XSTH",
         .headerFigures = {{.table = "KH", .column = "YXJE", .key = "KHID", .sign = +1, .amount = "JE",
                            .kind = "THLX", .code = IntoPrepayment},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = -1, .amount = "JE",
                            .kind = "THLX", .code = Cash}},
         .stock = {{"CKID", In}}, .total = LineAmount::Taxed,
         .journal = {.partner = "KHID", .employee = "YWY", .cashType = "THLX"}},
        // stock documents
        {.headerProvider = "pLlzb", .lineProvider = "pLl", .header = "LLZB", .lines = "LL",
         .stock = {{"CKID", Out}}, .total = LineAmount::Plain, .journal = {.employee = "JSR"}},
        {.headerProvider = "pTlzb", .lineProvider = "pTl", .header = "TLZB", .lines = "TL",
         .stock = {{"CKID", In}}, .total = LineAmount::Plain, .journal = {.employee = "JSR"}},
        {.headerProvider = "pCpjczb", .lineProvider = "pCpjc", .header = "CPJCZB", .lines = "CPJC",
         .stock = {{"CKID", In}}, .averageCost = true, .total = LineAmount::Plain},
        {.headerProvider = "pKcpdzb", .lineProvider = "pKcpd", .header = "KCPDZB", .lines = "KCPD",
         .stock = {{"CKID", In}}, .quantity = LineQuantity::CountedLessBook, .total = LineAmount::Plain,
         .journal = {.billType = "CZY"}},
        {.headerProvider = "pChtjzb", .lineProvider = "pChtj", .header = "CHTJZB", .lines = "CHTJ",
         .costAdjustment = true, .total = LineAmount::PriceChange},
        {.headerProvider = "pCkdbzb", .lineProvider = "pCkdb", .header = "CKDBZB", .lines = "CKDB",
         .stock = {{"DRCID", In}, {"DCCID", Out}}, .total = LineAmount::Plain, .journal = {.billType = "DBType"},
         .distinct = {{"DCCID", "DRCID", "'调出仓'与'调入仓'不能相同, 请重新录入!"}}},
        {.headerProvider = "pQtkcbdzb", .lineProvider = "pQtkcbd", .header = "QTKCBDZB", .lines = "QTKCBD",
         .stock = {{"CKID", ByDirection}}, .quantity = LineQuantity::LessReturned, .alsoDelete = {"THGC"},
         .total = LineAmount::Plain},
        // cash documents: only the headers post; their JE is the total of the lines
        {.headerProvider = "pFykzzb", .header = "FYKZZB", .lines = "FYKZ",
         .headerFigures = {{.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = -1, .amount = "JE"}},
         .total = LineAmount::Column},
        {.headerProvider = "pQtsrzb", .header = "QTSRZB", .lines = "QTSR",
         .headerFigures = {{.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = +1, .amount = "JE"}},
         .total = LineAmount::Column},
        {.headerProvider = "pYhckqk", .header = "YHCKQK",
         .headerFigures = {{.table = "ZH", .column = "QMJE", .key = "ZCZHID", .sign = -1, .amount = "JE"},
                           {.table = "ZH", .column = "QMJE", .key = "ZRZHID", .sign = +1, .amount = "JE"}},
         .distinct = {{"ZCZHID", "ZRZHID", "'转出帐户'与'转入帐户'不能相同, 请重新录入!"}}},
        // production documents move nothing; deleting one takes its lines with it
        {.headerProvider = "pSC_Bomzb", .header = "SC_BOMZB", .lines = "SC_BOM"},
        {.headerProvider = "pSC_scjhZB", .header = "SC_SCJHZB", .lines = "SC_SCJH", .total = LineAmount::Plain},
        {.headerProvider = "pSC_wlxqjhZB", .header = "SC_WLXQJHZB", .lines = "SC_WLXQJH",
         .total = LineAmount::Plain},
        {.headerProvider = "pSC_cgjhZB", .header = "SC_CGJHZB", .lines = "SC_CGJH", .total = LineAmount::Plain},
        {.headerProvider = "pSC_ProduceOrderZB", .header = "SC_ProduceOrderZB", .lines = "SC_ProduceOrder",
         .total = LineAmount::Plain},
        {.headerProvider = "pSC_WtjgZB", .header = "SC_WtjgZB", .lines = "SC_Wtjg", .total = LineAmount::Plain},
    };
    // clang-format on
    return families;
}

// checkBalances reads ID and QCJE from each table named here and starts QMJE from that opening
// amount, so a table belongs in the list only if it has these columns. For GYS and KH the other
// fields have to agree with documentFamilies: GYSID and CGLX are the key and kind of the CGSHZB
// figures, and YFJE is the column that CGFK lines raise; KHID, XSLX and YSJE play the same part
// for XSKDZB and the XSSK lines. ZH names no opening table, so its remaining settings keep their
// defaults.
const QList<PartnerSettings> &partnerFamilies()
{
    // clang-format off
    static const QList<PartnerSettings> partners{
        {.provider = "pGys", .table = "GYS", .openingTable = "CGSHZB", .partnerField = "GYSID",
         .kindField = "CGLX", .settledField = "YFJE", .number = "期初应付", .remark = "供应商期初应付款"},
        {.provider = "pKh", .table = "KH", .openingTable = "XSKDZB", .partnerField = "KHID",
         .kindField = "XSLX", .settledField = "YSJE", .number = "期初应收", .remark = "客户期初应收款"},
        {.provider = "pZh", .table = "ZH"},
    };
    // clang-format on
    return partners;
}

} // namespace posting
