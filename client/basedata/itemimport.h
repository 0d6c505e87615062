#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace basedata {

// A bad cell of an import file: its row as the file counts rows (the titles are row 1), the
// column's title and why it cannot be taken.
struct ImportProblem {
    int row = 0;
    QString column;
    QString reason;
};

// A field of the items that a file can fill: its field name, its caption, whether a row must fill
// it and whether it holds a number.
struct ImportField {
    QString field;
    QString caption;
    bool required = false;
    bool number = false;
};

// The import of items (货品资料) from a table. The file's first row holds the headings; each field
// takes the column the user maps to it, or by default the column headed by the item list's or the
// item dialog's caption (编号/货品编号, 品名/货品名称, 规格, 单位/计量单位, 类别/货品类别, 助记码,
// 条形码, 采购价/采购价格, 销售价/销售价格, 领用价格, 库存下限/最低库存, 库存上限/最高库存) or by its
// field name (BH, PM, ...); other columns are left alone. Every row is checked before anything is
// written, and every bad row is reported; then the rows are written in one apply, all or none.
//
// A new item is made as the item dialog makes one: in use, material and product, the first
// costing method, its help code from its name and its sale and issue prices from its purchase
// price when the file gives none. A code the account set has already is refused, skipped or
// updates that item (the cells the file leaves empty keep their values), as the caller chooses.
class ItemImport
{
public:
    enum class Existing { Refuse, Skip, Update };

    explicit ItemImport(QList<QStringList> rows);

    // The fields a file can fill, in the order the import window lists them.
    static const QList<ImportField> &fields();

    // The file's headings (its first row) and how many rows follow them.
    QStringList headings() const { return m_rows.value(0); }
    int dataRows() const { return std::max(int(m_rows.size()) - 1, 0); }
    // Field name → column of the file (from 0), found by the headings.
    QHash<QString, int> defaultMapping() const;
    // The columns to read; a field left out is not imported. Without a call, defaultMapping().
    void setMapping(const QHash<QString, int> &mapping);
    const QHash<QString, int> &mapping() const { return m_columns; }

    // Checks every row against the file and the account set (shell::Data()); the problems of
    // every bad row in row order, none when all rows can be written.
    QList<ImportProblem> check(Existing existing);

    // After check(): the rows whose code the account set has already, whatever the choice.
    struct Duplicate {
        int row = 0;
        QString code, name;
    };
    const QList<Duplicate> &duplicates() const { return m_duplicates; }
    // After a check without problems: how many rows write() will add, update and skip.
    struct Preview {
        int inserted = 0, updated = 0, skipped = 0;
    };
    Preview preview() const { return m_preview; }

    struct Result {
        int inserted = 0, updated = 0;
        QList<ImportProblem> refused; // rows the server refused: then nothing is written
    };
    // Writes the rows check() passed in one apply, all or none.
    Result write();

private:
    struct Row {
        int line = 0;                  // the file's row number
        QStringList cells;             // trimmed, in the order of the fields a file can fill
        QVariant categoryCode;
        qint64 existingId = 0;
    };

    QList<QStringList> m_rows;
    QHash<QString, int> m_columns; // field name → index in the rows
    bool m_mapped = false;
    QList<Row> m_checked;
    QList<Duplicate> m_duplicates;
    Preview m_preview;
};

} // namespace basedata
