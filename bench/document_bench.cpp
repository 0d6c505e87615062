// What the document form costs over the data layer it stands on, with a 1,000-line purchase
// receipt through a real appserver: opening it (header and lines), changing one quantity (the
// totals follow), and saving that change; each against the same work done on the client datasets
// alone in this run. Also the time the line totals take to follow one edited cell, against one
// frame at 60 Hz. Prints the times and the ratios measured in this run.
#include "bench/benchlogin.h"
#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/tfrmcomdj.h"
#include "client/documents/tfrmpurin.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/widgets/messagebox.h"
#include "tests/support/appserverprocess.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Halved, this also gives the record that both sides edit, record 500 of 1,000.
constexpr int kLines = 1000;
constexpr int kRounds = 5;

using clientdata::ClientDataSet;

// Nanoseconds are divided down so that fractions of a millisecond survive in the sums over the
// rounds.
double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A saved receipt of kLines lines, through the data layer; its ID.
qint64 makeReceipt(shell::DataModules &m, int n)
{
    const catalogue::WindowKind *kind = catalogue::kindByClass(u"TfrmPurIn");
    documents::TfrmComDj::openHeaderFor(*kind, 0);
    ClientDataSet *zb = m.data().dataSet(u"Cgshzb");
    ClientDataSet *mx = m.data().dataSet(u"Cgsh");
    // Each round gets its own receipt, 900000 to 900004, so the changes saved in one round do not
    // alter the document measured in the next.
    const qint64 id = 900000 + n;
    mx->close();
    // No line made here has ZBID 0, as their receipts start at 900000, so the lines of earlier
    // rounds stay out of the dataset the new ones are appended to.
    mx->setCommandText(QStringLiteral("select * from CGSH where ZBID = 0"));
    mx->open();
    double total = 0;
    for (int i = 1; i <= kLines; ++i) {
        mx->append();
        mx->field(u"ZBID")->setValue(id);
        mx->field(u"HH")->setValue(i);
        mx->field(u"HPID")->setValue(1 + i % 20);
        mx->field(u"SL")->setValue(1 + i % 7);
        mx->field(u"DJ")->setValue(10 + i % 13);
        mx->field(u"CKID")->setValue(1);
        mx->field(u"RQ")->setValue(QStringLiteral("2026-12-01"));
        mx->field(u"DJBH")->setValue(QStringLiteral("CS%1").arg(id));
        mx->post();
        total += (1 + i % 7) * (10 + i % 13);
    }
    // The header comes after the lines because its JE needs their finished total.
    zb->append();
    for (const auto &[f, v] :
         std::initializer_list<std::pair<const char *, QVariant>>{{"ID", id},
                                                                  {"DJBH", QStringLiteral("CS%1").arg(id)},
                                                                  {"RQ", QStringLiteral("2026-12-01")},
                                                                  {"GYSID", 1},
                                                                  {"CKID", 1},
                                                                  {"CGLX", 2},
                                                                  {"FPLX", 1},
                                                                  {"JE", total},
                                                                  {"YWY", QStringLiteral("王强")}})
        zb->field(QString::fromLatin1(f))->setValue(v);
    zb->post();
    // Lines and header go in one call, so the receipt is handed over as a whole.
    ClientDataSet::applyTogether({mx, zb}, 0);
    return id;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin. A platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the data modules and so destroyed after them: the client side goes away
    // while the server object still exists.
    AppServerProcess server;
    if (server.serverPort() == 0) {
        std::fprintf(stderr, "no appserver could be started\n");
        return 1;
    }
    shell::DataModules modules;
    benchLogIn(modules, server.serverPort());

    const catalogue::WindowKind *kind = catalogue::kindByClass(u"TfrmPurIn");
    // Ordering by HH makes record 500 the line with HH 500, which makeReceipt gave quantity 4 (1 +
    // 500 % 7) and price 16 (10 + 500 % 13).
    const QString lineQuery = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from CGSH M, HP H, M inner "
        "join H on M.HPID=H.ID where ZBID = %1  order by M.HH");
    // Sums over all rounds, divided by kRounds only when printed.
    double formOpen = 0, layerOpen = 0, formEdit = 0, layerEdit = 0, formSave = 0, layerSave = 0, totals = 0;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 id = makeReceipt(modules, round);
        ClientDataSet *zb = modules.data().dataSet(u"Cgshzb");
        ClientDataSet *mx = modules.data().dataSet(u"Cgsh");

        // the data layer alone: header and lines opened, one quantity and the total changed, sent
        QElapsedTimer t;
        t.start();
        documents::TfrmComDj::openHeaderFor(*kind, id);
        mx->close();
        mx->setCommandText(lineQuery.arg(id));
        mx->open();
        // All lines are brought in while the opening is timed, as on the form's side, so that
        // neither side leaves fetching to its edit.
        mx->fetchAll();
        // The total is asked for once here, so the edit below times a total that follows a change
        // and not a first summing. The value itself is not used.
        const double sum = mx->sum(u"cJE");
        layerOpen += ms(t);
        t.restart();
        mx->setRecNo(kLines / 2);
        mx->edit();
        mx->field(u"SL")->setValue(mx->field(u"SL")->asFloat() + 1);
        mx->post();
        const double after = mx->sum(u"cJE");
        layerEdit += ms(t);
        t.restart();
        zb->edit();
        // Carrying the new total into the header gives both datasets a change to send, as a real
        // save of an edited line would need.
        zb->field(u"JE")->setValue(after);
        zb->post();
        ClientDataSet::applyTogether({mx, zb}, 0);
        layerSave += ms(t);
        Q_UNUSED(sum);

        // the form over the same document
        t.restart();
        documents::TfrmComDj::openHeaderFor(*kind, id);
        auto form = std::make_unique<documents::TfrmPurIn>(*kind);
        form->setEditMode(QStringLiteral("M"));
        form->show();
        // Runs the events queued by showing the form, so that its first painting counts as part of
        // opening.
        QApplication::processEvents();
        form->lines()->fetchAll();
        formOpen += ms(t);
        t.restart();
        ClientDataSet *lines = form->lines();
        lines->setRecNo(kLines / 2);
        lines->edit();
        lines->field(u"SL")->setValue(lines->field(u"SL")->asFloat() + 1);
        QElapsedTimer cell;
        // Started after the new quantity is set, so it covers only the post and the sum. The outer
        // timer keeps running, so this time is also contained in the form's edit time.
        cell.start();
        lines->post();
        const double footer = lines->sum(u"cJE"); // what the grid's footer shows
        totals += ms(cell);
        QApplication::processEvents();
        formEdit += ms(t);
        t.restart();
        // A failed save is reported, but its time is still added and the rounds go on, so the
        // printed save time means little after that message.
        if (!form->aSaveExecute())
            std::fprintf(stderr, "the form did not save\n");
        formSave += ms(t);
        Q_UNUSED(footer);
        form->close();
    }
    // Times are printed per round, while the ratio comes from the sums, which gives the same
    // value: 500 ms against 250 ms over 5 rounds prints 100.0, 50.0 and 2.00.
    const auto line = [](const char *what, double form, double layer) {
        std::printf("%-34s form %8.1f ms   data layer %8.1f ms   ratio %5.2f\n", what, form / kRounds,
                    layer / kRounds, form / layer);
    };
    std::printf("a purchase receipt of %d lines, %d rounds, through the appserver\n", kLines, kRounds);
    line("open (header and lines)", formOpen, layerOpen);
    line("change one quantity", formEdit, layerEdit);
    line("save that change", formSave, layerSave);
    std::printf("%-34s %8.3f ms   against one 60 Hz frame (16.7 ms): %.4f of it\n",
                "line totals after one cell", totals / kRounds, totals / kRounds / 16.667);
    return 0;
}
