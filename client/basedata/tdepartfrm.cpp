/*
 * Supplies the tree window with the fields, captions and duplicate check of the departments; the
 * constructor hands them to TTreeModelFrm, which the window inherits.
 */
#include "client/basedata/tdepartfrm.h"

namespace basedata {

TreeModelSettings TDepartFrm::departSettings()
{
    TreeModelSettings s;
    s.kind = *catalogue::kindByClass(u"TDepartFrm");
    s.codeField = QStringLiteral("ID");
    s.codeCaption = QStringLiteral("部门代码");
    s.nameField = QStringLiteral("MC");
    s.nameCaption = QStringLiteral("部门名称");
    s.parentCaption = QStringLiteral("上级部门");
    s.pickerKind = QStringLiteral("Depart");
    // The text stops after "ID =", so a value must be appended before it can run.
    s.duplicateSql = QStringLiteral("select ID from BM where 1=1 and ID =  ");
    s.duplicateMessage = QStringLiteral("已有同名类型代码，请重新设置部门代码");
    s.parentFromNode = false;
    return s;
}

TDepartFrm::TDepartFrm(QWidget *parent)
    : TTreeModelFrm(departSettings(), parent)
{ }

} // namespace basedata
