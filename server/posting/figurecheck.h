#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace module {
class AccountDb;
class PostingRegistry;
} // namespace module

namespace posting {

// A server-kept figure whose stored value differs from the one recomputed from the documents.
struct FigureDifference {
    enum class Kind {
        Value,   // table.column of one row: repaired by writing the recomputed value
        Journal, // the stock-journal rows of one bill number: repaired by writing them anew
        Total,   // a document's total against its lines: reported only (the document is the user's)
    };
    Kind kind = Kind::Value;
    QString table, column;
    QList<std::pair<QString, QVariant>> key; // the row: column names and values
    QVariant stored, recomputed;
    // Journal: the document whose rows to write (its kind's index in documentFamilies() and its
    // ID), or -1 when the bill number has no fully audited document.
    int family = -1;
    qint64 documentId = 0;

    QString figure() const { return table + QLatin1Char('.') + column; }
    QString row() const; // "HPID=3, CKID=1"
    // One line for people: which figure of which row, stored and recomputed value.
    QString describe() const;
};

// Recomputes every figure the postings keep from the documents as they stand, and lists where
// the stored ones differ:
//  - stock per item and warehouse (HPKC.JCS): the lines' quantities by their documents' legs;
//  - balances and prepayments of suppliers, customers and accounts, settled amounts of receipts
//    and issues: opening amounts plus every document's figures;
//  - average cost and latest price of items (HP.JQJ, HP.JJ): every document posted again in date
//    order (one day's documents in the order of their kinds, then of their IDs and lines), from
//    the item's opening cost. Moving averages depend on the order of postings, so a set whose
//    documents were entered, changed or deleted out of that order shows differences here that are
//    no damage (a repair makes them the costs of the documents in date order). An item whose cost
//    still rests on the cost it was given before its documents (it had stock, or owed some, when
//    its first receipt came, and no opening cost) is not checked;
//  - the stock journal against the fully audited documents;
//  - each document's total against its lines (reported, never changed).
class FigureCheck
{
public:
    explicit FigureCheck(module::AccountDb &db);

    // Both hold the write lock while they run, so that the figures are read (and mended) at one
    // moment of the account set. run() only reads.
    QList<FigureDifference> run();
    // Writes the recomputed figures in one transaction (totals stay); returns what it found.
    QList<FigureDifference> repair();

    // Told before each part of the check: what it checks ("stock", "balances", ...), its number
    // from 1 and the number of parts; a long check shows its progress this way.
    using Progress = std::function<void(const QString &part, int number, int parts)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // A new file for a copy of the account set before a repair, in its folder's backup folder.
    static QString backupPath(const QString &databasePath);

    // The server operation, for the administrator (SYS) only:
    //   VerifyAccountSet {repair: bool} → {count, differences: [{figure, row, stored, recomputed,
    //   repairable}] (the first 1,000), repaired: bool, backup: file name}
    // With repair the account set is backed up first (online backup), then mended in one
    // transaction; `count` and the list are what was found, `left` what remains after.
    static void install(module::PostingRegistry &registry);

private:
    QList<FigureDifference> collect();
    void write(const QList<FigureDifference> &differences);
    void checkStock(QList<FigureDifference> &out);
    void checkBalances(QList<FigureDifference> &out);
    void checkCosts(QList<FigureDifference> &out);
    void checkJournal(QList<FigureDifference> &out);
    void checkTotals(QList<FigureDifference> &out);

    module::AccountDb &m_db;
    Progress m_progress;
};

} // namespace posting
