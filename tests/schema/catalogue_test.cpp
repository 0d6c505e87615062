/*
 * Pins the contents of the built-in schema catalogue, so that a changed table, column or flag
 * shows up as a failing test. It first checks the totals, then samples of columns, providers and
 * roles, and finally rules that hold across the datasets, such as which columns their tables
 * store. The tests only read one shared instance, so their order does not matter. Whoever changes
 * the schema on purpose has to change the numbers and samples here as well.
 */
#include "schema/catalogue.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace schema;

namespace {
const Catalogue &cat() { return Catalogue::instance(); }
} // namespace

TEST(Catalogue, HoldsEveryDatasetTableAndColumn)
{
    // Exact totals: adding or removing a dataset, a column or a table means changing the figure
    // here. The system dataset is counted apart and its columns are not in the sum below.
    EXPECT_EQ(cat().datasets().size(), 96u);
    EXPECT_EQ(cat().systemDatasets().size(), 1u);
    size_t columns = 0;
    for (const auto &d : cat().datasets())
        columns += d.columns.size();
    EXPECT_EQ(columns, 1371u + 1); // the listed columns and HP.XZBZ, which the item statement reads
    // 90 tables defined by datasets and 15 that only client statements reach.
    EXPECT_EQ(cat().tables().size(), 105);
    // The table is listed as Act_QXSys and found in lower case, so the lookup ignores case.
    ASSERT_NE(cat().systemTable(u"act_qxsys"), nullptr);
}

TEST(Catalogue, ColumnsAsListed)
{
    // One expected column. Size is the length of a text and 0 for the other types listed here;
    // flag and stored are checked separately because neither follows from the other.
    struct Case {
        const char *dataset, *column;
        FieldType type;
        int size;
        WriteFlag flag;
        bool stored;
        const char *caption, *format;
    };
    // Kh.QMJE has flag R and is stored, while Xsddzb.aZT has flag W and is not. Rows like these
    // keep the two properties from being merged.
    const Case cases[] = {
        {"Kh", "QMJE", FieldType::Float, 0, WriteFlag::R, true, "应收金额", "#,0.00"}, // server-kept
        {"Gys", "QMJE", FieldType::Float, 0, WriteFlag::R, true, "应付金额", "#,0.00"},
        {"Zh", "QMJE", FieldType::Float, 0, WriteFlag::R, true, "余额", "#,0.00"},
        {"Kh", "aDQMC", FieldType::Text, 12, WriteFlag::R, false, "所属地区", ""},
        {"Kh", "XYED", FieldType::Float, 0, WriteFlag::W, true, "信用额度", "#,#.##"},
        {"Cgshzb", "YFJE", FieldType::Float, 0, WriteFlag::W, true, "", ""},
        {"Cgshzb", "YFJE1", FieldType::Float, 0, WriteFlag::R, false, "已付金额", "#,0.00"},
        {"Cgshzb", "SFKFSID", FieldType::SmallInt, 0, WriteFlag::W, true, "", ""},
        {"Cgsh", "SRCNO", FieldType::Text, 20, WriteFlag::W, true, "", ""},
        {"Cgsh", "F1", FieldType::Float, 0, WriteFlag::WM, true, "", ""},
        {"Cgdd", "NSL", FieldType::Float, 0, WriteFlag::W, true, "税率", "0.#"},
        {"Cyjsdw", "MC", FieldType::Text, 8, WriteFlag::WMK, true, "计算单位", ""},
        {"Hp", "IsMaterial", FieldType::Boolean, 0, WriteFlag::WM, true, "", ""},
        {"Hp", "Tmp", FieldType::Integer, 0, WriteFlag::R, false, "", ""},
        {"ItemType", "ParentName", FieldType::Text, 50, WriteFlag::R, false, "", ""},
        {"Xsddzb", "aZT", FieldType::Text, 255, WriteFlag::W, false, "是否中止执行", ""},
        {"AppSelect", "DATASELECT", FieldType::Memo, 0, WriteFlag::WM, true, "", ""},
        {"AppLog", "RQ", FieldType::Date, 0, WriteFlag::WM, true, "日期", ""},
        {"CompanyInfo", "fTaxRate", FieldType::Decimal, 0, WriteFlag::W, true, "", ""},
        {"CompanyInfo", "fBeginDate", FieldType::DateTime, 0, WriteFlag::W, true, "", ""},
        {"Yg_Pict", "pict", FieldType::Blob, 0, WriteFlag::W, true, "", ""},
        {"Gz_Month", "F04", FieldType::Float, 0, WriteFlag::W, true, "", ""}, // money, not integer
        {"Gz_Month", "F30", FieldType::Text, 50, WriteFlag::W, true, "", ""},
        {"Gz_Month", "BMMC", FieldType::Text, 50, WriteFlag::R, false, "", ""},
        {"HpCkXx", "JCS", FieldType::Float, 0, WriteFlag::WM, false, "", ""},
    };
    for (const Case &c : cases) {
        // Names the dataset and column in a failure message, since the checks in the loop are the
        // same for each case.
        SCOPED_TRACE(std::string(c.dataset) + "." + c.column);
        const Dataset *d = cat().dataset(QString::fromLatin1(c.dataset));
        // The pointers are used right below, so a missing dataset or column ends the test here
        // instead of being dereferenced.
        ASSERT_NE(d, nullptr);
        const Column *col = d->column(QString::fromLatin1(c.column));
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->type, c.type);
        EXPECT_EQ(col->size, c.size);
        EXPECT_EQ(col->flag, c.flag);
        EXPECT_EQ(col->stored(), c.stored);
        // Captions hold Chinese text and must be decoded as UTF-8; the names above are plain
        // ASCII, so Latin-1 will do for them.
        EXPECT_EQ(col->qcaption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(col->qformat(), QString::fromUtf8(c.format));
    }
    // wide() and fixed() are not part of the case table, so one column that has both is checked by
    // itself.
    const Column *wideFixed = cat().dataset(u"Cgsh")->column(u"SRCNO");
    EXPECT_TRUE(wideFixed->wide() && wideFixed->fixed());
    EXPECT_TRUE(cat().dataset(u"AppUser")->column(u"uPassword")->secret());
}

