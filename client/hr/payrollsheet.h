#pragma once

#include "client/hr/tgziteminfors.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace clientdata {
class ClientDataSet;
}

namespace hr {

// What a change to a whole sheet did: whether any line changed, and what the user must be told.
struct SheetChange {
    bool changed = false;
    QStringList notes;
};

// The bulk changes of "批量修改".
enum class BulkOperation { Set, Add, Subtract, Multiply, Divide }; // 置数 统加 统减 统乘 统除
QStringList bulkOperationNames();                                  // in that order
bool bulkOperationByName(const QString &name, BulkOperation *op);

// Every line of one payroll table (all departments, whatever the form's filter shows), read from
// the server, changed here and sent back in one apply through the lines' own provider, so the
// changes of one operation are stored together or not at all. The statements never contain a
// user's text: formulas are evaluated here (PayrollRecalc), values are numbers.
class PayrollSheet
{
public:
    explicit PayrollSheet(qint64 tableId); // reads the lines
    ~PayrollSheet();

    // The statement of a table's lines joined with staff code, name and department name; the
    // department condition is " and C.ID In(...)" or empty.
    static QString linesStatement(qint64 tableId, const QString &deptCondition = QString());

    int lineCount() const;
    clientdata::ClientDataSet &lines() { return *m_lines; }

    // "重新计算工资表": the formulas of the items in list order over every line.
    SheetChange recalculate(const QList<TGzItemInfor> &items);
    // "批量修改": the item's column of every line; "统除" by 0 changes nothing.
    SheetChange bulkChange(const QString &columnCode, BulkOperation op, double value);
    // "导入计件工资": each staff member's piece wages of the date range (Σ F_DJ × F_SL + F_JBGZ)
    // into the column; lines of staff without piece work keep their value.
    SheetChange importPieceWork(const QString &columnCode, QDate from, QDate to);
    static QString pieceWorkStatement(QDate from, QDate to);

    // Sends the changes; throws common::Error with the server's text when refused (nothing stored).
    void save();

private:
    std::unique_ptr<clientdata::ClientDataSet> m_lines;
};

} // namespace hr
