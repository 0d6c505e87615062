/*
 * Builds the SQL text, columns and drill targets of the reports and ledgers, and computes the
 * ledger balances. A caller makes a ReportInput, and the statement function of a definition turns
 * it into one select by wrapping a shared line set (purchases, sales, cash, partner balances) in
 * grouping and joins. Both lists are made once and handed out by reference. For a ledger,
 * openLedger loads the movements and the opening amount, and ledgerBalances then derives the
 * running balance. Field aliases are the link between the SQL and the columns: renaming one means
 * renaming it in both.
 */
#include "client/reports/reportdefinitions.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"

#include <QScopeGuard>

#include <cmath>

namespace reports {

using catalogue::FooterKind;
using catalogue::GridColumn;

namespace {

const QString kAll = QStringLiteral("所有");

QString d(const QDate &date) { return shell::sqlDate(date); }

QString between(const QString &column, const ReportInput &in)
{
    // Both ends are included, and both dates must be set. The fragment begins with " and ", so it
    // has to follow a condition that is already there.
    return QStringLiteral(" and %1 between %2 and %3 ").arg(column, d(in.from), d(in.to));
}

// Starts with a space for use as it stands. Callers that need the header's flag trim it and put
// "Z." in front, which gives "Z.uFlag=1" for one audit level.
QString audit(const ReportInput &in) { return QStringLiteral(" uFlag=%1").arg(in.auditLevels); }

// " and column = 'text'" for a condition chosen, the text quoted; nothing for none.
QString cond(const ReportInput &in, const QString &column, const QString &control)
{
    // The text is already trimmed and the choice for all is already empty here, so an untouched
    // control adds no condition and the statement covers everything. The column is pasted in as it
    // is and must be a name from the code, not from the user.
    const QString text = in.condition(control);
    return text.isEmpty() ? QString() : QStringLiteral(" and %1 = %2").arg(column, shell::sqlText(text));
}

// An ID looked up by name ("select ID from GYS where MC = ..."); 0 when none is chosen or found.
qint64 idOf(const ReportInput &in, const QString &table, const QString &control)
{
    const QString text = in.condition(control);
    // 0 is also what the line sets read as "no restriction". The test of in.value matters because
    // calling an empty std::function throws.
    if (text.isEmpty() || !in.value)
        return 0;
    return in.value(QStringLiteral("select ID from %1 where MC = %2").arg(table, shell::sqlText(text)))
        .toLongLong();
}

// The category chosen and its direct sub-categories.
QString categoryCondition(const ReportInput &in)
{
    const QString text = in.condition(QStringLiteral("CombItemType"));
    if (text.isEmpty())
        return {};
    const QVariant code = in.value
        ? in.value(QStringLiteral(" select  ItemType from Pub_ItemType where TypeName = ")
                   + shell::sqlText(text))
        : QVariant();
    // Tests for null rather than for 0, and an input without a value function ends here as well.
    // Returning an empty string instead would widen the report to all categories.
    if (code.isNull())
        return QStringLiteral(" and 1 = 0"); // a category gone since the list was filled has nothing
    // Code 5 gives "L.ItemType = 5 or L.ItemType in (... ParentCode = 5)", which reaches one level
    // down and no further. The outer brackets keep the "or" from swallowing the conditions joined
    // before and after it. Going through a number means the code needs no quoting.
    const QString c = QString::number(code.toLongLong());
    return QStringLiteral(" and (L.ItemType = %1 or L.ItemType in (select ItemType from Pub_ItemType where "
                          "ParentCode = %1))")
        .arg(c);
}

// Lines of goods with their document, partner, item and category. A partner without a region or
// an item without a category still counts (outer joins: inner ones would drop its lines from
// every total).
QString goodsFrom(const char *header, const char *lines, const char *partnerTable, const char *partnerId,
                  bool region)
{
    // The tables are listed with their aliases first and the joins are then written over those
    // aliases. The letters are a contract with the callers: Z header, M lines, K partner, D
    // region, H item, L category. The conditions in purchaseSet and salesSet and their select
    // lists use the same letters.
    QString tables = QStringLiteral("%1 Z, %2 M, %3 K, ")
                         .arg(QLatin1String(header), QLatin1String(lines), QLatin1String(partnerTable));
    if (region)
        tables += QStringLiteral("DQ D, ");
    tables += QStringLiteral(
                  "HP H, Pub_ItemType L, Z inner join M on Z.ID = M.ZBID, Z left join K on K.ID = Z.%1, ")
                  .arg(QLatin1String(partnerId));
    // Belongs with the DQ entry added above under the same flag. salesSet selects D.MC and
    // therefore passes true; purchaseSet does not use D and passes false.
    if (region)
        tables += QStringLiteral("K left join D on D.ID = K.DQID, ");
    tables += QStringLiteral("M left join H on H.ID = M.HPID, H left join L on L.ItemType = H.HPLBID ");
    return QStringLiteral(" from ") + tables;
}

// The purchase line set: receipts, and returns counted negative.
QString purchaseSet(const ReportInput &in)
{
    // One condition serves both halves of the union, which works because goodsFrom gives both the
    // same aliases. The dates are tested on the line's RQ, while the RQ that is selected comes
    // from the header.
    const QString where = QStringLiteral(" where Z.") + audit(in).trimmed()
        + between(QStringLiteral("M.RQ"), in) + cond(in, QStringLiteral("K.MC"), QStringLiteral("CombVendor"))
        + cond(in, QStringLiteral("H.PM"), QStringLiteral("CombItem"));
    // Both selects must list the same columns in the same order, since a union matches them by
    // position. With the sign in SL1, plain sums come out net: 10 received and 3 returned at 5.00
    // give quantity 7 and amount 35.00. LX carries the business type as text, which the detail
    // report also uses to find the document to open.
    return QStringLiteral(
               " select * from ( select iif(Z.CGLX=1, '现金采购', '挂帐采购') as LX, M.ZBID, Z.DJBH, Z.RQ, "
               "Z.GYSID, L.TypeName as HPLBMC, Z.YWY, M.HPID, M.SL as SL1, M.DJ, M.NSL ")
        + goodsFrom("CGSHZB", "CGSH", "GYS", "GYSID", false) + where
        + QStringLiteral(
               " ) m union all select * from ( select '采购退货' as LX, M.ZBID, Z.DJBH, Z.RQ, Z.GYSID, "
               "L.TypeName as HPLBMC, Z.YWY, M.HPID, -M.SL as SL1, M.DJ, M.NSL ")
        + goodsFrom("CGTHZB", "CGTH", "GYS", "GYSID", false) + where + QStringLiteral(" ) m ");
}

// Plain leaves out the item's JJ and the other two forms add it. Performance also splits the
// quantity into SL1 and TH_SL.
enum class SalesForm { Plain, PurchasePrice, Performance };

// The sales line set: issues, and returns counted negative (the performance form keeps returned
// quantities apart, positive); the gross-profit forms add the item's purchase price.
QString salesSet(const ReportInput &in, SalesForm form = SalesForm::Plain)
{
    // Used unchanged in the issue half and the return half, so a further condition may refer only
    // to aliases that both have.
    const QString where = QStringLiteral(" where Z.") + audit(in).trimmed()
        + between(QStringLiteral("M.RQ"), in) + cond(in, QStringLiteral("K.MC"), QStringLiteral("CombVendor"))
        + cond(in, QStringLiteral("H.PM"), QStringLiteral("CombItem"));
    const QString jj = form == SalesForm::Plain ? QString() : QStringLiteral(", H.JJ");
    const QString issued = form == SalesForm::Performance ? QStringLiteral("M.SL as SL1, 0 as TH_SL")
                                                          : QStringLiteral("M.SL as SL1");
    // With 10 issued and 2 returned at 5.00, Performance yields SL1 10 and TH_SL 2, from which the
    // report shows 50.00, 10.00 and 40.00. The other forms yield SL1 8 in total. Each half fills
    // the column it has no figure for with 0, because the two selects of a union need equal
    // columns.
    const QString returned = form == SalesForm::Performance ? QStringLiteral("0 as SL1, M.SL as TH_SL")
                                                            : QStringLiteral("-M.SL as SL1");
    // A pattern for both halves with the quantity columns as its one gap, so the two selects
    // cannot drift apart. A new column added here reaches issues and returns alike; a new quantity
    // has to go into both strings above.
    const QString columns =
        QStringLiteral(" M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.TypeName as HPLBMC, "
                       "Z.YWY, M.HPID, %1, M.DJ, M.CBDJ, M.NSL")
        + jj + u' ';
    return QStringLiteral(" select * from ( select iif(Z.XSLX=1, '现金销售', '挂帐销售') as LX,")
        + columns.arg(issued) + goodsFrom("XSKDZB", "XSKD", "KH", "KHID", true) + where
        + QStringLiteral(" ) m union all select * from ( select '销售退货' as LX,") + columns.arg(returned)
        + goodsFrom("XSTHZB", "XSTH", "KH", "KHID", true) + where + QStringLiteral(" ) m ");
}

// R: between the dates when a start is given, else up to the end.
QString range(const QString &column, const QDate &from, const QDate &to)
{
    // An invalid start date is the agreed way to ask for the whole history: the summaries and the
    // opening balances pass QDate() for it.
    return from.isValid() ? QStringLiteral("%1 between %2 and %3").arg(column, d(from), d(to))
                          : QStringLiteral("%1 <= %2").arg(column, d(to));
}

// The cash movement set of an account (0: every account).
QString cashSet(qint64 account, const QDate &from, const QDate &to)
{
    // The account column is a parameter because a transfer names two accounts, ZRZHID for the one
    // that receives and ZCZHID for the one that pays. Account 0 leaves the test out.
    const auto r = [&](const char *accountColumn) {
        QString c = range(QStringLiteral("RQ"), from, to);
        if (account > 0)
            c += QStringLiteral(" and %1 = %2").arg(QLatin1String(accountColumn)).arg(account);
        return c;
    };
    // One source of cash movements. The in and out members are SQL expressions, either the column
    // JE or a literal zero, and decide the side the amount falls on. A filter that is not empty
    // must end in "and ", because the date range is pasted straight after it.
    struct Kind {
        const char *lx, *table, *filter, *in, *out, *account;
        bool auditedAfter = false;
    };
    // The transfer table stands here twice on purpose, once for each side. Over all accounts a
    // transfer of 100 adds 100 to JEA and 100 to JEB and cancels out; for a single account just
    // the matching side is found. A cash return to a supplier brings money in, and a cash return
    // from a customer takes it out.
    const Kind kinds[] = {
        {"采购收货", "CGSHZB", "CGLX = 1 and uFlag=1 and ", "0.000", "JE", "ZHID"},
        {"采购付款", "CGFKZB", "", "0.000", "JE", "ZHID"},
        {"采购退货", "CGTHZB", "THLX = 1 and uFlag=1 and ", "JE", "0.000", "ZHID"},
        {"销售开单", "XSKDZB", "XSLX = 1 and ", "JE", "0.000", "ZHID"},
        {"销售收款", "XSSKZB", "", "JE", "0.000", "ZHID"},
        {"销售退货", "XSTHZB", "THLX = 1 and ", "0.000", "JE", "ZHID"},
        {"费用开支", "FYKZZB", "", "0.000", "JE", "ZHID", true},
        {"其它收入", "QTSRZB", "", "JE", "0.000", "ZHID", true},
        {"帐户转入", "YHCKQK", "", "JE", "0.000", "ZRZHID"},
        {"帐户转出", "YHCKQK", "", "0.000", "JE", "ZCZHID"},
    };
    QStringList selects;
    for (const Kind &k : kinds) {
        const bool transfer = QLatin1String(k.table) == QLatin1String("YHCKQK");
        // All ten selects produce the same eight columns, as the union needs, so transfers put an
        // empty text where the others read DJBH. The nine values go into one arg call, which fills
        // the places in a single pass and does not search the inserted text again. The type names
        // need fromUtf8, while the table and column names are plain ASCII.
        selects << QStringLiteral(
                       "select '%1' as LX, %2 as ZHID, RQ, ID, %3 as DJBH, %4 as JEA, %5 as JEB, JE as JYJE "
                       "from %6 where %7%8%9")
                       .arg(QString::fromUtf8(k.lx), QLatin1String(k.account),
                            transfer ? QStringLiteral("''") : QStringLiteral("DJBH"), QLatin1String(k.in),
                            QLatin1String(k.out), QLatin1String(k.table), QLatin1String(k.filter),
                            r(k.account), k.auditedAfter ? QStringLiteral(" and uFlag=1 ") : QString());
    }
    // "union all" keeps equal rows; a plain "union" would merge two movements that look the same
    // and lose money.
    return selects.join(QStringLiteral(" union all "));
}

// The partner balance sets: what is owed (documents on account, returns negative) and settled.
// A partner's opening balance is a pseudo document without a date and with a negative ID, never
// audited: it counts all the same.
QString partnerCondition(const char *partnerId, qint64 partner, const QDate &from, const QDate &to)
{
    // The brackets keep the "or" together when further conditions follow. Rows without a date pass
    // whatever range is asked for, so users of these sets must decide where they count:
    // partnerSummary puts them in the opening, and the partner ledgers leave them out of the
    // movements.
    QString c = from.isValid()
        ? QStringLiteral("(Z.RQ is null or Z.RQ between %1 and %2)").arg(d(from), d(to))
        : QStringLiteral("(Z.RQ is null or Z.RQ <= %1)").arg(d(to));
    if (partner > 0)
        c += QStringLiteral(" and Z.%1 = %2").arg(QLatin1String(partnerId)).arg(partner);
    return c;
}

QString supplierSet(qint64 supplier, const QDate &from, const QDate &to)
{
    // The three selects share this condition, so their header tables all go by the alias Z. Cash
    // receipts and cash returns (CGLX or THLX 1) owe nothing and stay out. A receipt of 100, a
    // return of 20 and a payment of 50 give JEA 80 and JEB 50, so 30 is still owed. Opening
    // amounts come in through "Z.ID < 0", as they would fail the audit test.
    const QString c = partnerCondition("GYSID", supplier, from, to);
    return QStringLiteral(
               "select '挂帐采购' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID, Z.JE as JEA, 0.00000 as JEB, "
               "Z.JE as JYJE from CGSHZB Z where Z.CGLX <> 1 and (uFlag=1 or Z.ID < 0) and ")
        + c
        + QStringLiteral(
               " union all select '采购退货' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID, -Z.JE as JEA, "
               "0.00000 as JEB, Z.JE as JYJE from CGTHZB Z where Z.THLX <> 1 and uFlag=1 and ")
        + c
        + QStringLiteral(
               " union all select '采购付款' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID, 0.00000 as JEA, "
               "Z.JE as JEB, Z.JE as JYJE from CGFKZB Z where ")
        + c + QStringLiteral(" and uFlag=1 ");
}

QString customerSet(qint64 customer, const QDate &from, const QDate &to)
{
    // The counterpart of supplierSet for customers, with the same columns apart from KHID. Its
    // parameters must stay the same as well, because makeLedgers passes either function through
    // one pointer type.
    const QString c = partnerCondition("KHID", customer, from, to);
    return QStringLiteral(
               "select '挂帐销售' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.KHID, Z.JE as JEA, 0.00000 as JEB, "
               "Z.JE as JYJE from XSKDZB Z where Z.XSLX <> 1 and ")
        + c
        + QStringLiteral(
               " and (uFlag=1 or Z.ID < 0) union all select '销售退货' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.KHID, "
               "-Z.JE as JEA, 0.00000 as JEB, Z.JE as JYJE from XSTHZB Z where Z.THLX <> 1 and ")
        + c
        + QStringLiteral(
               " and uFlag=1 union all select '销售收款' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.KHID, "
               "0.00000 as JEA, Z.JE as JEB, Z.JE as JYJE from XSSKZB Z where ")
        + c + QStringLiteral(" and uFlag=1 ");
}

// The ledgers run without a report's window: they read the company's audit levels themselves.
const QString kCompanyLevels = QStringLiteral("(select fAuditNum from CompanyInfo)");

// Expenses (JEA) and other income (JEB) of a category (0: every one), of documents audited to
// `levels` (a number, or a statement giving it).
QString incomeExpenseSet(qint64 category, const QDate &from, const QDate &to, const QString &levels)
{
    // The amounts come from the lines, so a document spread over two categories counts in each
    // with its own share. JEA is money going out here and JEB money coming in, the reverse of
    // cashSet, and the column titles of the reports that use this set follow that.
    QString c = QStringLiteral("Z.RQ between %1 and %2").arg(d(from), d(to));
    if (category > 0)
        c += QStringLiteral(" and M.SRZCLBID = %1").arg(category);
    // Both places occur twice and are filled in both halves. The levels may be a number or a
    // select in brackets: the reports hand in the number from their input, the ledger hands in
    // kCompanyLevels.
    return QStringLiteral(
               " select '费用开支' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, M.SRZCLBID, M.JE as JEA, "
               "0.00000 as JEB from FYKZZB Z, FYKZ M where M.ZBID = Z.ID and uFlag= %1 and %2 union all "
               "select '其它收入' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, M.SRZCLBID, 0.00000 as JEA, M.JE as JEB "
               "from QTSRZB Z, QTSR M where M.ZBID = Z.ID and uFlag=%1 and %2")
        .arg(levels)
        .arg(c);
}

GridColumn c(const char *field, const char *title, int width = 90)
{
    return {.fieldName = field, .title = title, .width = width};
}
GridColumn summed(const char *field, const char *title, int width = 90)
{
    // Asks for a sum in the footer by itself, which the quantities use. For the amounts,
    // reportColumns calls addSumFooters with "JE".
    return {.fieldName = field, .title = title, .width = width, .footer = FooterKind::Sum};
}
GridColumn hidden(const char *field, const char *title)
{
    // Keeps a selected field in the column list without showing it, as the gross profit reports do
    // with tax and total.
    return {.fieldName = field, .title = title, .visible = false};
}

// Has no fill statement of its own; the reports that offer suppliers combine its name and label
// with kSupplierFill.
const ConditionControl kVendor{QStringLiteral("CombVendor"), QStringLiteral("供应商：")};
// Shares the control name CombVendor with the suppliers. That lets the helpers read the partner
// under one key and match it with K.MC, whichever partner table K stands for.
const ConditionControl kCustomer{QStringLiteral("CombVendor"), QStringLiteral("客  户："),
                                 QStringLiteral("select MC from KH  order by MC")};
const ConditionControl kItem{QStringLiteral("CombItem"), QStringLiteral("货  品："),
                             QStringLiteral("select PM from HP order by PM")};
const ConditionControl kStock{QStringLiteral("CombStock"), QStringLiteral("仓  库：")};
const ConditionControl kItemType{QStringLiteral("CombItemType"), QStringLiteral("货品类别：")};

const QString kSupplierFill = QStringLiteral("select MC from GYS  order by MC");

// The purchase and sales detail: a line per document line with its amount, tax and total.
QString detail(const QString &set, const char *partnerTable, const char *partnerId, const QString &extra = {})
{
    // Formatting to two decimals and reading the text back with val rounds each line. 3 pieces at
    // 3.337 make 10.011, shown as 10.01; 13 percent tax on the unrounded amount is 1.30143, shown
    // as 1.30; JEC adds the two rounded figures to 11.31. An extra column text must end in a
    // comma, since JEC follows it directly. The arg call applies to the last literal alone, so a
    // percent sign in the user's text inside the set is left as it is.
    return QStringLiteral(
               " select M.LX, M.ZBID, M.RQ, M.DJBH, K.BH AS ABH, K.MC, H.BH, H.PM, M.SL1 as SL, M.DJ, M.NSL, "
               " val(format(M.SL1 * M.DJ, '0.00')) as JEA,  val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00')) "
               "as JEB, ")
        + extra + QStringLiteral(" JEA + JEB as JEC from (") + set
        + QStringLiteral(") M, %1 K, HP H where K.ID = M.%2 and H.ID = M.HPID order by M.RQ, M.DJBH ")
              .arg(QLatin1String(partnerTable), QLatin1String(partnerId));
}

// Stock figures over the journal: opening before the first date, receipts and issues from it.
QString stockSummary(const ReportInput &in)
{
    // These conditions go into the inner select, which must therefore keep C for the warehouse, A
    // for the item and L for the category.
    const QString k = cond(in, QStringLiteral("C.MC"), QStringLiteral("CombStock"))
        + cond(in, QStringLiteral("A.PM"), QStringLiteral("CombItem")) + categoryCondition(in);
    const QString d1 = d(in.from);
    // Sums what lies before the first date. Flag is 1 for goods in and -1 for goods out, so
    // multiplying by it makes the sum a stock level.
    const auto opening = [&](const char *x) {
        return QStringLiteral("iif(RQ < %1, %2, 0)").arg(d1, QLatin1String(x));
    };
    // Takes one direction from the first date on. The flag picks the rows and does not multiply,
    // so issues come out positive.
    const auto moved = [&](int flag, const char *x) {
        return QStringLiteral("iif(M.Flag = %1 and RQ >= %2, %3, 0)").arg(flag).arg(d1, QLatin1String(x));
    };
    // The select reads the journal from its beginning up to the last date, as the opening needs
    // the old rows. With 10 in and 4 out before the range, then 5 in and 3 out within it, an item
    // gets opening 6, received 5, issued 3 and closing 8. The closing sums are taken over all the
    // rows rather than worked out from the other three.
    const QString inner = QStringLiteral(" select HPID, sum(") + opening("SL * Flag")
        + QStringLiteral(") as QCJCSL, sum(") + opening("SL * DJ * Flag")
        + QStringLiteral(") as QCJCJE, sum(") + moved(1, "SL") + QStringLiteral(") as BQSRSL, sum(")
        + moved(1, "SL * DJ") + QStringLiteral(") as BQSRJE, sum(") + moved(-1, "SL")
        + QStringLiteral(") as BQFCSL, sum(") + moved(-1, "SL * DJ")
        + QStringLiteral(") as BQFCJE, sum(SL * Flag) as SLD, sum(SL * DJ * Flag) as JED "
                         "From Inv_ItemList M, HP A, CK C, Pub_ItemType L "
                         "where M.HPID = A.ID and M.CKID = C.ID and A.HPLBID = L.ItemType and RQ <= ")
        + d(in.to) + u' ' + k + QStringLiteral(" group by HPID ");
    // Starts from the items and joins the sums to them, so an item the journal did not yield has
    // nulls in all eight figures. The loop turns those into 0 and renames the sums to the fields
    // the report's columns ask for.
    QString middle = QStringLiteral("select H.ID, H.BH, H.PM, H.GG, H.DW");
    for (const auto &[out, from] : {std::pair{"SLA", "QCJCSL"},
                                    {"JEA", "QCJCJE"},
                                    {"SLB", "BQSRSL"},
                                    {"JEB", "BQSRJE"},
                                    {"SLC", "BQFCSL"},
                                    {"JEC", "BQFCJE"},
                                    {"SLD", "SLD"},
                                    {"JED", "JED"}})
        middle +=
            QStringLiteral(", iif(isnull(J.%1), 0, J.%1) as %2").arg(QLatin1String(from), QLatin1String(out));
    middle +=
        QStringLiteral(" from HP as H, (") + inner + QStringLiteral(") J, H left join J on H.ID = J.HPID");
    // The extra level is needed because a where clause cannot use aliases set in the same select.
    // An item stays if one of its four quantities is not zero; amounts do not keep it in the list.
    return QStringLiteral("select * from (") + middle
        + QStringLiteral(") H where SLA <> 0 or SLB <> 0 or SLC <> 0 or SLD <> 0 order by H.PM");
}

QString stockDetail(const ReportInput &in)
{
    const QString k = cond(in, QStringLiteral("C.MC"), QStringLiteral("CombStock"))
        + cond(in, QStringLiteral("A.PM"), QStringLiteral("CombItem")) + categoryCondition(in);
    // The switch on BillType turns the journal's short codes into the type names shown in LX, and
    // a code not listed gives null. The two on Flag place quantity and amount in the received or
    // the issued pair, with 0 in the other. A journal row carries the document's number and not
    // its ID, so ZBID is filled from DJBH, and the report names DJBH as its ID field.
    return QStringLiteral(
               " select M.DJBH as ZBID, M.RQ, M.DJBH, M.DJ, A.BH, A.PM, A.GG, A.DW, "
               "switch(BillType='CS','采购入库',"
               "BillType='CT','采购退货', BillType='XS','销售出库',BillType='XT','销售退货',BillType='CKDB', "
               "'仓库调拨', "
               "BillType='LL','领料',BillType='LS','生产领料',BillType='LW','委托加工领料', "
               "BillType='CJ','产品进仓',"
               "BillType='SJ','生产入仓', BillType='KCPD','盘亏盘盈', BillType='KCTZ','库存调整', "
               "BillType='TL','退料', "
               "BillType='QB','库存变动') as LX, switch(flag=1,SL,Flag=-1,0) as SLA, "
               "switch(flag=1,JE,Flag=-1,0) as JEA, "
               "switch(flag=1,0,Flag=-1,SL) as SLB, switch(flag=1,0,Flag=-1,JE) as JEB from Inv_ItemList M, "
               "HP A, CK C, "
               "Pub_ItemType L where M.HPID=A.ID and M.CKID=C.ID and A.HPLBID=L.ItemType and RQ >= ")
        + d(in.from) + QStringLiteral(" and RQ <= ") + d(in.to) + k + QStringLiteral(" order by A.PM, M.RQ ");
}

// The partner summaries over the balance sets: opening before the first date, owed and settled
// in the range, the balance at its end.
QString partnerSummary(const ReportInput &in, const char *table, const char *partnerId, const QString &set)
{
    const QString d1 = d(in.from);
    // The set must reach back to the beginning, as the opening is cut out of it here. Rows without
    // a date go to the opening; for them "RQ >= ..." is not true, so they add 0 to the other two
    // sums. An opening of 100, then 50 owed and 30 settled, leaves 120. The partner condition
    // starts with " and " and thus extends the join's "on" clause, which for an inner join filters
    // like a where. A partner without rows in the set is not listed.
    return QStringLiteral(
               " select K.ID, K.BH, K.MC, J.QCJE as JEA, J.JEB, J.JEC, JEA + JEB - JEC as JED from %1 K, "
               "( select %2, sum(iif(RQ is null or RQ < %3, JEA - JEB, 0)) as QCJE, "
               "sum(iif(RQ >= %3, JEA, 0)) as JEB, sum(iif(RQ >= %3, JEB, 0)) as JEC from (")
               .arg(QLatin1String(table), QLatin1String(partnerId), d1)
        + set
        + QStringLiteral(") M group by %1) J, K inner join J on K.ID = J.%1 ").arg(QLatin1String(partnerId))
        + cond(in, QStringLiteral("K.MC"), QStringLiteral("CombVendor")) + QStringLiteral(" order by K.BH ");
}

// The open purchase or sales documents on account of the range, with what payments settled.
QString openDocuments(const ReportInput &in, bool supplier)
{
    const char *table = supplier ? "GYS" : "KH";
    const char *partnerId = supplier ? "GYSID" : "KHID";
    // The chosen name is used twice: as an ID inside the document set, which keeps the set small,
    // and as a name in the outer statement. Without a choice both conditions drop out.
    const qint64 partner = idOf(in, QLatin1String(table), QStringLiteral("CombVendor"));
    const QString c = partnerCondition(partnerId, partner, in.from, in.to);
    // The same kinds of documents as in supplierSet and customerSet, but without the payments,
    // which are joined to their documents further down. ID is selected next to ZBID because that
    // join refers to M.ID.
    const QString set = supplier
        ? QStringLiteral(
              "select '挂帐采购' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID, ID, Z.JE as JE, 0.00000 as JEB, "
              "Z.JE as JYJE from CGSHZB Z where Z.CGLX <> 1 and (uFlag=1 or Z.ID < 0) and ")
            + c
            + QStringLiteral(
                " union all select '采购退货' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.GYSID, ID, -Z.JE as JE, "
                "0.00000 as JEB, Z.JE as JYJE from CGTHZB Z where Z.THLX <> 1 and uFlag=1 and ")
            + c
        : QStringLiteral(
              "select '挂帐销售' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.KHID, ID, Z.JE as JE, 0.00000 as JEB, "
              "Z.JE as JYJE from XSKDZB Z where Z.XSLX <> 1 and (uFlag=1 or Z.ID < 0) and ")
            + c
            + QStringLiteral(
                " union all select '销售退货' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.KHID, ID, -Z.JE as JE, "
                "0.00000 as JEB, Z.JE as JYJE from XSTHZB Z where Z.THLX <> 1 and uFlag=1 and ")
            + c;
    // These two aliases appear again as column names in the two reports that call this function
    // and must be changed together with them.
    const QString settled = supplier ? QStringLiteral("YFJE") : QStringLiteral("YSJE");
    const QString open = supplier ? QStringLiteral("WFJE") : QStringLiteral("WSJE");
    const QString payments =
        supplier ? QStringLiteral("CGFK a, CGFKZB b") : QStringLiteral("XSSK a, XSSKZB b");
    // Payments are first summed per document through DDID, counting those whose header has uFlag
    // 1, and then joined to the documents. Joining the payment lines directly would repeat a
    // document paid in two parts. The outer join keeps documents nobody has paid on. "where 1=1"
    // gives the partner condition, which begins with " and ", something to follow.
    return QStringLiteral(
               " select M.ZBID, M.DJBH, M.RQ, K.MC, M.LX, M.JE, D.%1, (M.JE - val(Format(D.%1, '0.00'))) as "
               "%2 "
               "from (%3) M, ( select a.DDID, sum(a.JE) as %1 from %4 where a.ZBID=b.ID and b.uFlag=1 group "
               "by DDID ) D, %5 K, M left outer join D on M.ID=D.DDID, M left outer join K on M.%6 = K.ID "
               "where 1=1 ")
               .arg(settled, open, set, payments, QLatin1String(table), QLatin1String(partnerId))
        + cond(in, QStringLiteral("K.MC"), QStringLiteral("CombVendor"))
        + QStringLiteral(" order by M.DJBH, M.RQ, K.MC ");
}

// A definition is data plus one function that writes its statement. The fields named in columns,
// idField and kindField must appear in that statement's output. Class names have to be unique,
// since the lookup returns the first match, and a drill to a ledger must name a class from
// makeLedgers. Designated initialisers have to follow the order in which the struct declares its
// members.
QList<ReportDefinition> makeReports()
{
    // The names are the aliases detail gives its output. LX and ZBID are missing here on purpose:
    // they are selected for opening the document and not shown.
    const QList<GridColumn> purchaseDetailColumns{
        c("RQ", "开单日期"),  c("DJBH", "单号", 110), c("ABH", "供应商编号"), c("MC", "供应商名称", 140),
        c("BH", "货品编号"),  c("PM", "品名", 140),   c("SL", "数量", 70),    c("DJ", "单价"),
        c("NSL", "税率", 50), c("JEA", "进货金额"),   c("JEB", "进货税额"),   c("JEC", "价税合计", 100)};
    return {
        // purchases
        {.className = "TFrmRptCGMX",
         .caption = "采购明细表",
         .conditions = {{kVendor.name, kVendor.label, kSupplierFill}, kItem},
         .statement = [](const ReportInput &in) -> QString {
             return detail(purchaseSet(in), "GYS", "GYSID");
         },
         .columns = purchaseDetailColumns,
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindField = "LX"},
        {.className = "TFrmRptCGHZ",
         .caption = "货品采购汇总表",
         .conditions = {{kVendor.name, kVendor.label, kSupplierFill}, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Sums the unrounded line amounts, whereas the detail report rounds line by line.
             // Three lines of 10.004 are 30.00 there when added up and 30.012 here. JEA and JEB
             // already stand for sums when JEC adds them.
             return QStringLiteral(
                        " select H.BH, H.PM, H.GG, H.DW, B.SL, B.JEA, B.JEB, B.JEC from HP H, ( select "
                        "M.HPID, sum(M.SL1) as SL, sum(M.SL1 * M.DJ) as JEA, sum(M.SL1 * M.DJ * M.NSL / "
                        "100) as JEB, JEA + JEB as JEC from (")
                 + purchaseSet(in)
                 + QStringLiteral(") M group by M.HPID) as B where H.ID = B.HPID order by H.PM");
         },
         .columns = {c("BH", "货品编号"), c("PM", "品名", 140), c("GG", "规格"), c("DW", "单位", 50),
                     summed("SL", "数量", 70), c("JEA", "进货金额"), c("JEB", "进货税额"),
                     c("JEC", "价税合计", 100)}},
        {.className = "TFrmRptCGVentderHZ",
         .caption = "供应商供货汇总表",
         .conditions = {{kVendor.name, kVendor.label, kSupplierFill}, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // The same sums as in the item summary, grouped by supplier instead. Returns are
             // negative in the set, so a supplier's figures are net of them.
             return QStringLiteral(
                        "select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEC from GYS K, (select M.GYSID, "
                        "sum(M.SL1 * M.DJ) as JEA, sum(M.SL1 * M.DJ * M.NSL / 100) as JEB, JEA + JEB as "
                        "JEC from (")
                 + purchaseSet(in)
                 + QStringLiteral(") M group by M.GYSID) as B where K.ID = B.GYSID order by K.BH");
         },
         .columns = {c("BH", "供应商编号"), c("MC", "供应商名称", 160), c("JEA", "进货金额"),
                     c("JEB", "进货税额"), c("JEC", "价税合计", 100)}},
        // requisitions
        {.className = "TFrmRptLLryly",
         .caption = "人员领用明细表",
         .conditions = {{QStringLiteral("CombEmp"), QStringLiteral("领用人：")}, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Here M is the header and D the lines, unlike in the goods sets. The audit flag is
             // compared with a fixed 1, not with the levels of the input. The statement has no
             // type column, so the kind of document to open is given as the fixed text in
             // kindText.
             return QStringLiteral(
                        " SELECT M.JSR, D.ZBID, M.RQ, M.DJBH, H.PM, H.GG, D.SL, D.DJ, D.SL*D.DJ as JE "
                        "FROM llzb AS M, LL AS D, HP AS H WHERE M.Id=d.ZBID AND D.HPID=H.ID and "
                        "M.uFlag = 1 ")
                 + between(QStringLiteral("M.RQ"), in)
                 + cond(in, QStringLiteral("M.JSR"), QStringLiteral("CombEmp"))
                 + cond(in, QStringLiteral("H.PM"), QStringLiteral("CombItem"))
                 + QStringLiteral(" order by M.RQ, M.JSR ");
         },
         .columns = {c("JSR", "业务员", 70), c("RQ", "开单日期"), c("DJBH", "单号", 110),
                     c("PM", "货品名称", 140), c("GG", "规格"), c("DJ", "单价"), c("SL", "数量", 70),
                     c("JE", "金额")},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindText = "领料"},
        {.className = "TFrmRptLLbmhz",
         .caption = "部门领用汇总表",
         .conditions = {{QStringLiteral("CombDept"), QStringLiteral("部  门：")}, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // The department is reached by name: the document's JSR is matched with XM in YG,
             // whose BMID leads to BM. A document whose JSR matches no XM is therefore not
             // counted. Amounts are rounded per line before they are summed.
             return QStringLiteral(
                        " select C.MC, A.PM, A.GG, sum(M.SL) as SL, sum(val(Format(M.SL * M.DJ, "
                        "'0.00'))) as JE from LLZB Z, LL M, HP A, YG B, BM C where M.ZBID = Z.ID and "
                        "M.HPID=A.ID and Z.JSR=B.XM and B.BMID=C.ID and Z.uFlag = 1 ")
                 + between(QStringLiteral("M.RQ"), in)
                 + cond(in, QStringLiteral("C.MC"), QStringLiteral("CombDept"))
                 + cond(in, QStringLiteral("A.PM"), QStringLiteral("CombItem"))
                 + QStringLiteral(" Group by C.MC, A.PM, A.GG ");
         },
         .columns = {c("MC", "部门", 100), c("PM", "货品名称", 140), c("GG", "规格"),
                     summed("SL", "数量", 70), c("JE", "金额")}},
        // stock
        {.className = "TFrmRPTCkkcHz",
         .caption = "库存总帐",
         .conditions = {kStock, kItem, kItemType},
         .statement = stockSummary,
         .columns = {c("BH", "货品编号"), c("PM", "品名", 140), c("GG", "规格"), c("DW", "单位", 50),
                     summed("SLA", "期初数量", 70), c("JEA", "期初金额"), summed("SLB", "收入数量", 70),
                     c("JEB", "收入金额"), summed("SLC", "发出数量", 70), c("JEC", "发出金额"),
                     summed("SLD", "期末数量", 70), c("JED", "期末金额")}},
        {.className = "TFrmRPTCkMx",
         .caption = "库存明细表",
         .conditions = {kStock, kItem, kItemType},
         .statement = stockDetail,
         .columns = {c("LX", "类型", 70), c("RQ", "开单日期"), c("DJBH", "单号", 110), c("BH", "货品编号"),
                     c("PM", "品名", 140), c("GG", "规格"), c("DW", "单位", 50), c("DJ", "价格"),
                     summed("SLA", "收入数量", 70), summed("JEA", "收入金额"), summed("SLB", "发出数量", 70),
                     summed("JEB", "发出金额")},
         .drill = Drill::Document,
         .idField = "DJBH",
         .kindField = "LX"},
        {.className = "TFrmRPTCkkcBj",
         .caption = "库存报警明细表",
         .conditions = {kItem},
         .dated = false,
         .statement = [](const ReportInput &in) -> QString {
             // Adds up the whole journal, so the quantity is the present stock and no dates are
             // used, matching dated = false. With XX 100 and SX 10, stocks of 120 and 4 are listed
             // and 50 is not. The brackets around the "or" are needed because the item condition
             // is appended with " and ".
             return QStringLiteral(
                        "  select a.BH, a.PM, a.GG, a.DW, XX, B.Qty, SX from hp a, (select hpid, "
                        "sum(SL*Flag) as Qty from Inv_Itemlist group by hpid ) as b where a.id=b.hpid "
                        "and (B.Qty > XX or B.Qty < SX) ")
                 + cond(in, QStringLiteral("a.PM"), QStringLiteral("CombItem"));
         },
         .columns = {c("BH", "货品编号"), c("PM", "品名", 140), c("GG", "规格"), c("DW", "单位", 50),
                     c("XX", "最高库存"), c("Qty", "现在库存"), c("SX", "最低库存")}},
        // cash and bank
        {.className = "TFrmRptXjyhHZ",
         .caption = "现金银行总帐",
         .statement = [](const ReportInput &in) -> QString {
             const QString d1 = d(in.from);
             // Reads the movements of all accounts from the beginning up to the last date and
             // splits them at the first. Each sum gets a working name ending in _1 and is then
             // turned from null to 0. The outer select adds the account's own QCJE: 500 there, 200
             // in and 50 out earlier give an opening of 650, and 100 in and 30 out in the range
             // close at 720.
             const QString inner =
                 QStringLiteral(
                     "select ZHID, sum(iif(RQ < %1, JEA - JEB, 0)) as QCJE_1, iif(isnull(QCJE_1), 0, "
                     "QCJE_1) as QCJE, sum(iif(RQ >= %1, JEA, 0)) as JEB_1, iif(isnull(JEB_1), 0, JEB_1) "
                     "as JEB, sum(iif(RQ >= %1, JEB, 0)) as JEC_1, iif(isnull(JEC_1), 0, JEC_1) as JEC "
                     "from (")
                     .arg(d1)
                 + cashSet(0, QDate(), in.to) + QStringLiteral(") M group by ZHID");
             // an account without movements keeps its own opening amount
             return QStringLiteral(
                        "select * from (select Z.ID, Z.MC, Z.YHZH, Z.QCJE + iif(isnull(J.QCJE), 0, "
                        "J.QCJE) "
                        "as JEA, iif(isnull(J.JEB), 0, J.JEB) as JEB, iif(isnull(J.JEC), 0, J.JEC) as "
                        "JEC, JEA + JEB - JEC as JED from ZH Z, (")
                 + inner
                 + QStringLiteral(") J, Z left join J on Z.ID = J.ZHID) B where JEA <> 0 or JEB <> 0 or "
                                  "JEC <> 0 or "
                                  "JED <> 0 order by ID");
         },
         .columns = {c("MC", "帐户名称", 140), c("YHZH", "银行帐号", 150), c("JEA", "期初结余", 100),
                     c("JEB", "本期收入", 100), c("JEC", "本期支出", 100), c("JED", "期末结余", 100)},
         .drill = Drill::Ledger,
         .idField = "ID",
         .ledger = "TfrmBbXjyhMx"},
        {.className = "TFrmRptSzLsz",
         .caption = "收支流水帐",
         .statement = [](const ReportInput &in) -> QString {
             // Both halves call their header Z, so one date condition fits both.
             const QString dates = QStringLiteral("Z.RQ between %1 and %2").arg(d(in.from), d(in.to));
             // JEA is income and JEB expense in this report, the other way round from
             // incomeExpenseSet. The amounts are those of the document header, so a document is
             // one row however many categories its lines have.
             return QStringLiteral(
                        "select M.* from ( select '费用开支' as LX, K.MC as ZHMC, Z.RQ, Z.ID, Z.DJBH, "
                        "S.MC as SFKFSMC, 0.00 as JEA, Z.JE as JEB, Z.BZ from FYKZZB Z, ZH K, SFKFS S "
                        "where Z.ZHID = K.ID and Z.SFKFSID = S.ID and uFlag=%1 and %2 union all select "
                        "'其它收入' as LX, K.MC as ZHMC, Z.RQ, Z.ID, Z.DJBH, S.MC as SFKFSMC, Z.JE as "
                        "JEA, 0.00 as JEB, Z.BZ from QTSRZB Z, ZH K, SFKFS S where Z.ZHID = K.ID and "
                        "Z.SFKFSID = S.ID and uFlag=%1 and %2) as M order by M.RQ, M.DJBH")
                 .arg(in.auditLevels)
                 .arg(dates);
         },
         .columns = {c("LX", "类型", 70), c("RQ", "开单日期"), c("DJBH", "单据编号", 110),
                     c("SFKFSMC", "收款/付款方式", 100), c("ZHMC", "收款去向/付款来源", 120),
                     c("JEA", "收入金额"), c("JEB", "支出金额"), c("BZ", "备注", 150)},
         .drill = Drill::Document,
         .idField = "ID",
         .kindField = "LX"},
        {.className = "TFrmRptSzHZ",
         .caption = "费用开支及其它收入汇总表",
         .statement = [](const ReportInput &in) -> QString {
             // Category 0 takes in all of them, and grouping then gives one row for each that has
             // lines. The row's ID is what the ledger TfrmBbSzMx receives as its category.
             return QStringLiteral(
                        "select L.ID, L.BH, L.MC, B.JEA1 as JEA, B.JEB1 as JEB from SRZCLB L, (select "
                        "M.SRZCLBID, sum(M.JEA) as JEA1, sum(M.JEB) as JEB1 from (")
                 + incomeExpenseSet(0, in.from, in.to, QString::number(in.auditLevels))
                 + QStringLiteral(") M group by M.SRZCLBID) as B where L.ID = B.SRZCLBID order by L.BH");
         },
         .columns = {c("BH", "编号", 70), c("MC", "收入支出类别名称", 160), c("JEB", "收入金额", 100),
                     c("JEA", "支出金额", 100)},
         .drill = Drill::Ledger,
         .idField = "ID",
         .ledger = "TfrmBbSzMx"},
        {.className = "TFrmRptSzMx",
         .caption = "费用开支及其它收入明细表",
         .conditions = {{QStringLiteral("CombLB"), QStringLiteral("收支类别："),
                         QStringLiteral("select MC from SRZCLB order by MC ")}},
         .statement = [](const ReportInput &in) -> QString {
             // The control offers names while the set filters by ID, so the name is looked up
             // first, which runs a query while the statement is being built.
             return QStringLiteral(" select M.LX, M.ZBID, M.RQ, M.DJBH, M.JEA, M.JEB from (")
                 + incomeExpenseSet(idOf(in, QStringLiteral("SRZCLB"), QStringLiteral("CombLB")), in.from,
                                    in.to, QString::number(in.auditLevels))
                 + QStringLiteral(") as M order by M.RQ, M.DJBH");
         },
         .columns = {c("RQ", "记帐日期"), c("LX", "业务类型", 80), c("DJBH", "单号", 110),
                     c("JEB", "收入金额", 100), c("JEA", "支出金额", 100)},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindField = "LX"},
        // payables and receivables
        {.className = "TFrmRptYfkZb",
         .caption = "应付款总帐",
         .conditions = {{kVendor.name, kVendor.label, kSupplierFill}},
         .statement = [](const ReportInput &in) -> QString {
             // The set is asked for all suppliers and without a start date, because partnerSummary
             // needs the earlier rows for the opening. Passing in.from here would leave just the
             // undated rows in it.
             return partnerSummary(in, "GYS", "GYSID", supplierSet(0, QDate(), in.to));
         },
         .columns = {c("BH", "供应商编号"), c("MC", "供应商名称", 160), c("JEA", "期初应付款", 100),
                     c("JEB", "总金额", 100), c("JEC", "已付金额", 100), c("JED", "末付金额", 100)},
         .drill = Drill::Ledger,
         .idField = "ID",
         .ledger = "TfrmArapSalmx"},
        {.className = "TFrmRptYskZb",
         .caption = "应收款总帐",
         .conditions = {kCustomer},
         .statement = [](const ReportInput &in) -> QString {
             // Built like the payables summary, from the customer set. The ledger it opens is made
             // from the same set, so both count the same kinds of documents.
             return partnerSummary(in, "KH", "KHID", customerSet(0, QDate(), in.to));
         },
         .columns = {c("BH", "客户编号"), c("MC", "客户名称", 160), c("JEA", "期初应收款", 100),
                     c("JEB", "总金额", 100), c("JEC", "已收金额", 100), c("JED", "未收金额", 100)},
         .drill = Drill::Ledger,
         .idField = "ID",
         .ledger = "TfrmBbYskMx"},
        {.className = "TFrmYfkMx",
         .caption = "应付款明细帐",
         .conditions = {{kVendor.name, kVendor.label, kSupplierFill}},
         .statement = [](const ReportInput &in) -> QString { return openDocuments(in, true); },
         .columns = {c("RQ", "开单日期"), c("LX", "业务类型", 80), c("DJBH", "单据编号", 110),
                     c("MC", "供应商名称", 160), c("JE", "总金额", 100), c("YFJE", "已付金额", 100),
                     c("WFJE", "未付金额", 100)},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindField = "LX"},
        {.className = "TFrmYskMx",
         .caption = "应收款明细帐",
         .conditions = {kCustomer},
         .statement = [](const ReportInput &in) -> QString { return openDocuments(in, false); },
         .columns = {c("RQ", "开单日期"), c("LX", "业务类型", 80), c("DJBH", "单据编号", 110),
                     c("MC", "客户名称", 160), c("JE", "总金额", 100), c("YSJE", "已收金额", 100),
                     c("WSJE", "未收金额", 100)},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindField = "LX"},
        // sales
        {.className = "TFrmRptXSHZ",
         .caption = "客户销售汇总表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             return QStringLiteral(
                        "select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEC from KH K, (select M.KHID, "
                        "sum(M.SL1 * M.DJ) as JEA, sum(M.SL1 * M.DJ * M.NSL / 100) as JEB, JEA + JEB as "
                        "JEC from (")
                 + salesSet(in)
                 + QStringLiteral(") M group by M.KHID) as B where K.ID = B.KHID order by K.BH");
         },
         .columns = {c("BH", "客户编号"), c("MC", "客户名称", 160), c("JEA", "销售金额", 100),
                     c("JEB", "销售税额", 100), c("JEC", "价税合计", 100)}},
        {.className = "TFrmRptXSHZHP",
         .caption = "货品销售汇总表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // The specification is selected under the alias aGG, and the column list has to use
             // that name.
             return QStringLiteral(
                        " select H.ID, H.BH, H.PM, H.DW, H.GG as aGG, B.SL, B.JEA, B.JEB, B.JEC from HP "
                        "H, "
                        "(select M.HPID, sum(M.SL1) as SL, sum(M.SL1 * M.DJ) as JEA, sum(M.SL1 * M.DJ * "
                        "M.NSL / 100) as JEB, JEA + JEB as JEC from (")
                 + salesSet(in)
                 + QStringLiteral(") M group by M.HPID) as B where H.ID = B.HPID order by H.BH");
         },
         .columns = {c("BH", "货品编号"), c("PM", "品名", 140), c("aGG", "规格"), c("DW", "单位", 50),
                     summed("SL", "数量", 70), c("JEA", "销售金额", 100), c("JEB", "销售税额", 100),
                     c("JEC", "价税合计", 100)}},
        {.className = "TFrmRptXSMX",
         .caption = "销售明细表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString { return detail(salesSet(in), "KH", "KHID"); },
         .columns = {c("RQ", "开单日期"), c("DJBH", "单号", 110), c("LX", "销售类型", 70),
                     c("MC", "客户名称", 140), c("BH", "货品编号"), c("PM", "品名", 140),
                     summed("SL", "数量", 70), c("DJ", "单价"), c("NSL", "税率", 50), c("JEA", "销售金额"),
                     c("JEB", "销售税额"), c("JEC", "价税合计", 100)},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindField = "LX"},
        {.className = "TFrmRptXSMLHZ",
         .caption = "销售毛利汇总表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Cost is the quantity times JJ, the purchase price kept with the item, and not the
             // CBDJ of the sales line. Selling 10 at 8.00 with a JJ of 5.00 gives income 80, cost
             // 50 and profit 30. Tax has no part in the profit. Returned goods reduce income and
             // cost alike through their negative quantity.
             return QStringLiteral(
                        " select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEC, B.JE_JJ, (B.JEA - B.JE_JJ) as "
                        "JE_ML "
                        "from KH K, ( select M.KHID, sum(M.SL1 * M.DJ) as JEA, sum(M.SL1 * M.DJ * M.NSL "
                        "/ 100) as JEB, sum(M.SL1 * M.JJ) as JE_JJ, JEA + JEB as JEC from (")
                 + salesSet(in, SalesForm::PurchasePrice)
                 + QStringLiteral(") M group by M.KHID) as B where K.ID = B.KHID order by K.BH");
         },
         .columns = {c("BH", "客户编号"), c("MC", "客户名称", 160), c("JEA", "销售收入", 100),
                     hidden("JEB", "销售税额"), hidden("JEC", "价税合计"), c("JE_JJ", "销售成本", 100),
                     c("JE_ML", "销售毛利", 100)}},
        {.className = "TFrmRptXSMLMX",
         .caption = "销售毛利明细表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Profit is rounded by itself and not taken as the difference of two rounded figures.
             // One piece at 1.006 with a JJ of 0.004 shows income 1.01, cost 0.00 and profit 1.00.
             return detail(salesSet(in, SalesForm::PurchasePrice), "KH", "KHID",
                           QStringLiteral(" val(format(M.SL1 * M.JJ, '0.00')) as JE_JJ, val(format(M.SL1 * "
                                          "(M.DJ-M.JJ), '0.00')) as JE_ML, "));
         },
         .columns = {c("RQ", "开单日期"), c("DJBH", "单号", 110), c("LX", "销售类型", 70),
                     c("MC", "客户名称", 140), c("BH", "货品编号"), c("PM", "品名", 140),
                     summed("SL", "数量", 70), c("DJ", "单价"), hidden("NSL", "税率"), c("JEA", "销售收入"),
                     hidden("JEB", "销售税额"), hidden("JEC", "价税合计"), c("JE_JJ", "销售成本"),
                     c("JE_ML", "销售毛利")},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindField = "LX"},
        {.className = "TFrmRptXSYJHZ",
         .caption = "销售业绩汇总表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Needs the Performance form, since the others have no TH_SL. JEA is what was issued,
             // JEB what came back, both positive, and JEC their difference.
             return QStringLiteral(
                        " select K.BH, K.MC, B.JEA, B.JEB, (B.JEA - B.JEB) as JEC from KH K, ( select "
                        "M.KHID, sum(M.SL1 * M.DJ) as JEA, sum(M.TH_SL * M.DJ) as JEB from (")
                 + salesSet(in, SalesForm::Performance)
                 + QStringLiteral(") M group by M.KHID) as B where K.ID = B.KHID order by K.MC");
         },
         .columns = {c("BH", "客户编号"), c("MC", "客户名称", 160), c("JEA", "销售金额", 100),
                     c("JEB", "退货金额", 100), c("JEC", "销售净额", 100)}},
        {.className = "TFrmRptXSDDMX",
         .caption = "销售订单明细表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Conditions are applied in this inner select, where header, partner and item are
             // joined. The outer one joins partner and item once more for their codes and names,
             // as M.* passes on the order lines' own fields.
             const QString inner =
                 QStringLiteral("select Z.KHID, M.* from XSDDZB Z, XSDD M, KH K, HP H where Z.ID = "
                                "M.ZBID and K.ID = Z.KHID and H.ID = M.HPID and Z.")
                 + audit(in).trimmed() + between(QStringLiteral("M.RQ"), in)
                 + cond(in, QStringLiteral("K.MC"), QStringLiteral("CombVendor"))
                 + cond(in, QStringLiteral("H.PM"), QStringLiteral("CombItem"));
             // Delivered quantity is counted through the source link: sales lines whose SRCNO is
             // the order's number and whose SRCSEQ is the order line's HH. Changing what is
             // written into those two fields breaks this count. An order line without deliveries
             // shows null, not 0.
             return QStringLiteral(
                        " select M.ZBID, M.RQ, M.DJBH, K.BH AS ABH, K.MC, H.BH, H.PM, M.SL, M.DJ, M.NSL, "
                        "(select sum(SL) from XSKD where SRCNO=M.DJBH and SRCSEQ=M.HH) as YFSL, "
                        "val(format(M.SL * M.DJ, '0.00')) as JEA, val(format(M.SL * M.DJ * M.NSL / 100, "
                        "'0.00')) as JEB, JEA + JEB as JEC from (")
                 + inner
                 + QStringLiteral(
                        ") M, KH K, HP H where K.ID = M.KHID and H.ID = M.HPID order by M.RQ, M.DJBH ");
         },
         .columns = {c("RQ", "开单日期"), c("DJBH", "单号", 110), c("MC", "客户名称", 140),
                     c("BH", "货品编号"), c("PM", "品名", 140), summed("SL", "数量", 70),
                     summed("YFSL", "发货数量", 70), c("DJ", "单价"), c("NSL", "税率", 50),
                     c("JEA", "销售金额"), c("JEB", "销售税额"), c("JEC", "价税合计", 100)},
         .drill = Drill::Document,
         .idField = "ZBID",
         .kindText = "销售订单"},
        {.className = "TFrmRptXSDDHZ",
         .caption = "客户销售订单汇总表",
         .conditions = {kCustomer, kItem},
         .statement = [](const ReportInput &in) -> QString {
             // Deliveries are valued at the order's price, not at that of the sales line, so
             // delivered and open amounts add up to the ordered one. For 10 ordered at 5.00 and 4
             // delivered, JE is 50, YFJE 20 and WFJE 30. Without deliveries YFJE is null and the
             // iif takes the full amount as open.
             const QString inner =
                 QStringLiteral(
                     "select K.ID, K.BH, K.MC, M.SL*M.DJ AS JE, (select sum(SL) from XSKD where "
                     "SRCNO=M.DJBH and SRCSEQ=M.HH)*M.DJ as YFJE, iif(isnull(YFJE), M.SL*M.DJ, "
                     "M.SL*M.DJ- "
                     "YFJE) as WFJE from XSDDZB Z, XSDD M, KH K, HP H where Z.ID = M.ZBID and K.ID = "
                     "Z.KHID and H.ID = M.HPID and Z.")
                 + audit(in).trimmed() + between(QStringLiteral("M.RQ"), in)
                 + cond(in, QStringLiteral("K.MC"), QStringLiteral("CombVendor"))
                 + cond(in, QStringLiteral("H.PM"), QStringLiteral("CombItem"));
             // Sums pass over the null YFJE of lines not yet delivered, so these add nothing to
             // the delivered amount.
             return QStringLiteral("select BH, MC, sum(JE) AS JEA, sum(YFJE) AS JEB, sum(WFJE) AS JEC from (")
                 + inner + QStringLiteral(") group by BH, MC order by BH");
         },
         .columns = {c("BH", "客户编号"), c("MC", "客户名称", 160), c("JEA", "订货金额", 100),
                     c("JEB", "已发货金额", 100), c("JEC", "未发货金额", 100)}},
    };
}

