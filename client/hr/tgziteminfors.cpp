/*
 * Fills a list of payroll items either from a month's stored rows or from the current table. Both
 * ways end in load(), which reads the columns by position, so the two statements must keep
 * selecting name, function and formula in that order.
 */
#include "client/hr/tgziteminfors.h"

#include "client/data/clientdataset.h"

namespace hr {

QString TGzItemInfors::monthStatement(int year, int month)
{
    return QStringLiteral(
               " select f_name,f_function,f_Gs from  Gz_ItemConfig where F_Year = %1 and F_Month =%2")
        .arg(year)
        .arg(month);
}

QString TGzItemInfors::currentStatement()
{
    return QStringLiteral(" select f_name,f_function,f_Gs from  Gz_Item where F_function <> ''");
}

void TGzItemInfors::LoadMonth(int year, int month, clientdata::ClientDataSet &ds)
{
    load(monthStatement(year, month), ds);
}

void TGzItemInfors::LoadCurrent(clientdata::ClientDataSet &ds) { load(currentStatement(), ds); }

void TGzItemInfors::load(const QString &sql, clientdata::ClientDataSet &ds)
{
    // Cleared before the query runs, so if open() throws the list is empty and does not still hold
    // another month's items.
    m_items.clear();
    ds.close();
    ds.setCommandText(sql);
    ds.open();
    for (ds.first(); !ds.eof(); ds.next())
        m_items.append({ds.fieldAt(0)->asString().trimmed(), ds.fieldAt(1)->asString().trimmed(),
                        ds.fieldAt(2)->asString().trimmed()});
    ds.close();
}

// The pointer leads into m_items, so it must not be kept across a load, setItems() or clear(). The
// match is exact and case-sensitive.
const TGzItemInfor *TGzItemInfors::FindByName(const QString &name) const
{
    for (const TGzItemInfor &i : m_items)
        if (i.name == name)
            return &i;
    return nullptr;
}

TGzItemInfors &GzItemInfors()
{
    static TGzItemInfors list;
    return list;
}

} // namespace hr
