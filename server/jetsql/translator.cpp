#include "server/jetsql/translator.h"

#include "common/error.h"
#include "schema/catalogue.h"
#include "server/jetsql/analyzer.h"
#include "server/jetsql/parser.h"
#include "server/jetsql/postgresemitter.h"
#include "server/jetsql/pruner.h"
#include "server/jetsql/sqliteemitter.h"
#include "server/jetsql/translationcache.h"

namespace jetsql {

namespace {
// Statements carry their values, so most texts are seen once or a few times; the cache is for
// the read statements and postings that repeat.
constexpr qsizetype kCacheCapacity = 2048;
} // namespace

struct Translator::Impl {
    Impl(engine::Dialect d, const Options &o)
        : dialect(d)
        , maxDepth(o.maxDepth)
        , prune(o.prune)
        , cache(kCacheCapacity, o.cacheBytes)
    { }
    engine::Dialect dialect;
    int maxDepth;
    bool prune;
    TranslationCache cache;
};

Translator::Translator(engine::Dialect dialect)
    : Translator(dialect, Options())
{ }

Translator::Translator(engine::Dialect dialect, const Options &options)
    : m_impl(std::make_shared<Impl>(dialect, options))
{ }

Translator::~Translator() = default;

Translation Translator::translate(const QString &jetSql) const { return translate(jetSql, m_impl->dialect); }

Translation Translator::translate(const QString &jetSql, engine::Dialect dialect) const
{
    return translate(jetSql, dialect, nullptr);
}

Translation Translator::translate(const QString &jetSql, engine::Dialect dialect, const ReadScope *scope) const
{
    if (scope && scope->conditions.isEmpty())
        scope = nullptr;
    // one cache for both engines and every scope: other translations are kept under marked keys
    QString key = dialect == engine::Dialect::Sqlite ? jetSql : QLatin1Char('\x01') + jetSql;
    if (scope)
        key.prepend(QLatin1Char('\x02') + scope->key + QLatin1Char('\x02'));
    if (auto hit = m_impl->cache.find(key))
        return *hit;

    ast::Statement st = Parser(jetSql, m_impl->maxDepth).parse();
    Analyzer analyzer(schema::Catalogue::instance(), m_impl->maxDepth);
    analyzer.setReadScope(scope);
    analyzer.analyze(st);
    if (st.kind == StatementKind::Select && m_impl->prune)
        Pruner().prune(*st.select);
    std::unique_ptr<Emitter> emitter;
    switch (dialect) {
    case engine::Dialect::Sqlite: emitter = std::make_unique<SqliteEmitter>(); break;
    case engine::Dialect::Postgres: emitter = std::make_unique<PostgresEmitter>(); break;
    }
    Translation t;
    t.sql = emitter->write(st);
    t.kind = st.kind;
    t.parameters = st.parameters;
    // A write names the table it changes: for a joined update that is not the first one named.
    if (st.kind == StatementKind::Update)
        t.firstTable = st.update->targetTable;
    else if (st.kind == StatementKind::Delete)
        t.firstTable = st.remove->targetTable;
    else
        t.firstTable = st.firstTable;
    if (st.kind == StatementKind::Update || st.kind == StatementKind::Delete) {
        const auto &cat = schema::Catalogue::instance();
        const schema::Table *table = cat.table(t.firstTable);
        if (!table)
            table = cat.systemTable(t.firstTable);
        if (table)
            for (const schema::Column *c : table->columns)
                t.changesPasswordTable = t.changesPasswordTable || c->secret();
    }
    m_impl->cache.insert(key, t);
    return t;
}

} // namespace jetsql