QList<LedgerDefinition> makeLedgers()
{
    // Makes the two partner ledgers from one pattern. They differ in the texts, in the table the
    // partner is read from and in the function that supplies the balance set.
    const auto partnerLedger = [](const char *className, const char *caption, const char *table,
                                  QString (*set)(qint64, const QDate &, const QDate &), const char *owed,
                                  const char *settled, const char *codeLabel, const char *nameLabel) {
        // The two functions in the definition capture the set pointer by value, as they live on
        // after this call has returned. infoStatement stops after "ID = " and is completed with
        // the partner's ID.
        return LedgerDefinition{
            .className = className,
            .caption = caption,
            .labels = {{QString::fromUtf8(codeLabel), QStringLiteral("BH")},
                       {QString::fromUtf8(nameLabel), QStringLiteral("MC")}},
            .infoStatement = QStringLiteral("select BH, MC from %1 where ID = ").arg(QLatin1String(table)),
            .openingLabel = QStringLiteral("期初余额:"),
            .closingLabel = QStringLiteral("期末余额:"),
            .idField = QStringLiteral("ZBID"),
            .columns = {c("RQ", "记帐日期"), c("LX", "业务类型"), c("DJBH", "单号", 110), c("JEA", owed, 100),
                        c("JEB", settled, 100), c("JYJE", "期末结余金额", 110)},
            .statement = [set](qint64 id, const QDate &from, const QDate &to) -> QString {
                // Opening amounts have negative IDs and no date, so the set returns them for any
                // range. They are dropped here because the opening below already contains them;
                // leaving them in would count them twice.
                return QStringLiteral("select M.ZBID, M.RQ, M.LX, M.DJBH, M.JEA, M.JEB, M.JYJE from (")
                    + set(id, from, to) + QStringLiteral(") as M where M.ZBID > 0 order by M.RQ, M.DJBH");
            },
            .opening = [set](qint64 id, const QDate &from) -> QString {
                // Adds up everything to the day before the ledger begins: one that starts on the
                // 5th opens with the balance of the 4th. There is no test of ZBID here, which is
                // how the partner's opening amount gets in.
                return QStringLiteral("select sum(JEA - JEB) as QCYE from (")
                    + set(id, QDate(), from.addDays(-1)) + QStringLiteral(") M");
            }};
    };
    // The class names must match, letter case included, the ledger names given in makeReports.
    return {
        partnerLedger("TfrmArapSalmx", "应付款明细帐", "GYS", supplierSet, "应付金额", "付款金额",
                      "供应商编号:", "供应商名称:"),
        partnerLedger("TfrmBbYskMx", "应收款明细帐", "KH", customerSet, "应收金额", "收款金额",
                      "客户编号:", "客户名称:"),
        {.className = "TfrmBbXjyhMx",
         .caption = "现金银行明细帐",
         .labels = {{QStringLiteral("帐户名称:"), QStringLiteral("MC")},
                    {QStringLiteral("银行帐号:"), QStringLiteral("YHZH")}},
         .infoStatement = QStringLiteral("select MC, YHZH, QCJE from ZH where ID = "),
         .openingLabel = QStringLiteral("期初结余:"),
         .closingLabel = QStringLiteral("期末结余:"),
         .openingFromAccount = true,
         .idField = QStringLiteral("ID"),
         .columns = {c("RQ", "开单日期"), c("LX", "业务类型"), c("DJBH", "单号", 110),
                     c("JEA", "收入金额", 100), c("JEB", "支出金额", 100), c("JYJE", "余额", 110)},
         .statement = [](qint64 id, const QDate &from, const QDate &to) -> QString {
             // Needs no test for opening rows: an account's opening amount is kept in ZH and is
             // not among the movements.
             return QStringLiteral("select M.ID, M.RQ, M.LX, M.DJBH, M.JEA, M.JEB, M.JYJE from (")
                 + cashSet(id, from, to) + QStringLiteral(") as M order by M.RQ, M.DJBH");
         },
         .opening = [](qint64 id, const QDate &from) -> QString {
             // Covers the movements before the range and nothing else. The amount kept with the
             // account is added by ledgerOpening, which openingFromAccount tells to do so.
             return QStringLiteral("select sum(JEA - JEB) as QCYE from (")
                 + cashSet(id, QDate(), from.addDays(-1)) + QStringLiteral(") M");
         }},
        {.className = "TfrmBbSzMx",
         .caption = "费用开支及其它收入明细表",
         .labels = {{QStringLiteral("编    号:"), QStringLiteral("BH")},
                    {QStringLiteral("收入支出类别名称:"), QStringLiteral("MC")}},
         .infoStatement = QStringLiteral("select BH, MC from SRZCLB where ID = "),
         .idField = QStringLiteral("ZBID"),
         .columns = {c("RQ", "记帐日期"), c("LX", "业务类型"), c("DJBH", "单号", 110),
                     c("JEA", "支出金额", 100), c("JEB", "收入金额", 100)},
         .statement = [](qint64 id, const QDate &from, const QDate &to) -> QString {
             // No opening function is given, so this ledger starts from 0 and has no balance
             // column. The audit levels are read by a subselect in the statement itself.
             return QStringLiteral("select M.LX, M.ZBID, M.RQ, M.DJBH, M.JEA, M.JEB from (")
                 + incomeExpenseSet(id, from, to, kCompanyLevels)
                 + QStringLiteral(") as M order by M.RQ, M.DJBH");
         }},
    };
}

} // namespace

