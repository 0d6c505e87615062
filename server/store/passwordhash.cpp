/*
 * Turns a password into a text that carries its own salt and iteration count, and checks a
 * password against such a text. Verifying repeats the derivation with the stored values, so
 * kIterations can change while older hashes still verify.
 */
#include "server/store/passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace store {

namespace {
constexpr int kIterations = 60000;
// Changing this would make the stored 32-byte hashes fail the size check in verifyPassword().
constexpr int kKeyLength = 32;

QByteArray derive(const QString &plain, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations,
                                              kKeyLength);
}
} // namespace

QString hashPassword(const QString &plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(plain, salt, kIterations).toBase64()));
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Bounds the work, so that a damaged count cannot keep a login busy for very long.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(plain, salt, iterations);
    // The loop below indexes both arrays by the size of one, so the sizes must agree.
    if (actual.size() != expected.size())
        return false;
    // Compare in constant time.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

} // namespace store
