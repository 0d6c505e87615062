#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace batch {

// A bad cell of an import file: its row as the file counts rows (the titles are row 1), the
// column's title and why it cannot be taken.
struct ImportProblem {
    int row = 0;
    QString column;
    QString reason;
};

// The import of items (货品资料) from a table: the first row names the columns by the item list's
// or the item dialog's captions (编号/货品编号, 品名/货品名称, 规格, 单位/计量单位, 类别/货品类别,
// 助记码, 条形码, 采购价/采购价格, 销售价/销售价格, 领用价格, 库存下限/最低库存, 库存上限/最高库存) or
// by field names (BH, PM, ...); other columns are left alone. Every row is checked before anything
// is written, and every bad row is reported; then the rows are written in one apply, all or none.
//
// A new item is made as the item dialog makes one: in use, material and product, the first
// costing method, its help code from its name and its sale and issue prices from its purchase
// price when the file gives none. With `update`, a code already in the account set changes that
// item (the cells the file leaves empty keep their values); without it such a row is refused.
class ItemImport
{
public:
    explicit ItemImport(QList<QStringList> rows);

    // Checks every row against the file and the account set (shell::Data()); the problems of
    // every bad row in row order, none when all rows can be written.
    QList<ImportProblem> check(bool update);

    struct Result {
        int inserted = 0, updated = 0;
        QList<ImportProblem> refused; // rows the server refused: then nothing is written
    };
    // Writes the rows check() passed in one apply, all or none.
    Result write();

private:
    struct Row {
        int line = 0;                  // the file's row number
        QHash<QString, QString> cells; // by field name, trimmed
        QVariant categoryCode;
        qint64 existingId = 0;
    };

    QList<QStringList> m_rows;
    QHash<QString, int> m_columns; // field name → index in the rows
    QList<Row> m_checked;
    bool m_update = false;
};

} // namespace batch