QString ReportInput::condition(const QString &control) const
{
    // Treats three cases alike as "no condition": a control that is not in the hash, blank text,
    // and the entry for all. The fragment builders above can then test for empty alone.
    const QString text = conditions.value(control).trimmed();
    return text == kAll ? QString() : text;
}

const QList<ReportDefinition> &reportDefinitions()
{
    // Made on the first call and then kept until the program ends, so pointers to its elements
    // stay valid. The control constants it copies are namespace-scope objects of this file, so a
    // static initialiser elsewhere must not make that first call.
    static const QList<ReportDefinition> all = makeReports();
    return all;
}

const ReportDefinition *reportDefinition(QStringView className)
{
    // The comparison is case-sensitive. The result points into the shared list: callers do not own
    // it, and an unknown name gives null, which they have to handle.
    for (const ReportDefinition &r : reportDefinitions())
        if (r.className == className)
            return &r;
    return nullptr;
}

const QList<LedgerDefinition> &ledgerDefinitions()
{
    // Kept in the same way as the report list, with the same limit on calls from static
    // initialisers.
    static const QList<LedgerDefinition> all = makeLedgers();
    return all;
}

const LedgerDefinition *ledgerDefinition(QStringView className)
{
    // Follows the same rules as reportDefinition: exact spelling, a pointer that is not owned,
    // null when nothing matches.
    for (const LedgerDefinition &l : ledgerDefinitions())
        if (l.className == className)
            return &l;
    return nullptr;
}

