/*
 * Recomputes stock, balances, costs, journal rows and header totals from the documents and lists
 * where the stored values disagree. run and repair both call collect, which passes one result list
 * through the checks; these only read and append. repair then hands the list to write inside the
 * same transaction, so the values written fit the state they were computed from. The SQL helpers
 * use D for a line and M for its header, so a query built with them must keep these aliases.
 * install offers both ways as one operation, with a backup taken ahead of a repair.
 */
#include "server/posting/figurecheck.h"

#include "common/error.h"
#include "common/wire.h"
#include "schema/catalogue.h"
#include "server/engine/connection.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/accountdb.h"
#include "server/module/posting.h"
#include "server/module/servercontext.h"
#include "server/posting/averagecost.h"
#include "server/posting/documenttotals.h"
#include "server/posting/families.h"
#include "server/posting/numbers.h"
#include "server/posting/stockjournal.h"

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace posting {

namespace {

// Sums of the same values in another order differ in their last bits only.
constexpr double kTolerance = 1e-6;

bool differs(double a, double b) { return std::fabs(a - b) > kTolerance; }

QString q(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The quantity a line moves (the header M may be missing: the line's own copies count then).
QString quantitySql(const DocumentSettings &s)
{
    // Nulls count as 0, and the compound forms are in brackets because callers multiply them by a
    // sign. With SL 12 and F1 10, CountedLessBook moves 2, or the full 12 when the header's CZY is
    // KCCS or KCTZ, whatever its case or outer spaces. Without a header the difference is used.
    switch (s.quantity) {
    case LineQuantity::Quantity: return QStringLiteral("coalesce(D.SL, 0)");
    case LineQuantity::LessReturned: return QStringLiteral("(coalesce(D.SL, 0) - coalesce(D.THSL, 0))");
    case LineQuantity::CountedLessBook:
        return QStringLiteral("(case when M.ID is not null and upper(trim(M.CZY)) in ('KCCS', 'KCTZ') "
                              "then coalesce(D.SL, 0) else coalesce(D.SL, 0) - coalesce(D.F1, 0) end)");
    }
    return {};
}

QString placeSql(const char *field)
{
    // The header's value wins while a header exists, even if it is null; only a line whose left
    // join found no M falls back to its own column. The lines table must therefore have a column
    // of the same name.
    return QStringLiteral("(case when M.ID is null then D.%1 else M.%1 end)").arg(QLatin1String(field));
}

QString signSql(const StockLeg &leg)
{
    if (leg.sign != 0)
        return QString::number(leg.sign);
    return QStringLiteral("(case when %1 = 1 then -1 else 1 end)").arg(placeSql("CRLX"));
}

QString lineSource(const DocumentSettings &s)
{
    // An inner join would drop lines whose header is gone, and their quantities would then vanish
    // from the recomputed stock.
    return QStringLiteral("%1 D left join %2 M on M.ID = D.ZBID")
        .arg(QLatin1String(s.lines), QLatin1String(s.header));
}

// A journal row as text, for comparing rows whatever types the engine gave their values. The
// journal's number columns store null as 0.
QString canonical(const QVariantList &row)
{
    // Integers and doubles both go through double, so 5 and 5.0 give the same text, and 17 digits
    // keep different doubles apart; unlike differs, there is no tolerance here. A null outside the
    // number columns gets a sign of its own, distinct from an empty string. The position i is
    // passed to isNumber, so rows must come in the order of StockJournal::columns().
    QStringList parts;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QVariant &v = row[i];
        if (!v.isValid() || v.isNull())
            parts << (StockJournal::isNumber(int(i)) ? QStringLiteral("0") : QStringLiteral("\u2205"));
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                 || v.typeId() == QMetaType::Int)
            parts << QString::number(v.toDouble(), 'g', 17);
        else
            parts << v.toString();
    }
    return parts.join(QChar(0x1f));
}

} // namespace

QString FigureDifference::row() const
{
    QStringList parts;
    for (const auto &[name, value] : key)
        parts << name + QLatin1Char('=') + value.toString();
    return parts.join(u", ");
}

QString FigureDifference::describe() const
{
    const auto text = [](const QVariant &v) {
        if (!v.isValid() || v.isNull())
            return QStringLiteral("null");
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    };
    QString what = figure();
    if (kind == Kind::Journal)
        what = QStringLiteral("Inv_Itemlist rows");
    return QStringLiteral("%1 [%2]: stored %3, recomputed %4%5")
        .arg(what, row(), text(stored), text(recomputed),
             kind == Kind::Total ? QStringLiteral(" (not changed by repair)") : QString());
}

FigureCheck::FigureCheck(module::AccountDb &db)
    : m_db(db)
{ }

QList<FigureDifference> FigureCheck::run()
{
    engine::Transaction t(m_db.connection()); // rolled back: nothing is written
    return collect();
}

// Returns what was found before writing, Total differences included although they stay unchanged.
// Leaving before commit, for instance by an exception from write, drops the whole repair.
QList<FigureDifference> FigureCheck::repair()
{
    engine::Transaction t(m_db.connection());
    const QList<FigureDifference> found = collect();
    write(found);
    t.commit();
    return found;
}

QString FigureCheck::backupPath(const QString &databasePath)
{
    // Creates the backup folder but not the file. The stamp is only as fine as one second, so the
    // counter separates backups made within it: once the file ending in -1 exists, the next path
    // ends in -2.
    const QDir folder(QFileInfo(databasePath).absolutePath() + QStringLiteral("/backup"));
    folder.mkpath(QStringLiteral("."));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString path =
            folder.filePath(QStringLiteral("QxData-before-repair-%1-%2.db").arg(stamp).arg(n));
        if (!QFileInfo::exists(path))
            return path;
    }
}