TEST(Catalogue, ProvidersAndWrittenTables)
{
    // Provider, dataset and written table are three separate names: pRs_Contract leads to the
    // dataset Contract, which writes Rs_Contract.
    struct Case {
        const char *provider, *dataset, *table;
        bool readOnly;
    };
    const Case cases[] = {
        {"pKh", "Kh", "KH", false},
        {"pProject", "adsProject", "project", false},
        {"pRs_Contract", "Contract", "Rs_Contract", false},
        {"pRs_PX", "PX", "Rs_PX", false},
        {"dspAccounts", "adsAccounts", "Act_QXSys", false},
        {"pGz_Month", "Gz_Month", "Gz_Month", false},
        {"pCgddHelp", "CgddHelp", "CGDDZB", true},
        {"pHpSjXx", "HpSjXx", "SJZL", true},
        {"PCGSHZB", "Cgshzb", "CGSHZB", false}, // provider names ignore case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider);
        const Dataset *d = cat().datasetByProvider(QString::fromLatin1(c.provider));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->qname(), QString::fromLatin1(c.dataset));
        EXPECT_EQ(d->qtable(), QString::fromLatin1(c.table));
        EXPECT_EQ(d->readOnly, c.readOnly);
    }
    // Looking up by provider also finds the system dataset, although it is kept outside
    // datasets(); isSystemDataset() is what tells it from the others.
    EXPECT_TRUE(cat().isSystemDataset(cat().datasetByProvider(u"dspAccounts")));
    // An unknown provider gives a null pointer, not an exception.
    EXPECT_EQ(cat().datasetByProvider(u"pNoSuch"), nullptr);

    // Every other provider is "p" + its dataset name.
    const QSet<QString> exceptions{QStringLiteral("adsProject"), QStringLiteral("Contract"),
                                   QStringLiteral("PX")};
    // Runs over the ordinary datasets only, which is why adsAccounts with its provider dspAccounts
    // needs no place among the exceptions. A new dataset that breaks the naming rule must be added
    // to them.
    for (const auto &d : cat().datasets())
        if (!exceptions.contains(d.qname()))
            EXPECT_EQ(d.qprovider(), QLatin1Char('p') + d.qname());
}