int companyAuditLevels()
{
    // A missing or zero setting converts to 0 and is raised to 1, so the reports still ask for
    // documents audited at least to the first level. Each call reads the table again.
    return std::max(
        1, int(shell::GetSQLValue(QStringLiteral("select fAuditNum from CompanyInfo")).toLongLong()));
}

ReportInput makeReportInput(const QDate &from, const QDate &to, const QHash<QString, QString> &conditions,
                            int auditLevels)
{
    ReportInput in;
    in.from = from;
    in.to = to;
    in.auditLevels = auditLevels;
    in.conditions = conditions;
    // With this function set, idOf and categoryCondition query the database while a statement is
    // being put together. Another function can be put in its place to build statements without a
    // connection.
    in.value = [](const QString &sql) { return shell::GetSQLValue(sql); };
    return in;
}

QList<GridColumn> reportColumns(QList<GridColumn> columns)
{
    for (GridColumn &c : columns) {
        const QString name = c.fieldName.toUpper();
        // The money test comes first and so wins over the quantity test. Names such as DJ or JE_ML
        // show 1234.5 as 1,234.50, while SLA or YFSL show it as 1,234.5. NSL also contains SL, so
        // a tax rate of 13 stays 13. The title catches prices and amounts whose field name gives
        // no hint.
        if (name.contains(u"DJ") || name.contains(u"JE") || c.title.contains(u'价')
            || c.title.contains(u"金额"))
            c.displayFormat = QStringLiteral("#,0.00");
        else if (name.contains(u"SL"))
            c.displayFormat = QStringLiteral("#,0.###");
        c.titleAlignment = Qt::AlignCenter;
        c.titleButton = true;
    }
    catalogue::addSumFooters(columns, QStringLiteral("JE"), QStringLiteral("合计"));
    return columns;
}

