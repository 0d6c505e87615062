// Finding an item among 50,000 through a real appserver, as a clerk does:
//   - the in-place item list of document lines: opened as a document opens it, then each
//     keystroke of "bgz" (pinyin initials of the names) and of a code, each asking the server for
//     the matching items and drawing them; against the list reopened with a plain LIKE on the code
//     column for the same text, and that LIKE run on SQLite in this process;
//   - the item picker: opened, then a search by the help-code box ("bgz", which also matches the
//     names' initials on the server) against a search by the code box (a LIKE on the code column);
//   - the item list window (货品资料) opened, against its statement written by hand for SQLite.
// Prints the times and the ratios measured in this run.
#include "bench/benchlogin.h"
#include "bench/benchsqlite.h"
#include "client/basedata/tfrmhp.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/documents/inplaceitemlist.h"
#include "client/lookups/tfrmselectitem.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"
#include "server/engine/chinesecollation.h"
#include "tests/support/appserverprocess.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kItems = 50000;
constexpr int kRounds = 5;

using clientdata::ClientDataSet;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Item names as an office-supply dealer has them: two words and a kind, in every mix.
const char *const kWords[] = {"办公", "电脑", "打印", "文具", "纸张", "墨盒", "显示", "键盘", "鼠标",
                              "桌椅", "书柜", "台灯", "白板", "投影", "硬盘", "内存", "网线", "路由",
                              "音箱", "耳机", "相机", "电池", "插座", "风扇", "保险", "档案", "笔记"};
const char *const kKinds[] = {"桌", "椅", "器", "机", "套装", "组件", "柜", "架"};

// The items, written straight into the account set before the server starts, each with a stock row
// per warehouse; no help codes, so that names are found by their initials alone.
void generate(const QString &dataDir)
{
    sqlite3 *db = nullptr;
    const QByteArray path = (dataDir + QStringLiteral("/demo/QxData.db")).toUtf8();
    check(sqlite3_open(path.constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *item = nullptr, *stock = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into HP(ID, BH, PM, GG, DW, HPLBID, HPHSFFID, HPSXID, JJ, JJJ, ZT, "
                             "IsMaterial, IsProduct) values (?, ?, ?, ?, '个', ?, 1, 1, ?, ?, 1, 1, 1)",
                             -1, &item, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "insert into HPKC(HPID, CKID, QCS, JCS) values (?, ?, 0, ?)", -1, &stock,
                             nullptr),
          db);
    const int words = int(std::size(kWords)), kinds = int(std::size(kKinds));
    for (int i = 1; i <= kItems; ++i) {
        const qint64 id = 1000 + i;
        const QByteArray bh = QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray pm =
            QByteArray(kWords[(i * 7) % words]) + kWords[(i / words) % words] + kKinds[(i / 3) % kinds];
        const QByteArray gg = "型号" + QByteArray::number(i % 997);
        sqlite3_bind_int64(item, 1, id);
        sqlite3_bind_text(item, 2, bh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 3, pm.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 4, gg.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(item, 5, i % 2 ? 4 : 32);
        sqlite3_bind_double(item, 6, 10 + i % 90);
        sqlite3_bind_double(item, 7, 12 + i % 90);
        check(sqlite3_step(item), db);
        sqlite3_reset(item);
        for (int ck = 1; ck <= 3; ++ck) {
            sqlite3_bind_int64(stock, 1, id);
            sqlite3_bind_int(stock, 2, ck);
            sqlite3_bind_double(stock, 3, (i + ck) % 50);
            check(sqlite3_step(stock), db);
            sqlite3_reset(stock);
        }
    }
    sqlite3_finalize(item);
    sqlite3_finalize(stock);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// A statement run on SQLite directly, every text read as a client would; ms, rows.
double direct(sqlite3 *db, const QByteArray &sql, const QByteArray &param, int *rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr), db);
    if (!param.isNull())
        sqlite3_bind_text(st, 1, param.constData(), -1, SQLITE_TRANSIENT);
    *rows = 0;
    const int width = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < width; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sqlite3_column_text(st, c);
        ++*rows;
    }
    sqlite3_finalize(st);
    return ms(t);
}

