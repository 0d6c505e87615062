#pragma once

#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"
#include "client/widgets/messagebox.h"
#include "tests/client/data/datasetfixture.h"

#include <QStringList>

#include <memory>

// A grid over goods of the real server, and the message boxes the grid shows.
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

    // Goods K001..: one sales order each (ID i) for item K<i>, whose name is 甲货品, 乙货品, ... (with
    // its number from the eleventh on); SL i, DJ 2.5, JE 1000.5 × i, RQ 2031-03-<i>, ZT for even i.
    static void goods(int n)
    {
        static const char16_t *const names[] = {u"甲货品", u"乙货品", u"丙货品", u"丁货品", u"戊货品",
                                                u"己货品", u"庚货品", u"辛货品", u"壬货品", u"癸货品"};
        LiveServer &s = LiveServer::instance();
        s.inTransaction([&] {
            for (const char *table : {"XSDDZB", "XSDD"})
                s.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            s.exec(QStringLiteral("delete from HP where ID > 1000"));
            const QVariant category = s.value(QStringLiteral("select min(ID) from HPLB"));
            for (int i = 1; i <= n; ++i) {
                const QString name =
                    QString::fromUtf16(names[(i - 1) % 10]) + (i > 10 ? QString::number(i) : QString());
                s.exec(QStringLiteral("insert into HP (ID, BH, PM, HPLBID) values (?, ?, ?, ?)"),
                       {1000 + i, QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), name, category});
                s.exec(QStringLiteral("insert into XSDDZB (ID, DJBH, RQ, JE, ZT) values (?, ?, ?, ?, ?)"),
                       {i, QStringLiteral("XD%1").arg(i),
                        QDate(2031, 3, (i - 1) % 28 + 1).toString(Qt::ISODate), 1000.5 * i,
                        i % 2 == 0 ? 1 : 0});
                s.exec(QStringLiteral("insert into XSDD (ZBID, HH, HPID, SL, DJ) values (?, 1, ?, ?, 2.5)"),
                       {i, 1000 + i, double(i)});
            }
        });
    }
    static void renameGood(int i, const QString &name)
    {
        LiveServer::instance().exec(QStringLiteral("update HP set PM = ? where ID = ?"), {name, 1000 + i});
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

    // Opens the goods (with the captions and formats of the columns they come from: ID, BH 编号,
    // MC 品名, SL 数量, DJ 单价, JE 总金额, RQ 日期, ZT 中止执行) and binds a grid of the given size to them.
    void openGrid(const QList<widgets::GridColumn> &columns, int packet = -1, QSize size = QSize(600, 300))
    {
        ds = dataSet(QStringLiteral("pTmp"), packet);
        ds->setCommandText(QStringLiteral(
            "select Z.ID, H.BH, H.PM as MC, M.SL, M.DJ, Z.JE, Z.RQ, Z.ZT from XSDDZB Z, XSDD M, HP H, "
            "Z inner join M on M.ZBID = Z.ID, M inner join H on M.HPID = H.ID order by Z.ID"));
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