QList<const ReportDefinition *> reportsOpening(QStringView ledgerClassName)
{
    QList<const ReportDefinition *> found;
    // Follows the link backwards, from a ledger to the reports that lead to it. The result may be
    // empty or hold several, in the order of the definitions, and its pointers go into the shared
    // list.
    for (const ReportDefinition &r : reportDefinitions())
        if (r.drill == Drill::Ledger && r.ledger == ledgerClassName)
            found.append(&r);
    return found;
}

QList<GridColumn> ledgerColumns(const LedgerDefinition &ledger)
{
    QList<GridColumn> columns = reportColumns(ledger.columns);
    // JYJE holds a balance after each movement, and adding balances up has no meaning, yet its
    // name contains "JE", which is what addSumFooters is given. The footer is therefore taken off
    // after reportColumns has run. The account ledger keeps what it got there.
    if (ledger.opening && !ledger.openingFromAccount)
        for (GridColumn &c : columns)
            if (c.fieldName == u"JYJE")
                c.footer = FooterKind::None;
    return columns;
}

double ledgerOpening(const LedgerDefinition &ledger, qint64 id, const QDate &from,
                     const std::function<QVariant(const QString &jetSql)> &value)
{
    // Calling an empty std::function would throw, so the missing opening is settled first.
    if (!ledger.opening)
        return 0;
    double opening = 0;
    // Just the account ledger has this second part. With 500 kept in ZH and 150 net from earlier
    // movements it opens at 650. A null from either query counts as 0.
    if (ledger.openingFromAccount && id > 0)
        opening += value(QStringLiteral("select QCJE from ZH where ID = %1").arg(id)).toDouble();
    return opening + value(ledger.opening(id, from)).toDouble();
}

