/*
 * Raises a stored document by one audit level, or takes it back to level 0, provided that it still
 * matches what the client read. install makes one Audit for each document family with lines and
 * registers two operations that pick it by header provider. run then compares header and lines,
 * checks level and rights, writes the new level and brings the stock journal into line. All of
 * this happens in one transaction that is committed last, so the level and the journal change
 * together.
 */
#include "server/posting/documentaudit.h"

#include "common/error.h"
#include "common/wire.h"
#include "schema/catalogue.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/accountdb.h"
#include "server/module/fields.h"
#include "server/module/grouprights.h"
#include "server/module/posting.h"
#include "server/posting/numbers.h"
#include "server/posting/stockjournal.h"

#include <QCborArray>

#include <memory>

namespace posting {

namespace {

const QString kChanged = QStringLiteral("单据已被其他用户修改或删除，请刷新后再操作。");

// A value that is not a map gives an empty result; for the header row this means no ID, which run
// refuses.
QVariantMap wireMap(const QCborValue &v)
{
    QVariantMap out;
    const QCborMap m = v.toMap();
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        out.insert(it.key().toString(), wire::fromCbor(it.value()));
    return out;
}

// Whether a stored row still holds what the client read: every stored column the client sent,
// numbers by value (an empty number is 0, as stored), other values as text.
bool sameAsRead(const schema::Table &table, const QStringList &names, const QVariantList &stored,
                const QVariantMap &read)
{
    // Walks through what the client sent, not through the stored columns, so a caller may send
    // just part of a row, as the demo documents do with ID and uFlag.
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const schema::Column *c = table.column(it.key());
        if (!c || c->isLong() || c->secret())
            continue;
        const qsizetype i = names.indexOf(QString::fromLatin1(c->name), 0);
        if (i < 0)
            continue;
        QVariant sent;
        try {
            // The value sent is first brought into the form the column stores, so that both sides
            // are compared alike.
            sent = module::toStored(*c, it.value());
        } catch (const common::Error &) {
            return false; // longer than the column: not what is stored
        }
        const QVariant now = stored.at(i);
        if (c->isNumeric() || c->type == schema::FieldType::Boolean) {
            if (!sameAmount(number(now), number(sent)))
                return false;
        } else if (now.toString() != sent.toString()) {
            return false;
        }
    }
    return true;
}

// The order of this list matters: the select names its columns in it, and sameAsRead and run find
// a stored value by its position here. One list has to serve both the query and the comparison.
QStringList columnNames(const schema::Table &table)
{
    QStringList names;
    for (const schema::Column *c : table.columns)
        if (!c->isLong() && !c->secret())
            names << QString::fromLatin1(c->name);
    return names;
}

// Copies the whole result, so the cursor is gone before run writes anything. The width has to be
// the number of columns in the select.
QList<QVariantList> readRows(module::AccountDb &db, const QString &sql, const QVariantList &params, int width)
{
    QList<QVariantList> rows;
    auto cursor = db.ownQuery(sql, params);
    while (cursor->next()) {
        QVariantList r;
        for (int i = 0; i < width; ++i)
            r << cursor->value(i);
        rows << r;
    }
    return rows;
}

// Holds only the settings and tables of one family. run is const and keeps the state of a call in
// local variables, so one object serves both operations and every call.
class Audit
{
public:
    // The tables are looked up once and belong to the catalogue. An unknown header table does not
    // fail here; it stays null and run reports it.
    Audit(const DocumentSettings &s)
        : m_s(s)
        , m_header(schema::Catalogue::instance().table(QString::fromLatin1(s.header)))
        , m_lines(s.lines ? schema::Catalogue::instance().table(QString::fromLatin1(s.lines)) : nullptr)
    { }

