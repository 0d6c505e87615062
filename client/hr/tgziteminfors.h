#pragma once

#include <QList>
#include <QString>

namespace clientdata {
class ClientDataSet;
}

namespace hr {

// One payroll item: the line column it fills, its name and its formula (empty: entered by hand).
struct TGzItemInfor {
    QString code;    // F_Name ("F05")
    QString name;    // F_function ("岗位工资")
    QString formula; // F_Gs
};

// The payroll items the client works with: those a month was made with (LoadMonth) or the
// current definitions (LoadCurrent), in the order the rows come, which is the order the sheet
// shows its columns and recalculates its formulas.
class TGzItemInfors
{
public:
    // Reads through a closed free-SQL dataset, leaving it closed.
    void LoadMonth(int year, int month, clientdata::ClientDataSet &ds);
    void LoadCurrent(clientdata::ClientDataSet &ds);
    static QString monthStatement(int year, int month);
    static QString currentStatement();

    // The first item of that name, or null.
    const TGzItemInfor *FindByName(const QString &name) const;
    int count() const { return int(m_items.size()); }
    const TGzItemInfor &at(int i) const { return m_items.at(i); }
    const QList<TGzItemInfor> &items() const { return m_items; }
    void setItems(const QList<TGzItemInfor> &items) { m_items = items; }
    void clear() { m_items.clear(); }

private:
    void load(const QString &sql, clientdata::ClientDataSet &ds);
    QList<TGzItemInfor> m_items;
};

// The one list of the client (the payroll form, its dialogs and the summaries read it).
TGzItemInfors &GzItemInfors();

} // namespace hr
