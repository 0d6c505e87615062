/*
 * Counts staff by a chosen grouping and shows the result both as a chart and as a table. The radio
 * buttons lead to setGrouping() and setKind(), which store the choice and call find(). find() runs
 * the statement from StaffAnalysis, binds the grid to the rows and ends in makeSeries(), which
 * reads the same dataset to rebuild the chart. The constructor runs find() once itself, so the
 * dialog opens with data.
 */
#include "client/hr/tfrmrptmodal_tu_rs.h"

#include "client/data/clientdataset.h"
#include "client/hr/staffanalysis.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace hr {

namespace {

// Makes a titled row of radio buttons whose ids in the group are their positions in the list. The
// click handlers turn these ids back into a grouping or a Kind. The list must not be empty,
// because button 0 is checked without a test.
QGroupBox *radioRow(QWidget *parent, const QString &title, const QStringList &options, QButtonGroup *group)
{
    auto *box = new QGroupBox(title, parent);
    auto *row = new QHBoxLayout(box);
    for (int i = 0; i < options.size(); ++i) {
        auto *b = new QRadioButton(options.at(i), box);
        group->addButton(b, i);
        row->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

TFrmRptModal_Tu_Rs::TFrmRptModal_Tu_Rs(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRptModal_Tu_Rs"));
    setWindowTitle(QStringLiteral("人数分析"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 680);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    top->addWidget(new QLabel(QStringLiteral("日    期："), this));
    auto *from = new QDateEdit(QDate(today.year(), 1, 1), this);
    auto *to = new QDateEdit(today, this);
    top->addWidget(from);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(to);
    top->addWidget(new QLabel(QStringLiteral("排名数据："), this));
    auto *rank = new QSpinBox(this);
    rank->setValue(12);
    top->addWidget(rank);
    top->addStretch(1);
    const auto button = [this, top](const QString &text, auto run) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this,
                [this, run] { shell::guarded(this, [this, run] { run(this); }); });
        top->addWidget(b);
    };
    button(QStringLiteral("查询"), [](TFrmRptModal_Tu_Rs *w) { w->find(); });
    button(QStringLiteral("打印"), [](TFrmRptModal_Tu_Rs *w) {
        // The table page is brought to the front first, since it is the grid that gets printed and
        // not the chart.
        w->pages()->setCurrentIndex(1);
        w->grid()->printPreview(w);
    });
    button(QStringLiteral("导出Excel"), [](TFrmRptModal_Tu_Rs *w) {
        widgets::GridExporter::exportWithDialog(w->grid(), w, w->windowTitle(), QString());
    });
    button(QStringLiteral("退出"), [](TFrmRptModal_Tu_Rs *w) { w->reject(); });
    layout->addLayout(top);

    auto *options = new QHBoxLayout;
    m_groupings = new QButtonGroup(this);
    m_kinds = new QButtonGroup(this);
    options->addWidget(radioRow(this, QStringLiteral("分析类型："), StaffAnalysis::groupings(), m_groupings),
                       2);
    // These captions must stay in the order of enum Kind (Bar, Pie, Line), because the clicked id
    // is cast straight to Kind.
    options->addWidget(
        radioRow(this, QStringLiteral("图形类型："),
                 {QStringLiteral("柱状图形"), QStringLiteral("饼状图形"), QStringLiteral("曲线图形")},
                 m_kinds),
        1);
    layout->addLayout(options);
    // idClicked comes from clicks and not from setChecked(), so the setters can check a button
    // without calling themselves again.
    connect(m_groupings, &QButtonGroup::idClicked, this, [this](int id) {
        shell::guarded(this, [this, id] { setGrouping(StaffAnalysis::groupings().at(id)); });
    });
    connect(m_kinds, &QButtonGroup::idClicked, this,
            [this](int id) { shell::guarded(this, [this, id] { setKind(Kind(id)); }); });

    m_pages = new QTabWidget(this);
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setVisible(true);
    // The chart is created without a parent because the view takes ownership of it.
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_pages->addTab(m_view, QStringLiteral("图表"));
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setTitlesCentered();
    m_grid->setTitleButtons(true);
    m_grid->setAutoSortMarking(true);
    m_grid->setSortLocal(true);
    m_grid->setFooterVisible(true);
    // Zeros are hidden by painting the text in the cell's background colour, or in the palette's
    // base colour when the cell has none. The whole text must be "0", so "10" stays visible.
    m_grid->setCellColorCallback([this](const widgets::CellState &cell, widgets::CellColors &colors) {
        // zeros are hidden
        if (m_grid->cellText(cell.row, cell.column) == u"0")
            colors.text = colors.background.isValid() ? colors.background : m_grid->palette().base().color();
    });
    widgets::GridPrintSettings &p = m_grid->printSettings();
    p.headerCenter = windowTitle();
    p.headerFont = QFont(QStringLiteral("宋体"), 12, QFont::Bold);
    p.footerCenter = QStringLiteral("第&[Page]页，共&[Pages]页");
    p.footerFont = QFont(QStringLiteral("宋体"), 10);
    p.font = QFont(QStringLiteral("宋体"));
    m_pages->addTab(m_grid, QStringLiteral("表格"));
    layout->addWidget(m_pages, 1);

    m_ds.reset(shell::GetPoolDataSet()->clone());
    m_ds->setPacketRecords(50);
    // This has to come last, as find() uses the grid, the chart and the dataset made above.
    find();
}

// Members are destroyed before QDialog deletes its child widgets, so without this the grid would
// outlive the dataset it is bound to.
TFrmRptModal_Tu_Rs::~TFrmRptModal_Tu_Rs() { m_grid->bind(nullptr); }

void TFrmRptModal_Tu_Rs::setGrouping(const QString &grouping)
{
    if (grouping == m_grouping)
        return;
    m_grouping = grouping;
    // A grouping set from code may not be in the list; indexOf() then gives -1, no button is found
    // and the checked button stays as it was.
    if (QAbstractButton *b = m_groupings->button(int(StaffAnalysis::groupings().indexOf(grouping))))
        b->setChecked(true);
    find();
}

void TFrmRptModal_Tu_Rs::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    // A new kind reruns the whole query and not just the drawing, so the table is refreshed as
    // well.
    m_kind = kind;
    if (QAbstractButton *b = m_kinds->button(int(kind)))
        b->setChecked(true);
    find();
}

void TFrmRptModal_Tu_Rs::find()
{
    const QString sql = StaffAnalysis::statement(m_grouping);
    // Without a statement for the grouping, the previous chart and table stay and the query is not
    // counted.
    if (sql.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including an exception from the query.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    ++m_queries;
    // The grid lets go of the dataset while it is reopened and is bound again below, with a first
    // column title that follows the grouping.
    m_grid->bind(nullptr);
    m_ds->close();
    m_ds->setCommandText(sql);
    m_ds->open();
    // Rows arrive in packets of 50, so the rest are fetched now for the chart and the column total
    // to cover all groups.
    m_ds->fetchAll();
    const QString title = StaffAnalysis::groupingTitle(m_grouping);
    m_grid->bind(m_ds.get(),
                 {{.fieldName = "GROUPNAME",
                   .title = title,
                   .width = 100,
                   .footer = catalogue::FooterKind::Text,
                   .footerText = "合计"},
                  {.fieldName = "RS", .title = "人数", .width = 100, .footer = catalogue::FooterKind::Sum}});
    makeSeries();
}

void TFrmRptModal_Tu_Rs::makeSeries()
{
    // the chart owns at most one series: the old one goes before a new one is made
    m_chart->removeAllSeries();
    // removeAxis() hands ownership back to the caller, so each old axis must be deleted here or it
    // would leak.
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis), delete axis;
    const QString title = StaffAnalysis::groupingTitle(m_grouping);
    m_chart->setTitle(title + QStringLiteral("分析"));
    QStringList labels;
    QList<qreal> values;
    for (m_ds->first(); !m_ds->eof(); m_ds->next()) {
        QString label = m_ds->field(u"GROUPNAME")->asString();
        labels << (label.isEmpty() ? QStringLiteral("(空)") : label);
        values << m_ds->field(u"RS")->asFloat();
    }
    // The loop leaves the dataset at its end; this puts the bound grid back on the first row.
    m_ds->first();
    qreal top = 0;
    for (qreal v : values)
        top = std::max(top, v);
    if (m_kind == Kind::Pie) {
        auto *pie = new QPieSeries;
        qreal total = 0;
        for (qreal v : values)
            total += v;
        for (int i = 0; i < labels.size(); ++i) {
            QPieSlice *slice = pie->append(labels.at(i), values.at(i));
            // The share has one decimal: counts of 3 and 1 make a total of 4 and give 75.0% and
            // 25.0%. A total of 0 gives 0.0% and avoids the division.
            slice->setLabel(QStringLiteral("%1 %2%")
                                .arg(labels.at(i))
                                .arg(total > 0 ? values.at(i) * 100 / total : 0, 0, 'f', 1));
            slice->setLabelVisible(true);
        }
        m_chart->addSeries(pie);
        // A pie has no axes, so it is finished before any are made.
        return;
    }
    auto *axisX = new QBarCategoryAxis;
    axisX->append(labels);
    auto *axisY = new QValueAxis;
    // whole numbers of staff: one tick per person on a small scale, nice numbers on a large one
    axisY->setLabelFormat(QStringLiteral("%d"));
    // One unit of room is left above the highest value. With a top of 5 the range is 0 to 6 with 7
    // ticks, one per person; a top of 12 exceeds the limit and gets nice numbers. With no rows the
    // range is 0 to 1.
    axisY->setRange(0, top + 1);
    if (top + 1 <= 12)
        axisY->setTickCount(int(top) + 2);
    else
        axisY->applyNiceNumbers();
    // Qt attaches an axis to a series only when both belong to the chart, so the axes are added
    // here and each series is added before its attachAxis() calls.
    m_chart->addAxis(axisX, Qt::AlignBottom);
    m_chart->addAxis(axisY, Qt::AlignLeft);
    if (m_kind == Kind::Bar) {
        auto *set = new QBarSet(QStringLiteral("人数"));
        for (qreal v : values)
            *set << v;
        auto *bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        bars->setLabelsFormat(QStringLiteral("@value"));
        m_chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        auto *line = new QLineSeries;
        line->setName(QStringLiteral("人数"));
        // The x value is the row's position, which is where the category axis centres the label of
        // the same index.
        for (int i = 0; i < values.size(); ++i)
            line->append(i, values.at(i));
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        m_chart->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
}

} // namespace hr
