/*
 * Builds the SQL of the base-data lists. listStatement() chooses by window class between the item
 * list, the staff list and the kind's own text.
 */
#include "client/basedata/liststatements.h"

#include "client/shell/deptscope.h"
#include "client/shell/sqltext.h"

namespace basedata {

QString itemListStatement(const QVariant &category)
{
    QString where;
    if (!category.isNull()) {
        const QString key = shell::sqlKey(category.toString());
        where = QStringLiteral(" Where L.ItemType= ") + key
            + QStringLiteral(" or L.ItemType In( select ItemType from Pub_ItemType where ParentCode=") + key
            + QStringLiteral(")");
    }
    const catalogue::WindowKind *kind = catalogue::kindByClass(u"TfrmHp");
    // The condition goes between the two catalogue texts, so commandText must not bring its own
    // Where clause and must know the alias L.
    return kind->commandText + where + kind->orderText;
}

QString staffListStatement(const QString &deptCondition)
{
    // The fixed part ends in an open from list, so the condition must start with the table for
    // alias C.
    return QStringLiteral(
               " select Y.*, C.MC as aBMMC, 'yglb' as aYGLBMC,  iif(YWYBZ, '是', '否') as aYWYBZ,  "
               "switch(JSFF=1, '月薪', JSFF=2, '计件') as aJSFF,  iif(LZ, '是', '否') as aLZ  from YG Y,")
        + deptCondition + QStringLiteral(" order by BH ");
}

QString listStatement(const catalogue::WindowKind &kind)
{
    if (kind.className == u"TfrmHp")
        return itemListStatement();
    if (kind.className == u"TfrmEemployee")
        return staffListStatement(shell::deptScope().deptSource + QStringLiteral(" where   Y.BMID = C.ID  "));
    return kind.commandText;
}

} // namespace basedata
