// Every window kind against the data module's datasets, the schema catalogue, the menu and the
// server's posting families: a misspelt dataset, column or menu name fails here, not for a user.
#include "client/catalogue/datasets.h"
#include "client/catalogue/menucatalogue.h"
#include "client/catalogue/windowkind.h"
#include "schema/catalogue.h"
#include "schema/functionrights.h"
#include "server/posting/families.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

std::string name(const WindowKind &k) { return QString(k.className + u' ' + k.menu).toStdString(); }

// The data module's dataset of a kind: a ledger reads through the report module.
const DataSetBinding *binding(const WindowKind &k, const QString &dataSet)
{
    return k.family == Family::Ledger ? findReportDataSetBinding(dataSet) : findDataSetBinding(dataSet);
}

// The schema's dataset behind a data-module dataset: the one its provider serves.
const schema::Dataset *schemaDataSet(const WindowKind &k, const QString &dataSet)
{
    const DataSetBinding *b = binding(k, dataSet);
    return b ? schema::Catalogue::instance().datasetByProvider(b->provider) : nullptr;
}

// The fields a kind's grid may show from a dataset: its columns, and the fields the kind
// calculates on the client. A window with a dataset of its own shows its provider's columns.
bool hasField(const WindowKind &k, const QString &dataSet, const QString &field)
{
    const schema::Dataset *d = k.provider.isEmpty()
        ? schemaDataSet(k, dataSet)
        : schema::Catalogue::instance().datasetByProvider(k.provider);
    if (d && d->column(field))
        return true;
    const bool lines = dataSet == k.lines || k.moreLines.contains(dataSet);
    if (lines && k.amount != Amount::None && k.amount != Amount::Column && field == u"cJE")
        return true;
    return lines && !k.orderTable.isEmpty() && field == u"cDDBH";
}

// The menu functions that are not windows: the shell's own and the account-set ones.
const QSet<QString> kActions{"Exit_mnu", "HelpBook_mnu", "About_mnu", "mnuBackup", "mnuRestore"};

} // namespace

TEST(WindowKinds, EveryDataSetAndColumnExists)
{
    for (const WindowKind &k : windowKinds()) {
        for (const QString &ds : k.dataSets()) {
            EXPECT_NE(binding(k, ds), nullptr) << name(k) << ": no dataset " << ds.toStdString();
            if (k.family != Family::Ledger) // the report module's providers are the server's own
                EXPECT_NE(schemaDataSet(k, ds), nullptr)
                    << name(k) << ": no provider for " << ds.toStdString();
        }
        // A document's columns are its lines'; every other kind's are its main dataset's.
        const QString shown = k.family == Family::Document ? k.lines : k.dataSet;
        for (const GridColumn &c : k.columns)
            EXPECT_TRUE(hasField(k, shown, c.fieldName))
                << name(k) << ": no column " << c.fieldName.toStdString() << " in " << shown.toStdString();
        if (k.family == Family::Document)
            EXPECT_FALSE(k.lines.isEmpty()) << name(k);
        if (!k.provider.isEmpty())
            EXPECT_NE(schema::Catalogue::instance().datasetByProvider(k.provider), nullptr)
                << name(k) << ": no provider " << k.provider.toStdString();
        if (k.family == Family::TreeList) {
            EXPECT_FALSE(k.provider.isEmpty()) << name(k) << ": a tree window reads a dataset of its own";
            ASSERT_EQ(k.treeFields.size(), 3) << name(k);
            for (const QString &f : k.treeFields)
                EXPECT_TRUE(hasField(k, k.dataSet, f)) << name(k) << ": no tree field " << f.toStdString();
        }
    }
}

TEST(WindowKinds, EveryMenuItemOpensOneKindOrRunsAnAction)
{
    QHash<QString, const WindowKind *> byMenu;
    for (const WindowKind &k : windowKinds()) {
        EXPECT_FALSE(k.className.isEmpty());
        for (const QString &menu : {k.menu, k.alsoMenu}) {
            if (menu.isEmpty())
                continue;
            const MenuEntry *e = findMenuEntry(menu);
            ASSERT_NE(e, nullptr) << name(k) << ": no menu item " << menu.toStdString();
            EXPECT_FALSE(e->submenu) << name(k);
            EXPECT_FALSE(byMenu.contains(menu)) << "two kinds open " << menu.toStdString();
            byMenu.insert(menu, &k);
        }
        if (k.family == Family::Register || k.family == Family::List || k.family == Family::CategorisedList
            || k.family == Family::Report)
            EXPECT_FALSE(k.menu.isEmpty()) << name(k) << " is opened from the menu";
    }
    for (const MenuEntry &e : mainMenuEntries()) {
        if (e.submenu || !e.runs.isEmpty())
            continue;
        EXPECT_NE(byMenu.contains(e.name), kActions.contains(e.name))
            << e.name.toStdString() << " must open a window kind or run an action, not both";
    }
}

