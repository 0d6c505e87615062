// The import of items from a workbook or a CSV file in its window, against a real appserver over
// the demo account set: every bad row listed before anything is written, the list exported, the
// fixed file written whole; codes already there skipped or updated; the user's column mapping;
// GBK files read by themselves or as chosen.
#include "client/reports/tfrmtranexcel.h"
#include "client/tables/tablereader.h"
#include "client/tables/tablewriter.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QStringEncoder>

using basedata::ImportProblem;
using reports::TFrmTranExcel;

namespace {

struct ItemImportWindow : BaseDataTest {
    QString category, prefix;

    void SetUp() override
    {
        BaseDataTest::SetUp();
        category =
            value(QStringLiteral("select top 1 TypeName from Pub_ItemType order by ItemType")).toString();
        ASSERT_FALSE(category.isEmpty());
        prefix = unique(QStringLiteral("IM"));
        answer = [](const Shown &m) { return m.kind == widgets::MessageBox::Kind::Question; };
    }
    qint64 imported() const
    {
        return count(QStringLiteral("select count(*) from HP where BH like ")
                     + shell::sqlText(prefix + u'%'));
    }
    QString code(int n) const { return prefix + QStringLiteral("-%1").arg(n); }
    QString writeBook(const QList<QVariantList> &rows, const QString &name = QStringLiteral("items.xlsx"))
    {
        tables::Table t;
        for (const char *title : {"编号", "品名", "规格", "单位", "类别", "采购价"})
            t.columns.append({QString::fromUtf8(title)});
        t.rows = rows;
        const QString file = files.filePath(name);
        tables::writeXlsx(t, file);
        return file;
    }
    QList<QVariantList> goodRows() const
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 6; ++i)
            rows.append({code(i), QStringLiteral("导入货品%1").arg(i), QStringLiteral("M%1").arg(i),
                         QStringLiteral("个"), category, 2.5 * i});
        return rows;
    }
};

TEST_F(ItemImportWindow, EveryBadRowIsListedAndNothingIsWrittenUntilTheFileIsFixed)
{
    QList<QVariantList> rows = goodRows();
    rows[1][1] = QString();                      // sheet row 3: no name
    rows[3][5] = QStringLiteral("十二");         // sheet row 5: a price that is no number
    rows[4][4] = QStringLiteral("没有这个类别"); // sheet row 6: no such category
    TFrmTranExcel w;
    ASSERT_TRUE(w.openFile(writeBook(rows)));
    EXPECT_EQ(w.headingOf(QStringLiteral("BH")), QStringLiteral("编号"));
    EXPECT_EQ(w.headingOf(QStringLiteral("JJ")), QStringLiteral("采购价"));

    EXPECT_FALSE(w.importData());
    ASSERT_EQ(w.problems().size(), 3);
    const QList<std::pair<int, QString>> where{{3, QStringLiteral("品名")},
                                               {5, QStringLiteral("采购价")},
                                               {6, QStringLiteral("类别")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.problems()[i].row, where[i].first) << i;
        EXPECT_EQ(w.problems()[i].column, where[i].second) << i;
        EXPECT_FALSE(w.problems()[i].reason.isEmpty()) << i;
    }
    EXPECT_EQ(imported(), 0);
    EXPECT_EQ(messages.back().kind, widgets::MessageBox::Kind::Warning);

    // the list as a file: a title row and a row per problem
    const QString list = files.filePath(QStringLiteral("problems.xlsx"));
    w.exportProblemsTo(list);
    const QList<QStringList> back = tables::readTableFile(list);
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(back[0], (QStringList{QStringLiteral("行号"), QStringLiteral("列"), QStringLiteral("原因")}));
    EXPECT_EQ(back[2].value(0), QStringLiteral("5"));
    const QString csv = files.filePath(QStringLiteral("problems.csv"));
    w.exportProblemsTo(csv);
    EXPECT_EQ(tables::readTableFile(csv).size(), 4);

    // fixed: every row goes in, after the preview the user confirmed
    ASSERT_TRUE(w.openFile(writeBook(goodRows())));
    EXPECT_TRUE(w.importData());
    EXPECT_TRUE(w.problems().isEmpty());
    EXPECT_EQ(imported(), 6);
    bool previewed = false;
    for (const Shown &m : messages)
        previewed = previewed || (m.kind == widgets::MessageBox::Kind::Question && m.text.contains(u'6'));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(value(QStringLiteral("select JJ from HP where BH = ") + shell::sqlText(code(4))).toDouble(),
              10.0);
    // made as the item dialog makes an item: in use, sale price from the purchase price
    EXPECT_EQ(value(QStringLiteral("select JJJ from HP where BH = ") + shell::sqlText(code(2))).toDouble(),
              5.0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from HP where ZT = True and BH like ")
                    + shell::sqlText(prefix + u'%')),
              6);
}

