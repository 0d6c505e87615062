#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Runs the veltor-cli program against a server, as a script would.
struct CliResult {
    int code = -1;
    QString out, err;
};

// The program with VELTOR_HOST, VELTOR_PORT, VELTOR_ACCOUNT (demo) and VELTOR_USER (SYS) set for
// the server on `port`, its client folder `configDir`, no password; `env` adds or replaces
// variables (an empty value removes one).
CliResult runCli(quint16 port, const QString &configDir, const QStringList &args,
                 const QHash<QString, QString> &env = {}, const QByteArray &input = {});

// A CSV file as the program writes it: whether it starts with a UTF-8 byte-order mark, and its rows.
struct CsvFile {
    bool bom = false;
    QList<QStringList> rows;
};
CsvFile readCsv(const QString &fileName);
