#pragma once

#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"
#include "client/widgets/messagebox.h"
#include "tests/client/data/datasetfixture.h"

#include <QStringList>

#include <memory>

// A grid over a dataset of the fake server, and the message boxes the grid shows.
struct GridFixture : DataSetFixture {
    std::unique_ptr<widgets::DataGrid> grid;
    clientdata::ClientDataSet *ds = nullptr;
    QList<widgets::MessageBox::Shown> boxes;

    void SetUp() override
    {
        DataSetFixture::SetUp();
        widgets::MessageBox::setResponder([this](const widgets::MessageBox::Shown &s) {
            boxes.append(s);
            return false;
        });
    }
    void TearDown() override { widgets::MessageBox::clearResponder(); }

    // Goods: ID, BH code, MC Chinese name, SL quantity (#,0.###), DJ price, JE amount (#,0.00),
    // RQ date, ZT yes/no.
    static FakeTable goods(int n)
    {
        static const char16_t *const names[] = {u"甲货品", u"乙货品", u"丙货品", u"丁货品", u"戊货品",
                                                u"己货品", u"庚货品", u"辛货品", u"壬货品", u"癸货品"};
        FakeTable t;
        t.columns = {
            {QStringLiteral("ID"), QStringLiteral("integer"), QStringLiteral("WMK")},
            {QStringLiteral("BH"), QStringLiteral("text"), QStringLiteral("W"), QStringLiteral("编号")},
            {QStringLiteral("MC"), QStringLiteral("text"), QStringLiteral("W"), QStringLiteral("名称")},
            {QStringLiteral("SL"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("数量"),
             QStringLiteral("#,0.###")},
            {QStringLiteral("DJ"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("单价"),
             QStringLiteral("#,0.###")},
            {QStringLiteral("JE"), QStringLiteral("float"), QStringLiteral("W"), QStringLiteral("金额"),
             QStringLiteral("#,0.00")},
            {QStringLiteral("RQ"), QStringLiteral("date"), QStringLiteral("W"), QStringLiteral("日期")},
            {QStringLiteral("ZT"), QStringLiteral("boolean"), QStringLiteral("W"), QStringLiteral("停用")}};
        for (int i = 1; i <= n; ++i)
            t.rows.append(QVariantList{
                i, QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')),
                QString(QString::fromUtf16(names[(i - 1) % 10]) + (i > 10 ? QString::number(i) : QString())),
                double(i), 2.5, 1000.5 * i, QDate(2031, 3, (i - 1) % 28 + 1), i % 2 == 0});
        return t;
    }

    static widgets::GridColumn col(const char *field, const QString &title = QString(), int width = 64)
    {
        widgets::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = title;
        c.width = width;
        return c;
    }

    static QList<widgets::GridColumn> goodsColumns()
    {
        return {col("BH", QString(), 60), col("MC", QStringLiteral("货品名称"), 120),
                col("SL", QString(), 60), col("DJ", QString(), 60),
                col("JE", QString(), 90), col("RQ", QString(), 80)};
    }

    // Opens a dataset on the table and binds a grid of the given size to it.
    void openGrid(const FakeTable &table, const QList<widgets::GridColumn> &columns, int packet = -1,
                  QSize size = QSize(600, 300))
    {
        server.table(QStringLiteral("pHp")) = table;
        ds = dataSet(QStringLiteral("pHp"), packet);
        ds->open();
        grid = std::make_unique<widgets::DataGrid>();
        grid->resize(size);
        grid->bind(ds, columns);
    }

    // The dataset's values of a field, in the dataset's order.
    QStringList column(const char *field) const
    {
        QStringList out;
        const clientdata::Field *f = ds->field(QString::fromLatin1(field));
        for (int r = 0; r < ds->recordCount(); ++r)
            out.append(ds->valueAt(r, f->index()).toString());
        return out;
    }
};
