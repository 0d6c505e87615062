/*
 * Answers a logged-in operator's requests to manage account sets, each of which is a row in the
 * system table Act_QXSys plus a folder named by its code under the data directory. A request
 * enters through call(), which checks the group's right and then hands the parameters to one
 * private method; a refusal is thrown as common::Error. Deleting and restoring touch both row and
 * folder, so they run inside sessions.runIfUnused and are ordered so that a failed step leaves the
 * two in agreement. Most requests stand alone, but a restore spans several: upload chunks must
 * arrive in order and build m_upload, which the restore then consumes.
 */
#include "server/module/accountsetadmin.h"

#include "common/error.h"
#include "common/wire.h"
#include "schema/catalogue.h"
#include "server/engine/connection.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/accountdb.h"
#include "server/module/grouprights.h"
#include "server/module/statementlog.h"
#include "server/store/accountstore.h"

#include <QCborArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace module {

namespace {

const QString kBackupFolder = QStringLiteral("backup");
const QString kUploadFolder = QStringLiteral(".restore");
const QString kDeletedFolder = QStringLiteral("deleted");

// A missing key yields an undefined value, which is no string and is refused too. Empty text
// passes, so callers that need content test for it themselves.
QString requiredText(const QCborMap &p, const char *key)
{
    const QCborValue v = p.value(QLatin1String(key));
    if (!v.isString())
        throw common::Error(QStringLiteral("parameter “%1” must be text").arg(QLatin1String(key)),
                            wire::InvalidParams);
    return v.toString();
}

// The default fallback of -1 means the parameter is required, since only a fallback of 0 or more
// replaces a missing or null value. A value of the wrong type or below 0 is refused even when
// there is a fallback.
qint64 requiredInteger(const QCborMap &p, const char *key, qint64 fallback = -1)
{
    const QCborValue v = p.value(QLatin1String(key));
    if ((v.isUndefined() || v.isNull()) && fallback >= 0)
        return fallback;
    if (!v.isInteger() || v.toInteger() < 0)
        throw common::Error(
            QStringLiteral("parameter “%1” must be an integer of at least 0").arg(QLatin1String(key)),
            wire::InvalidParams);
    return v.toInteger();
}

// An account-set name as the list holds it: not empty, at most the column's 50 characters.
QString accountName(const QCborMap &p)
{
    // Trimmed before both tests, so a name of blanks counts as empty and surrounding blanks do not
    // count towards the 50.
    const QString name = requiredText(p, "name").trimmed();
    if (name.isEmpty())
        throw common::Error(QStringLiteral("帐套名称不能为空"));
    if (name.size() > 50)
        throw common::Error(QStringLiteral("帐套名称最多 50 个字符。"));
    return name;
}

// Matches the names backup() makes, such as A01_20240131_QxData.db or A01_20240131_QxData-2.db.
// The pattern admits no slash, so a matching name cannot lead out of the backup folder. It must be
// changed together with the naming in backup(), or new backups will be neither listed nor
// downloadable.
bool isBackupName(const QString &name)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9_-]{1,20}_\\d{8}_QxData(-\\d{1,6})?\\.db$"));
    return re.match(name).hasMatch();
}