void FigureCheck::install(module::PostingRegistry &registry)
{
    registry.addOperation(
        QStringLiteral("VerifyAccountSet"),
        [](module::AccountDb &db, const module::Operator &op, const QCborMap &p) -> QCborValue {
            // until rights live on the server, the administrator's
            if (op.code.compare(QLatin1String("SYS"), Qt::CaseInsensitive) != 0)
                throw common::Error(QStringLiteral("只有系统管理员 SYS 能检查和修复帐套。"));
            // A missing or null repair means check only. Anything else that is not a bool is
            // refused, since toBool would turn the text "true" into false and run a check in place
            // of a repair.
            const QCborValue repair = p.value(QStringLiteral("repair"));
            if (!repair.isUndefined() && !repair.isNull() && !repair.isBool())
                throw common::Error(QStringLiteral("parameter “repair” must be true or false"),
                                    wire::InvalidParams);
            FigureCheck check(db);
            QCborMap result;
            QList<FigureDifference> found;
            if (repair.toBool()) {
                // The copy is made before repair opens its transaction, so it holds the figures as
                // they stood. The result names only the file, not its folder.
                const QString backup = backupPath(db.connection().path());
                engine::sqliteBackup(db.connection(), backup);
                result.insert(QStringLiteral("backup"), QFileInfo(backup).fileName());
                found = check.repair();
                // A second full pass after the commit. Total differences are still counted here,
                // so a completed repair can leave a number above 0.
                result.insert(QStringLiteral("left"), check.run().size());
            } else {
                found = check.run();
            }
            constexpr qsizetype kListed = 1000;
            QCborArray list;
            for (qsizetype i = 0; i < found.size() && i < kListed; ++i) {
                const FigureDifference &d = found[i];
                QCborMap m;
                m.insert(QStringLiteral("figure"),
                         d.kind == FigureDifference::Kind::Journal ? QStringLiteral("Inv_Itemlist")
                                                                   : d.figure());
                m.insert(QStringLiteral("row"), d.row());
                m.insert(QStringLiteral("stored"), wire::toCbor(d.stored));
                m.insert(QStringLiteral("recomputed"), wire::toCbor(d.recomputed));
                m.insert(QStringLiteral("repairable"), d.kind != FigureDifference::Kind::Total);
                list.append(m);
            }
            result.insert(QStringLiteral("count"), found.size());
            result.insert(QStringLiteral("differences"), list);
            result.insert(QStringLiteral("repaired"), repair.toBool());
            return result;
        });
}

