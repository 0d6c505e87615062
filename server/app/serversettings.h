#pragma once

#include "server/module/serverlimits.h"

#include <QHostAddress>
#include <QString>

class QCommandLineParser;
class QSettings;

// The server's settings: from a settings file (INI, keys below), then the command line.
//   listen=127.0.0.1   port=2110   data=/srv/veltor/data
//   tls-cert=server.pem   tls-key=server.key   headless=true
//   log-statements=false (every statement echoed to stderr; on unless set off)
// and the limits of ServerLimits (README, "The server"), for example
//   max-connections=256   login-timeout=300   max-message-size=64M
struct ServerSettings {
    QHostAddress listen = QHostAddress::LocalHost;
    quint16 port = 2110;
    QString dataDir;
    QString tlsCert;
    QString tlsKey;
    bool headless = false;
    // A debugging aid, on for a developer's run; the service's settings file turns it off.
    // Logins and errors go to stderr either way.
    bool logStatements = true;
    module::ServerLimits limits;

    // Reads the file first (when it exists), then lets the command line override it. Returns an
    // error text, or an empty text when the settings are usable.
    QString load(const QCommandLineParser &parser, const QString &defaultConfig,
                 const QString &defaultDataDir);

    // A switch of the settings file: true/false, yes/no, on/off or 1/0 (QVariant would take "no"
    // and "off" for true). False when the text is none of them.
    static bool parseFlag(const QString &text, bool &out);

    // Reads the limits a settings file sets; returns an error text for a value that is no number.
    QString loadLimits(const QSettings &file);
};
