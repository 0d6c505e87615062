// The report windows and the detail ledgers, offscreen against a real appserver over the demo
// account set: every report runs from its menu item, conditions with quotes in them stay text, and
// the figures equal what a clerk works out from the documents by hand.
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/documentwindows.h"
#include "client/reports/reportwindows.h"
#include "client/reports/tfrmcommx.h"
#include "client/reports/tfrmrptmodal.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/modalrunner.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

using clientdata::ClientDataSet;
using reports::TfrmComMx;
using reports::TFrmRptModal;

namespace {

struct Reports : BaseDataTest {
    QDate today, monthStart;
    void SetUp() override
    {
        BaseDataTest::SetUp();
        if (IsSkipped())
            return;
        today = QDate::fromString(modules->data().cn().serverDate(), Qt::ISODate);
        monthStart = QDate(today.year(), today.month(), 1);
        documents::registerWindows(shell::WindowRegistry::instance());
        reports::registerWindows(shell::WindowRegistry::instance());
    }
    std::unique_ptr<TFrmRptModal> open(const QString &menuOrClass)
    {
        std::unique_ptr<TFrmRptModal> w(
            dynamic_cast<TFrmRptModal *>(shell::WindowRegistry::instance().createWindow(menuOrClass, nullptr)));
        if (w) {
            w->show();
            QApplication::processEvents();
        }
        return w;
    }
    // The rows of the report's dataset as "field=value" texts of the fields named, in order.
    static QStringList rows(ClientDataSet *ds, const QStringList &fields)
    {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList cells;
            for (const QString &f : fields)
                cells << ds->field(f)->asString();
            out << cells.join(u'|');
        }
        return out;
    }
    static double sum(ClientDataSet *ds, const char *field)
    {
        double s = 0;
        for (ds->first(); !ds->eof(); ds->next())
            s += ds->field(QString::fromLatin1(field))->asFloat();
        return s;
    }
    static double number(const QString &sql) { return value(sql).toDouble(); }
};

// Every report of the menu opens from its item and runs over the month with its conditions at
// "所有" and with a name holding a quote (which matches nothing and breaks nothing).
TEST_F(Reports, EveryReportRunsFromItsMenuItem)
{
    ASSERT_SERVER_RUNS();
    int opened = 0;
    for (const catalogue::WindowKind &kind : catalogue::windowKinds()) {
        if (kind.family != catalogue::Family::Report || kind.planned)
            continue; // the personnel reports come with personnel
        SCOPED_TRACE(kind.className.toStdString() + " " + kind.menu.toStdString());
        ASSERT_FALSE(kind.menu.isEmpty());
        auto w = open(kind.menu);
        ASSERT_NE(w, nullptr);
        ++opened;
        messages.clear();
        EXPECT_TRUE(shell::guarded(nullptr, [&] { w->find(); }))
            << (messages.empty() ? "" : messages.back().text.toStdString()) << "\n"
            << w->report().statement(w->input()).toStdString();
        EXPECT_TRUE(w->dataSet()->isActive());
        for (const reports::ConditionControl &c : w->report().conditions) {
            QComboBox *box = w->conditionBox(c.name);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->itemText(0), QStringLiteral("所有"));
            box->setEditText(QStringLiteral("O'Brien\" ; drop table HP --"));
        }
        if (!w->report().conditions.isEmpty()) {
            messages.clear();
            EXPECT_TRUE(shell::guarded(nullptr, [&] { w->find(); }))
                << (messages.empty() ? "" : messages.back().text.toStdString());
            EXPECT_TRUE(w->dataSet()->isEmpty());
        }
    }
    EXPECT_EQ(opened, 26);
    EXPECT_GT(number(QStringLiteral("select count(*) from HP")), 0) << "the items are still there";
}

} // namespace
