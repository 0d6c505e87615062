#include "server/engine/sqliteschema.h"

#include "common/error.h"
#include "server/engine/connection.h"

namespace engine {

namespace {

constexpr char kUniqueCodeSuffix[] = "code";

QString q(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString columnDdl(const schema::Column &c)
{
    using schema::FieldType;
    const QString n = q(c.qname());
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
        // A relative update of a null figure would keep it null for good: numbers are never null.
        return n + QStringLiteral(" INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0");
    case FieldType::Float:
    case FieldType::Decimal: return n + QStringLiteral(" REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0");
    case FieldType::Text:
        if (c.secret())
            return n + QStringLiteral(" TEXT");
        return n + QStringLiteral(" TEXT COLLATE NOCASE CHECK (length(%1) <= %2)").arg(n).arg(c.size);
    case FieldType::Memo: return n + QStringLiteral(" TEXT COLLATE NOCASE");
    case FieldType::Date:
    case FieldType::DateTime: return n + QStringLiteral(" TEXT");
    case FieldType::Blob: return n + QStringLiteral(" BLOB");
    }
    return n;
}

QString uniqueIndex(const schema::Table &t, const QString &suffix, const QString &columns,
                    const QString &where = {})
{
    QString s = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2(%3)")
                    .arg(q(QStringLiteral("ux_") + t.name + QLatin1Char('_') + suffix), q(t.name), columns);
    if (!where.isEmpty())
        s += QStringLiteral(" WHERE ") + where;
    return s;
}

} // namespace

std::optional<QVariant> sqliteInsertedValue(const schema::Column &c, const QVariant &v)
{
    using schema::FieldType;
    const bool null = !v.isValid() || v.isNull();
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean: // INTEGER NOT NULL, a null replaced by 0
        if (null)
            return QVariant(qint64(0));
        if (v.typeId() == QMetaType::LongLong)
            return v;
        return std::nullopt;
    case FieldType::Float:
    case FieldType::Decimal: // REAL NOT NULL: an integer kept as a real number
        if (null)
            return QVariant(0.0);
        if (v.typeId() == QMetaType::Double && qIsFinite(v.toDouble()))
            return v;
        if (v.typeId() == QMetaType::LongLong)
            return QVariant(double(v.toLongLong()));
        return std::nullopt;
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime: // TEXT
        if (null)
            return QVariant();
        if (v.typeId() == QMetaType::QString)
            return v;
        return std::nullopt;
    case FieldType::Blob: return std::nullopt;
    }
    return std::nullopt;
}

bool isUniqueCodeIndex(const QString &ddl)
{
    return ddl.contains(QLatin1Char('_') + QLatin1String(kUniqueCodeSuffix) + QLatin1Char('"'));
}

void tryUniqueCodeIndex(Connection &c, const QString &ddl)
{
    // An account set whose codes were made unique only by the windows may hold duplicates entered
    // some other way; it keeps working without the index.
    try {
        c.execute(ddl);
    } catch (const common::Error &) { }
}

namespace {

QString plainIndex(const schema::Table &t, const QString &suffix, const QString &columns)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3)")
        .arg(q(QStringLiteral("ix_") + t.name + QLatin1Char('_') + suffix), q(t.name), columns);
}

} // namespace

