#pragma once

#include "server/jetsql/ast.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

struct sqlite3_context;
struct sqlite3_value;

namespace jetsql {

// How the type of a call's result follows from the function and its arguments.
enum class ResultType : quint8 {
    Text,
    Number,
    Date,
    Boolean,
    FirstArgument, // Min, Max, First, Last
    FromSecond,    // IIf(c, a, b), Choose(i, a, b, ...): the types of a, b, ... merged
    SwitchValues,  // Switch(c1, v1, c2, v2, ...): the types of v1, v2, ... merged
    AllArguments,  // Nz(a, b)
};

// What the SQLite form of one call is written from.
struct SqliteCall {
    const ast::Expr &call;
    QStringList args;                                     // the arguments in SQLite's dialect
    std::function<QString(const ast::Expr &)> expression; // writes any other expression
};

// A function installed on every SQLite connection for the forms below.
struct SqliteFunction {
    const char *name = nullptr;
    int args = 0; // -1: any number
    void (*scalar)(sqlite3_context *, int, sqlite3_value **) = nullptr;
    void (*step)(sqlite3_context *, int, sqlite3_value **) = nullptr; // aggregates
    void (*final)(sqlite3_context *) = nullptr;
};

// One Jet function, described once: the translator checks its arity and types its result from
// this entry, the SQLite emitter writes it with `sqlite`, and every connection gets the functions
// of `implementation` installed.
struct JetFunction {
    const char *name; // lower case
    int minArgs, maxArgs;
    ResultType result;
    QString (*sqlite)(const SqliteCall &);
    SqliteFunction implementation[2] = {};
    bool star = false; // also takes "*" for its arguments: Count(*)
};

std::span<const JetFunction> jetFunctions();
// The entry of a function by its lower-case name, or null.
const JetFunction *findJetFunction(const QString &name);
// What the SQLite emitter calls for Jet's operators (^, \, Mod, &, Like, date arithmetic).
std::span<const SqliteFunction> sqliteOperatorFunctions();

// Throws the error of a call whose arguments the function does not take.
[[noreturn]] void argumentError(const ast::Expr &call, const char *expected);

} // namespace jetsql
