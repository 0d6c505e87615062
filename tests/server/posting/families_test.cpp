// Each document kind through its life: saved, every field its postings depend on changed, deleted;
// after each step every figure the kind touches is compared with what the rules give.
#include "server/posting/postings.h"
#include "tests/server/posting/checks.h"
#include "tests/server/posting/postingclient.h"
#include "tests/support/serverfixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Values = std::initializer_list<std::pair<QString, QCborValue>>;
using Act = std::function<void(PostingClient &, Doc &)>;

// One change to the document and the figures that must hold after it. Changes count from the
// opening values read before the first step, not from the step before, so the list gives the whole
// effect of the document as it now stands. When the receipt turns to cash, payable(2) drops out of
// the list and thereby has to be back at its opening value.
struct Step {
    const char *what;
    // Gets the test's copy by reference, so that a change to the stored document can be kept in it
    // for the next step.
    Act act;
    // changes not named are 0; absolute values are compared where a step names them
    QList<Check> expect;
};

// The steps form a chain, so moving or dropping one changes what the later ones must expect. The
// receipt's price step expects 180 because the quantity step before it raised the second line to
// 20: 10 × 4 + 20 × 7.
struct FamilyCase {
    // Becomes part of the test's name, so it has to be unique here and made of letters, digits or
    // underscores.
    const char *name;
    Doc doc;
    QList<Step> steps;
};

// The rows may be left out for a document without lines, as in the transfer between accounts,
// whose line provider is empty too.
Doc doc(const char *header, const char *lines, Values head, std::initializer_list<Values> rows = {})
{
    Doc d{QLatin1String(header), QLatin1String(lines), map(head), {}};
    // HH counts from 1, while line() picks a line by its index from 0: line(1, ...) changes the
    // row with HH 2.
    int hh = 0;
    for (const Values &r : rows)
        d.lines << merged(map(r), map({{QStringLiteral("HH"), ++hh}}));
    return d;
}

// This and the functions below build a step's action without running it. The client and the
// document are passed in later by the test, so the cases can be written down before a server
// exists.
Act insertIt()
{
    return [](PostingClient &c, Doc &d) { c.insert(d); };
}
// Changes header fields. In the payment of 500, JEB 100 means 400 off the payable and 100 into
// prepayment; setting JEB to 0 puts the full 500 on the payable, with the account still at -500.
Act header(Values v)
{
    // The values are turned into a map now and held by the lambda. An initializer list does not
    // own its elements, which are gone by the time the step runs.
    return [m = map(v)](PostingClient &c, Doc &d) { c.modifyHeader(d, m); };
}
// Whether the header total moves with the line depends on the kind. In the receipt, 8 for 6 in the
// second line makes 10 × 4 + 10 × 8 = 120, and the supplier's balance follows. In the payment, a
// line of 450 in place of 400 changes what is settled on the receipt and leaves the supplier at
// -600.
Act line(int i, Values v)
{
    return [i, m = map(v)](PostingClient &c, Doc &d) { c.modifyLine(d, i, m); };
}
// After it, stock and balances have to be back at their opening values without being named in the
// step. Cost and latest price need not go back, so a step that wants them checked states them: the
// purchase receipt leaves cost 0 and the latest price at 7.
Act removeIt()
{
    return [](PostingClient &c, Doc &d) { c.remove(d); };
}
// A row of another provider that posts nothing (a return record, for instance).
Act insertRowOf(const char *provider, Values v)
{
    // The lambda keeps the pointer, not a copy of the text, so provider has to be a string literal
    // or live as long.
    return [provider, m = map(v)](PostingClient &c, Doc &) {
        // The row does not enter the test's copy of the document. In the other stock change, the
        // THGC row is still counted once after the warehouse, quantity and item have changed.
        c.save({delta(QLatin1String(provider), {insertRow(m)})});
    };
}

const QString ID = QStringLiteral("ID");

