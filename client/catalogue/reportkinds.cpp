/*
 * Lists the report windows of the menu and the detail ledgers that other windows open, built by
 * one helper for each sort. The two differ in how they are reached: a report carries a menu item
 * and no dataset, a ledger carries a dataset and no menu item.
 */
#include "client/catalogue/windowkind.h"

// The catalogue is a table: kept as laid out, not reformatted.
// clang-format off
namespace catalogue {

namespace {

// Cuts the first letter off the class name to get the form name, so "TFrmRptXSHZ" becomes
// "FrmRptXSHZ". No dataset is set, so dataSets() gives an empty list for a report.
WindowKind report(const char *className, const char *menu, const char *caption)
{
    return {.className = className, .family = Family::Report, .menu = menu, .caption = caption,
            .objectName = QString::fromLatin1(className).mid(1)};
}

// With its menu left empty, a ledger cannot be found through kindByMenu(); it has to be looked up
// by class or by dataset and family.
WindowKind ledger(const char *className, const char *caption, const char *dataSet)
{
    return {.className = className, .family = Family::Ledger, .caption = caption,
            .objectName = QString::fromLatin1(className).mid(1), .dataSet = dataSet};
}

} // namespace

// The reports of the report menu and the detail ledgers their summaries open.
QList<WindowKind> reportKinds()
{
    // Two classes stand here twice: TFrmRptXSMX for customers and for goods, TFrmRptCGMX for
    // suppliers and for goods. Their menu item and caption tell the entries apart, so keep both
    // lines of each pair; a search by class returns the first.
    return {
        report("TFrmRptXSHZ", "mnuBbKhXsHz", "客户销售汇总表"),
        report("TFrmRptXSMX", "mnuBbKhXsMx", "客户销售明细表"),
        report("TFrmRptXSHZHP", "mnuBbHpXsHz", "货品销售汇总表"),
        report("TFrmRptXSMX", "mnuBbHpXsMx", "货品销售明细表"),
        report("TFrmRptXSMLHZ", "mnuBbHpXsMlHz", "销售毛利汇总表"),
        report("TFrmRptXSMLMX", "mnuBbHpXsMlMx", "销售毛利明细表"),
        report("TFrmRptXSYJHZ", "mnuBbXsNb", "销售业绩汇总表"),
        report("TFrmRptXSDDHZ", "mnuBbXsDdhz", "销售订单汇总表"),
        report("TFrmRptXSDDMX", "mnuBbXsDdmx", "销售订单明细表"),
        report("TFrmRptCGVentderHZ", "mnuBbGysGhHz", "供应商供货汇总表"),
        report("TFrmRptCGMX", "mnuBbGysGhMx", "供应商供货明细表"),
        report("TFrmRptCGHZ", "mnuBbHpCgHz", "货品采购汇总表"),
        report("TFrmRptCGMX", "mnuBbHpCgMx", "货品采购明细表"),
        report("TFrmRptSzHZ", "mnuBbSzHz", "费用开支及其它收入汇总表"),
        report("TFrmRptSzMx", "mnuBbSzMx", "费用开支及其它收入明细表"),
        report("TFrmRPTCkkcHz", "mnuBbCkkcHz", "库存总帐"),
        report("TFrmRPTCkMx", "mnuBbCkkcMx", "库存明细帐"),
        report("TFrmRPTCkkcBj", "mnuBbCkbj", "库存报警明细表"),
        report("TFrmRptLLryly", "mnuBbLlRy", "人员领用明细表"),
        report("TFrmRptLLbmhz", "mnuBbLlBm", "部门领用汇总表"),
        report("TFrmRptYskZb", "mnuBbYskZb", "应收款总帐"),
        report("TFrmYskMx", "mnuBbYskMx", "应收款明细帐"),
        report("TFrmRptYfkZb", "mnuBbYfkZb", "应付款总帐"),
        report("TFrmYfkMx", "mnuBbYfkMx", "应付款明细帐"),
        report("TFrmRptXjyhHZ", "mnuXjyhBb", "现金银行总帐表"),
        report("TFrmRptSzLsz", "mnuBbSzLsz", "现金银行明细帐表"),
        ledger("TfrmArapSalmx", "应付款明细帐", "YfkMx"),
        ledger("TfrmBbYskMx", "应收款明细帐", "YskMx"),
        ledger("TfrmBbXjyhMx", "现金银行明细帐", "XjyhMx"),
        ledger("TfrmBbSzMx", "费用开支及其它收入明细表", "SzMx"),
    };
}

} // namespace catalogue
// clang-format on
