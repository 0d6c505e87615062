/*
 * Supplies the texts and SQL for two small staff reports: head counts by one attribute and the
 * birthday list. The labels from groupings are also the keys that statement compares, so a label
 * changed or added in one place has to be changed in the other.
 */
#include "client/hr/staffanalysis.h"

namespace hr {

QStringList StaffAnalysis::groupings()
{
    return {QStringLiteral("部门"), QStringLiteral("性别"), QStringLiteral("民族"),
            QStringLiteral("职务"), QStringLiteral("专业"), QStringLiteral("婚否")};
}

QString StaffAnalysis::groupingTitle(const QString &grouping)
{
    return grouping == u"民族" ? QStringLiteral("名族") : grouping;
}

QString StaffAnalysis::statement(const QString &grouping)
{
    if (grouping == u"部门")
        return QStringLiteral(
            " select b.mc as GROUPNAME,count(*) as RS from yg a,bm b  where a.bmid=b.id  group by  b.mc  ");
    // One arg call fills both places of %1, so the selected and the grouped column cannot differ.
    // For "XB" the text ends in "group by a.XB".
    const auto byColumn = [](const char *column) {
        return QStringLiteral(" select a.%1 as GROUPNAME,count(*) as RS from yg a group by a.%1")
            .arg(QLatin1String(column));
    };
    if (grouping == u"性别")
        return byColumn("XB");
    if (grouping == u"民族")
        return byColumn("MZ");
    if (grouping == u"职务")
        return byColumn("ZW");
    if (grouping == u"专业")
        return byColumn("ZUANYE");
    if (grouping == u"婚否")
        return QStringLiteral(
            " select iif(a.HF, '已婚', '未婚') as GROUPNAME,count(*) as RS from yg a group by a.HF");
    // A label without a branch above ends here with an empty statement.
    return {};
}

QStringList BirthdayReminder::entries()
{
    return {QStringLiteral("本日过生日的"), QStringLiteral("本月过生日的")};
}

// The flag decides how the number is read: 5 with byMonth true gives Month(CSRQ) = 5, with false
// day(CSRQ) = 5.
QString BirthdayReminder::statement(int dayOrMonth, bool byMonth)
{
    const QString condition = byMonth ? QStringLiteral(" and Month(CSRQ) = %1").arg(dayOrMonth)
                                      : QStringLiteral(" and day(CSRQ) = %1").arg(dayOrMonth);
    return QStringLiteral(" select Y.*, C.MC as aBMMC  from YG Y,  BM C  where   Y.BMID = C.ID ") + condition
        + QStringLiteral(" order by XM ");
}

} // namespace hr