QList<FigureDifference> FigureCheck::collect()
{
    QList<FigureDifference> out;
    // No check uses corrections found by another. Balances add up the stored header JE, so a wrong
    // JE shows up under document totals, while a balance that matches it raises nothing.
    const std::pair<const char *, void (FigureCheck::*)(QList<FigureDifference> &)> parts[] = {
        {"stock", &FigureCheck::checkStock},
        {"balances", &FigureCheck::checkBalances},
        {"average costs", &FigureCheck::checkCosts},
        {"stock journal", &FigureCheck::checkJournal},
        {"document totals", &FigureCheck::checkTotals},
    };
    int number = 0;
    for (const auto &[part, check] : parts) {
        if (m_progress)
            m_progress(QLatin1String(part), ++number, int(std::size(parts)));
        (this->*check)(out);
    }
    return out;
}

void FigureCheck::checkStock(QList<FigureDifference> &out)
{
    // Net movement per item and warehouse. A transfer has two legs, so a CKDB line of 5 from DCCID
    // 1 to DRCID 2 adds 5 under warehouse 2 and -5 under warehouse 1. The query does not filter on
    // uFlag, so a line counts whatever state its document is in.
    QHash<QPair<qint64, qint64>, double> moved;
    for (const DocumentSettings &s : documentFamilies()) {
        if (s.stock.isEmpty() || !s.lines)
            continue;
        for (const StockLeg &leg : s.stock) {
            auto rows =
                m_db.ownQuery(QStringLiteral("select D.HPID, %1, sum(%2 * %3) from %4 group by 1, 2")
                                  .arg(placeSql(leg.warehouse), signSql(leg), quantitySql(s), lineSource(s)));
            while (rows->next())
                moved[{identifier(rows->value(0)), identifier(rows->value(1))}] += number(rows->value(2));
        }
    }
    // Stock statements change existing rows only: a movement without its row has nowhere to be.
    auto rows = m_db.ownQuery(QStringLiteral("select HPID, CKID, JCS from HPKC order by HPID, CKID"));
    while (rows->next()) {
        const qint64 item = identifier(rows->value(0)), warehouse = identifier(rows->value(1));
        const double expected = moved.value({item, warehouse});
        if (!differs(number(rows->value(2)), expected))
            continue;
        FigureDifference d;
        d.table = QStringLiteral("HPKC");
        d.column = QStringLiteral("JCS");
        d.key = {{QStringLiteral("HPID"), item}, {QStringLiteral("CKID"), warehouse}};
        d.stored = rows->value(2);
        d.recomputed = expected;
        out << d;
    }
}

void FigureCheck::checkBalances(QList<FigureDifference> &out)
{
    // table.column → row ID → recomputed value
    QMap<QPair<QString, QString>, QHash<qint64, double>> expected;
    // QMJE starts from QCJE, the other figures from 0. A GYS row with QCJE 1000, one receipt on
    // account of 500 and one payment with JE 300 and JEB 50 comes to 1000 + 500 - 250 = 1250.
    for (const PartnerSettings &p : partnerFamilies()) {
        // the opening amount counts into the balance
        QHash<qint64, double> &balance = expected[{QLatin1String(p.table), QStringLiteral("QMJE")}];
        auto rows = m_db.ownQuery(QStringLiteral("select ID, QCJE from %1").arg(QLatin1String(p.table)));
        while (rows->next())
            balance[identifier(rows->value(0))] += number(rows->value(1));
    }
    // The set-based form of FigureBatch::add for direction +1: the same amount, less, kind and
    // sign, summed per key. The two must change together, or the check will report correctly
    // posted balances as wrong.
    const auto add = [&](const Figure &f, const QString &source) {
        QString amount = QStringLiteral("coalesce(%1, 0)").arg(QLatin1String(f.amount));
        if (f.less)
            amount = QStringLiteral("(%1 - coalesce(%2, 0))").arg(amount, QLatin1String(f.less));
        const QString where = f.kind
            ? QStringLiteral(" where coalesce(%1, 0) = %2").arg(QLatin1String(f.kind)).arg(f.code)
            : QString();
        // Indexing creates the entry even if the query returns nothing, so a figure without any
        // documents is still compared with the stored column.
        QHash<qint64, double> &target = expected[{QLatin1String(f.table), QLatin1String(f.column)}];
        auto rows = m_db.ownQuery(QStringLiteral("select %1, sum(%2) * %3 from %4%5 group by 1")
                                      .arg(QLatin1String(f.key), amount)
                                      .arg(f.sign)
                                      .arg(source, where));
        while (rows->next())
            target[identifier(rows->value(0))] += number(rows->value(1));
    };
    for (const DocumentSettings &s : documentFamilies()) {
        for (const Figure &f : s.headerFigures)
            add(f, QLatin1String(s.header));
        if (s.lines && s.lineProvider)
            for (const Figure &f : s.lineFigures)
                add(f, QLatin1String(s.lines));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const auto &[table, column] = it.key();
        auto rows =
            m_db.ownQuery(QStringLiteral("select ID, %1 from %2 order by ID").arg(q(column), q(table)));
        while (rows->next()) {
            const qint64 id = identifier(rows->value(0));
            const double value = it.value().value(id);
            if (!differs(number(rows->value(1)), value))
                continue;
            FigureDifference d;
            d.table = table;
            d.column = column;
            d.key = {{QStringLiteral("ID"), id}};
            d.stored = rows->value(1);
            d.recomputed = value;
            out << d;
        }
    }
}

