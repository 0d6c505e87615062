/*
 * Writes the SQL that lays out the catalogue's tables in PostgreSQL, and holds the one spelling of
 * a name that tables and prepared statements share. postgresTableDdl() builds a table from its
 * catalogue columns and borrows the indexes from the SQLite statements, respelling their names.
 * createPostgresTables() runs this with the collations first and the support functions last, while
 * ensurePostgresIndexes() adds indexes that are missing. setPostgresSupport() has to be called
 * before createPostgresTables() for its script to take part.
 */
#include "server/engine/postgresschema.h"

#include "server/engine/connection.h"
#include "server/engine/sqliteschema.h"

#include <QRegularExpression>

namespace engine {

namespace {

QString q(const QString &name)
{
    QString n = postgresName(name);
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString columnDdl(const schema::Column &c)
{
    using schema::FieldType;
    const QString n = q(c.qname());
    const QString nocase = QStringLiteral(" COLLATE \"%1\"").arg(QLatin1String(kPostgresNoCase));
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean: return n + QStringLiteral(" bigint NOT NULL DEFAULT 0");
    case FieldType::Float:
    case FieldType::Decimal: return n + QStringLiteral(" double precision NOT NULL DEFAULT 0");
    case FieldType::Text:
        if (c.secret())
            return n + QStringLiteral(" text");
        // A column Name of size 40 gets CHECK (char_length("Name") <= 40), counted in characters,
        // not bytes. A null passes, since a CHECK fails on false alone.
        return n + QStringLiteral(" text%1 CHECK (char_length(%2) <= %3)").arg(nocase, n).arg(c.size);
    case FieldType::Memo: return n + QStringLiteral(" text") + nocase;
    case FieldType::Date:
    case FieldType::DateTime: return n + QStringLiteral(" text");
    case FieldType::Blob: return n + QStringLiteral(" bytea");
    }
    return n;
}

// Has to agree with the NOT NULL columns of columnDdl(): a numeric type missing here would get no
// trigger line turning null into 0, and writing null to it would fail.
bool isNumber(const schema::Column &c)
{
    using schema::FieldType;
    return c.type == FieldType::Integer || c.type == FieldType::SmallInt || c.type == FieldType::Boolean
        || c.type == FieldType::Float || c.type == FieldType::Decimal;
}

// The index statements of the SQLite layout are plain SQL; only the names take our spelling.
QStringList indexDdl(const schema::Table &t)
{
    static const QRegularExpression name(QStringLiteral("\"([^\"]+)\""));
    QStringList out;
    const QStringList sqlite = sqliteTableDdl(t);
    // Entry 0 is skipped, as postgresTableDdl() writes the table itself.
    for (qsizetype i = 1; i < sqlite.size(); ++i) {
        QString s;
        qsizetype last = 0;
        for (auto it = name.globalMatch(sqlite[i]); it.hasNext();) {
            const auto m = it.next();
            s += QStringView(sqlite[i]).mid(last, m.capturedStart() - last);
            s += q(m.captured(1));
            last = m.capturedEnd();
        }
        s += QStringView(sqlite[i]).mid(last);
        out << s;
    }
    return out;
}

} // namespace

namespace {
QString &supportScript()
{
    static QString s;
    return s;
}
} // namespace

void setPostgresSupport(QString script) { supportScript() = std::move(script); }

// Both functions use OR REPLACE, so this can be repeated. The first ignores its arguments and
// gives today's date; the second goes through numeric, as PostgreSQL has no two-argument round for
// doubles: round(2.345, 2) gives 2.35.
void installPostgresSupport(Connection &c)
{
    // SQLite's date('now', 'localtime') and round() of a real, which the seed scripts use
    c.executeScript(
        QStringLiteral("CREATE OR REPLACE FUNCTION date(text, text) RETURNS text LANGUAGE sql STABLE AS "
                       "$f$ SELECT to_char(localtimestamp, 'YYYY-MM-DD') $f$; "
                       "CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision "
                       "LANGUAGE sql IMMUTABLE AS $f$ SELECT round($1::numeric, $2)::double precision $f$"));
    if (!supportScript().isEmpty())
        c.executeScript(supportScript());
}

const QHash<QString, QString> &postgresNames()
{
    // Built at the first call and not refreshed, so the catalogue must be complete by then. The
    // first spelling wins: with a table Item and a column ITEM, both are written Item. columnDdl()
    // uses the same map, so tables and statements agree.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> out;
        const auto add = [&](const QList<schema::Table> &tables) {
            for (const auto &t : tables) {
                if (!out.contains(t.name.toLower()))
                    out.insert(t.name.toLower(), t.name);
                for (const schema::Column *c : t.columns)
                    if (!out.contains(c->qname().toLower()))
                        out.insert(c->qname().toLower(), c->qname());
            }
        };
        add(schema::Catalogue::instance().tables());
        add(schema::Catalogue::instance().systemTables());
        return out;
    }();
    return names;
}

QString postgresName(const QString &name) { return postgresNames().value(name.toLower(), name); }

QStringList postgresTableDdl(const schema::Table &t)
{
    QStringList cols;
    QStringList zeroes;
    for (const schema::Column *c : t.columns) {
        cols << columnDdl(*c);
        // The trigger runs before NOT NULL is checked, so an explicit null is stored as 0; the
        // column's default covers a column left out.
        if (isNumber(*c))
            zeroes << QStringLiteral("NEW.%1 := coalesce(NEW.%1, 0);").arg(q(c->qname()));
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(q(t.name), cols.join(QStringLiteral(",\n  ")));
    if (!zeroes.isEmpty()) {
        // A relative update of a null figure would keep it null for good: numbers are never null.
        const QString fn = q(QStringLiteral("zero_") + t.name);
        out << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN %2 "
                              "RETURN NEW; END $f$")
                   .arg(fn, zeroes.join(QLatin1Char(' ')));
        out << QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                   .arg(q(QStringLiteral("zero_") + t.name), q(t.name), fn);
    }
    out << indexDdl(t);
    return out;
}

void createPostgresTables(Connection &c, const QList<schema::Table> &tables)
{
    // The text columns name the first collation, so it has to exist before the tables. ks-level2
    // ignores case but not accents, and equality follows that only with deterministic = false.
    c.executeScript(
        QStringLiteral(
            "CREATE COLLATION IF NOT EXISTS \"%1\" (provider = icu, locale = 'und-u-ks-level2', "
            "deterministic = false); "
            "CREATE COLLATION IF NOT EXISTS \"%2\" (provider = icu, locale = 'zh-u-kr-latn-hani-ks-level2', "
            "deterministic = false)")
            .arg(QLatin1String(kPostgresNoCase), QLatin1String(kPostgresChinese)));
    QStringList script;
    for (const auto &t : tables)
        for (const QString &s : postgresTableDdl(t))
            script << s;
    c.executeScript(script.join(QStringLiteral(";\n")));
    installPostgresSupport(c);
}

void ensurePostgresIndexes(Connection &c, const QList<schema::Table> &tables)
{
    QStringList script, codes;
    for (const auto &t : tables)
        for (QString s : indexDdl(t)) {
            // IF NOT EXISTS goes by the index name alone: a changed definition under an old name
            // is not rebuilt.
            s.replace(QStringLiteral("CREATE UNIQUE INDEX "),
                      QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS "));
            s.replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS "));
            (isUniqueCodeIndex(s) ? codes : script) << s;
        }
    c.executeScript(script.join(QStringLiteral(";\n")));
    // Kept out of the joined script, where one failing statement would stop those after it.
    for (const QString &s : codes)
        tryUniqueCodeIndex(c, s);
}

} // namespace engine
