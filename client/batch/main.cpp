// veltor-cli: the command-line client.
#include "client/batch/batchcommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    // The application object must exist before arguments() is called below. The value run()
    // returns becomes the exit code of the process.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
    QTextStream out(stdout), err(stderr);
    return batch::BatchCommand::run(QCoreApplication::arguments(), out, err);
}
