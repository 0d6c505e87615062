// What the data grid costs over 100,000 rows, painted offscreen: showing the grid (dataset open,
// bind, first paint) against opening the dataset alone; scrolling through every row a page at a
// time (rows fetched in packets as the view reaches them) against a 60 Hz frame; and updating a
// footer sum after one edit against summing the column afresh. The server is a small in-process
// one serving a generated table of goods, as in the client dataset bench.
#include "bench/tableserver.h"
#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/data/remoteconnection.h"
#include "client/widgets/chinesefonts.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridfooter.h"
#include "common/wire.h"

#include <QApplication>
#include <QCborArray>
#include <QDate>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>

using namespace clientdata;
using namespace widgets;

namespace {

constexpr int kRows = 100000;
constexpr int kPacket = 50; // the data modules' packet size
constexpr double kFrameMs = 1000.0 / 60;

const BenchColumn kColumns[] = {
    {"ID", "integer", "W", "", ""},          {"BH", "text", "W", "编号", ""},
    {"MC", "text", "W", "名称", ""},         {"GG", "text", "W", "规格", ""},
    {"DW", "text", "W", "单位", ""},         {"SL", "float", "W", "数量", "#,0.###"},
    {"DJ", "float", "W", "单价", "#,0.###"}, {"JE", "float", "W", "金额", "#,0.00"},
    {"RQ", "date", "W", "日期", ""},         {"BZ", "text", "W", "备注", ""},
};

QCborArray makeRow(int i)
{
    return QCborArray{
        i + 1,
        QStringLiteral("HP%1").arg(i, 6, 10, QLatin1Char('0')),
        QStringLiteral("货品名称%1").arg(i % 5000),
        QStringLiteral("规格%1").arg(i % 97),
        QStringLiteral("个"),
        double(i % 50) + 0.5,
        12.345 + i % 100,
        (double(i % 50) + 0.5) * (12.345 + i % 100),
        QCborValue(QCborTag(wire::kTagDate), QDate(2031, 1, 1).addDays(i % 365).toString(Qt::ISODate)),
        i % 3 ? QString() : QStringLiteral("备注")};
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

QList<GridColumn> columns()
{
    QList<GridColumn> cols;
    for (const BenchColumn &c : kColumns) {
        GridColumn g;
        g.fieldName = QString::fromLatin1(c.name);
        g.width = g.fieldName == u"MC" ? 140 : 80;
        g.titleAlignment = Qt::AlignCenter;
        cols.append(g);
    }
    return cols;
}

ClientDataSet *newDataSet(RemoteConnection &cn, QObject *owner, int packet)
{
    auto *ds = new ClientDataSet(QStringLiteral("Hp"), owner);
    ds->setConnection(&cn);
    ds->setProviderName(QStringLiteral("pHp"));
    ds->setPacketRecords(packet);
    return ds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // painted in the client's font (the Windows family names mapped onto the CJK font installed)
    installChineseFonts();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    TableServer server(kColumns, kRows, makeRow);
    RemoteConnection cn;
    cn.setPort(server.port());
    cn.connectToServer();
    QObject owner;

    std::printf("data grid over %d rows of %zu columns, packets of %d, painted offscreen\n", kRows,
                std::size(kColumns), kPacket);

    // Show: the dataset opened alone, then opened under a grid that is bound, shown and painted.
    QElapsedTimer t;
    t.start();
    ClientDataSet *alone = newDataSet(cn, &owner, kPacket);
    alone->open();
    const double openMs = ms(t);
    delete alone;

    t.restart();
    ClientDataSet *ds = newDataSet(cn, &owner, kPacket);
    ds->open();
    DataGrid grid;
    grid.resize(1000, 700);
    grid.bind(ds, columns());
    grid.setRowSelect(true);
    grid.setReadOnly(true);
    grid.setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), fromTColor(15724519));
    grid.setCellColorCallback([](const CellState &s, CellColors &c) {
        if (!s.selected)
            c.background = s.recNo % 2 ? QColor(Qt::white) : QColor(0xFF, 0xF7, 0xEF);
    });
    grid.show();
    grid.viewport()->repaint();
    QApplication::processEvents();
    const double showMs = ms(t);
    std::printf("  show: open + bind + first paint %.1f ms, opening alone %.1f ms: %.2fx\n", showMs, openMs,
                showMs / std::max(openMs, 0.001));
    {
        t.restart();
        DataGrid second;
        second.resize(1000, 700);
        second.bind(ds, columns());
        second.show();
        second.viewport()->repaint();
        QApplication::processEvents();
        std::printf("  a second grid on the same rows: bind + first paint %.1f ms\n", ms(t));
    }

