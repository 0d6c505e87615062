/*
 * Turns two states of a document into the rows that lead from one to the other and sends them as
 * one Apply request over a logged-in connection. The editing methods copy the caller's Doc, change
 * the copy and let deltasFor compare both; save then sends the result and the copy replaces the
 * original. The Doc thus serves as the old values of the next request, so it has to stay in step
 * with what the server stores. Lines are paired by their HH, not by their position in the list.
 */
#include "tests/server/posting/postingclient.h"

#include "server/posting/families.h"
#include "server/posting/numbers.h"

#include <gtest/gtest.h>

namespace {

const QString kZbid = QStringLiteral("ZBID");
const QString kHh = QStringLiteral("HH");

// Header fields that the client copies into every line before sending (ID becomes ZBID).
const QStringList kCopied{QStringLiteral("CKID"), QStringLiteral("DCCID"), QStringLiteral("DRCID"),
                          QStringLiteral("CRLX"), QStringLiteral("DJBH")};

QCborMap row(const QString &change, const QCborMap &old, const QCborMap &values)
{
    return map(
        {{QStringLiteral("change"), change}, {QStringLiteral("old"), old}, {QStringLiteral("new"), values}});
}

// Walks the keys of `after` only: a field missing there is not reported, so a change can set a
// field but not drop one. {SL: 5, DJ: 2} against {SL: 5, DJ: 3} gives {DJ: 3}.
QCborMap differences(const QCborMap &before, const QCborMap &after)
{
    QCborMap out;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (before.value(it.key()) != it.value())
            out.insert(it.key(), it.value());
    return out;
}

// The document's total as the client makes it: the sum of its lines' amounts, to the cent.
std::optional<double> lineTotal(const Doc &d)
{
    using posting::LineAmount;
    // The first family with this header provider and a total rule decides; names are compared
    // without regard to case.
    for (const posting::DocumentSettings &s : posting::documentFamilies()) {
        if (d.headerProvider.compare(QLatin1String(s.headerProvider), Qt::CaseInsensitive) != 0
            || s.total == LineAmount::None)
            continue;
        double sum = 0;
        for (const QCborMap &l : d.lines) {
            // A column the line lacks reads as 0, so a line without NSL is taxed at factor 1. SL
            // 2, DJ 10 and NSL 13 give 22.6.
            const auto v = [&l](const char *name) { return l.value(QLatin1String(name)).toDouble(); };
            switch (s.total) {
            case LineAmount::Taxed: sum += v("SL") * v("DJ") * (v("NSL") / 100 + 1); break;
            case LineAmount::Plain: sum += v("SL") * v("DJ"); break;
            case LineAmount::PriceChange: sum += (v("DJ") - v("JDJ")) * v("SL"); break;
            case LineAmount::Column: sum += v("JE"); break;
            case LineAmount::None: break;
            }
        }
        // Rounded once, after the sum: three lines of 0.334 make 1.00, where rounding each line
        // would make 0.99.
        return posting::roundDecimals(sum, 2);
    }
    // No value, unlike a total of 0, leaves the header's JE as the caller set it.
    return std::nullopt;
}

// The result points into the caller's list and holds only while that list is unchanged; null means
// no line has the number.
const QCborMap *lineWithNumber(const QList<QCborMap> &lines, qint64 hh)
{
    for (const QCborMap &l : lines)
        if (l.value(kHh).toInteger() == hh)
            return &l;
    return nullptr;
}

} // namespace

