#pragma once

#include "server/posting/figure.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace module {
class PostingContext;
class PostingRegistry;
class RowValues;
struct RowEvent;
} // namespace module

namespace posting {

// Which quantity of a line moves the stock.
enum class LineQuantity {
    Quantity,        // SL
    LessReturned,    // SL - THSL: what has not come back of an other stock change
    CountedLessBook, // SL - F1 (counted minus book) on a count of the counting variant, else SL
};

// A warehouse that a document's lines move stock in: the header field that names it (the lines
// carry a copy under the same name) and the sign of a line's quantity there. Sign 0 takes it from
// the document's direction CRLX: 1 is out, anything else in.
struct StockLeg {
    const char *warehouse;
    int sign;
};

// How a document's total `JE` follows from its lines.
enum class LineAmount {
    None,        // the total is the header's own (payments: settled amounts and prepayment)
    Taxed,       // SL × DJ × (NSL / 100 + 1)
    Plain,       // SL × DJ
    PriceChange, // (DJ − JDJ) × SL
    Column,      // the lines' JE
};

// What a fully audited document writes into the stock journal: one row per line and stock leg,
// with the document's partner, employee and cash type, under the bill type of its header column
// (or, without one, the first two letters of its bill number).
struct JournalSettings {
    const char *billType = nullptr;
    const char *partner = nullptr;
    const char *employee = nullptr;
    const char *cashType = nullptr;
};

// Two header fields that must name different things (the warehouses of a transfer, the accounts of
// a transfer between accounts), and the refusal when they do not.
struct Distinct {
    const char *first, *second, *message;
};

// How one document kind posts: its tables, the figures its header and its lines move, the stock
// its lines move, and whether its lines feed the average cost, the latest price or set the cost.
struct DocumentSettings {
    const char *headerProvider;
    const char *lineProvider = nullptr; // null: the lines post nothing of their own
    const char *header;
    const char *lines = nullptr; // null: a single-row document
    QList<Figure> headerFigures = {};
    QList<Figure> lineFigures = {};
    QList<StockLeg> stock = {};
    LineQuantity quantity = LineQuantity::Quantity;
    bool averageCost = false;
    bool latestPrice = false;
    bool costAdjustment = false;         // a line sets HP.JQJ to DJ; taking it back restores JDJ
    QList<const char *> alsoDelete = {}; // tables whose rows of the document go with its header
    LineAmount total = LineAmount::None; // the header's JE must equal its lines' amounts
    // Audited in full, a document with stock legs writes the stock journal.
    JournalSettings journal = {};
    QList<Distinct> distinct = {};
};

// The postings of one document kind, in the shape every kind shares: an insert applies the row's
// effect, a delete takes it back with the old values (a header also takes back and removes its
// lines), a modify that changes a field the effect depends on takes back and applies again.
//
// A line's stock always sits in the warehouse that its header holds at that moment (the line's own
// copy counts only while the header is not yet written). Lines and header of a save may thus come
// in either order: a header that changes warehouse or direction moves the lines as stored, a line
// that changes moves its own quantity where the header says.
class DocumentPosting
{
public:
    explicit DocumentPosting(DocumentSettings settings);

    // Registers the header's handler and, when the lines post, the lines' handler.
    static void install(module::PostingRegistry &registry, const DocumentSettings &settings);

    void header(module::PostingContext &ctx, const module::RowEvent &e) const;
    void line(module::PostingContext &ctx, const module::RowEvent &e) const;

private:
    // Where and how the lines of a document move stock: a warehouse and a sign per leg, and
    // whether a count line posts counted minus book.
    struct Place {
        QList<qint64> warehouses;
        QList<int> signs;
        bool lessBook = false;
        bool operator==(const Place &) const = default;
    };

    Place placeOf(const module::RowValues &values, bool isHeader) const;
    std::optional<module::RowValues> storedHeader(module::PostingContext &ctx, qint64 id) const;
    Place linePlace(const std::optional<module::RowValues> &header, const module::RowValues &line) const;
    double quantity(const module::RowValues &line, const Place &place) const;
    QString quantityExpression(const Place &place) const;
    QList<module::RowValues> storedLines(module::PostingContext &ctx, qint64 id, bool lastFirst) const;

    // Applies (direction +1) or takes back (-1) one line's effect; figures go into the batch.
    void postLine(module::PostingContext &ctx, FigureBatch &figures, const module::RowValues &line,
                  const Place &place, int direction, bool stockOnly = false) const;
    void latestPrice(module::PostingContext &ctx, const module::RowValues &line) const;
    // Moves the stored lines' stock of leg `leg` in one statement.
    void moveStoredLines(module::PostingContext &ctx, qint64 id, const Place &place, int leg,
                         int direction) const;
    void takeBackLines(module::PostingContext &ctx, const module::RowValues &header) const;
    void adoptLines(module::PostingContext &ctx, const module::RowValues &header) const;

    DocumentSettings m_s;
    QStringList m_headerFigureFields; // header fields the figures depend on
    QStringList m_placeFields;        // header fields the lines' place depends on
    QStringList m_lineWatched;        // line fields the line's effect depends on
    QStringList m_lineColumns;        // what a stored line is read with
};

} // namespace posting
