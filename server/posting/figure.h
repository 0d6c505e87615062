#pragma once

#include <QList>
#include <QString>

namespace module {
class PostingContext;
class RowValues;
} // namespace module

namespace posting {

// A server-kept figure that a row moves: column `column` of the `table` row whose ID is the row's
// field `key` changes by sign × (amount − less), only when the row's field `kind` holds `code`
// (when a kind is named). Figures always change relative to their stored value.
struct Figure {
    const char *table;
    const char *column;
    const char *key;
    int sign;
    const char *amount;
    const char *less = nullptr;
    const char *kind = nullptr;
    int code = 0;

    // The fields of the row that the figure depends on.
    QStringList fields() const;
};

// Relative changes to figures, netted per row and column and written as one statement per row:
// taking a row back and applying it again writes only the difference.
class FigureBatch
{
public:
    // Adds the figure's change for the row's values, times direction (+1 apply, -1 take back).
    void add(const Figure &f, const module::RowValues &row, int direction);
    void add(const QList<Figure> &figures, const module::RowValues &row, int direction);
    void flush(module::PostingContext &ctx);

private:
    struct Change {
        QString table;
        qint64 id;
        QList<QPair<QString, double>> columns;
    };
    QList<Change> m_changes;
};

} // namespace posting