QCborMap merged(QCborMap row, const QCborMap &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

QCborMap delta(const QString &provider, const QCborArray &rows)
{
    return map({{QStringLiteral("provider"), provider}, {QStringLiteral("rows"), rows}});
}

QCborMap insertRow(const QCborMap &values) { return row(QStringLiteral("insert"), {}, values); }
// `old` is the whole row as last saved, `changes` just the fields that differ.
QCborMap modifyRow(const QCborMap &old, const QCborMap &changes)
{
    return row(QStringLiteral("modify"), old, changes);
}
QCborMap deleteRow(const QCborMap &old) { return row(QStringLiteral("delete"), old, {}); }

PostingClient::PostingClient(const QUrl &url)
    : m_ws(url)
{
    m_ws.loginAsSys();
}

QCborMap PostingClient::apply(const QCborArray &deltas, int maxErrors)
{
    return m_ws
        .ok(QStringLiteral("Apply"),
            map({{QStringLiteral("maxErrors"), maxErrors}, {QStringLiteral("deltas"), deltas}}))
        .toMap();
}

// Failures are recorded without stopping the test, so the callers below still update their Doc
// after a refused save.
void PostingClient::save(const QCborArray &deltas)
{
    const QCborMap r = apply(deltas);
    EXPECT_TRUE(r.value(QStringLiteral("applied")).toBool());
    const QCborArray errors = r.value(QStringLiteral("errors")).toArray();
    for (const QCborValue &e : errors)
        ADD_FAILURE() << "refused: " << qPrintable(e.toMap().value(QStringLiteral("message")).toString());
}

QCborArray PostingClient::rows(const QString &sql)
{
    return m_ws
        .ok(QStringLiteral("Open"),
            map({{QStringLiteral("provider"), QStringLiteral("pTmp")}, {QStringLiteral("commandText"), sql}}))
        .toMap()
        .value(QStringLiteral("rows"))
        .toArray();
}

double PostingClient::figure(const QString &sql)
{
    const QCborArray r = rows(sql);
    return r.isEmpty() ? 0 : r.at(0).toArray().at(0).toDouble();
}

// `after` is completed in place, and callers keep it as the saved state. The total goes in before
// the headers are compared; otherwise a changed JE would be missing from the header's row.
QCborArray PostingClient::deltasFor(const Doc &before, Doc &after, bool headerFirst, bool total)
{
    // what the client does before sending: the total from the lines, the header's fields copied
    // into every line
    if (const std::optional<double> sum = lineTotal(after); total && sum && !after.header.isEmpty())
        after.header.insert(QStringLiteral("JE"), *sum);
    // The lines of `before` still carry the header values of the last save, so changing CKID in
    // the header makes every line that held the old value a modified row too.
    for (QCborMap &l : after.lines) {
        l.insert(kZbid, after.header.value(QStringLiteral("ID")));
        for (const QString &f : kCopied)
            if (after.header.contains(f))
                l.insert(f, after.header.value(f));
    }
    QCborArray lineRows;
    for (const QCborMap &l : std::as_const(after.lines)) {
        const QCborMap *old = lineWithNumber(before.lines, l.value(kHh).toInteger());
        if (!old)
            lineRows.append(insertRow(l));
        else if (const QCborMap d = differences(*old, l); !d.isEmpty())
            lineRows.append(modifyRow(*old, d));
    }
    // Whatever is left only in `before` was removed by the caller.
    for (const QCborMap &l : before.lines)
        if (!lineWithNumber(after.lines, l.value(kHh).toInteger()))
            lineRows.append(deleteRow(l));
    QCborArray headerRows;
    // An empty old header is the mark of a document not saved yet.
    if (before.header.isEmpty())
        headerRows.append(insertRow(after.header));
    else if (const QCborMap d = differences(before.header, after.header); !d.isEmpty())
        headerRows.append(modifyRow(before.header, d));

    QCborArray deltas;
    // A delta without rows is left out, so an unchanged document gives an empty request.
    auto addLines = [&] {
        if (!lineRows.isEmpty())
            deltas.append(delta(after.lineProvider, lineRows));
    };
    auto addHeader = [&] {
        if (!headerRows.isEmpty())
            deltas.append(delta(after.headerProvider, headerRows));
    };
    if (headerFirst) {
        addHeader();
        addLines();
    } else {
        addLines();
        addHeader();
    }
    return deltas;
}

void PostingClient::insert(Doc &d)
{
    Doc before{d.headerProvider, d.lineProvider, {}, {}};
    save(deltasFor(before, d));
}

// The pairs in lineChanges hold positions in d.lines, not HH numbers.
void PostingClient::modify(Doc &d, const QCborMap &headerChanges,
                           const QList<QPair<qsizetype, QCborMap>> &lineChanges, bool headerFirst)
{
    Doc after = d;
    after.header = merged(after.header, headerChanges);
    for (const auto &[i, c] : lineChanges)
        after.lines[i] = merged(after.lines[i], c);
    save(deltasFor(d, after, headerFirst));
    d = after;
}

void PostingClient::modifyHeader(Doc &d, const QCborMap &changes, bool headerFirst)
{
    modify(d, changes, {}, headerFirst);
}

void PostingClient::modifyLine(Doc &d, qsizetype line, const QCborMap &changes)
{
    modify(d, {}, {{line, changes}});
}

// The line must bring an HH not yet used in the document; with a used one it would be sent as a
// modification of that line.
void PostingClient::addLine(Doc &d, const QCborMap &line)
{
    Doc after = d;
    after.lines.append(line);
    save(deltasFor(d, after));
    d = after;
}

void PostingClient::deleteLine(Doc &d, qsizetype line)
{
    Doc after = d;
    after.lines.removeAt(line);
    save(deltasFor(d, after));
    d = after;
}

// Emptying the Doc afterwards makes it count as unsaved, so comparing against it again would give
// inserts.
void PostingClient::remove(Doc &d)
{
    save({delta(d.headerProvider, {deleteRow(d.header)})});
    d.lines.clear();
    d.header = {};
}
