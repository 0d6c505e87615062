/*
 * Gets new bill numbers from the server and reads the numeric part of existing ones. The two
 * NewBillNo() forms differ only in the connection they use.
 */
#include "client/shell/billno.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "common/error.h"

namespace shell {

QString NewBillNo(const QString &prefix, const QString &date, const QString &key,
                  clientdata::ClientDataSet &ds)
{
    clientdata::RemoteConnection *cn = ds.connection();
    if (!cn)
        throw common::Error(QStringLiteral("数据集 %1 没有连接。").arg(ds.name()));
    return cn->nextBillNo(prefix, date, key);
}

QString NewBillNo(const QString &prefix, const QString &date, const QString &key)
{
    return Data().cn().nextBillNo(prefix, date, key);
}

// Skips to the first digit or comma and converts everything from there. "CS2008030003" starts at
// index 2 and gives 2008030003, while "AB12C" leaves "12C" and throws, as does a number too large
// for qint64.
std::optional<qint64> billNoDigits(QStringView billNo)
{
    if (billNo.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    while (start < billNo.size() && !(billNo[start] >= u'0' && billNo[start] <= u'9')
           && billNo[start] != u',')
        ++start;
    // Without a digit the whole text is converted, and fails like any other text.
    const QStringView digits = start < billNo.size() ? billNo.mid(start) : billNo;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok)
        throw common::Error(QStringLiteral("“%1”不是有效的整数。").arg(digits.toString()));
    return n;
}

} // namespace shell