QStringList sqliteTableDdl(const schema::Table &t)
{
    QStringList cols;
    for (const schema::Column *c : t.columns)
        cols << columnDdl(*c);
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(q(t.name), cols.join(QStringLiteral(",\n  ")));

    const schema::Column *id = t.column(u"ID");
    if (!t.uniqueCode.isEmpty())
        out << uniqueIndex(t, QLatin1String(kUniqueCodeSuffix), q(t.uniqueCode));
    switch (t.role) {
    case schema::TableRole::Header:
        out << uniqueIndex(t, QStringLiteral("ID"), q(id->qname()));
        // The opening-balance pseudo documents (negative ID) all carry the same bill number.
        out << uniqueIndex(t, QStringLiteral("DJBH"), q(QStringLiteral("DJBH")),
                           q(id->qname()) + QStringLiteral(" > 0"));
        // registers read documents by date
        if (t.hasColumn(u"RQ"))
            out << plainIndex(t, QStringLiteral("RQ"), q(QStringLiteral("RQ")));
        // a partner's ledger, balance and open documents read its documents alone
        for (const QString &partner : {QStringLiteral("KHID"), QStringLiteral("GYSID")})
            if (t.hasColumn(partner) && t.hasColumn(u"RQ"))
                out << plainIndex(t, partner, q(partner) + QStringLiteral(", \"RQ\""));
        break;
    case schema::TableRole::Base: out << uniqueIndex(t, QStringLiteral("ID"), q(id->qname())); break;
    case schema::TableRole::Line:
        out << uniqueIndex(t, QStringLiteral("line"), QStringLiteral("\"ZBID\", \"HH\""));
        // what later documents took of a line is summed by their links to it
        if (t.hasColumn(u"SRCNO") && t.hasColumn(u"SRCSEQ"))
            out << plainIndex(t, QStringLiteral("SRC"), QStringLiteral("\"SRCNO\", \"SRCSEQ\""));
        // the purchase, sales and stock reports read the lines of goods of a date range
        if (t.hasColumn(u"RQ") && t.hasColumn(u"HPID"))
            out << plainIndex(t, QStringLiteral("RQ"), q(QStringLiteral("RQ")));
        break;
    case schema::TableRole::Stock:
        out << uniqueIndex(t, QStringLiteral("item"), QStringLiteral("\"HPID\", \"CKID\""));
        break;
    case schema::TableRole::Plain:
        if (t.hasColumn(u"ZBID"))
            out << plainIndex(t, QStringLiteral("ZBID"), QStringLiteral("\"ZBID\""));
        break;
    }
    // a payroll line is found by its table and staff member when a sheet's changes are written
    if (t.name.compare(QLatin1String("Gz_Month"), Qt::CaseInsensitive) == 0)
        out << plainIndex(t, QStringLiteral("staff"), QStringLiteral("\"ZBID\", \"YGID\""));
    // a product's bills of material, looked up by the product when plans are exploded
    if (t.name.compare(QLatin1String("SC_BOMZB"), Qt::CaseInsensitive) == 0)
        out << plainIndex(t, QStringLiteral("HPID"), QStringLiteral("\"HPID\""));
    if (t.name.compare(QLatin1String("Inv_Itemlist"), Qt::CaseInsensitive) == 0) {
        // Stock on hand and the stock summary sum the journal by item (and warehouse, up to a date):
        // with the quantity, direction and price in the index they never read the rows themselves,
        // which on a large journal is the difference between seconds and a fraction of one.
        out << plainIndex(t, QStringLiteral("stock"),
                          QStringLiteral("\"HPID\", \"CKID\", \"RQ\", \"Flag\", \"SL\", \"DJ\""));
        out << plainIndex(t, QStringLiteral("DJBH"), QStringLiteral("\"DJBH\""));
    }
    return out;
}

void ensureSqliteIndexes(Connection &c, const QList<schema::Table> &tables)
{
    // Indexes that a wider one has replaced: kept, they would only slow every write.
    for (const char *retired : {"ix_Inv_Itemlist_item"})
        c.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(q(QLatin1String(retired))));
    for (const auto &t : tables) {
        const QStringList ddl = sqliteTableDdl(t);
        for (qsizetype i = 1; i < ddl.size(); ++i) {
            QString s = ddl[i];
            s.replace(QStringLiteral("CREATE UNIQUE INDEX "),
                      QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS "));
            s.replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS "));
            if (isUniqueCodeIndex(s))
                tryUniqueCodeIndex(c, s);
            else
                c.execute(s);
        }
    }
}

void createSqliteTables(Connection &c, const QList<schema::Table> &tables)
{
    for (const auto &t : tables)
        for (const QString &s : sqliteTableDdl(t))
            c.execute(s);
}

} // namespace engine
