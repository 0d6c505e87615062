/*
 * Turns catalogue entries into base data windows. registerWindows stores factories in the shell's
 * registry; when a list is opened, its factory joins the catalogue's kind with the matching edit
 * dialog into ListSettings and builds the plain or the categorised framework from them. Windows
 * with a class of their own get a factory each, which ignores the kind.
 */
#include "client/basedata/basedatawindows.h"

#include "client/basedata/editdialogs.h"
#include "client/basedata/tdepartfrm.h"
#include "client/basedata/tfrmcomjbzl.h"
#include "client/basedata/tfrmcomlbzl.h"
#include "client/basedata/tfrmeemployee.h"
#include "client/basedata/tfrmhp.h"
#include "client/basedata/tfrmpopedom.h"
#include "client/basedata/tfrmsysuser.h"
#include "client/basedata/titemtypefrm.h"
#include "client/basedata/tpub_projectfrm.h"
#include "client/basedata/tsystemsetfrm.h"
#include "client/data/tdata.h"
#include "client/shell/datamodules.h"
#include "common/error.h"

namespace basedata {

ListSettings listSettings(const catalogue::WindowKind &kind)
{
    ListSettings s;
    // Assigns only the WindowKind part of the settings; the members that ListSettings adds keep
    // their defaults, apart from the dialog set next.
    static_cast<catalogue::WindowKind &>(s) = kind;
    // Looked up each time a window is made, so a dialog registered after registerWindows is still
    // found. It is empty for a kind that has none.
    s.editDialog = editDialogFor(kind.editKind);
    return s;
}

// For callers that know only the class name. Both an unknown class and one that is not a list
// throw, so a caller never gets settings that no list framework can use.
ListSettings listSettings(QStringView className)
{
    const catalogue::WindowKind *kind = catalogue::kindByClass(className);
    if (!kind
        || (kind->family != catalogue::Family::List && kind->family != catalogue::Family::CategorisedList))
        throw common::Error(QStringLiteral("没有“%1”这个资料窗口。").arg(className));
    return listSettings(*kind);
}

QWidget *createListWindow(const ListSettings &settings, QWidget *parent)
{
    // Any other family gets the plain list here; the family is checked only in the lookup by class
    // name.
    if (settings.family == catalogue::Family::CategorisedList)
        return new TfrmComLbzl(settings, parent);
    return new TfrmComJbzl(settings, parent);
}

QWidget *createListWindow(const catalogue::WindowKind &kind, QWidget *parent)
{
    return createListWindow(listSettings(kind), parent);
}

void registerWindows(shell::WindowRegistry &registry)
{
    // One factory serves both families, because createListWindow chooses the framework by the
    // kind's family.
    const auto list = [](const catalogue::WindowKind &kind, QWidget *parent) {
        return createListWindow(kind, parent);
    };
    registry.registerFamily(catalogue::Family::List, list);
    registry.registerFamily(catalogue::Family::CategorisedList, list);
    registry.registerClass(
        QStringLiteral("TfrmEemployee"),
        [](const catalogue::WindowKind &, QWidget *parent) { return new TfrmEemployee(parent); });
    registry.registerClass(QStringLiteral("TfrmSysUser"), [](const catalogue::WindowKind &, QWidget *parent) {
        return new TfrmSysUser(parent);
    });
    registry.registerClass(QStringLiteral("TfrmPopedom"), [](const catalogue::WindowKind &, QWidget *parent) {
        return new TfrmPopedom(parent);
    });
    registry.registerClass(QStringLiteral("TSystemSetFrm"),
                           [](const catalogue::WindowKind &, QWidget *parent) {
                               // The dataset is fetched when the window opens and not at
                               // registration.
                               return new TSystemSetFrm(shell::Data().dataSet(u"CompanyInfo"), parent);
                           });
    registry.registerClass(QStringLiteral("TfrmHp"),
                           [](const catalogue::WindowKind &, QWidget *parent) { return new TfrmHp(parent); });
    // The tree windows: each differs in its detail page and checks.
    registry.registerClass(
        QStringLiteral("TItemTypeFrm"),
        [](const catalogue::WindowKind &, QWidget *parent) { return new TItemTypeFrm(parent); });
    registry.registerClass(QStringLiteral("TDepartFrm"), [](const catalogue::WindowKind &, QWidget *parent) {
        return new TDepartFrm(parent);
    });
    registry.registerClass(
        QStringLiteral("TPub_ProjectFrm"),
        [](const catalogue::WindowKind &, QWidget *parent) { return new TPub_ProjectFrm(parent); });
}

} // namespace basedata
