#include "server/posting/families.h"

namespace posting {

namespace {

// Purchase and sales kinds: 1 cash (the account moves at once), 2 on account (the partner's
// balance moves); refunds 1 in cash, 2 into the partner's prepayment or advance.
constexpr int Cash = 1, OnAccount = 2, IntoPrepayment = 2;
constexpr int In = 1, Out = -1, ByDirection = 0;

} // namespace

const QList<DocumentSettings> &documentFamilies()
{
    // clang-format off
    static const QList<DocumentSettings> families{
        // purchase
        {.headerProvider = "pCgddzb", .header = "CGDDZB", .lines = "CGDD"},
        {.headerProvider = "pCgshzb", .lineProvider = "pCgsh", .header = "CGSHZB", .lines = "CGSH",
         .headerFigures = {{.table = "GYS", .column = "QMJE", .key = "GYSID", .sign = +1, .amount = "JE",
                            .kind = "CGLX", .code = OnAccount},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = -1, .amount = "JE",
                            .kind = "CGLX", .code = Cash}},
         .stock = {{"CKID", In}}, .averageCost = true, .latestPrice = true},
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
         .stock = {{"CKID", Out}}},
        // sales
        {.headerProvider = "pXsddzb", .header = "XSDDZB", .lines = "XSDD"},
        {.headerProvider = "pXskdzb", .lineProvider = "pXskd", .header = "XSKDZB", .lines = "XSKD",
         .headerFigures = {{.table = "KH", .column = "QMJE", .key = "KHID", .sign = +1, .amount = "JE",
                            .kind = "XSLX", .code = OnAccount},
                           {.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = +1, .amount = "JE",
                            .kind = "XSLX", .code = Cash}},
         .stock = {{"CKID", Out}}},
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
         .stock = {{"CKID", In}}},
        // stock documents
        {.headerProvider = "pLlzb", .lineProvider = "pLl", .header = "LLZB", .lines = "LL",
         .stock = {{"CKID", Out}}},
        {.headerProvider = "pTlzb", .lineProvider = "pTl", .header = "TLZB", .lines = "TL",
         .stock = {{"CKID", In}}},
        {.headerProvider = "pCpjczb", .lineProvider = "pCpjc", .header = "CPJCZB", .lines = "CPJC",
         .stock = {{"CKID", In}}, .averageCost = true},
        {.headerProvider = "pKcpdzb", .lineProvider = "pKcpd", .header = "KCPDZB", .lines = "KCPD",
         .stock = {{"CKID", In}}, .quantity = LineQuantity::CountedLessBook},
        {.headerProvider = "pChtjzb", .lineProvider = "pChtj", .header = "CHTJZB", .lines = "CHTJ",
         .costAdjustment = true},
        {.headerProvider = "pCkdbzb", .lineProvider = "pCkdb", .header = "CKDBZB", .lines = "CKDB",
         .stock = {{"DCCID", Out}, {"DRCID", In}}},
        {.headerProvider = "pQtkcbdzb", .lineProvider = "pQtkcbd", .header = "QTKCBDZB", .lines = "QTKCBD",
         .stock = {{"CKID", ByDirection}}, .quantity = LineQuantity::LessReturned, .alsoDelete = {"THGC"}},
        // cash documents: only the headers post; their JE is the total of the lines
        {.headerProvider = "pFykzzb", .header = "FYKZZB", .lines = "FYKZ",
         .headerFigures = {{.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = -1, .amount = "JE"}}},
        {.headerProvider = "pQtsrzb", .header = "QTSRZB", .lines = "QTSR",
         .headerFigures = {{.table = "ZH", .column = "QMJE", .key = "ZHID", .sign = +1, .amount = "JE"}}},
        {.headerProvider = "pYhckqk", .header = "YHCKQK",
         .headerFigures = {{.table = "ZH", .column = "QMJE", .key = "ZCZHID", .sign = -1, .amount = "JE"},
                           {.table = "ZH", .column = "QMJE", .key = "ZRZHID", .sign = +1, .amount = "JE"}}},
    };
    // clang-format on
    return families;
}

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
