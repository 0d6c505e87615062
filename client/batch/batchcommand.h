#pragma once

#include <QStringList>

class QTextStream;

namespace batch {

// The command line of veltor-cli: reports, ledgers, registers and lists written to CSV or Excel
// files, and the import of items, for a user who logs in as on the desktop. Usage errors are
// found before the server is asked anything.
class BatchCommand
{
public:
    // Runs the command (arguments as the program got them, its name first); gives the exit code
    // (ExitCode) after writing what went wrong to `err`.
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

} // namespace batch
