#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace schema {

// What a rights row grants for one function: the operation codes of its FuncItems ("Insert",
// "Delete", "Auditing1", "UnAudit", "Print", separated by ","). An entry grants an operation when
// it contains its code; an "Auditing" entry grants the audit step of its last character.
struct FunctionItems {
    bool insert = false;
    bool del = false;
    bool audit = false;
    bool unaudit = false;
    bool print = false;
    QStringList auditSteps; // "1", "2", …

    static FunctionItems parse(const QString &funcItems);
    bool mayAuditStep(qint64 step) const;
};

// How writes to a table are governed.
enum class RightsRole {
    Header,   // a document's header: inserting needs "Insert", deleting "Delete", audit levels their steps
    Lines,    // a document's lines: deleting needs "Delete", any other write the function itself
    Function, // base data and settings: any write needs the function (its rights row)
    Administrator, // kept by the server or the administrator alone
};

// The function whose rights govern writes to a table, declared once for the server (which refuses
// what the operator's group lacks) and the client (which greys out what it would refuse).
struct FunctionRight {
    const char *table;
    const char *objectName; // the menu item's name the rights row is stored under ("mnuCgsh")
    const char *caption;    // the function as the rights window names it
    RightsRole role;
};

// The entry of a table (names compare without regard to case); null for tables any logged-in
// operator may write.
const FunctionRight *functionRightOf(QStringView table);
// Every entry, for tests and the rights window.
QList<FunctionRight> functionRights();

} // namespace schema