// The average cost is value over quantity. Receipt lines of 10 at 4 and 10 at 6 give 100 / 20 = 5,
// and the later line sets the latest price, 6. When the second line moves to item 2, item 1 gives
// up 20 at 7 out of 30 at 6, which leaves (180 - 140) / 10 = 4. The product receipt's quantity
// step takes 10 at 6 out of 20 at 5.5, leaving 10 at 5, and adds 30 at 6: (50 + 180) / 40 = 5.75.
std::vector<FamilyCase> cases()
{
    // A count moves SL - F1, so 8 against 10 gives -2 and 8 against 5 gives 3, while KCTZ and KCCS
    // move SL itself. The other stock change moves SL - THSL, out of stock with CRLX 1 and into it
    // with CRLX 2: 10 - 4 gives -6, then 6. A price adjustment sets the cost to DJ; once its item
    // changes or it is deleted, the old item is back at JDJ, as with 220 for item 9.
    return {
        {"PurchaseReceipt",
         doc("pCgshzb", "pCgsh",
             {{ID, 101},
              {"DJBH", "CS0101"},
              {"GYSID", 2},
              {"CKID", 1},
              {"CGLX", 2},
              {"ZHID", 1},
              {"JE", 100}},
             {{{"HPID", 1}, {"SL", 10}, {"DJ", 4}}, {{"HPID", 1}, {"SL", 10}, {"DJ", 6}}}),
         {
             {"saved on account",
              insertIt(),
              {stock(1, 1, 20), cost(1, 5), latestPrice(1, 6), payable(2, 100)}},
             {"cash",
              header({{"CGLX", 1}}),
              {stock(1, 1, 20), cost(1, 5), latestPrice(1, 6), balance(1, -100)}},
             {"other account",
              header({{"ZHID", 2}}),
              {stock(1, 1, 20), cost(1, 5), latestPrice(1, 6), balance(2, -100)}},
             // the total follows the lines: 10@4 + 10@8; 10@6 out of 20 at 5 leaves 10 at 4, 10@8 on
             // top gives 120 / 20
             {"amount",
              line(1, {{"DJ", 8}}),
              {stock(1, 1, 20), cost(1, 6), latestPrice(1, 8), balance(2, -120)}},
             {"on account of another supplier",
              header({{"CGLX", 2}, {"GYSID", 3}}),
              {stock(1, 1, 20), cost(1, 6), latestPrice(1, 8), payable(3, 120)}},
             {"warehouse",
              header({{"CKID", 2}}),
              {stock(1, 2, 20), cost(1, 6), latestPrice(1, 8), payable(3, 120)}},
             // 10@8 out of 20 at 6 leaves 10 at 4; 20@8 on top gives 200 / 30
             {"quantity",
              line(1, {{"SL", 20}}),
              {stock(1, 2, 30), cost(1, 6.667), latestPrice(1, 8), payable(3, 200)}},
             // 20@8 out of 30 at 6.667 leaves 10 at 4.001; 20@7 on top gives 180.01 / 30
             {"price",
              line(1, {{"DJ", 7}}),
              {stock(1, 2, 30), cost(1, 6), latestPrice(1, 7), payable(3, 180)}},
             {"item",
              line(1, {{"HPID", 2}}),
              {stock(1, 2, 10), stock(2, 2, 20), cost(1, 4), cost(2, 7), latestPrice(1, 7), latestPrice(2, 7),
               payable(3, 180)}},
             {"deleted",
              removeIt(),
              {cost(1, 0), cost(2, 0), latestPrice(1, 7), latestPrice(2, 7), rowsOf("CGSH", 101, 0)}},
         }},
        {"PurchasePayment",
         doc("pCgfkzb", "pCgfk",
             {{ID, 102},
              {"DJBH", "CF0102"},
              {"GYSID", 1},
              {"FKLX", 1},
              {"SFKFSID", 3},
              {"ZHID", 2},
              {"JE", 500},
              {"JEB", 100}},
             {{{"DDID", -1}, {"JE", 400}}}),
         {
             {"saved", insertIt(), {payable(1, -400), prepaid(1, 100), balance(2, -500), paid(-1, 400)}},
             {"no prepayment", header({{"JEB", 0}}), {payable(1, -500), balance(2, -500), paid(-1, 400)}},
             {"account", header({{"ZHID", 3}}), {payable(1, -500), balance(3, -500), paid(-1, 400)}},
             {"amount", header({{"JE", 600}}), {payable(1, -600), balance(3, -600), paid(-1, 400)}},
             {"supplier", header({{"GYSID", 3}}), {payable(3, -600), balance(3, -600), paid(-1, 400)}},
             {"line amount", line(0, {{"JE", 450}}), {payable(3, -600), balance(3, -600), paid(-1, 450)}},
             {"receipt settled",
              line(0, {{"DDID", -3}}),
              {payable(3, -600), balance(3, -600), paid(-3, 450)}},
             {"deleted", removeIt(), {rowsOf("CGFK", 102, 0)}},
         }},
        {"PurchaseReturn",
         doc("pCgthzb", "pCgth",
             {{ID, 103},
              {"DJBH", "CT0103"},
              {"GYSID", 2},
              {"CKID", 1},
              {"THLX", 1},
              {"SFKFSID", 1},
              {"ZHID", 1},
              {"JE", 50}},
             {{{"HPID", 3}, {"SL", 2}, {"DJ", 25}}}),
         {
             {"saved, cash refunded", insertIt(), {stock(3, 1, -2), balance(1, 50)}},
             {"refund into prepayment", header({{"THLX", 2}}), {stock(3, 1, -2), prepaid(2, 50)}},
             {"supplier", header({{"GYSID", 4}}), {stock(3, 1, -2), prepaid(4, 50)}},
             {"amount", line(0, {{"DJ", 35}}), {stock(3, 1, -2), prepaid(4, 70)}},
             {"warehouse", header({{"CKID", 3}}), {stock(3, 3, -2), prepaid(4, 70)}},
             {"quantity", line(0, {{"SL", 5}}), {stock(3, 3, -5), prepaid(4, 175)}},
             {"item", line(0, {{"HPID", 4}}), {stock(4, 3, -5), prepaid(4, 175)}},
             {"deleted", removeIt(), {cost(3, 7800), cost(4, 4200), latestPrice(4, 4200)}},
         }},
        {"SalesIssue",
         doc("pXskdzb", "pXskd",
             {{ID, 104}, {"DJBH", "XS0104"}, {"KHID", 4}, {"CKID", 1}, {"XSLX", 2}, {"ZHID", 1}, {"JE", 800}},
             {{{"HPID", 5}, {"SL", 2}, {"DJ", 400}, {"CBDJ", 5600}}}),
         {
             {"saved on account", insertIt(), {receivable(4, 800), stock(5, 1, -2)}},
             {"cash", header({{"XSLX", 1}}), {balance(1, 800), stock(5, 1, -2)}},
             {"account", header({{"ZHID", 2}}), {balance(2, 800), stock(5, 1, -2)}},
             {"amount", line(0, {{"DJ", 450}}), {balance(2, 900), stock(5, 1, -2)}},
             {"on account of another customer",
              header({{"XSLX", 2}, {"KHID", 5}}),
              {receivable(5, 900), stock(5, 1, -2)}},
             {"warehouse", header({{"CKID", 2}}), {receivable(5, 900), stock(5, 2, -2)}},
             {"quantity", line(0, {{"SL", 4}}), {receivable(5, 1800), stock(5, 2, -4)}},
             {"item", line(0, {{"HPID", 6}}), {receivable(5, 1800), stock(6, 2, -4)}},
             {"deleted", removeIt(), {rowsOf("XSKD", 104, 0), cost(5, 5600), cost(6, 650)}},
         }},
        {"SalesReceipt",
         doc("pXsskzb", "pXssk",
             {{ID, 105},
              {"DJBH", "XK0105"},
              {"KHID", 1},
              {"FKLX", 1},
              {"SFKFSID", 1},
              {"ZHID", 1},
              {"JE", 1000},
              {"JEB", 200}},
             {{{"DDID", -1}, {"JE", 500}}, {{"DDID", -3}, {"JE", 300}}}),
         {
             {"saved",
              insertIt(),
              {receivable(1, -800), advance(1, 200), balance(1, 1000), received(-1, 500), received(-3, 300)}},
             {"no advance",
              header({{"JEB", 0}}),
              {receivable(1, -1000), balance(1, 1000), received(-1, 500), received(-3, 300)}},
             {"account",
              header({{"ZHID", 2}}),
              {receivable(1, -1000), balance(2, 1000), received(-1, 500), received(-3, 300)}},
             {"amount",
              header({{"JE", 1100}}),
              {receivable(1, -1100), balance(2, 1100), received(-1, 500), received(-3, 300)}},
             {"customer",
              header({{"KHID", 3}}),
              {receivable(3, -1100), balance(2, 1100), received(-1, 500), received(-3, 300)}},
             {"line amount",
              line(0, {{"JE", 600}}),
              {receivable(3, -1100), balance(2, 1100), received(-1, 600), received(-3, 300)}},
             {"issue settled",
              line(1, {{"DDID", -7}}),
              {receivable(3, -1100), balance(2, 1100), received(-1, 600), received(-7, 300)}},
             {"deleted", removeIt(), {rowsOf("XSSK", 105, 0)}},
         }},
        {"SalesReturn",
         doc("pXsthzb", "pXsth",
             {{ID, 106},
              {"DJBH", "XT0106"},
              {"KHID", 2},
              {"CKID", 2},
              {"THLX", 1},
              {"SFKFSID", 1},
              {"ZHID", 1},
              {"JE", 60}},
             {{{"HPID", 6}, {"SL", 4}, {"DJ", 15}}}),
         {
             {"saved, cash refunded", insertIt(), {balance(1, -60), stock(6, 2, 4)}},
             {"refund as advance", header({{"THLX", 2}}), {advance(2, 60), stock(6, 2, 4)}},
             {"customer", header({{"KHID", 4}}), {advance(4, 60), stock(6, 2, 4)}},
             {"amount", line(0, {{"DJ", 20}}), {advance(4, 80), stock(6, 2, 4)}},
             {"cash from another account",
              header({{"THLX", 1}, {"ZHID", 3}}),
              {balance(3, -80), stock(6, 2, 4)}},
             {"warehouse", header({{"CKID", 3}}), {balance(3, -80), stock(6, 3, 4)}},
             {"quantity", line(0, {{"SL", 6}}), {balance(3, -120), stock(6, 3, 6)}},
             {"item", line(0, {{"HPID", 7}}), {balance(3, -120), stock(7, 3, 6)}},
             {"deleted", removeIt(), {}},
         }},
        {"Requisition",
         doc("pLlzb", "pLl", {{ID, 107}, {"DJBH", "LL0107"}, {"CKID", 1}},
             {{{"HPID", 7}, {"SL", 5}, {"DJ", 65}}}),
         {
             {"saved", insertIt(), {stock(7, 1, -5)}},
             {"warehouse", header({{"CKID", 2}}), {stock(7, 2, -5)}},
             {"quantity", line(0, {{"SL", 8}}), {stock(7, 2, -8)}},
             {"item", line(0, {{"HPID", 8}}), {stock(8, 2, -8)}},
             {"deleted", removeIt(), {}},
         }},
        {"MaterialReturn",
         doc("pTlzb", "pTl", {{ID, 108}, {"DJBH", "TL0108"}, {"CKID", 1}},
             {{{"HPID", 7}, {"SL", 5}, {"DJ", 65}}}),
         {
             {"saved", insertIt(), {stock(7, 1, 5)}},
             {"warehouse", header({{"CKID", 3}}), {stock(7, 3, 5)}},
             {"quantity", line(0, {{"SL", 2}}), {stock(7, 3, 2)}},
             {"item", line(0, {{"HPID", 9}}), {stock(9, 3, 2)}},
             {"deleted", removeIt(), {}},
         }},
        {"ProductReceipt",
         doc("pCpjczb", "pCpjc", {{ID, 109}, {"DJBH", "CJ0109"}, {"CKID", 1}, {"BillType", "CJ"}},
             {{{"HPID", 8}, {"SL", 10}, {"DJ", 4}}, {{"HPID", 8}, {"SL", 10}, {"DJ", 6}}}),
         {
             // the latest purchase price stays: only purchase receipts set it
             {"saved", insertIt(), {stock(8, 1, 20), cost(8, 5)}},
             {"warehouse", header({{"CKID", 2}}), {stock(8, 2, 20), cost(8, 5)}},
             // 10@4 out of 20 at 5 leaves 10 at 6; 10@5 on top gives 110 / 20
             {"price", line(0, {{"DJ", 5}}), {stock(8, 2, 20), cost(8, 5.5)}},
             {"quantity", line(1, {{"SL", 30}}), {stock(8, 2, 40), cost(8, 5.75)}},
             {"item", line(1, {{"HPID", 9}}), {stock(8, 2, 10), stock(9, 2, 30), cost(8, 5), cost(9, 6)}},
             {"deleted", removeIt(), {cost(8, 0), cost(9, 0), latestPrice(8, 260), latestPrice(9, 220)}},
         }},
        {"StockCount",
         doc("pKcpdzb", "pKcpd", {{ID, 110}, {"DJBH", "PD0110"}, {"CKID", 1}, {"CZY", "KCPD"}},
             {{{"HPID", 9}, {"SL", 8}, {"F1", 10}, {"DJ", 220}}}),
         {
             {"counted 8 of 10", insertIt(), {stock(9, 1, -2)}},
             {"book quantity", line(0, {{"F1", 5}}), {stock(9, 1, 3)}},
             {"counted quantity", line(0, {{"SL", 4}}), {stock(9, 1, -1)}},
             {"warehouse", header({{"CZY", "KCPD"}, {"CKID", 2}}), {stock(9, 2, -1)}},
             {"item", line(0, {{"HPID", 10}}), {stock(10, 2, -1)}},
             {"an adjustment instead", header({{"CZY", "KCTZ"}}), {stock(10, 2, 4)}},
             {"deleted", removeIt(), {}},
         }},
        {"StockAdjustmentEntersItsQuantity",
         doc("pKcpdzb", "pKcpd", {{ID, 111}, {"DJBH", "PD0111"}, {"CKID", 1}, {"CZY", "KCCS"}},
             {{{"HPID", 10}, {"SL", -3}, {"F1", 7}, {"DJ", 980}}}),
         {
             {"saved", insertIt(), {stock(10, 1, -3)}},
             {"quantity", line(0, {{"SL", -5}}), {stock(10, 1, -5)}},
             {"deleted", removeIt(), {}},
         }},
        {"PriceAdjustment",
         doc("pChtjzb", "pChtj", {{ID, 112}, {"DJBH", "TJ0112"}},
             {{{"HPID", 9}, {"SL", 0}, {"JDJ", 220}, {"DJ", 250}}}),
         {
             {"saved", insertIt(), {cost(9, 250)}},
             {"new cost", line(0, {{"DJ", 260}}), {cost(9, 260)}},
             {"item", line(0, {{"HPID", 10}, {"JDJ", 980}}), {cost(9, 220), cost(10, 260)}},
             {"deleted", removeIt(), {cost(9, 220), cost(10, 980)}},
         }},
        {"WarehouseTransfer",
         doc("pCkdbzb", "pCkdb",
             {{ID, 113}, {"DJBH", "DB0113"}, {"DCCID", 1}, {"DRCID", 2}, {"DBTYPE", "CKDB"}},
             {{{"HPID", 12}, {"SL", 5}, {"DJ", 1650}}}),
         {
             {"saved", insertIt(), {stock(12, 1, -5), stock(12, 2, 5)}},
             {"destination", header({{"DRCID", 3}}), {stock(12, 1, -5), stock(12, 3, 5)}},
             {"source", header({{"DCCID", 2}}), {stock(12, 2, -5), stock(12, 3, 5)}},
             {"quantity", line(0, {{"SL", 7}}), {stock(12, 2, -7), stock(12, 3, 7)}},
             {"item", line(0, {{"HPID", 13}}), {stock(13, 2, -7), stock(13, 3, 7)}},
             {"deleted", removeIt(), {}},
         }},
        {"OtherStockChange",
         doc("pQtkcbdzb", "pQtkcbd",
             {{ID, 114}, {"DJBH", "QB0114"}, {"CKID", 1}, {"QTKCBDLXID", 2}, {"CRLX", 1}},
             {{{"HPID", 14}, {"SL", 10}, {"THSL", 4}, {"DJ", 150}}}),
         {
             {"lent 10, 4 back", insertIt(), {stock(14, 1, -6)}},
             {"all back", line(0, {{"THSL", 10}}), {}},
             {"4 back again", line(0, {{"THSL", 4}}), {stock(14, 1, -6)}},
             {"a return record",
              insertRowOf("pThgc", {{"ZBID", 114}, {"HH", 1}, {"HPID", 14}, {"SL", 4}, {"DJ", 150}}),
              {stock(14, 1, -6), rowsOf("THGC", 114, 1)}},
             {"inbound", header({{"QTKCBDLXID", 5}, {"CRLX", 2}}), {stock(14, 1, 6), rowsOf("THGC", 114, 1)}},
             {"warehouse", header({{"CKID", 2}}), {stock(14, 2, 6), rowsOf("THGC", 114, 1)}},
             {"quantity", line(0, {{"SL", 12}}), {stock(14, 2, 8), rowsOf("THGC", 114, 1)}},
             {"item", line(0, {{"HPID", 15}}), {stock(15, 2, 8), rowsOf("THGC", 114, 1)}},
             {"deleted with its return records", removeIt(), {rowsOf("QTKCBD", 114, 0)}},
         }},
        {"ExpenseVoucher",
         doc("pFykzzb", "pFykz", {{ID, 115}, {"DJBH", "FY0115"}, {"SFKFSID", 1}, {"ZHID", 1}, {"JE", 50}},
             {{{"SRZCLBID", 1}, {"ZY", "打印纸"}, {"JE", 50}}}),
         {
             {"saved", insertIt(), {balance(1, -50), rowsOf("FYKZ", 115, 1)}},
             {"other account", header({{"ZHID", 2}}), {balance(2, -50), rowsOf("FYKZ", 115, 1)}},
             {"line amount, and with it the total",
              line(0, {{"JE", 70}}),
              {balance(2, -70), rowsOf("FYKZ", 115, 1)}},
             {"deleted", removeIt(), {}},
         }},
        {"OtherIncome",
         doc("pQtsrzb", "pQtsr", {{ID, 116}, {"DJBH", "SR0116"}, {"SFKFSID", 1}, {"ZHID", 3}, {"JE", 200}},
             {{{"SRZCLBID", 9}, {"ZY", "废品"}, {"JE", 200}}}),
         {
             {"saved", insertIt(), {balance(3, 200), rowsOf("QTSR", 116, 1)}},
             {"other account", header({{"ZHID", 1}}), {balance(1, 200), rowsOf("QTSR", 116, 1)}},
             {"line amount, and with it the total",
              line(0, {{"JE", 250}}),
              {balance(1, 250), rowsOf("QTSR", 116, 1)}},
             {"deleted", removeIt(), {}},
         }},
        {"TransferBetweenAccounts",
         doc("pYhckqk", "", {{ID, 117}, {"ZCZHID", 1}, {"ZRZHID", 2}, {"JE", 100}}),
         {
             {"saved", insertIt(), {balance(1, -100), balance(2, 100)}},
             {"elsewhere, more", header({{"ZRZHID", 3}, {"JE", 150}}), {balance(1, -150), balance(3, 150)}},
             {"from another account", header({{"ZCZHID", 2}}), {balance(2, -150), balance(3, 150)}},
             {"deleted", removeIt(), {}},
         }},
        {"PurchaseOrder",
         doc("pCgddzb", "pCgdd", {{ID, 118}, {"DJBH", "CD0118"}, {"GYSID", 1}, {"JE", 100}},
             {{{"HPID", 1}, {"SL", 10}, {"DJ", 10}}}),
         {
             {"saved", insertIt(), {rowsOf("CGDD", 118, 1)}},
             {"deleted with its lines", removeIt(), {}},
         }},
        {"SalesOrder",
         doc("pXsddzb", "pXsdd", {{ID, 119}, {"DJBH", "XD0119"}, {"KHID", 1}, {"JE", 100}},
             {{{"HPID", 1}, {"SL", 10}, {"DJ", 10}}, {{"HPID", 2}, {"SL", 1}, {"DJ", 1}}}),
         {
             {"saved", insertIt(), {rowsOf("XSDD", 119, 2)}},
             {"deleted with its lines", removeIt(), {}},
         }},
    };
}

