#include "server/posting/stockjournal.h"

namespace posting {

QString StockJournal::columns()
{
    return QStringLiteral("RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, JE, CustVendID, Employee, CKID, F1");
}

bool StockJournal::isNumber(int i)
{
    // RQ, BillType, DJBH and Employee are texts
    return i != 0 && i != 1 && i != 3 && i != 10;
}

QString StockJournal::select(const DocumentSettings &s, int leg, const QString &condition)
{
    const JournalSettings &j = s.journal;
    const StockLeg &l = s.stock.at(leg);
    // the bill type of its header column, or without one the first two letters of the bill number
    const QString billType =
        j.billType ? QStringLiteral("M.") + QLatin1String(j.billType) : QStringLiteral("left(M.DJBH, 2)");
    // The quantity that moved: a count in its counting variant posts counted minus book.
    QString quantity = QStringLiteral("D.SL");
    if (s.quantity == LineQuantity::CountedLessBook)
        quantity = QStringLiteral("iif(ucase(trim(M.CZY)) = 'KCCS' or ucase(trim(M.CZY)) = 'KCTZ', D.SL, "
                                  "D.SL - D.F1)");
    QString flag = QString::number(l.sign);
    if (l.sign == 0) // by the document's direction: 1 out, anything else in
        flag = QStringLiteral("iif(M.CRLX = 1, -1, 1)");
    const auto field = [](const char *name) {
        return name ? QStringLiteral("M.") + QLatin1String(name) : QStringLiteral("null");
    };
    return QStringLiteral("select D.RQ, %1, %2, M.DJBH, D.HPID, D.HH, %3, D.DJ, %3 * D.DJ, %4, %5, M.%6, %7 "
                          "from %8 M, %9 D where M.ID = D.ZBID and (%10) and %3 <> 0")
        .arg(billType, flag, quantity, field(j.partner), field(j.employee), QLatin1String(l.warehouse),
             field(j.cashType), QLatin1String(s.header), QLatin1String(s.lines), condition);
}

} // namespace posting
