#pragma once

#include <QString>

namespace store {

// Salted PBKDF2-SHA256 hashes of user passwords, as "pbkdf2-sha256$<iterations>$<salt>$<hash>".
QString hashPassword(const QString &plain);
bool verifyPassword(const QString &plain, const QString &stored);

} // namespace store
