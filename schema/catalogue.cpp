/*
 * Builds lookup lists of tables and datasets once from the static data, then answers queries by
 * name without regard to case. The Catalogue constructor fills both its own table lists and the
 * separate Index, which maps lower-case names to positions. A lookup lowers the name, gets the
 * position and returns a pointer to the entry, or null when the name is unknown. Tables point at
 * the columns of the static data and do not copy them.
 */
#include "schema/catalogue.h"

#include "schema/catalogue_data.h"

#include <QHash>

namespace schema {

namespace {

bool sameName(QStringView name, const Column &c)
{
    return name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
}

// Positions, not pointers: tables and systemTables count into the Catalogue's lists, while
// datasets and providers count into data::datasets().
struct Index {
    QHash<QString, int> tables, systemTables, datasets, providers;
};

Index &index()
{
    static Index idx;
    return idx;
}

// The entries' order fixes the positions stored in byName, so the returned list must not be
// reordered.
QList<Table> buildTables(std::span<const data::TableEntry> entries, QHash<QString, int> &byName)
{
    QList<Table> out;
    out.reserve(qsizetype(entries.size()));
    for (const auto &e : entries) {
        Table t;
        t.name = QString::fromLatin1(e.name);
        t.role = e.role;
        if (e.uniqueCode)
            t.uniqueCode = QString::fromLatin1(e.uniqueCode);
        // A negative ownerDataset means no owner. With one, the table takes the dataset's columns,
        // but only those that stored() accepts; without one, it takes all the entry's own columns.
        if (e.ownerDataset >= 0) {
            t.owner = &data::datasets()[size_t(e.ownerDataset)];
            for (const auto &c : t.owner->columns)
                if (c.stored())
                    t.columns.append(&c);
        } else {
            for (const auto &c : e.columns)
                t.columns.append(&c);
        }
        // Has to come before the append: the current size is the position this table will get, 0
        // for the first. A repeated name would keep the later position.
        byName.insert(t.name.toLower(), int(out.size()));
        out.append(t);
    }
    return out;
}

} // namespace

bool Column::isNumeric() const
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Decimal: return true;
    default: return false;
    }
}

// Scans in order and returns the first match, or null.
const Column *Table::column(QStringView name) const
{
    for (const Column *c : columns)
        if (sameName(name, *c))
            return c;
    return nullptr;
}

const Column *Dataset::column(QStringView name) const
{
    for (const Column &c : columns)
        if (sameName(name, c))
            return &c;
    return nullptr;
}

Catalogue::Catalogue()
{
    Index &idx = index();
    m_tables = buildTables(data::tables(), idx.tables);
    m_systemTables = buildTables(data::systemTables(), idx.systemTables);
    const auto ds = data::datasets();
    for (size_t i = 0; i < ds.size(); ++i) {
        idx.datasets.insert(QString::fromLatin1(ds[i].name).toLower(), int(i));
        // Datasets that share a provider also share a key, so the last of them is the one found.
        idx.providers.insert(QString::fromLatin1(ds[i].provider).toLower(), int(i));
    }
}

// Built on the first call; C++ makes that initialisation run once even when threads race for it.
const Catalogue &Catalogue::instance()
{
    static const Catalogue catalogue;
    return catalogue;
}

std::span<const Dataset> Catalogue::datasets() const { return data::datasets(); }

std::span<const Dataset> Catalogue::systemDatasets() const { return data::systemDatasets(); }

bool Catalogue::isSystemDataset(const Dataset *d) const
{
    const auto sys = data::systemDatasets();
    // Tests whether the pointer lies inside the system array, so a copy of a system dataset gives
    // false, as does null.
    return d >= sys.data() && d < sys.data() + sys.size();
}

const Table *Catalogue::table(QStringView name) const
{
    const int i = index().tables.value(name.toString().toLower(), -1);
    // The pointer leads into the list filled by the constructor, so it stays good only while that
    // list is unchanged.
    return i < 0 ? nullptr : &m_tables[i];
}

// System tables have their own index, and table() does not find them.
const Table *Catalogue::systemTable(QStringView name) const
{
    const int i = index().systemTables.value(name.toString().toLower(), -1);
    return i < 0 ? nullptr : &m_systemTables[i];
}

const Dataset *Catalogue::dataset(QStringView name) const
{
    const int i = index().datasets.value(name.toString().toLower(), -1);
    return i < 0 ? nullptr : &data::datasets()[size_t(i)];
}

const Dataset *Catalogue::datasetByProvider(QStringView provider) const
{
    const int i = index().providers.value(provider.toString().toLower(), -1);
    if (i >= 0)
        return &data::datasets()[size_t(i)];
    // System datasets are not in the index, so they are scanned, and only after the others: on a
    // shared provider name the regular dataset wins.
    for (const Dataset &d : data::systemDatasets())
        if (provider.compare(QLatin1String(d.provider), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::SmallInt: return QStringLiteral("smallint");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Decimal: return QStringLiteral("decimal");
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Blob: return QStringLiteral("blob");
    }
    // Reached only by a value outside the cases above, which gives a null string.
    return {};
}

} // namespace schema