void FigureCheck::checkCosts(QList<FigureDifference> &out)
{
    // One document line in the replay. quantity is the plain SL used for averaging, stockDelta the
    // signed sum over the legs: a sale of 4 has quantity 4 and stockDelta -4. Costs are kept per
    // item, not per warehouse, so the two legs of a transfer cancel to 0.
    struct Event {
        QString date;
        int family;
        qint64 document, line, item;
        double quantity, price, stockDelta;
    };
    std::vector<Event> events;
    const QList<DocumentSettings> &families = documentFamilies();
    for (int fi = 0; fi < families.size(); ++fi) {
        const DocumentSettings &s = families[fi];
        if (!s.lines || !s.lineProvider
            || (s.stock.isEmpty() && !s.averageCost && !s.costAdjustment && !s.latestPrice))
            continue;
        // D.RQ may be named only if the lines table has it, as SQL with an unknown column fails.
        // Where it exists, it dates lines that have no header or no header date.
        const schema::Table *lines = schema::Catalogue::instance().table(QString::fromLatin1(s.lines));
        const QString date = lines && lines->hasColumn(u"RQ") ? QStringLiteral("coalesce(M.RQ, D.RQ)")
                                                              : QStringLiteral("M.RQ");
        QStringList legs;
        for (const StockLeg &leg : s.stock)
            legs << signSql(leg) + QStringLiteral(" * ") + quantitySql(s);
        auto rows = m_db.ownQuery(
            QStringLiteral(
                "select %1, D.ZBID, D.HH, D.HPID, coalesce(D.SL, 0), coalesce(D.DJ, 0), %2 from %3")
                .arg(date, legs.isEmpty() ? QStringLiteral("0") : legs.join(u" + "), lineSource(s)));
        while (rows->next())
            events.push_back({rows->value(0).toString().left(10), fi, identifier(rows->value(1)),
                              identifier(rows->value(2)), identifier(rows->value(3)), number(rows->value(4)),
                              number(rows->value(5)), number(rows->value(6))});
    }
    // On the same day the position in documentFamilies decides, which replays a purchase receipt
    // before a sale, then the document ID and the line number. Averaging depends on the stock
    // before each line, so another order can give another cost. Dates are cut to ten characters
    // above, which keeps a time of day from overriding the family.
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return std::tie(a.date, a.family, a.document, a.line)
            < std::tie(b.date, b.family, b.document, b.line);
    });
    // An item's cost before its documents is the one it was given, which only its opening cost
    // QCJQJ records (when it has one). A receipt on no stock, or onto a stock it clears, makes the
    // cost its own price whatever came before; a price adjustment sets it. Until one of these, an
    // item's cost rests on the unknown cost it was given, and it is not checked.
    QHash<qint64, double> stock, cost, latest;
    QHash<qint64, bool> known;
    auto opening = m_db.ownQuery(QStringLiteral("select ID, QCJQJ from HP"));
    while (opening->next()) {
        const qint64 id = identifier(opening->value(0));
        cost[id] = number(opening->value(1));
        // An opening cost of 0 is read as none recorded, so the item waits for a receipt or
        // adjustment that fixes its cost.
        known[id] = !sameAmount(cost[id], 0);
    }
    QSet<qint64> costed; // items whose cost a document moved
    // Passes each result through numberValue, as FigureBatch::flush does with what it writes, so
    // the next average builds on the value in that form.
    const auto stored = [](double v) { return numberValue(v).toDouble(); };
    for (const Event &e : events) {
        const DocumentSettings &s = families[e.family];
        if (s.averageCost) {
            // Stock before this line. At 0, or at -4 with a receipt of 4, the old cost drops out,
            // so the item counts as known from here on.
            const double before = stock.value(e.item);
            if (sameAmount(before, 0) || sameAmount(before + e.quantity, 0))
                known[e.item] = true;
            cost[e.item] = stored(
                movingAverageCost(before, cost.value(e.item), CostDirection::Add, e.quantity, e.price));
            costed.insert(e.item);
        }
        if (s.costAdjustment) {
            cost[e.item] = stored(e.price);
            known[e.item] = true;
            costed.insert(e.item);
        }
        // Must come after the averaging above, which needs the stock without this line.
        stock[e.item] += e.stockDelta;
        if (s.latestPrice)
            latest[e.item] = stored(e.price);
    }
    auto rows = m_db.ownQuery(QStringLiteral("select ID, JQJ, JJ from HP order by ID"));
    while (rows->next()) {
        const qint64 id = identifier(rows->value(0));
        const auto report = [&](const char *column, const QVariant &now, double value) {
            FigureDifference d;
            d.table = QStringLiteral("HP");
            d.column = QLatin1String(column);
            d.key = {{QStringLiteral("ID"), id}};
            d.stored = now;
            d.recomputed = value;
            out << d;
        };
        // an item no document costed keeps the cost it was given
        if (costed.contains(id) && known.value(id) && differs(number(rows->value(1)), cost.value(id)))
            report("JQJ", rows->value(1), cost.value(id));
        // the latest price is only ever set over a price that is there
        if (latest.contains(id) && !rows->value(2).isNull()
            && differs(number(rows->value(2)), latest.value(id)))
            report("JJ", rows->value(2), latest.value(id));
    }
}

