#pragma once

#include "client/catalogue/gridcolumn.h"

#include <QList>
#include <QString>
#include <QStringList>

// The catalogue of the client's window kinds: every window the menu, the navigator or another
// window opens is declared once here, with the datasets it works on and the settings its family's
// framework reads. The data module sets up its datasets from it, the menu takes its windows from
// it, the window registry opens a kind through its family's framework (or the subclass registered
// for its class), and one test walks every entry against the schema catalogue.
namespace catalogue {

enum class Family {
    List,            // a base-data list with its edit dialog (TfrmComJbzl)
    CategorisedList, // a base-data list shown by category (TfrmComLbzl)
    TreeList,        // a tree on the left, the list and its detail on the right (TTreeModelFrm)
    SingleTable,     // a record window over one table with an edit panel (personnel records)
    Register,        // the register of one kind of document (时序薄); opens the document form
    Document,        // a document form (TfrmComDj); opened by its register or by a drill-down
    Lookup,          // a lookup dialog (TfrmComHelp)
    Report,          // a report window (TFrmRptModal)
    Ledger,          // a detail ledger (TfrmComMx)
    Dialog,          // any other window: settings, users, rights, account sets, tools
};

QString familyName(Family family);

// How a document line's calculated amount `cJE` follows from the line.
enum class Amount {
    None,
    Taxed,       // SL × DJ × (NSL / 100 + 1)
    Plain,       // SL × DJ
    PriceChange, // (DJ − JDJ) × SL: a price adjustment
    Column,      // the line's own JE (cash vouchers): nothing to calculate
};

// A variant of a document kind that its register chooses (the menu item's mode): its caption and
// the caption of its register, its bill-number prefix.
struct Variant {
    QString code; // "ll"
    QString caption;
    QString registerCaption;
    QString prefix;
};

// An edit box of a lookup's filter strip: the hint names the column; a hint beginning with "%"
// means "contains", otherwise "begins with". With `initials`, a row also passes when the pinyin
// initials of that column begin with the typed text (the help-code box: "bgz" finds 办公桌 when
// its help code is empty).
struct Filter {
    QString label;
    QString hint;
    QString initials;
};

struct WindowKind {
    // Who it is.
    QString className;
    Family family = Family::Dialog;
    QString menu;         // the menu item that opens it; empty when another window opens it
    QString alsoMenu;     // a second menu item that opens the same window
    QString caption;      // the window's caption
    QString objectName;   // the form name ("frmPurIn"); also the key of its stored grid layouts
    QString mode;         // what the menu item hands the window before it is shown ("ll")
    QString rightsObject; // the object its rights are stored under; empty: the menu item
    bool planned = false; // declared for the menu and the data module; its window comes later

    // Its data.
    QString dataSet;        // the main dataset: a list's rows, a register's or document's header
    QString provider;       // a window with a dataset of its own (the tree windows): its provider
    QString lines;          // a document's lines
    QStringList moreLines;  // further line datasets that take the lines' amount rule
    QStringList opensFirst; // datasets opened (when closed) before the main dataset, in order
    QString tableName;      // the table of the main rows (text export, a document's line table)
    QString commandText;    // the list's statement; a register's or lookup's up to its conditions
    QString orderText;      // what follows a lookup's or a list's conditions
    QString kindCondition;  // a register of several kinds: the condition before the quoted kind
    QList<GridColumn> columns;
    QStringList treeFields; // a tree window's key, parent and text fields
    QString required;      // fields that must be filled: an edit dialog's, a document header's
    QString requiredLines; // a document's line fields that must be filled
    QString referenceKind; // the reference check run before a row is deleted ("Cust")
    QString editKind;      // the edit dialog of add and modify ("KH")

    // Lists and registers.
    bool findEnabled = false; // "查找" stays enabled
    bool shrinkTwice = false; // a smaller window (regions, warehouses)
    bool statusTabs = false;  // "全部", "草稿", "审核" below the grid
    bool byDate = true;       // a register's date range applies (the bills of material list every date)

    // Lookups.
    QList<Filter> filters;
    QString fixedCondition; // the variant's own condition after "where 1=1"
    QString idField = QStringLiteral("ID");
    QString codeField = QStringLiteral("BH");
    QString nameField = QStringLiteral("MC");
    bool canDelete = true;

    // Documents, and registers (which name their document form).
    QString form; // a register's document form (class name)
    Amount amount = Amount::None;
    QString orderTable;       // the orders a line can come from: `cDDBH` is their `DJBH`
    bool statusTexts = false; // `uFlag` shown as "草稿" / "审核"
    QString billPrefix;       // the bill-number prefix ("CS"); variants have their own
    QString counterKey;       // the bill-number counter ("CGSH")
    QList<Variant> variants;
    QString helpFields; // header fields that open their lookup when left empty ("AGYSBH")
    // Pairs of a header field and the line field it is copied into before the lines are sent.
    QString headerToLines = QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH");

    // Record windows: fields a new record takes the server's date in, and whether it starts
    // with `F_useFlag` false.
    QStringList serverDates;
    bool useFlag = false;

    // The object rights are checked under.
    QString rightsName() const { return rightsObject.isEmpty() ? menu : rightsObject; }
    // Every dataset the kind names.
    QStringList dataSets() const;
    const Variant *variant(QStringView code) const; // case-insensitive; null when none
};

// Every window kind, lists first.
const QList<WindowKind> &windowKinds();
// The kind a menu item opens; null when it opens none.
const WindowKind *kindByMenu(QStringView menu);
// The first kind of a class (several menu items may open one class in different modes).
const WindowKind *kindByClass(QStringView className);
// The kind whose main dataset is this one and that is of this family.
const WindowKind *kindByDataSet(QStringView dataSet, Family family);

// The parts of the catalogue, one per family of windows.
QList<WindowKind> baseDataKinds();
QList<WindowKind> lookupKinds();
QList<WindowKind> documentKinds();
QList<WindowKind> reportKinds();
QList<WindowKind> otherKinds();

} // namespace catalogue
