/*
 * Fills the server settings in layers: the defaults of the struct, then the INI file, then the
 * command line, where a later layer replaces an earlier one. load() runs the whole sequence and
 * calls loadLimits() for the numeric limits, which come from the file alone. The first problem
 * found ends the reading with an error text, and by then some members may already hold new values,
 * so settings that failed to load should not be used.
 */
#include "server/app/serversettings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

// Ignores case and surrounding blanks, so " Yes " counts as true. When the text is refused, out
// keeps its value.
bool ServerSettings::parseFlag(const QString &text, bool &out)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"on" || t == u"1")
        out = true;
    else if (t == u"false" || t == u"no" || t == u"off" || t == u"0")
        out = false;
    else
        return false;
    return true;
}

QString ServerSettings::load(const QCommandLineParser &p, const QString &defaultConfig,
                             const QString &defaultDataDir)
{
    dataDir = defaultDataDir;
    const QString config =
        p.isSet(QStringLiteral("config")) ? p.value(QStringLiteral("config")) : defaultConfig;
    // Only a file named on the command line has to exist; without the default one the server
    // starts on its defaults.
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
        // The present value serves as the fallback, so a missing key changes nothing.
        tlsCert = s.value(QStringLiteral("tls-cert"), tlsCert).toString();
        tlsKey = s.value(QStringLiteral("tls-key"), tlsKey).toString();
        // A missing key leaves the flag at its default, while an unknown word is an error and not
        // taken for false.
        for (const auto &[key, flag] :
             {std::pair{"headless", &headless}, {"log-statements", &logStatements}}) {
            if (!s.contains(QLatin1String(key)))
                continue;
            const QString v = s.value(QLatin1String(key)).toString();
            if (!parseFlag(v, *flag))
                return QStringLiteral("bad value of %1: %2 (true or false)").arg(QLatin1String(key), v);
        }
        const QString error = loadLimits(s);
        if (!error.isEmpty())
            return error;
    }
    if (p.isSet(QStringLiteral("listen")))
        listen = QHostAddress(p.value(QStringLiteral("listen")));
    // Replaces the file's port. 70000 is refused here, since the cast to 16 bits would turn it
    // into 4464; 0 is accepted and means any free port.
    if (p.isSet(QStringLiteral("port"))) {
        bool ok = false;
        const uint v = p.value(QStringLiteral("port")).toUInt(&ok);
        if (!ok || v > 65535)
            return QStringLiteral("bad port: %1").arg(p.value(QStringLiteral("port")));
        port = quint16(v);
    }
    // Taken as given: a relative folder here is relative to the working directory, not to the
    // settings file.
    if (p.isSet(QStringLiteral("data")))
        dataDir = p.value(QStringLiteral("data"));
    if (p.isSet(QStringLiteral("tls-cert")))
        tlsCert = p.value(QStringLiteral("tls-cert"));
    if (p.isSet(QStringLiteral("tls-key")))
        tlsKey = p.value(QStringLiteral("tls-key"));
    // The switch can only turn this on; it cannot undo headless=true in the file.
    if (p.isSet(QStringLiteral("headless")))
        headless = true;
    // An address that cannot be parsed becomes null. Checking after both layers lets a good
    // address on the command line replace a bad one in the file.
    if (listen.isNull())
        return QStringLiteral("bad listen address");
    // Also checked on the merged result, so the certificate may come from the file and the key
    // from the command line. Both empty is accepted.
    if (tlsCert.isEmpty() != tlsKey.isEmpty())
        return QStringLiteral("TLS needs both a certificate and a key");
    return {};
}

namespace {

// A size in bytes, with an optional K, M or G (powers of 1024).
bool parseSize(QString text, qint64 &out)
{
    text = text.trimmed().toUpper();
    qint64 unit = 1;
    if (text.endsWith(QLatin1Char('K')))
        unit = 1024;
    else if (text.endsWith(QLatin1Char('M')))
        unit = 1024 * 1024;
    else if (text.endsWith(QLatin1Char('G')))
        unit = 1024 * 1024 * 1024;
    // Only the one unit letter is removed: "1.5K" gives 1536, but "64MB" ends in no known unit and
    // fails as a number, as does a lone "M".
    if (unit > 1)
        text.chop(1);
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The upper bound keeps the product within the range of qint64 for the cast below.
    if (!ok || v < 0 || v * double(unit) > 9.0e15)
        return false;
    out = qint64(v * double(unit));
    return true;
}

} // namespace