// Why a database file cannot become an account set of this version, or empty when it can: it must
// be whole, hold every table and column this version has and nothing it does not know (a newer
// version's or another program's file), and no triggers or views, which would run or read with
// the server's rights.
QString unfitForRestore(engine::SqliteConnection &c)
{
    // With the argument 1 SQLite stops at the first problem it finds; a whole database answers the
    // single row "ok".
    const QString integrity = c.scalar(QStringLiteral("pragma integrity_check(1)")).toString();
    if (integrity != u"ok")
        return QStringLiteral("备份文件已损坏（%1），不能恢复。").arg(integrity.left(200));
    // Keyed by table name in lower case, because SQLite compares names without regard to case. The
    // columns are read table by table further down.
    QHash<QString, QSet<QString>> columns;
    {
        auto rows =
            c.query(QStringLiteral("select type, name from sqlite_master where name not like 'sqlite_%'"));
        while (rows->next()) {
            const QString type = rows->value(0).toString();
            if (type == u"trigger" || type == u"view")
                return QStringLiteral("备份文件含有本系统不用的触发器或视图（%1），不能恢复。")
                    .arg(rows->value(1).toString());
            if (type == u"table")
                columns.insert(rows->value(1).toString().toLower(), {});
        }
    }
    const QString foreign =
        QStringLiteral("备份文件不是本系统这一版本的帐套（%1），可能来自更新的版本或其它程序，不能恢复。");
    const QList<schema::Table> &tables = schema::Catalogue::instance().tables();
    QSet<QString> known;
    for (const schema::Table &t : tables) {
        const QString name = t.name.toLower();
        known.insert(name);
        if (!columns.contains(name))
            return foreign.arg(QStringLiteral("缺少表 %1").arg(t.name));
        QSet<QString> have;
        auto rows = c.query(QStringLiteral("select name from pragma_table_info(?)"), {t.name});
        while (rows->next())
            have.insert(rows->value(0).toString().toLower());
        // Removing each expected column does two tests at once: a failed removal means the column
        // is missing, and whatever is left afterwards is unknown. With id, a and x in the file and
        // id and a in the catalogue, x remains and the file is refused.
        for (const schema::Column *col : t.columns)
            if (!have.remove(QString::fromLatin1(col->name).toLower()))
                return foreign.arg(QStringLiteral("表 %1 缺少字段 %2").arg(t.name, QLatin1String(col->name)));
        if (!have.isEmpty())
            return foreign.arg(QStringLiteral("表 %1 有未知字段 %2").arg(t.name, *have.begin()));
    }
    // The loop above proves that no expected table is missing; this one goes the other way and
    // finds tables the catalogue does not have.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (!known.contains(it.key()))
            return foreign.arg(QStringLiteral("未知的表 %1").arg(it.key()));
    return {};
}

} // namespace

// The context, the operator and the connection are held by reference, so they must outlive this
// object.
AccountSetAdmin::AccountSetAdmin(ServerContext &context, const Operator &op, QString accountCode,
                                 AccountDb &db)
    : m_ctx(context)
    , m_operator(op)
    , m_accountCode(std::move(accountCode))
    , m_db(db)
{ }

// An upload that was begun but never restored is deleted with this object. The destructor is
// defined here because the header only forward-declares QFile, which unique_ptr must see whole to
// delete.
AccountSetAdmin::~AccountSetAdmin() { dropUpload(); }

// This list must stay in step with call(), which expects a name from it.
bool AccountSetAdmin::handles(const QString &method)
{
    static const QSet<QString> names{QStringLiteral("CreateAccountSet"), QStringLiteral("RenameAccountSet"),
                                     QStringLiteral("DeleteAccountSet"), QStringLiteral("BackupAccountSet"),
                                     QStringLiteral("GetBackups"),       QStringLiteral("DownloadBackup"),
                                     QStringLiteral("UploadRestore"),    QStringLiteral("RestoreAccountSet")};
    return names.contains(method);
}

// The right is checked before any parameter is read. A new method needs an entry in handles(), a
// branch in the right checks and one in the chain below, because the last else asks for the backup
// right and the final return treats any remaining name as a restore.
QCborValue AccountSetAdmin::call(const QString &method, const QCborMap &p)
{
    const GroupRights &rights = *m_operator.rights;
    if (method == u"CreateAccountSet" || method == u"RenameAccountSet" || method == u"DeleteAccountSet")
        rights.checkFunction(QStringLiteral("mnuAcount"), QStringLiteral("帐套管理"));
    else if (method == u"UploadRestore" || method == u"RestoreAccountSet")
        rights.checkFunction(QStringLiteral("mnuRestore"), QStringLiteral("恢复数据"));
    else
        rights.checkFunction(QStringLiteral("mnuBackup"), QStringLiteral("备份数据"));
    if (method == u"CreateAccountSet")
        return create(p);
    if (method == u"RenameAccountSet")
        return rename(p);
    if (method == u"DeleteAccountSet")
        return remove(p);
    if (method == u"BackupAccountSet")
        return backup(p);
    if (method == u"GetBackups")
        return backups(p);
    if (method == u"DownloadBackup")
        return download(p);
    if (method == u"UploadRestore")
        return upload(p);
    return restore(p);
}

QCborValue AccountSetAdmin::create(const QCborMap &p)
{
    const QString code = requiredText(p, "code").trimmed();
    if (code.isEmpty())
        throw common::Error(QStringLiteral("帐套代码不能为空"));
    const QString name = accountName(p);
    // The company name is optional: undefined and null both pass and become empty text in
    // toString(), while any other type that is not a string is refused.
    const QCborValue company = p.value(QStringLiteral("companyName"));
    if (!company.isUndefined() && !company.isNull() && !company.isString())
        throw common::Error(QStringLiteral("parameter “companyName” must be text"), wire::InvalidParams);
    if (company.toString().size() > 50)
        throw common::Error(QStringLiteral("单位名称最多 50 个字符。"));
    m_ctx.accounts.create(code, name, company.toString().trimmed());
    m_ctx.log.note(QStringLiteral("account set %1 created by %2").arg(code, m_operator.code), QString());
    return QCborValue(QCborValue::Null);
}