// The in-place list's keystrokes, each round on the list freshly opened: the first opens the list
// with its character, as typing into the item code cell does; each is timed up to the list drawn.
// Per keystroke: its times over the rounds.
std::vector<std::vector<double>> typeIntoList(documents::InPlaceItemList &list, const QString &text,
                                              const std::function<double()> &reopen,
                                              std::vector<int> *rowsShown)
{
    std::vector<std::vector<double>> times(size_t(text.size()));
    rowsShown->assign(size_t(text.size()), 0);
    for (int round = 0; round < kRounds; ++round) {
        reopen();
        for (qsizetype k = 0; k < text.size(); ++k) {
            QElapsedTimer t;
            t.start();
            if (k == 0)
                list.popUp(QRect(10, 10, 100, 22), text.left(1));
            else
                QTest::keyClick(list.edit(), text.at(k).toLatin1());
            list.grid()->viewport()->repaint();
            times[size_t(k)].push_back(ms(t));
            (*rowsShown)[size_t(k)] = list.items()->recordCount();
        }
        QTest::keyClick(list.edit(), Qt::Key_Escape);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QElapsedTimer made;
    made.start();
    AppServerProcess server({}, {}, generate);
    if (server.serverPort() == 0) {
        std::fprintf(stderr, "no appserver could be started\n");
        return 1;
    }
    std::printf("%d items (and 16 of the demo), made in %.1f s; median of %d rounds\n\n", kItems,
                made.elapsed() / 1000.0, kRounds);
    shell::DataModules modules;
    benchLogIn(modules, server.serverPort());

    sqlite3 *db = nullptr;
    const QByteArray path = (server.dataPath() + QStringLiteral("/demo/QxData.db")).toUtf8();
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    engine::installChineseCollation(db); // the server orders text in it
    int rows = 0;

    // ---- the in-place item list ----
    // Opened as a purchase receipt opens it (the materials in use, the first packet).
    ClientDataSet *items = modules.data().dataSet(u"QProducts");
    const QString select =
        QStringLiteral("SELECT BH,PM,GG from Hp  where 1=1 and ZT = True and IsMaterial=True ");
    const QString order = QStringLiteral(" order by BH");
    const auto reopen = [&](const QString &condition) {
        items->close();
        items->setCommandText(select + condition + order);
        items->open();
    };
    const QByteArray byHand = "SELECT BH, PM, GG FROM HP WHERE ZT = 1 AND IsMaterial = 1 ";
    const QByteArray firstPacket = " ORDER BY BH COLLATE jet_zh LIMIT " + QByteArray::number(50);
    {
        std::vector<double> open, hand;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            reopen(QString());
            open.push_back(ms(t));
            hand.push_back(direct(db, byHand + firstPacket, QByteArray(), &rows));
        }
        std::printf("in-place item list, opened (first %d)    %7.1f ms   SQLite %6.1f ms   ratio %.2f\n",
                    items->recordCount(), median(open), median(hand), median(open) / median(hand));
    }

    QWidget host;
    host.resize(600, 400);
    documents::InPlaceItemList list(items, &host);
    list.setStatement(select, order);
    host.show();
    // Against each keystroke: the list reopened with a plain LIKE on the code column of the text
    // typed so far, through the server and drawn; and that LIKE run on SQLite directly.
    const auto likeOnCode = [&](const QString &typed, double *bySqlite) {
        std::vector<double> server, sqlite;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            reopen(QStringLiteral(" and BH like '") + typed + QStringLiteral("%'"));
            list.grid()->viewport()->repaint();
            server.push_back(ms(t));
            sqlite.push_back(
                direct(db, byHand + "AND BH LIKE ?1" + firstPacket, (typed + u'%').toUtf8(), &rows));
        }
        *bySqlite = median(sqlite);
        return median(server);
    };
    double worst = 0;
    std::printf("  keystroke (first packet shown)       typed   LIKE on BH: server    SQLite   typed/LIKE\n");
    for (const QString &text : {QStringLiteral("bgz"), QStringLiteral("T001")}) {
        std::vector<int> shown;
        const auto times = typeIntoList(
            list, text,
            [&] {
                reopen(QString());
                return 0.0;
            },
            &shown);
        for (qsizetype k = 0; k < text.size(); ++k) {
            double sqlite = 0;
            const double key = median(times[size_t(k)]), like = likeOnCode(text.left(k + 1), &sqlite);
            worst = std::max(worst, key);
            std::printf("  \"%-4s\" (%2d shown)                 %7.1f ms      %7.1f ms  %6.1f ms   %.2f\n",
                        qPrintable(text.left(k + 1)), shown[size_t(k)], key, like, sqlite, key / like);
        }
    }
    std::printf("  slowest keystroke %.1f ms (target: under 100 ms)\n\n", worst);

    // ---- the item picker ----
    {
        std::vector<double> opened, hand, byInitials, byCode;
        int initialsRows = 0, codeRows = 0, allRows = 0;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            lookups::TfrmSelectItem picker;
            picker.materialBox()->setChecked(false);
            picker.show();
            QApplication::processEvents();
            opened.push_back(ms(t));
            allRows = picker.dataSet()->recordCount();
            hand.push_back(direct(db,
                                  "SELECT H.*, 0 AS Tmp, 10.12 AS aZKCL, CASE WHEN H.ZT THEN '是' ELSE '否' "
                                  "END AS aZT, '折扣' AS aHPSX, L.TypeName AS aHPLBMC FROM HP H LEFT JOIN "
                                  "Pub_ItemType L ON H.HPLBID = L.ItemType WHERE H.ZT = 1 ORDER BY H.BH "
                                  "COLLATE jet_zh LIMIT "
                                      + QByteArray::number(allRows),
                                  QByteArray(), &rows));
            // The first search after opening costs more than those that follow: not timed.
            picker.filterEdit(0)->setText(QStringLiteral("T002"));
            picker.search();
            picker.filterEdit(0)->clear();
            picker.filterEdit(2)->setText(QStringLiteral("bgz"));
            t.restart();
            picker.search();
            picker.grid()->viewport()->repaint();
            byInitials.push_back(ms(t));
            initialsRows = picker.dataSet()->recordCount();
            picker.filterEdit(2)->clear();
            picker.filterEdit(0)->setText(QStringLiteral("T001"));
            t.restart();
            picker.search();
            picker.grid()->viewport()->repaint();
            byCode.push_back(ms(t));
            codeRows = picker.dataSet()->recordCount();
            picker.reject();
        }
        std::printf("item picker, opened (first %d)           %8.1f ms   SQLite %7.1f ms   ratio %.2f\n",
                    allRows, median(opened), median(hand), median(opened) / median(hand));
        std::printf(
            "  help code \"bgz\" (%5d found)           %8.1f ms   code \"T001\" (%d found) %6.1f ms   "
            "ratio %.2f\n\n",
            initialsRows, median(byInitials), codeRows, median(byCode), median(byInitials) / median(byCode));
    }

    // ---- the item list window ----
    {
        std::vector<double> opened, hand;
        int listed = 0;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            basedata::TfrmHp w;
            w.show();
            w.grid()->viewport()->repaint();
            opened.push_back(ms(t));
            listed = w.dataSet()->recordCount();
            hand.push_back(direct(db,
                                  "SELECT H.*, 0 AS Tmp, (SELECT sum(JCS) FROM HPKC WHERE HPID = H.ID) AS "
                                  "aZKCL, '是' AS aZT, '折扣' AS aHPSX, L.TypeName AS aHPLBMC FROM HP H LEFT "
                                  "JOIN Pub_ItemType L ON H.HPLBID = L.ItemType ORDER BY H.BH COLLATE jet_zh "
                                  "LIMIT "
                                      + QByteArray::number(listed),
                                  QByteArray(), &rows));
        }
        std::printf("item list window, opened (first %d)     %8.1f ms   SQLite %7.1f ms   ratio %.2f\n",
                    listed, median(opened), median(hand), median(opened) / median(hand));
    }
    sqlite3_close(db);
    return 0;
}
