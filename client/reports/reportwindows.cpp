/*
 * Gives the window registry its factories for registers, reports, ledgers and one single class,
 * and the lists their filter dialog. Reports and ledgers are looked up by class name when a window
 * is made, so a missing definition shows up then, as an error with the caption, and not at
 * registration.
 */
#include "client/reports/reportwindows.h"

#include "client/basedata/tfrmcomjbzl.h"
#include "client/reports/tfrmcomdczb.h"
#include "client/reports/tfrmcommx.h"
#include "client/reports/tfrmrptmodal.h"
#include "client/reports/tfrmtranexcel.h"
#include "client/reports/tkingfilterdialog.h"
#include "client/shell/shellmessages.h"
#include "common/error.h"

#include <QDate>

namespace reports {

void registerWindows(shell::WindowRegistry &registry)
{
    registry.registerFamily(
        catalogue::Family::Register,
        [](const catalogue::WindowKind &kind, QWidget *parent) { return new TfrmComDczb(kind, parent); });
    registry.registerFamily(
        catalogue::Family::Report, [](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
            // The lookup gives null for a class name without a definition, which has to be caught
            // before the pointer is dereferenced for the window.
            const ReportDefinition *report = reportDefinition(kind.className);
            if (!report)
                throw common::Error(QStringLiteral("没有“%1”这个报表。").arg(kind.caption));
            return new TFrmRptModal(kind, *report, parent);
        });
    // "过滤" of the lists, the trees and the registers.
    basedata::TfrmComJbzl::setFilterDialog([](widgets::DataGrid *grid, QWidget *parent) {
        shell::guarded(parent, [&] { TKingFilterDialog::execute(grid, parent); });
    });
    registry.registerClass(
        QStringLiteral("TFrmTranExcel"),
        [](const catalogue::WindowKind &, QWidget *parent) { return new TFrmTranExcel(parent); });
    // A ledger opened by itself (`client --screenshot --window TfrmArapSalmx`): every partner,
    // account or category over this month.
    registry.registerFamily(
        catalogue::Family::Ledger, [](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
            const LedgerDefinition *ledger = ledgerDefinition(kind.className);
            if (!ledger)
                throw common::Error(QStringLiteral("没有“%1”这个明细帐。").arg(kind.caption));
            const QDate today = QDate::currentDate();
            // The ledger statements take an id of 0 as no restriction. The range ends today, not
            // at the month's end: opened on 17 May it covers 1 to 17 May.
            return new TfrmComMx(*ledger, 0, QDate(today.year(), today.month(), 1), today, parent);
        });
}

} // namespace reports