TEST(Catalogue, RowMatchingAndKeys)
{
    // One dataset for each of three ways of matching rows; Kh stands for those that keep the
    // default.
    EXPECT_EQ(cat().dataset(u"AppUser")->match, RowMatch::KeyAndChanged);
    EXPECT_EQ(cat().dataset(u"AppLog")->match, RowMatch::KeyOnly);
    EXPECT_EQ(cat().dataset(u"Kh")->match, RowMatch::Default);
    EXPECT_TRUE(cat().dataset(u"AppUser")->column(u"ID")->isKey());
}

TEST(Catalogue, TablesTakeTheStoredColumnsOfTheirDataset)
{
    // Taken by reference on purpose: the owner check below compares addresses, and a copy of the
    // dataset would never match.
    for (const auto &d : cat().datasets()) {
        SCOPED_TRACE(d.name);
        const Table *t = cat().table(d.qtable());
        ASSERT_NE(t, nullptr);
        // A read-only dataset needs an existing table but need not own it, and its columns are not
        // compared with that table.
        if (d.readOnly)
            continue;
        // A table has one owner, so two writable datasets that named the same table would fail
        // here.
        EXPECT_EQ(t->owner, &d);
        for (const Column &c : d.columns) {
            // Checked both ways: a stored column missing from the table fails, and so does an
            // unstored one that is present. Kh.aDQMC, for example, must not be in KH.
            EXPECT_EQ(t->hasColumn(c.qname()), c.stored()) << c.name;
            // joined and computed names are never stored
            if (c.name[0] == 'a')
                EXPECT_FALSE(c.stored()) << c.name;
        }
    }
    struct RoleCase {
        const char *table;
        TableRole role;
    };
    // The role cannot be read off the table name: CGSHZB and SC_BOMZB are headers, but Gz_MonthZb
    // is a base table.
    const RoleCase roles[] = {
        {"KH", TableRole::Base},         {"CGSHZB", TableRole::Header}, {"CGSH", TableRole::Line},
        {"HPKC", TableRole::Stock},      {"YHCKQK", TableRole::Base},   {"Gz_MonthZb", TableRole::Base},
        {"MaxBillNo", TableRole::Plain}, {"THGC", TableRole::Plain},    {"SC_BOMZB", TableRole::Header}};
    for (const auto &r : roles)
        EXPECT_EQ(cat().table(QString::fromLatin1(r.table))->role, r.role) << r.table;
    // tables that only client statements reach
    for (const char *name : {"MaxBillNo", "Inv_Itemlist", "Sys_FuncTree_erp", "Sys_FuncItem",
                             "Sys_GroupFuncRight", "Sys_UserUnFuncRight", "AppGroupMenu", "AppAction",
                             "AppGroupAction", "AppSort", "ExportCompTable", "Gz_ItemConfig"})
        EXPECT_NE(cat().table(QString::fromLatin1(name)), nullptr) << name;
    // No dataset describes these two tables, so the loop above does not cover their columns; the
    // count stands in for that comparison.
    EXPECT_EQ(cat().table(u"Sys_GroupFuncRight")->columns.size(), 6);
    EXPECT_EQ(cat().table(u"Sys_UserUnFuncRight")->columns.size(), 7);
}