QString ServerSettings::loadLimits(const QSettings &s)
{
    struct Count {
        const char *key;
        int *value;
    };
    struct Seconds {
        const char *key;
        int *ms;
    };
    struct Size {
        const char *key;
        qint64 *bytes;
    };
    // The tables below point into the member itself, so each accepted value takes effect at once.
    // Keys missing from the file keep their defaults.
    module::ServerLimits &l = limits;
    const Count counts[] = {
        {"max-connections", &l.maxConnections},
        {"max-connections-per-address", &l.maxConnectionsPerAddress},
        {"max-queued-requests", &l.maxQueuedRequests},
        {"max-open-cursors", &l.maxOpenCursors},
        {"max-expression-depth", &l.maxExpressionDepth},
        {"log-statement-length", &l.logStatementChars},
        {"login-delay-ms", &l.loginDelayMs},
        {"max-login-delay-ms", &l.maxLoginDelayMs},
    };
    const Seconds times[] = {
        {"login-timeout", &l.loginTimeoutMs},
        {"idle-timeout", &l.idleTimeoutMs},
        {"statement-timeout", &l.statementTimeoutMs},
    };
    const Size sizes[] = {
        {"max-message-size", &l.maxMessageBytes},
        {"max-message-size-before-login", &l.maxMessageBytesBeforeLogin},
        {"max-unsent-size", &l.maxUnsentBytes},
        {"max-buffered-rows-size", &l.maxBufferedRowBytes},
        {"translation-cache-size", &l.translationCacheBytes},
        {"sqlite-mmap-size", &l.memoryMapBytes},
    };
    const auto bad = [](const char *key, const QString &v) {
        return QStringLiteral("bad value of %1: %2").arg(QLatin1String(key), v);
    };
    for (const Count &c : counts) {
        if (!s.contains(QLatin1String(c.key)))
            continue;
        // Whole numbers only, without the K, M or G of the sizes. 0 passes here, though the final
        // check refuses it for some of the counts.
        bool ok = false;
        const QString v = s.value(QLatin1String(c.key)).toString();
        const int n = v.trimmed().toInt(&ok);
        if (!ok || n < 0)
            return bad(c.key, v);
        *c.value = n;
    }
    for (const Seconds &t : times) {
        if (!s.contains(QLatin1String(t.key)))
            continue;
        // The file gives seconds, fractions allowed, and the field holds milliseconds: "1.5" is
        // stored as 1500.
        bool ok = false;
        const QString v = s.value(QLatin1String(t.key)).toString();
        const double seconds = v.trimmed().toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 24 * 3600 * 365)
            return bad(t.key, v);
        *t.ms = int(seconds * 1000);
    }
    for (const Size &z : sizes) {
        if (!s.contains(QLatin1String(z.key)))
            continue;
        const QString v = s.value(QLatin1String(z.key)).toString();
        if (!parseSize(v, *z.bytes))
            return bad(z.key, v);
    }
    // Runs after all the keys are read because the limits depend on each other, and it covers
    // defaults too: lowering max-message-size alone fails if it falls below the size allowed
    // before login. The largest message is 2147483647 bytes, so "2G" is one byte too many.
    if (l.maxConnections < 1 || l.maxConnectionsPerAddress < 1 || l.maxMessageBytesBeforeLogin < 1024
        || l.maxMessageBytes < l.maxMessageBytesBeforeLogin || l.maxMessageBytes > (qint64(1) << 31) - 1
        || l.maxQueuedRequests < 1 || l.maxExpressionDepth < 8)
        return QStringLiteral("the limits do not fit together: see the README");
    return {};
}
