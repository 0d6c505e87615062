#pragma once

#include "client/lookups/refersource.h"
#include "client/lookups/tfrmcomhelp.h"
#include "client/shell/windowregistry.h"

#include <QDate>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QWidget;

namespace clientdata {
class ClientDataSet;
}

// The pickers of the document forms, one function per kind. A pick function shows its lookup
// dialog modally and returns the row chosen, or nothing when the user cancelled; a lookup function
// writes the chosen row's fields into a target row (a document header or line) as the dialog's OK
// does, and returns whether the user chose one.
namespace lookups {

struct PickedRow {
    QVariant id;        // ID
    QString code;       // BH
    QString name;       // MC (items: PM)
    QVariantMap values; // every field of the row by name
};

// "选择供应商" and "选择客户": active partners only.
std::optional<PickedRow> pickSupplier(QWidget *parent = nullptr);
std::optional<PickedRow> pickCustomer(QWidget *parent = nullptr);
bool lookupSupplier(clientdata::ClientDataSet &target, const QString &targetFields = QStringLiteral("aGYSBH"),
                    const QString &sourceFields = QStringLiteral("BH"), QWidget *parent = nullptr);
bool lookupCustomer(clientdata::ClientDataSet &target, const QString &targetFields = QStringLiteral("aKHBH"),
                    const QString &sourceFields = QStringLiteral("BH"), QWidget *parent = nullptr);

// "选择收支类别" (every category), "选择收支类别 - 支出类", "选择收支类别 - 收入类".
enum class CategoryKind { All, Expense, Income };
std::optional<PickedRow> pickCategory(CategoryKind kind, QWidget *parent = nullptr);
bool lookupCategory(CategoryKind kind, clientdata::ClientDataSet &target, const QString &targetFields,
                    const QString &sourceFields, QWidget *parent = nullptr);

// "选择货品": the boxes "物料" and "成品" as the calling form presets them.
struct ItemPickOptions {
    bool materials = false;
    bool products = false;
};
std::optional<PickedRow> pickItem(const ItemPickOptions &options = {}, QWidget *parent = nullptr);
// Targets a document's lines: "选中退出" writes the item's code into the current line, "添加到单据"
// and "全添到单据" append lines.
bool lookupItem(clientdata::ClientDataSet &lines, const ItemPickOptions &options = {},
                const QString &targetFields = QStringLiteral("aBH"),
                const QString &sourceFields = QStringLiteral("BH"), QWidget *parent = nullptr);

// The staff picker (the staff list in pick mode): code, name and department of a staff member who
// has not left.
struct PickedStaff {
    QString code;       // BH
    QString name;       // XM
    QString department; // aBMMC
};
std::optional<PickedStaff> pickStaff(QWidget *parent = nullptr);

// The tree picker: "itemtype", "depart" or "pub_project".
struct PickedNode {
    QVariant key;
    QString text;
};
std::optional<PickedNode> pickTreeNode(const QString &kind, QWidget *parent = nullptr);

// The receipt ("TfrmSelectCgsh") or issue ("TfrmSelectXskd") picker over the documents of
// [from, to], appending the open lines of the documents taken to `lines`, whose table `takenBy`
// links to them. The partner code of the last document taken; empty when none was.
QString pullDocumentLines(const QString &pickerClass, clientdata::ClientDataSet &lines, const QString &takenBy,
                          const QDate &from, const QDate &to, QWidget *parent = nullptr);

// "选择单据" over `source`, appending the ticked open lines to `lines`; the order pickers start
// with the partner given (0: every partner). The number of lines appended.
int referLines(const ReferSource &source, clientdata::ClientDataSet &lines, qint64 partnerId = 0,
               const QString &partnerName = QString(), QWidget *parent = nullptr);

// The settings of the lookups built on TfrmComHelp.
HelpSettings supplierHelpSettings();
HelpSettings customerHelpSettings();
// The caption gives the kind: "选择收支类别" every category, "选择收支类别 - 支出类" the expense
// categories, any other caption the income categories.
HelpSettings categoryHelpSettings(const QString &caption);
QString categoryCaption(CategoryKind kind);

// Registers the pickers that are windows of their own.
void registerWindows(shell::WindowRegistry &registry);

} // namespace lookups
