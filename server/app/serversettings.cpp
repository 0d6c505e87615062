#include "server/app/serversettings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString ServerSettings::load(const QCommandLineParser &p, const QString &defaultConfig,
                             const QString &defaultDataDir)
{
    dataDir = defaultDataDir;
    const QString config =
        p.isSet(QStringLiteral("config")) ? p.value(QStringLiteral("config")) : defaultConfig;
    if (p.isSet(QStringLiteral("config")) && !QFileInfo(config).isFile())
        return QStringLiteral("settings file not found: %1").arg(config);
    if (QFileInfo(config).isFile()) {
        QSettings s(config, QSettings::IniFormat);
        if (s.status() != QSettings::NoError)
            return QStringLiteral("cannot read the settings file %1").arg(config);
        if (s.contains(QStringLiteral("listen")))
            listen = QHostAddress(s.value(QStringLiteral("listen")).toString());
        if (s.contains(QStringLiteral("port")))
            port = quint16(s.value(QStringLiteral("port")).toUInt());
        // a relative data folder is relative to the settings file
        if (s.contains(QStringLiteral("data")))
            dataDir = QFileInfo(QFileInfo(config).dir(), s.value(QStringLiteral("data")).toString())
                          .absoluteFilePath();
        tlsCert = s.value(QStringLiteral("tls-cert"), tlsCert).toString();
        tlsKey = s.value(QStringLiteral("tls-key"), tlsKey).toString();
        dbPassword = s.value(QStringLiteral("db-password"), dbPassword).toString();
        headless = s.value(QStringLiteral("headless"), headless).toBool();
    }
    if (p.isSet(QStringLiteral("listen")))
        listen = QHostAddress(p.value(QStringLiteral("listen")));
    if (p.isSet(QStringLiteral("port"))) {
        bool ok = false;
        const uint v = p.value(QStringLiteral("port")).toUInt(&ok);
        if (!ok || v > 65535)
            return QStringLiteral("bad port: %1").arg(p.value(QStringLiteral("port")));
        port = quint16(v);
    }
    if (p.isSet(QStringLiteral("data")))
        dataDir = p.value(QStringLiteral("data"));
    if (p.isSet(QStringLiteral("tls-cert")))
        tlsCert = p.value(QStringLiteral("tls-cert"));
    if (p.isSet(QStringLiteral("tls-key")))
        tlsKey = p.value(QStringLiteral("tls-key"));
    if (p.isSet(QStringLiteral("headless")))
        headless = true;
    if (listen.isNull())
        return QStringLiteral("bad listen address");
    if (tlsCert.isEmpty() != tlsKey.isEmpty())
        return QStringLiteral("TLS needs both a certificate and a key");
    const QByteArray envPassword = qgetenv("VELTOR_DB_PASSWORD");
    if (!envPassword.isEmpty())
        dbPassword = QString::fromUtf8(envPassword);
    return {};
}