    QCborValue run(module::AccountDb &db, const QCborMap &p, bool audit) const
    {
        if (!m_header)
            throw common::Error(QStringLiteral("“%1”不能审核。").arg(QLatin1String(m_s.header)));
        const QVariantMap row = wireMap(p.value(QStringLiteral("row")));
        const qint64 id = identifier(row.value(QStringLiteral("ID")));
        // An ID of 0 counts as missing. The lines have to be sent even when there are none, as an
        // empty array.
        if (id == 0 || !p.value(QStringLiteral("lines")).isArray())
            throw common::Error(QStringLiteral("审核需要单据的 ID 和明细。"), wire::InvalidParams);
        const QCborArray lines = p.value(QStringLiteral("lines")).toArray();

        // Begun before the first read, so that the comparison and the writes that rest on it
        // belong to the same transaction.
        engine::Transaction t(db.connection());
        const QStringList headerNames = columnNames(*m_header);
        const QList<QVariantList> stored = readRows(
            db,
            QStringLiteral("select %1 from \"%2\" where \"ID\" = ?").arg(quoted(headerNames), m_header->name),
            {id}, int(headerNames.size()));
        // No row means that the document was deleted meanwhile, which gets the same message as a
        // change.
        if (stored.size() != 1 || !sameAsRead(*m_header, headerNames, stored.first(), row))
            throw common::Error(kChanged);
        if (m_lines) {
            const QStringList lineNames = columnNames(*m_lines);
            // Lines are compared by position, so the client has to send them in the order of HH.
            const QList<QVariantList> storedLines =
                readRows(db,
                         QStringLiteral("select %1 from \"%2\" where \"ZBID\" = ? order by \"HH\"")
                             .arg(quoted(lineNames), m_lines->name),
                         {id}, int(lineNames.size()));
            // Finds lines added or deleted since the client read them, and keeps the index into
            // storedLines within range below.
            if (storedLines.size() != lines.size())
                throw common::Error(kChanged);
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (!sameAsRead(*m_lines, lineNames, storedLines[i], wireMap(lines[i])))
                    throw common::Error(kChanged);
        }

        // Takes values from the stored row, so the level and the bill number do not depend on
        // which columns the client sent. A name that is not among the columns gives an invalid
        // value.
        const auto at = [&](const char *name) {
            for (qsizetype i = 0; i < headerNames.size(); ++i)
                if (headerNames[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return stored.first().at(i);
            return QVariant();
        };
        const qint64 level = identifier(at("uFlag"));
        const QString billNo = at("DJBH").toString();
        // The company record sets how many levels a full audit takes; anything below 1 counts as
        // one level.
        qint64 levels = identifier(db.value(QStringLiteral("select fAuditNum from CompanyInfo")));
        if (levels < 1)
            levels = 1;
        // Taking back keeps this 0, whatever the level was. With two levels an audit goes from 0
        // to 1 and from 1 to 2, a third is refused, and taking back goes from 2 straight to 0.
        qint64 next = 0;
        if (audit) {
            if (level >= levels)
                throw common::Error(QStringLiteral("本单据已经审核"));
            next = level + 1;
        } else if (level <= 0) {
            throw common::Error(QStringLiteral("本单据已经反审！"));
        }
        if (const module::GroupRights *rights = db.rights())
            rights->checkLevel(m_header->name, level, next);
        db.exec(QStringLiteral("update %1 set uFlag = %2 where ID = %3")
                    .arg(QLatin1String(m_s.header), numberText(next), numberText(id)));
        if (StockJournal::kept(m_s)) {
            // The journal holds exactly the fully audited state: its rows of this document go on
            // every change of level and come back when the last level is reached.
            db.own(QStringLiteral("delete from \"Inv_Itemlist\" where \"DJBH\" = ?"), {billNo});
            // The delete above has already run, so rows are never doubled. With two levels, the
            // step from 1 to 2 writes the rows, and going back to 0 only deletes them.
            if (next == levels)
                writeJournal(db, id);
        }
        t.commit();
        QCborMap result;
        result.insert(QStringLiteral("uFlag"), next);
        return result;
    }

private:
    static QString quoted(const QStringList &names)
    {
        QStringList q;
        for (const QString &n : names)
            q << u'"' + n + u'"';
        return q.join(u", ");
    }

    // Runs one insert for each stock leg of the family, with the rows selected straight from the
    // document. The select has to give its values in the order of StockJournal::columns().
    void writeJournal(module::AccountDb &db, qint64 id) const
    {
        for (int leg = 0; leg < m_s.stock.size(); ++leg)
            db.exec(QStringLiteral("insert into Inv_Itemlist(%1) ").arg(StockJournal::columns())
                        + StockJournal::select(m_s, leg, QStringLiteral("M.ID = ?")),
                    {id});
    }

    const DocumentSettings m_s;
    const schema::Table *m_header;
    const schema::Table *m_lines;
};

} // namespace

void DocumentAudit::install(module::PostingRegistry &registry, const QList<DocumentSettings> &families)
{
    // Shared because the registered operations outlive this call; each holds a reference to the
    // same map. Keys are in lower case, and a second family with the same header provider would
    // replace the first.
    auto byProvider = std::make_shared<QHash<QString, std::shared_ptr<const Audit>>>();
    for (const DocumentSettings &s : families)
        if (s.lines)
            byProvider->insert(QString::fromLatin1(s.headerProvider).toLower(),
                               std::make_shared<const Audit>(s));
    // Makes the two operations from one body that differs only in the audit flag. The operator
    // passed in is not used: the rights come from the connection.
    const auto operation = [byProvider](bool audit) {
        return [byProvider, audit](module::AccountDb &db, const module::Operator &, const QCborMap &p) {
            const QString provider = p.value(QStringLiteral("provider")).toString();
            const auto it = byProvider->constFind(module::lowerName(provider));
            if (it == byProvider->cend())
                throw common::Error(QStringLiteral("“%1”不是可以审核的单据。").arg(provider),
                                    wire::InvalidParams);
            return (*it)->run(db, p, audit);
        };
    };
    registry.addOperation(QStringLiteral("AuditDocument"), operation(true));
    registry.addOperation(QStringLiteral("UnauditDocument"), operation(false));
}

} // namespace posting