void FigureCheck::checkJournal(QList<FigureDifference> &out)
{
    // A fAuditNum below 1 is raised to 1, so a document with uFlag 0 is never expected in the
    // journal. With 2 levels, uFlag 1 is still too low.
    const qint64 levels = std::max<qint64>(
        1, identifier(m_db.connection().scalar(QStringLiteral("select fAuditNum from CompanyInfo"))));
    struct Document {
        int family = -1;
        qint64 id = 0;
        QStringList expected, stored;
    };
    QMap<QString, Document> byNumber; // bill number → its rows
    const QList<DocumentSettings> &families = documentFamilies();
    for (int fi = 0; fi < families.size(); ++fi) {
        const DocumentSettings &s = families[fi];
        if (!StockJournal::kept(s))
            continue;
        for (int leg = 0; leg < s.stock.size(); ++leg) {
            const QString select = StockJournal::select(s, leg, QStringLiteral("M.uFlag >= ?"));
            for (const QVariantList &r : m_db.rows(select, {levels})) {
                // Index 3 is the bill number, DJBH, in the order of StockJournal::columns();
                // moving that column would break the grouping here and below.
                Document &d = byNumber[r.value(3).toString()];
                d.expected << canonical(r);
            }
        }
        // Looks up the header ID and family that write needs to rebuild the rows, as the select
        // above gives only journal columns. Numbers without expected rows are passed over.
        auto docs = m_db.ownQuery(
            QStringLiteral("select DJBH, ID from %1 where uFlag >= ?").arg(QLatin1String(s.header)),
            {levels});
        while (docs->next()) {
            const auto it = byNumber.find(docs->value(0).toString());
            if (it != byNumber.end()) {
                it->family = fi;
                it->id = identifier(docs->value(1));
            }
        }
    }
    auto rows = m_db.ownQuery(QStringLiteral("select %1 from Inv_Itemlist").arg(StockJournal::columns()));
    // Counts commas, so columns() must stay a plain list of names.
    const int width = int(StockJournal::columns().count(QLatin1Char(',')) + 1);
    while (rows->next()) {
        QVariantList r;
        for (int i = 0; i < width; ++i)
            r << rows->value(i);
        // Indexing adds an entry for a number no document produced, so stray journal rows are
        // found as well.
        byNumber[r.value(3).toString()].stored << canonical(r);
    }
    for (auto it = byNumber.begin(); it != byNumber.end(); ++it) {
        // Sorting takes out the order of the rows but not how often they occur: the same row
        // stored twice and expected once is a difference.
        std::sort(it->expected.begin(), it->expected.end());
        std::sort(it->stored.begin(), it->stored.end());
        if (it->expected == it->stored)
            continue;
        FigureDifference d;
        d.kind = FigureDifference::Kind::Journal;
        d.table = QStringLiteral("Inv_Itemlist");
        d.column = QStringLiteral("rows");
        d.key = {{QStringLiteral("DJBH"), it.key()}};
        // Only the row counts are reported, so 2 stored and 2 recomputed can still differ in
        // content.
        d.stored = qint64(it->stored.size());
        d.recomputed = qint64(it->expected.size());
        // -1 tells write to delete the rows and insert none.
        d.family = it->expected.isEmpty() ? -1 : it->family;
        d.documentId = it->id;
        out << d;
    }
}

