// jetsql: runs Jet SQL statements, as the client writes them, against an account-set database
// through the server's translator. For support staff checking figures and statements.

#include "common/error.h"
#include "server/engine/sqliteconnection.h"
#include "server/jetsql/translator.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// The escapes and exit statuses promised here are produced by cell() and main(), so change them
// together.
const char *const kUsage =
    "Usage: jetsql [--explain] DBFILE [STATEMENT...]\n"
    "\n"
    "Runs each Jet SQL statement (or, when none is given, each line of standard input) on the\n"
    "SQLite database DBFILE through the server's translator. A query prints its rows as\n"
    "tab-separated text under a header line (NULL for a null value, \\t \\n \\\\ escaped); any\n"
    "other statement prints the number of rows it changed. Statements run one by one, each in\n"
    "its own transaction.\n"
    "\n"
    "  --explain   print the translated statement instead of running it\n"
    "  --help      show this text\n"
    "\n"
    "Errors go to standard error; the exit status is 1 when any statement failed, 2 for wrong use.\n";

// Keeps each value on one line and in one column, so that output can be split at tabs and line
// ends.
QString cell(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    // Fifteen significant digits hide binary rounding: a sum stored as 0.30000000000000004 prints
    // as 0.3.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QStringLiteral("<blob %1 bytes>").arg(v.toByteArray().size());
    default: {
        QString s = v.toString();
        // Backslashes go first; done later, this would double the ones the next replacements add,
        // and a tab would come out as \\t instead of \t.
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
        s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        return s;
    }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool explain = false;
    QStringList positional;
    // --explain counts wherever it stands, even after the file name. Other words starting with --
    // are refused only before the file name; after it they are taken as statements.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        }
        if (a == QLatin1String("--explain")) {
            explain = true;
            continue;
        }
        if (a.startsWith(QLatin1String("--")) && positional.isEmpty()) {
            err << "jetsql: unknown option " << a << "\n" << kUsage;
            return 2;
        }
        positional << a;
    }
    if (positional.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString dbFile = positional.takeFirst();
    QStringList statements = positional;
    // Standard input is read to its end before the first statement runs. Each line that is not
    // blank is one statement, so a statement cannot span lines.
    if (statements.isEmpty()) {
        QTextStream in(stdin);
        QString line;
        while (in.readLineInto(&line))
            if (!line.trimmed().isEmpty())
                statements << line;
    }

    // Stays null with --explain, which only checks that the file exists; the loop below must not
    // touch db in that mode.
    std::unique_ptr<engine::SqliteConnection> db;
    if (!explain) {
        // Has to come before the connection is made, because the functions are added only to
        // connections opened afterwards.
        jetsql::registerSqliteSupport();
        try {
            db = std::make_unique<engine::SqliteConnection>(dbFile,
                                                            engine::SqliteConnection::Open::ExistingOnly);
        } catch (const common::Error &e) {
            err << "jetsql: " << e.message() << "\n";
            return 1;
        }
    } else if (!QFileInfo(dbFile).isFile()) {
        err << "jetsql: database file not found: " << dbFile << "\n";
        return 1;
    }

    // One translator serves the whole run, so a repeated statement is answered from its cache.
    const jetsql::Translator translator;
    int failed = 0;
    // Puts a blank line between results. It is cleared only after a translation succeeds, so a
    // statement that cannot be translated adds no blank line.
    bool first = true;
    for (const QString &statement : statements) {
        // The try block sits inside the loop so that a failing statement is reported and counted
        // while the ones after it still run.
        try {
            const jetsql::Translation t = translator.translate(statement);
            if (!first)
                out << "\n";
            first = false;
            if (explain) {
                out << t.sql << "\n";
                out.flush();
                continue;
            }
            if (t.kind == jetsql::StatementKind::Select) {
                // Rows are printed as they are fetched, so an error midway leaves the header and
                // earlier rows in the output.
                auto cursor = db->query(t.sql);
                QStringList header;
                for (int i = 0; i < cursor->columnCount(); ++i)
                    header << cursor->columnName(i);
                out << header.join(QLatin1Char('\t')) << "\n";
                while (cursor->next()) {
                    QStringList row;
                    for (int i = 0; i < cursor->columnCount(); ++i)
                        row << cell(cursor->value(i));
                    out << row.join(QLatin1Char('\t')) << "\n";
                }
            } else {
                // If execute() throws, control leaves this block before commit() and no row count
                // is printed.
                engine::Transaction tx(*db);
                db->execute(t.sql);
                // Read straight after execute(), before the commit, so the number belongs to this
                // statement.
                const qint64 changed = db->changes();
                tx.commit();
                out << changed << (changed == 1 ? " row changed\n" : " rows changed\n");
            }
            out.flush();
        } catch (const common::Error &e) {
            // Pushes out finished results before the message, which keeps the two streams in order
            // when they share a terminal.
            out.flush();
            err << "jetsql: " << e.message() << "\n  in: " << statement << "\n";
            err.flush();
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
