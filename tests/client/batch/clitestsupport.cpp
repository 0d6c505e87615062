/*
 * Starts the command-line program as a child process with a controlled environment, collects its
 * exit code and both output streams, and reads back a CSV file it has written. A test runs a
 * command first and then parses the file that command named. Failure shows in the default results:
 * code -1, or no rows.
 */
#include "tests/client/batch/clitestsupport.h"

#include "client/tables/tablereader.h"

#include <QFile>
#include <QProcess>

CliResult runCli(quint16 port, const QString &configDir, const QStringList &args,
                 const QHash<QString, QString> &env, const QByteArray &input)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("VELTOR_HOST"), QStringLiteral("127.0.0.1"));
    e.insert(QStringLiteral("VELTOR_PORT"), QString::number(port));
    e.insert(QStringLiteral("VELTOR_ACCOUNT"), QStringLiteral("demo"));
    e.insert(QStringLiteral("VELTOR_USER"), QStringLiteral("SYS"));
    e.insert(QStringLiteral("VELTOR_CLIENT_DIR"), configDir);
    e.remove(QStringLiteral("VELTOR_PASSWORD"));
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        if (it.value().isEmpty())
            e.remove(it.key());
        else
            e.insert(it.key(), it.value());
    }
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(VELTOR_CLI_PATH), args);
    CliResult r;
    if (!p.waitForStarted(30000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Ends the program's stdin, so a read there gets end of input instead of waiting until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

CsvFile readCsv(const QString &fileName)
{
    CsvFile csv;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return csv;
    const QByteArray bytes = f.readAll();
    // Looked for in the raw bytes, so the answer does not depend on how decodeText treats the
    // mark.
    csv.bom = bytes.startsWith("\xEF\xBB\xBF");
    csv.rows = tables::parseCsv(tables::decodeText(bytes));
    return csv;
}