TEST(WindowKinds, RegistersOpenTheirDocumentsInTheirModes)
{
    for (const WindowKind &k : windowKinds()) {
        if (k.family != Family::Register)
            continue;
        const WindowKind *form = kindByClass(k.form);
        ASSERT_NE(form, nullptr) << name(k) << ": no form " << k.form.toStdString();
        EXPECT_EQ(form->family, Family::Document) << name(k);
        EXPECT_EQ(form->dataSet, k.dataSet) << name(k) << ": the form works on the register's dataset";
        EXPECT_FALSE(form->counterKey.isEmpty()) << name(k);
        if (!k.mode.isEmpty()) {
            const Variant *v = form->variant(k.mode);
            ASSERT_NE(v, nullptr) << name(k) << ": the form has no variant " << k.mode.toStdString();
            EXPECT_EQ(v->registerCaption, k.caption) << name(k);
            EXPECT_FALSE(k.kindCondition.isEmpty()) << name(k);
        } else {
            EXPECT_TRUE(k.kindCondition.isEmpty()) << name(k);
            EXPECT_TRUE(form->variants.isEmpty() || form->className == u"TfrmStockTl") << name(k);
        }
        if (!k.planned)
            EXPECT_FALSE(k.commandText.isEmpty()) << name(k);
    }
    for (const WindowKind &k : windowKinds())
        if (k.family == Family::Document)
            for (const Variant &v : k.variants)
                EXPECT_FALSE(v.prefix.isEmpty() || v.caption.isEmpty()) << name(k);
        else
            EXPECT_TRUE(k.variants.isEmpty() && k.amount == Amount::None && k.lines.isEmpty()) << name(k);
}

TEST(WindowKinds, KindsThatShareADataSetAgreeOnItsSetUp)
{
    QHash<QString, QStringList> opensFirst;
    QHash<QString, const WindowKind *> linesOwner;
    for (const WindowKind &k : windowKinds()) {
        if (!k.opensFirst.isEmpty()) {
            const QString key = k.dataSet.toLower();
            if (opensFirst.contains(key))
                EXPECT_EQ(opensFirst.value(key), k.opensFirst) << name(k);
            opensFirst.insert(key, k.opensFirst);
        }
        for (const QString &l : QStringList{k.lines} + k.moreLines) {
            if (l.isEmpty())
                continue;
            EXPECT_FALSE(linesOwner.contains(l)) << l.toStdString() << " are the lines of two kinds";
            linesOwner.insert(l, &k);
        }
    }
}

// Every document the server posts can be entered: its header and line providers are a document
// kind's datasets.
TEST(WindowKinds, EveryPostedDocumentHasAKind)
{
    for (const posting::DocumentSettings &f : posting::documentFamilies()) {
        const WindowKind *kind = nullptr;
        for (const WindowKind &k : windowKinds()) {
            const DataSetBinding *header = findDataSetBinding(k.dataSet);
            if (header && header->provider.compare(QLatin1String(f.headerProvider), Qt::CaseInsensitive) == 0
                && (k.family == Family::Document || k.family == Family::List)) {
                kind = &k;
                break;
            }
        }
        ASSERT_NE(kind, nullptr) << "no window kind enters " << f.headerProvider;
        if (kind->family == Family::Document && f.lineProvider && *f.lineProvider) {
            const DataSetBinding *lines = findDataSetBinding(kind->lines);
            ASSERT_NE(lines, nullptr) << f.headerProvider;
            EXPECT_EQ(lines->provider.toLower(), QString::fromLatin1(f.lineProvider).toLower())
                << f.headerProvider;
        }
    }
}

// The server refuses writes by the rights of the function a table belongs to; a document window
// greys out its buttons by the same function's rights.
TEST(WindowKinds, DocumentsLoadTheRightsTheServerChecksTheirTablesBy)
{
    for (const WindowKind &k : windowKinds()) {
        if (k.family != Family::Document)
            continue;
        for (const QString &ds : {k.dataSet, k.lines}) {
            const schema::Dataset *d = schemaDataSet(k, ds);
            ASSERT_NE(d, nullptr) << name(k);
            const schema::FunctionRight *r = schema::functionRightOf(d->qtable());
            ASSERT_NE(r, nullptr) << name(k) << ": " << d->qtable().toStdString()
                                  << " is governed by no right";
            EXPECT_EQ(QString::fromLatin1(r->objectName), k.rightsName()) << name(k);
        }
    }
}