QCborValue AccountSetAdmin::rename(const QCborMap &p)
{
    const QString code = requiredText(p, "code");
    const QString name = accountName(p);
    // Tested first because an UPDATE that matches no row is no error in SQL, and the client would
    // be told that the rename worked.
    if (!m_ctx.accounts.isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”不存在。").arg(code));
    auto sys = m_ctx.accounts.openSystem();
    // Only the displayed name changes. The folder goes by the code, so nothing has to move.
    sys->execute(QStringLiteral("update Act_QXSys set AccountName = ? where AccountNo = ?"), {name, code});
    return QCborValue(QCborValue::Null);
}

QCborValue AccountSetAdmin::remove(const QCborMap &p)
{
    const QString code = requiredText(p, "code");
    if (!m_ctx.accounts.isListed(code))
        throw common::Error(QStringLiteral("帐套“%1”不存在。").arg(code));
    const QString data = m_ctx.accounts.dataDir();
    // The folder goes to the archive, never away: a mistaken delete can be undone by hand.
    const QString archive = QDir(data).filePath(kDeletedFolder);
    // The time down to the millisecond keeps apart sets deleted under the same code: A01 becomes,
    // for example, A01-20240131093005123.
    const QString target = QDir(archive).filePath(
        code + QLatin1Char('-') + QDateTime::currentDateTime().toString(u"yyyyMMddHHmmsszzz"));
    const bool done = m_ctx.sessions.runIfUnused(code, [&] {
        if (!QDir().mkpath(archive))
            throw common::Error(QStringLiteral("删除帐套出错！"));
        auto sys = m_ctx.accounts.openSystem();
        // The row is deleted first but committed only after the folder has moved. If the move
        // fails, the throw leaves the transaction uncommitted and the set stays listed with its
        // folder in place.
        engine::Transaction t(*sys);
        sys->execute(QStringLiteral("delete from Act_QXSys where AccountNo = ?"), {code});
        const QString folder = QDir(data).filePath(code);
        // A listed set whose folder is already gone can still be deleted; then only its row goes.
        if (QFileInfo::exists(folder) && !QDir().rename(folder, target))
            throw common::Error(QStringLiteral("删除帐套出错！"));
        t.commit();
    });
    if (!done)
        throw common::Error(QStringLiteral("删除帐套出错，帐套正在使用！"));
    m_ctx.log.note(
        QStringLiteral("account set %1 deleted by %2, kept in %3").arg(code, m_operator.code, target),
        QString());
    return QCborValue(QCborValue::Null);
}

QString AccountSetAdmin::backupFolder() const
{
    return QFileInfo(m_ctx.accounts.accountSetPath(m_accountCode)).dir().filePath(kBackupFolder);
}

// Takes no parameters: it backs up the set this session is logged in to, through the session's own
// connection.
QCborValue AccountSetAdmin::backup(const QCborMap &)
{
    const QDir folder(backupFolder());
    if (!QDir().mkpath(folder.path()))
        throw common::Error(QStringLiteral("不能建立备份文件夹。"));
    const QString stem = m_accountCode + QLatin1Char('_') + QDate::currentDate().toString(u"yyyyMMdd")
        + QStringLiteral("_QxData");
    // a backup never replaces an earlier one: a second one of the day gets a number
    QString name = stem + QStringLiteral(".db");
    // Counting starts at 2, so a day's backups end in QxData.db, QxData-2.db, QxData-3.db and so
    // on.
    for (int n = 2; QFileInfo::exists(folder.filePath(name)); ++n)
        name = stem + QStringLiteral("-%1.db").arg(n);
    engine::sqliteBackup(m_db.connection(), folder.filePath(name));
    QCborMap result;
    result.insert(QStringLiteral("file"), name);
    result.insert(QStringLiteral("size"), QFileInfo(folder.filePath(name)).size());
    return result;
}

QCborValue AccountSetAdmin::backups(const QCborMap &)
{
    QCborArray out;
    const QDir folder(backupFolder());
    // A folder that does not exist yet gives an empty list. The order is that of the text, so
    // QxData-10.db comes before QxData-2.db.
    for (const QFileInfo &f : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (!isBackupName(f.fileName()))
            continue;
        QCborMap m;
        m.insert(QStringLiteral("file"), f.fileName());
        m.insert(QStringLiteral("size"), f.size());
        m.insert(QStringLiteral("modified"), f.lastModified().toString(Qt::ISODate));
        out.append(m);
    }
    return out;
}

QString AccountSetAdmin::backupFile(const QString &name) const
{
    const QString path = QDir(backupFolder()).filePath(name);
    // The name is tested before the disk is asked, and the message repeats at most 100 characters
    // of what the client sent.
    if (!isBackupName(name) || !QFileInfo(path).isFile())
        throw common::Error(QStringLiteral("没有备份文件“%1”。").arg(name.left(100)));
    return path;
}

// Keeps nothing between calls: the file is opened anew each time and the client moves the offset
// on by what it received. A file of 10 MiB read in chunks of 4 MiB takes offsets 0, 4 and 8 MiB,
// and the third answer holds 2 MiB with eof set.
QCborValue AccountSetAdmin::download(const QCborMap &p)
{
    QFile f(backupFile(requiredText(p, "file")));
    const qint64 offset = requiredInteger(p, "offset");
    const qint64 length = requiredInteger(p, "length", kMaxChunk);
    if (length > kMaxChunk)
        throw common::Error(QStringLiteral("一次最多读取 %1 字节。").arg(kMaxChunk), wire::InvalidParams);
    if (!f.open(QIODevice::ReadOnly))
        throw common::Error(QStringLiteral("不能读取备份文件。"));
    // An offset equal to the size is allowed and answers empty data with eof set.
    if (offset > f.size())
        throw common::Error(QStringLiteral("位置超出了备份文件的大小。"), wire::InvalidParams);
    f.seek(offset);
    const QByteArray data = f.read(length);
    QCborMap result;
    result.insert(QStringLiteral("data"), data);
    result.insert(QStringLiteral("total"), f.size());
    result.insert(QStringLiteral("eof"), offset + data.size() >= f.size());
    return result;
}

// Does nothing when there is no upload, so any error path may call it. The path is copied before
// the QFile is destroyed, and the suffixes cover the side files SQLite may have made when
// restoreUpload() opened the upload as a database.
void AccountSetAdmin::dropUpload()
{
    if (!m_upload)
        return;
    const QString path = m_upload->fileName();
    m_upload.reset();
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

QCborValue AccountSetAdmin::upload(const QCborMap &p)
{
    const qint64 offset = requiredInteger(p, "offset");
    const QCborValue data = p.value(QStringLiteral("data"));
    if (!data.isByteArray())
        throw common::Error(QStringLiteral("parameter “data” must be bytes"), wire::InvalidParams);
    const QByteArray bytes = data.toByteArray();
    if (bytes.size() > kMaxChunk)
        throw common::Error(QStringLiteral("一次最多上传 %1 字节。").arg(kMaxChunk), wire::InvalidParams);
    if (offset == 0) {
        // a new file: the one before it, if any, is dropped
        dropUpload();
        const QString folder = QDir(m_ctx.accounts.dataDir()).filePath(kUploadFolder);
        if (!QDir().mkpath(folder))
            throw common::Error(QStringLiteral("不能建立恢复文件夹。"));
        // A random name keeps uploads of different connections apart in the shared folder.
        const QString path = QDir(folder).filePath(
            QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".part"));
        // O_EXCL fails if the file already exists instead of reusing it, and mode 0600 lets only
        // the server's own user read the data. QFile then opens this existing file, which keeps
        // its mode.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw common::Error(QStringLiteral("不能建立恢复文件。"));
        ::close(fd);
        // Assigned before opening, so that dropUpload() knows the path and can delete the file if
        // the open fails.
        m_upload = std::make_unique<QFile>(path);
        if (!m_upload->open(QIODevice::WriteOnly)) {
            dropUpload();
            throw common::Error(QStringLiteral("不能建立恢复文件。"));
        }
    }
    // Chunks must join without gap or overlap: after 4 MiB received, only offset 4194304
    // continues. A wrong offset keeps the upload, and the message names the position to resume
    // from.
    if (!m_upload || offset != m_upload->size())
        throw common::Error(
            QStringLiteral("上传的位置不对：应从 %1 继续。").arg(m_upload ? m_upload->size() : 0),
            wire::InvalidParams);
    // The offset equals the file's size by now, so this sum cannot overflow whatever number the
    // client sent.
    if (offset + bytes.size() > kMaxUpload) {
        dropUpload();
        throw common::Error(QStringLiteral("恢复文件太大（最多 %1 字节）。").arg(kMaxUpload));
    }
    // Flushing with each chunk makes a full disk show up here. After a partial write the file's
    // content is uncertain, so the whole upload is dropped.
    if (m_upload->write(bytes) != bytes.size() || !m_upload->flush()) {
        dropUpload();
        throw common::Error(QStringLiteral("不能写入恢复文件（磁盘满了？）。"));
    }
    QCborMap result;
    result.insert(QStringLiteral("received"), m_upload->size());
    return result;
}

QCborValue AccountSetAdmin::restore(const QCborMap &p)
{
    // an upload is restored once or dropped: a refused file leaves nothing behind
    try {
        return restoreUpload(p);
    } catch (...) {
        // This covers every failure, also a mistyped code or a name that is too long: the client
        // must then upload again from offset 0.
        dropUpload();
        throw;
    }
}

QCborValue AccountSetAdmin::restoreUpload(const QCborMap &p)
{
    const QString code = requiredText(p, "code").trimmed();
    if (code.isEmpty())
        throw common::Error(QStringLiteral("帐套代码不能为空"));
    const QString name = accountName(p);
    if (!store::AccountStore::isValidCode(code))
        throw common::Error(QStringLiteral("帐套代码“%1”不合法：只能用 1 到 20 个字母、数字、下划线或减号。")
                                .arg(code.left(40)));
    if (!m_upload || m_upload->size() == 0)
        throw common::Error(QStringLiteral("还没有上传要恢复的备份文件。"));
    // Closing writes out what is buffered before SQLite opens the file. The QFile object is kept,
    // as dropUpload() needs its name if a later step throws.
    m_upload->close();
    const QString uploaded = m_upload->fileName();
    {
        // The block ends the connection's life before the side files are deleted and the database
        // is moved.
        std::unique_ptr<engine::SqliteConnection> c;
        try {
            c = std::make_unique<engine::SqliteConnection>(uploaded,
                                                           engine::SqliteConnection::Open::ExistingOnly);
        } catch (const common::Error &e) {
            throw common::Error(QStringLiteral("备份文件不是帐套数据库，不能恢复（%1）。").arg(e.message()));
        }
        QString why;
        // SQLite may notice only at the first read that a file is no database, so errors of the
        // checks get the same message as a failed open.
        try {
            why = unfitForRestore(*c);
        } catch (const common::Error &e) {
            why = QStringLiteral("备份文件不是帐套数据库，不能恢复（%1）。").arg(e.message());
        }
        if (!why.isEmpty())
            throw common::Error(why);
        // whole in one file: the journal of the upload goes into it before it moves
        c->execute(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
    QFile::remove(uploaded + QStringLiteral("-wal"));
    QFile::remove(uploaded + QStringLiteral("-shm"));
    // Never over an existing account set: a listed code, or a folder of that name, refuses.
    const QString folder = QDir(m_ctx.accounts.dataDir()).filePath(code);
    // The test for an existing set runs inside the guarded call, together with the steps that rely
    // on it.
    const bool done = m_ctx.sessions.runIfUnused(code, [&] {
        if (m_ctx.accounts.isListed(code) || QFileInfo::exists(folder))
            throw common::Error(QStringLiteral("帐套恢复出错！帐套代码“%1”已经存在。").arg(code));
        if (!QDir().mkpath(folder) || !QFile::rename(uploaded, m_ctx.accounts.accountSetPath(code))) {
            // The folder did not exist a moment ago, so removing it takes away only what this
            // restore made.
            QDir(folder).removeRecursively();
            throw common::Error(QStringLiteral("新建帐套出错！"));
        }
        try {
            auto sys = m_ctx.accounts.openSystem();
            sys->execute(
                QStringLiteral("insert into Act_QXSys(CompanyCode, AccountNo, AccountName, CompanyName) "
                               "values (?, ?, ?, ?)"),
                {QString(), code, name, QString()});
        } catch (...) {
            // By now the folder holds the moved upload, so it goes too; otherwise an unlisted
            // folder would block this code for later restores.
            QDir(folder).removeRecursively();
            throw;
        }
    });
    if (!done)
        throw common::Error(QStringLiteral("帐套恢复出错！帐套“%1”正在使用。").arg(code));
    // The file now lives in the new set's folder, so the upload is forgotten rather than dropped.
    m_upload.reset();
    m_ctx.log.note(QStringLiteral("account set %1 restored by %2").arg(code, m_operator.code), QString());
    return QCborValue(QCborValue::Null);
}

} // namespace module
