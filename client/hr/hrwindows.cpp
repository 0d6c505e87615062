/*
 * Tells the window registry how to build the personnel and payroll windows. Each registration
 * hands over a factory that takes a window kind and a parent and returns a new widget. Most
 * factories only call a constructor, but the payroll sheet must first find its month and load that
 * month's items.
 */
#include "client/hr/hrwindows.h"

#include "client/data/clientdataset.h"
#include "client/hr/tfrmgz_month.h"
#include "client/hr/tfrmgz_monthwork.h"
#include "client/hr/tfrmrpt_bmhztz.h"
#include "client/hr/tfrmrptmodal_tu_rs.h"
#include "client/hr/tfrmrptrstx.h"
#include "client/hr/tgzitemfrm.h"
#include "client/hr/tgziteminfors.h"
#include "client/hr/tsingletablefrm.h"
#include "client/shell/datamodules.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/windowregistry.h"
#include "common/error.h"

namespace hr {

void registerWindows(shell::WindowRegistry &registry)
{
    // One factory serves the whole family: the class name picks the settings, so a further
    // single-table window needs an entry there and no registration here. A class without settings
    // ends in an error showing its caption.
    registry.registerFamily(
        catalogue::Family::SingleTable, [](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
            const SingleTableSettings *settings = singleTableSettings(kind.className);
            if (!settings)
                throw common::Error(QStringLiteral("没有“%1”这个窗口。").arg(kind.caption));
            return new TSingleTableFrm(kind, *settings, parent);
        });
    registry.registerClass(QStringLiteral("TfrmGz_MonthWork"),
                           [](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
                               return new TfrmGz_MonthWork(kind, parent);
                           });
    // The payroll sheet by its class alone (`client --screenshot --window TfrmGz_Month`): the newest table.
    registry.registerClass(
        QStringLiteral("TfrmGz_Month"), [](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
            // This is the data set shared through the data module. It is closed before its command
            // text changes, and it stays open on the chosen row when the form is built.
            clientdata::ClientDataSet *zb = shell::Data().dataSet(kind.dataSet);
            zb->close();
            zb->setCommandText(QStringLiteral(" select Z.* from Gz_MonthZb Z where 1= 1   order by Z.id "));
            zb->open();
            // The rows are sorted by ascending id, so the last one is the newest sheet; with ids
            // 1, 2 and 5 it is 5.
            zb->last();
            // Must precede the field reads below, since an empty table has no year or month to
            // give.
            if (zb->isEmpty())
                throw common::Error(QStringLiteral("还没有工资表。"));
            const int year = int(zb->field(u"F_Year")->asInteger()),
                      month = int(zb->field(u"F_Month")->asInteger());
            // The items of the month are loaded before the form is constructed, so the form can
            // already rely on them. The same year and month then go to setMonth, and the two must
            // agree.
            GzItemInfors().LoadMonth(year, month, *shell::GetPoolDataSet());
            auto *form = new TfrmGz_Month(kind, parent);
            form->setMonth(year, month);
            form->setEditMode(QStringLiteral("M"));
            form->setNoNavigate(true);
            return form;
        });
    // The window kind is ignored here, because this form's constructor takes only a parent.
    registry.registerClass(
        QStringLiteral("TGzItemFrm"),
        [](const catalogue::WindowKind &, QWidget *parent) -> QWidget * { return new TGzItemFrm(parent); });
    registry.registerClass(QStringLiteral("TFrmRpt_bmhztz"),
                           [](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
                               return new TFrmRpt_bmhztz(kind, parent);
                           });
    registry.registerClass(QStringLiteral("TFrmRptModal_Tu_Rs"),
                           [](const catalogue::WindowKind &, QWidget *parent) -> QWidget * {
                               return new TFrmRptModal_Tu_Rs(parent);
                           });
    registry.registerClass(
        QStringLiteral("TFrmRptRsTx"),
        [](const catalogue::WindowKind &, QWidget *parent) -> QWidget * { return new TFrmRptRsTx(parent); });
}

} // namespace hr
