#pragma once

#include "server/module/servercontext.h"

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <memory>

class QFile;

namespace module {

class AccountDb;

// The account-set management of one logged-in connection: create from the built-in template,
// rename, delete (refused while a connection uses the set), back up the session's set by SQLite's
// online backup into the set's backup folder and hand the file out in chunks, and restore an
// uploaded file as a new account set after an integrity and schema check. Creating, renaming and
// deleting need the group's right "帐套管理" (mnuAcount), backing up "备份数据" (mnuBackup),
// restoring "恢复数据" (mnuRestore). The client never names a path: codes are folder names the
// store checks, backup files are names within the set's backup folder.
class AccountSetAdmin
{
public:
    AccountSetAdmin(ServerContext &context, const Operator &op, QString accountCode, AccountDb &db);
    ~AccountSetAdmin();

    // Runs one of the methods below; false when the name is none of them.
    static bool handles(const QString &method);
    QCborValue call(const QString &method, const QCborMap &params);

    // The most a chunk of a download or an upload may hold, and an uploaded file in all.
    static constexpr qint64 kMaxChunk = 4 * 1024 * 1024;
    static constexpr qint64 kMaxUpload = qint64(4) * 1024 * 1024 * 1024;

private:
    QCborValue create(const QCborMap &p);
    QCborValue rename(const QCborMap &p);
    QCborValue remove(const QCborMap &p);
    QCborValue backup(const QCborMap &p);
    QCborValue backups(const QCborMap &p);
    QCborValue download(const QCborMap &p);
    QCborValue upload(const QCborMap &p);
    QCborValue restore(const QCborMap &p);
    QCborValue restoreUpload(const QCborMap &p);

    QString backupFolder() const;
    QString backupFile(const QString &name) const; // a listed backup's path, or throws
    void dropUpload();

    ServerContext &m_ctx;
    const Operator &m_operator;
    QString m_accountCode;
    AccountDb &m_db;
    std::unique_ptr<QFile> m_upload; // the restore file being received
};

} // namespace module
