#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace catalogue {
struct WindowKind;
}

// Opening a document from a report or ledger row: the row's kind text names the document kind,
// its ID the document, which opens read-only in its form.
namespace documents {

// OpenDocumentView: "不能打开此单据。" (titled "操作失败") for an empty kind text, an ID that is no
// positive whole number (opening balances carry negative IDs) or a kind text it does not know.
// True when a document form was shown.
bool OpenDocumentView(const QString &kindText, const QVariant &id, QWidget *parent = nullptr);

// The view opener of a document kind: its header dataset reopened on the one document, its form
// shown read-only without moving to other documents. A kind whose form comes later says so.
bool openDocumentReadOnly(const catalogue::WindowKind &formKind, qint64 id, QWidget *parent = nullptr);

// The form kind a kind text of the reports opens (null: a text that opens no form).
const catalogue::WindowKind *formKindOf(const QString &kindText);

// The item's sales price; 0 for an item that does not exist.
double GetSalesPrice(qint64 itemId);
// The first column of every row of a statement, as text, in row order.
void FillListFromSQL(QStringList &list, const QString &sql);

} // namespace documents