// Sends the request for the movements first and uses the time until their reply for the caller's
// own work and the opening query. The caller gets the opening amount back and finds the dataset
// open. If anything throws in between, the guards leave the dataset closed and its packet size as
// before.
double openLedger(const LedgerDefinition &ledger, qint64 id, const QDate &from, const QDate &to,
                  clientdata::ClientDataSet &movements, const std::function<void()> &meanwhile,
                  const std::function<QVariant(const QString &jetSql)> &value)
{
    movements.close();
    movements.setCommandText(ledger.statement(id, from, to));
    // Remembered before it is overwritten, because the dataset belongs to the caller. The guard
    // puts it back on success and on failure alike.
    const int packet = movements.packetRecords();
    movements.setPacketRecords(-1); // the balances need every movement
    const auto restorePacket = qScopeGuard([&] { movements.setPacketRecords(packet); });
    movements.requestOpen();
    // the movements' reply is taken even when a read meanwhile fails: the server's cursor closes
    auto takeRows = qScopeGuard([&] { movements.close(); });
    // Has to come after requestOpen, or the two would wait for each other in turn. The callback
    // should leave the movements dataset alone, since its request is still under way.
    meanwhile();
    const double opening = ledgerOpening(ledger, id, from, value);
    movements.open();
    // From here on the rows belong to the caller; without this the guard would close the dataset
    // on return.
    takeRows.dismiss();
    return opening;
}

// Gives one running balance for each movement, in the order received, so the list must be in the
// order of the rows shown. Opening 100, then 50 in and 20 out, gives 150 and 130 and closes at
// 130. Without movements the closing equals the opening.
LedgerBalances ledgerBalances(double opening, const QList<Movement> &movements)
{
    // Rounds to two decimals, with halves going away from zero.
    const auto cents = [](double v) { return std::round(v * 100) / 100; };
    LedgerBalances b;
    double balance = opening, owed = 0, settled = 0;
    for (const Movement &m : movements) {
        // Each movement is rounded before it is added, so the balance agrees with the two-decimal
        // amounts in the rows: 50.004 counts as 50.00.
        const double in = cents(m.in), out = cents(m.out);
        owed += in;
        settled += out;
        balance += in - out;
        // A rounded copy goes into the list while the sum itself is carried on unrounded, so
        // rounding does not build up from row to row.
        b.running.append(cents(balance));
    }
    // Uses the unrounded opening and rounds at the end, as the running balance does, so the
    // closing matches the last row.
    b.closing = cents(opening + owed - settled);
    b.opening = cents(opening);
    return b;
}

} // namespace reports
