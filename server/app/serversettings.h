#pragma once

#include <QHostAddress>
#include <QString>

class QCommandLineParser;

// The server's settings: from a settings file (INI, keys below), then the command line.
//   listen=127.0.0.1   port=2110   data=/srv/veltor/data
//   tls-cert=server.pem   tls-key=server.key   db-password=...   headless=true
struct ServerSettings {
    QHostAddress listen = QHostAddress::LocalHost;
    quint16 port = 2110;
    QString dataDir;
    QString tlsCert;
    QString tlsKey;
    QString dbPassword; // kept for engines that take one; never logged or sent
    bool headless = false;

    // Reads the file first (when it exists), then lets the command line override it. Returns an
    // error text, or an empty text when the settings are usable.
    QString load(const QCommandLineParser &parser, const QString &defaultConfig,
                 const QString &defaultDataDir);
};
