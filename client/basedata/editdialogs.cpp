#include "client/basedata/editdialogs.h"

#include "client/basedata/tfrmvendcustedit.h"

#include <QHash>

namespace basedata {

namespace {

EditField field(const char *label, const char *name)
{
    EditField f;
    f.label = QString::fromUtf8(label);
    f.fieldName = QString::fromLatin1(name);
    return f;
}

template <class T> EditDialogFactory dialogOf()
{
    return [](clientdata::ClientDataSet *ds, QWidget *parent) -> TfrmComEdit * { return new T(ds, parent); };
}

EditDialogFactory dialogOf(EditSettings (*settings)())
{
    return [settings](clientdata::ClientDataSet *ds, QWidget *parent) {
        return new TfrmComEdit(ds, settings(), parent);
    };
}

QHash<QString, EditDialogFactory> &registry()
{
    static QHash<QString, EditDialogFactory> dialogs{
        {QStringLiteral("DQ"), dialogOf(&areaEditSettings)},
        {QStringLiteral("KH"), dialogOf<TfrmCustomEdit>()},
        {QStringLiteral("GYS"), dialogOf<TfrmVendCustEdit>()},
        {QStringLiteral("CK"), dialogOf<TfrmStockEdit>()},
        {QStringLiteral("ZH"), dialogOf<TfrmZhEdit>()},
        {QStringLiteral("SFKFS"), dialogOf(&sfkfsEditSettings)},
        {QStringLiteral("SRZCLB"), dialogOf(&srzclbEditSettings)},
    };
    return dialogs;
}

} // namespace

EditDialogFactory editDialogFor(const QString &kind) { return registry().value(kind.toUpper()); }

void registerEditDialog(const QString &kind, EditDialogFactory factory)
{
    registry().insert(kind.toUpper(), std::move(factory));
}

EditSettings areaEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmAreaEdit");
    s.fields = {field("名称", "MC")};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings sfkfsEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmSfkfsEdit");
    EditField account = field("缺省帐户", "ZHID");
    account.kind = EditField::Kind::Lookup;
    account.lookup = {QStringLiteral("Zh"), QStringLiteral("ID"), QStringLiteral("MC"), QStringLiteral("ZH"),
                      QStringLiteral("aZHMC")};
    s.fields = {field("名称", "MC"), account};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings srzclbEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmSrzclbEdit");
    EditField kind = field("类别", "SRL");
    kind.kind = EditField::Kind::RadioGroup;
    kind.items = {QStringLiteral("收入类"), QStringLiteral("支出类")};
    kind.values = {true, false};
    kind.newRowValue = false;
    s.fields = {field("编号", "BH"), field("名称", "MC"), kind, field("说明", "BZ")};
    s.mustInputFields = QStringLiteral("BH; MC");
    return s;
}

} // namespace basedata