// The parameter is a tuple of a case and an engine. GoogleTest prints its parts separately and
// uses this for the case, where it would otherwise dump the bytes.
void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

// Every family on both engines.
class Families : public ::testing::TestWithParam<std::tuple<FamilyCase, engine::Dialect>>
{
protected:
    Families() { posting::registerAll(server.postings()); }
    // GoogleTest sets the parameter before it constructs the fixture, so this initialiser may read
    // the engine from it. The constructor body, which needs the server, runs afterwards.
    ServerFixture server{std::get<1>(GetParam())};
};

// Reads the opening value of each figure the case mentions, then runs the steps and compares those
// figures after each one, including changes that the step does not name. That catches a posting
// that did not take back its old effect: after the receipt moves to account 2, account 1 must be
// back where it started.
TEST_P(Families, FiguresFollowEveryStep)
{
    // A copy, because GetParam returns a const reference and the steps change the document.
    FamilyCase fc = std::get<0>(GetParam());
    PostingClient c(server.url());

    // The figures of all steps together, listed once by their SQL text. payable(3, 120) and
    // payable(3, 200) are the same figure, because the value is not part of the text.
    QStringList figures;
    for (const Step &s : std::as_const(fc.steps))
        for (const Check &k : s.expect)
            if (!figures.contains(k.sql))
                figures << k.sql;
    // Read before the first step, as the changes count from here. The opening value of an absolute
    // figure is read too but does not enter the comparison.
    QHash<QString, double> opening;
    for (const QString &f : std::as_const(figures))
        opening.insert(f, c.figure(f));

    for (const Step &s : std::as_const(fc.steps)) {
        s.act(c, fc.doc);
        for (const QString &f : std::as_const(figures)) {
            // Stays empty when the step does not name the figure.
            std::optional<double> expected;
            bool absolute = false;
            for (const Check &k : s.expect)
                if (k.sql == f) {
                    // payable(2, 100) expects the opening value plus 100; cost(1, 5) expects 5
                    // whatever the cost was before.
                    expected = k.absolute ? k.value : opening.value(f) + k.value;
                    absolute = k.absolute;
                }
            // A step that does not name a figure cannot tell which sort it is, so the other steps
            // are searched. The purchase return names cost(3) in its last step alone, and that is
            // enough to mark it as absolute for the earlier ones.
            for (const Step &other : std::as_const(fc.steps))
                for (const Check &k : other.expect)
                    absolute = absolute || (k.sql == f && k.absolute);
            // An absolute figure that the step leaves out has no expected value here, as it may
            // rightly have moved. A case must therefore name costs, latest prices and row counts
            // in the steps where they are to be compared.
            if (!expected && absolute)
                continue;
            // A change that is not named means the opening value. The tolerance is finer than the
            // third decimal, so 6.667 for 200 / 30 matches a cost rounded to three places and not
            // the unrounded quotient. A failure does not stop the loop, so one run shows the other
            // wrong figures too.
            EXPECT_NEAR(c.figure(f), expected.value_or(opening.value(f)), 1e-6)
                << "after " << s.what << ": " << qPrintable(f);
        }
    }
}

// The order here, family then engine, fixes the tuple that get<0> and get<1> read above.
INSTANTIATE_TEST_SUITE_P(Posting, Families,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(engine::Dialect::Sqlite,
                                                              engine::Dialect::Postgres)),
                         [](const auto &i) {
                             // The engine has to be in the name to keep the two runs of a family
                             // apart, as in PurchaseReceipt_SQLite and PurchaseReceipt_PostgreSQL.
                             return std::string(std::get<0>(i.param).name)
                                 + (std::get<1>(i.param) == engine::Dialect::Sqlite ? "_SQLite"
                                                                                    : "_PostgreSQL");
                         });

} // namespace