void FigureCheck::checkTotals(QList<FigureDifference> &out)
{
    for (const DocumentSettings &s : documentFamilies()) {
        if (s.total == LineAmount::None || !s.lines)
            continue;
        const QList<QVariantList> rows = m_db.rows(
            QStringLiteral(
                "select M.ID, M.DJBH, M.JE, (select sum(%1) from %2 D where D.ZBID = M.ID) from %3 M "
                "where M.ID > 0")
                .arg(DocumentTotals::lineAmount(s.total), QLatin1String(s.lines), QLatin1String(s.header)));
        for (const QVariantList &r : rows) {
            const double total = roundDecimals(number(r.value(3)), 2);
            // The limit just above half a cent lets through a JE stored with more than two
            // decimals: 10.005 against a total of 10.01 passes, while 10.00 against 10.01 is
            // reported.
            if (std::fabs(number(r.value(2)) - total) <= 0.0051)
                continue;
            FigureDifference d;
            d.kind = FigureDifference::Kind::Total;
            d.table = QLatin1String(s.header);
            d.column = QStringLiteral("JE");
            d.key = {{QStringLiteral("ID"), identifier(r.value(0))}, {QStringLiteral("DJBH"), r.value(1)}};
            d.stored = r.value(2);
            d.recomputed = total;
            out << d;
        }
    }
}

void FigureCheck::write(const QList<FigureDifference> &differences)
{
    const QList<DocumentSettings> &families = documentFamilies();
    for (const FigureDifference &d : differences) {
        switch (d.kind) {
        case FigureDifference::Kind::Total: break;
        case FigureDifference::Kind::Value: {
            QStringList where;
            // The new value belongs to the set clause, so it goes in front of the key values,
            // which follow the order of the where terms.
            QVariantList params{d.recomputed};
            for (const auto &[name, value] : d.key) {
                where << q(name) + QStringLiteral(" = ?");
                params << value;
            }
            m_db.own(QStringLiteral("update %1 set %2 = ? where %3")
                         .arg(q(d.table), q(d.column), where.join(u" and ")),
                     params);
            break;
        }
        case FigureDifference::Kind::Journal: {
            const QVariant number = d.key.value(0).second;
            // The bill's rows are removed and rebuilt as a whole, because the difference carries
            // only counts and not which rows are wrong.
            m_db.own(QStringLiteral("delete from \"Inv_Itemlist\" where \"DJBH\" = ?"), {number});
            if (d.family < 0)
                break;
            // One insert per leg, so a transfer line gives two rows. Selecting by ID without the
            // uFlag test is enough, since checkJournal found this document under that test in the
            // same transaction.
            const DocumentSettings &s = families.at(d.family);
            for (int leg = 0; leg < s.stock.size(); ++leg)
                m_db.exec(QStringLiteral("insert into Inv_Itemlist(%1) ").arg(StockJournal::columns())
                              + StockJournal::select(s, leg, QStringLiteral("M.ID = ?")),
                          {d.documentId});
            break;
        }
        }
    }
}

} // namespace posting