TEST_F(ItemImportWindow, ExistingCodesAreListedAndSkippedOrUpdatedAsChosen)
{
    TFrmTranExcel w;
    ASSERT_TRUE(w.openFile(writeBook(goodRows().mid(0, 2))));
    ASSERT_TRUE(w.importData());
    ASSERT_EQ(imported(), 2);

    QList<QVariantList> rows = goodRows().mid(0, 3);
    rows[0][1] = QStringLiteral("改过的名称");
    ASSERT_TRUE(w.openFile(writeBook(rows, QStringLiteral("again.xlsx"))));
    // a "No" to the preview writes nothing, but lists the codes already there
    answer = [](const Shown &) { return false; };
    EXPECT_FALSE(w.importData());
    ASSERT_EQ(w.duplicates().size(), 2);
    EXPECT_EQ(w.duplicates()[0].row, 2);
    EXPECT_EQ(w.duplicates()[0].code, code(1));
    EXPECT_EQ(imported(), 2);

    answer = [](const Shown &m) { return m.kind == widgets::MessageBox::Kind::Question; };
    w.setUpdateExisting(false);
    ASSERT_TRUE(w.importData());
    EXPECT_EQ(imported(), 3);
    EXPECT_EQ(value(QStringLiteral("select PM from HP where BH = ") + shell::sqlText(code(1))).toString(),
              QStringLiteral("导入货品1"));

    w.setUpdateExisting(true);
    ASSERT_TRUE(w.importData());
    EXPECT_EQ(imported(), 3);
    EXPECT_EQ(value(QStringLiteral("select PM from HP where BH = ") + shell::sqlText(code(1))).toString(),
              QStringLiteral("改过的名称"));

    // codes found whatever their case, among the file's own range of codes and with codes of other
    // letters among them (then every item is looked at)
    answer = [](const Shown &) { return false; };
    const auto duplicatesOf = [&](const QStringList &codes) {
        QList<QVariantList> again;
        for (const QString &c : codes)
            again.append({c, QStringLiteral("再导入"), QString(), QStringLiteral("个"), category, 1});
        EXPECT_TRUE(w.openFile(writeBook(again, QStringLiteral("codes.xlsx"))));
        EXPECT_FALSE(w.importData());
        QStringList found;
        for (const auto &d : w.duplicates())
            found << d.code;
        return found;
    };
    EXPECT_EQ(duplicatesOf({code(2).toLower(), code(4)}), QStringList{code(2).toLower()});
    EXPECT_EQ(duplicatesOf({code(3), code(1) + QStringLiteral("号")}), QStringList{code(3)});
    EXPECT_EQ(duplicatesOf({QStringLiteral("货") + code(9), code(1)}), QStringList{code(1)});
    EXPECT_EQ(imported(), 3);
}

TEST_F(ItemImportWindow, TheUsersMappingAndTheFilesEncodingAreFollowed)
{
    // a GBK file from an older tool, with headings the import does not know, and a quote in a name
    const QString text =
        QStringLiteral("货号,物品,单位,类别\r\n%1,O'Neil 键盘,个,%2\r\n").arg(code(1), category);
    const QString file = files.filePath(QStringLiteral("old.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringEncoder("GBK").encode(text));
    }
    TFrmTranExcel w;
    ASSERT_TRUE(w.openFile(file));
    EXPECT_EQ(w.encoding(), tables::CsvEncoding::Auto);
    EXPECT_TRUE(w.headingOf(QStringLiteral("BH")).isEmpty());
    EXPECT_FALSE(w.importData());
    EXPECT_EQ(messages.back().text, QStringLiteral("第一个字段是关键字段，不能为空！"));

    // read as UTF-8 the headings are garbage; chosen back to GBK they are the file's
    w.setEncoding(tables::CsvEncoding::Utf8);
    EXPECT_FALSE(w.headingOf(QStringLiteral("DW")) == QStringLiteral("单位"));
    w.setEncoding(tables::CsvEncoding::Gb18030);
    EXPECT_EQ(w.headingOf(QStringLiteral("DW")), QStringLiteral("单位"));
    w.mapField(QStringLiteral("BH"), QStringLiteral("货号"));
    w.mapField(QStringLiteral("PM"), QStringLiteral("物品"));
    ASSERT_TRUE(w.importData());
    EXPECT_EQ(value(QStringLiteral("select PM from HP where BH = ") + shell::sqlText(code(1))).toString(),
              QStringLiteral("O'Neil 键盘"));
}

TEST_F(ItemImportWindow, ImportingWithoutAFileAsksForOne)
{
    TFrmTranExcel w;
    EXPECT_FALSE(w.importData());
    EXPECT_EQ(messages.back().text, QStringLiteral("选择源Excel文件"));
}

} // namespace
