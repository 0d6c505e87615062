#pragma once

#include "tests/support/wsclient.h"

#include <QCborArray>
#include <QCborMap>
#include <QList>

// A document as the client holds it: its header and its lines with every value saved so far.
struct Doc {
    QString headerProvider;
    QString lineProvider; // empty for a single-row document
    QCborMap header;
    QList<QCborMap> lines;

    qint64 id() const { return header.value(QStringLiteral("ID")).toInteger(); }
};

QCborMap merged(QCborMap row, const QCborMap &changes);
QCborMap delta(const QString &provider, const QCborArray &rows);
QCborMap insertRow(const QCborMap &values);
QCborMap modifyRow(const QCborMap &old, const QCborMap &changes);
QCborMap deleteRow(const QCborMap &old);

// A logged-in connection that saves documents the way the client does (lines, then the header,
// in one request, with the header's warehouse and direction copied into its lines) and reads the
// figures that postings keep.
class PostingClient
{
public:
    explicit PostingClient(const QUrl &url);
    WsClient &ws() { return m_ws; }

    // One Apply request; its result.
    QCborMap apply(const QCborArray &deltas, int maxErrors = 0);
    // One Apply request that must be applied without a refused row.
    void save(const QCborArray &deltas);

    // The first column of the first row of a statement, as a number (0 when there is no row).
    double figure(const QString &sql);
    QCborArray rows(const QString &sql);

    void insert(Doc &d);
    void modifyHeader(Doc &d, const QCborMap &changes, bool headerFirst = false);
    void modifyLine(Doc &d, qsizetype line, const QCborMap &changes);
    // Header and line changes saved together, lines first unless headerFirst.
    void modify(Doc &d, const QCborMap &headerChanges, const QList<QPair<qsizetype, QCborMap>> &lineChanges,
                bool headerFirst = false);
    void addLine(Doc &d, const QCborMap &line);
    void deleteLine(Doc &d, qsizetype line);
    // Deletes the header only: the server takes back and removes the lines.
    void remove(Doc &d);

    // The requests the operations above send, for callers that assemble their own. Like the
    // client, they give the header the total of its lines unless told to send it as it stands.
    static QCborArray deltasFor(const Doc &before, Doc &after, bool headerFirst = false, bool total = true);

private:
    WsClient m_ws;
};
