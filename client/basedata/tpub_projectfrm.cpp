/*
 * Adapts the tree window to options whose code is numbered here and not entered: canInsert()
 * admits a new row, afterInsert() numbers it and checkBeforePost() guards its name, all three
 * reached from the base window around the insert and the post.
 */
#include "client/basedata/tpub_projectfrm.h"

#include "client/data/clientdataset.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/dbcontrols.h"

namespace basedata {

using clientdata::ClientDataSet;

TreeModelSettings TPub_ProjectFrm::projectSettings()
{
    TreeModelSettings s;
    s.kind = *catalogue::kindByClass(u"TPub_ProjectFrm");
    s.nameField = QStringLiteral("TypeName");
    s.nameCaption = QStringLiteral("名    称");
    s.parentCaption = QStringLiteral("上    级");
    s.pickerKind = QStringLiteral("pub_project");
    s.inUseBox = false;
    return s;
}

TPub_ProjectFrm::TPub_ProjectFrm(QWidget *parent)
    : TTreeModelFrm(projectSettings(), parent)
{ }

bool TPub_ProjectFrm::canInsert()
{
    // The level counts ancestors, so the root is 0 and a category 2; with nothing selected it is 0
    // and the insert is refused.
    if (levelOf(tree()->currentItem()) == 2 && !widgets::DataSetTree::keyOf(tree()->currentItem()).isNull())
        return true;
    shell::showMessage(this, QStringLiteral("请先在左边选择基本信息类别！"));
    return false;
}

void TPub_ProjectFrm::afterInsert()
{
    const QVariant next = shell::GetSQLValue(QStringLiteral("select Max(ItemType)+1 from pub_Project"));
    // Max over an empty table gives null, so numbering starts at 1; a highest code of 41 gives 42.
    m_ds->field(u"ItemType")->setValue(next.isNull() || next.toLongLong() <= 0 ? QVariant(1) : next);
    TTreeModelFrm::afterInsert(); // not in use, below the selected category
}

void TPub_ProjectFrm::checkBeforePost()
{
    requireFilled(m_settings.nameField);
    // No other option of that name, in any category.
    ClientDataSet *read = shell::GetPoolDataSet();
    read->setCommandText(QStringLiteral("select ItemType from pub_Project where TypeName = ")
                         + shell::sqlText(m_ds->field(u"TypeName")->asString()));
    read->open();
    bool taken = false;
    // A new row has a null m_codeBefore, so any match counts; an edited row passes over its own
    // code.
    for (read->first(); !read->eof() && !taken; read->next())
        taken = m_codeBefore.isNull() || !widgets::sameKey(read->fieldAt(0)->value(), m_codeBefore);
    read->close();
    if (taken) {
        shell::showMessage(this, QStringLiteral("已有同名，请重新设置名称"));
        throw clientdata::Abort();
    }
}

} // namespace basedata