    // Scroll: every page to the end, each one painted; packets come as the view reaches them.
    QScrollBar *bar = grid.verticalScrollBar();
    int pages = 0;
    double worst = 0;
    int worstAt = 0;
    t.restart();
    QElapsedTimer page, part;
    double fetchPart = 0, paintPart = 0;
    while (true) {
        page.start();
        const int before = bar->value();
        part.start();
        bar->setValue(before + bar->pageStep()); // the view fetches on reaching the end
        fetchPart += ms(part);
        part.start();
        QApplication::processEvents(); // one frame: the new page painted
        paintPart += ms(part);
        const double took = ms(page);
        if (took > worst) {
            worst = took;
            worstAt = bar->value();
        }
        pages += bar->value() != before;
        if (bar->value() == before && !ds->allFetched())
            ds->fetchMore(); // what the view asks for when the end is reached
        else if (bar->value() == before)
            break;
    }
    const double scrollMs = ms(t);
    std::printf("  (scrolling and fetching %.0f ms, painting %.0f ms)\n", fetchPart, paintPart);
    const double perPage = scrollMs / pages;
    std::printf(
        "  scroll: %d steps of up to %d rows to row %d in %.0f ms: %.2f ms a step (%.2f of a 60 Hz frame), "
        "slowest %.1f ms at row %d\n",
        pages, bar->pageStep(), ds->recordCount(), scrollMs, perPage, perPage / kFrameMs, worst, worstAt);

    // Scroll again, every row already fetched: painting alone.
    bar->setValue(0);
    QApplication::processEvents();
    int repaints = 0;
    t.restart();
    for (int v = 0; v < bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        grid.viewport()->repaint();
        grid.footer()->repaint();
        ++repaints;
    }
    const double paintPerPage = ms(t) / std::max(repaints, 1);
    std::printf("  scroll again, all rows fetched: %.2f ms a page (%.2f of a frame)\n", paintPerPage,
                paintPerPage / kFrameMs);

    // Footer: after one edit and post, the sum shown anew (the edited row and the footer painted),
    // against summing the column afresh.
    Field *je = ds->field(u"JE");
    const int jeColumn = grid.columnOf(u"JE");
    const int edits = 500;
    double editMs = 0, sumMs = 0;
    QElapsedTimer step;
    QString shown;
    for (int i = 0; i < edits; ++i) {
        ds->setRecNo(1 + (i * 97) % ds->recordCount());
        QApplication::processEvents(); // moved and painted: not counted
        step.start();
        ds->edit();
        je->setAsFloat(je->asFloat() + 1);
        ds->post();
        grid.footer()->repaint();
        editMs += ms(step);
        step.start();
        shown = grid.footerText(jeColumn);
        sumMs += ms(step);
    }
    const double perEdit = editMs / edits, perSum = sumMs / edits;
    t.restart();
    double total = 0;
    const int reps = 20;
    for (int k = 0; k < reps; ++k)
        for (int r = 0; r < ds->recordCount(); ++r)
            total += ds->valueAt(r, je->index()).toDouble();
    const double resum = ms(t) / reps;
    std::printf("  footer after one edit: edit, post and repaint %.3f ms (%.3f of a frame); the footer's sum "
                "%.4f ms against summing %d rows afresh %.2f ms: %.0fx\n",
                perEdit, perEdit / kFrameMs, perSum, ds->recordCount(), resum,
                resum / std::max(perSum, 1e-6));
    std::printf("  footer shows %s (check %.2f)\n", shown.toUtf8().constData(), total / reps);
    return 0;
}
