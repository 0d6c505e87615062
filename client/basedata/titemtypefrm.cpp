/*
 * Fills in the settings that make the shared tree window edit item types, whose code the user
 * enters.
 */
#include "client/basedata/titemtypefrm.h"

namespace basedata {

TreeModelSettings TItemTypeFrm::itemTypeSettings()
{
    TreeModelSettings s;
    s.kind = *catalogue::kindByClass(u"TItemTypeFrm");
    s.codeField = QStringLiteral("ItemType");
    s.codeCaption = QStringLiteral("类型代码");
    s.nameField = QStringLiteral("TypeName");
    s.nameCaption = QStringLiteral("类型名称");
    s.parentCaption = QStringLiteral("上级类型");
    s.pickerKind = QStringLiteral("itemtype");
    // Ends at the equals sign because the base's duplicate check appends the entered code; the
    // first column selected must be the code.
    s.duplicateSql = QStringLiteral("select ItemType from pub_ItemType where 1=1 and ItemType =  ");
    s.duplicateMessage = QStringLiteral("已有同名类型代码，请重新设置类型代码");
    return s;
}

TItemTypeFrm::TItemTypeFrm(QWidget *parent)
    : TTreeModelFrm(itemTypeSettings(), parent)
{ }

} // namespace basedata
