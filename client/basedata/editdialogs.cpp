#include "client/basedata/editdialogs.h"

#include "client/basedata/tfrmvendcustedit.h"

#include <QHash>

namespace basedata {

namespace {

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
    s.fields = {{.label = "名称", .fieldName = "MC"}};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings sfkfsEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmSfkfsEdit");
    s.fields = {{.label = "名称", .fieldName = "MC"},
                {.label = "缺省帐户",
                 .fieldName = "ZHID",
                 .kind = EditField::Kind::Lookup,
                 .lookup = {"Zh", "ID", "MC", "ZH", "aZHMC"}}};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings srzclbEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmSrzclbEdit");
    s.fields = {{.label = "编号", .fieldName = "BH"},
                {.label = "名称", .fieldName = "MC"},
                {.label = "类别",
                 .fieldName = "SRL",
                 .kind = EditField::Kind::RadioGroup,
                 .items = {"收入类", "支出类"},
                 .values = {true, false},
                 .newRowValue = false},
                {.label = "说明", .fieldName = "BZ"}};
    s.mustInputFields = QStringLiteral("BH; MC");
    return s;
}

} // namespace basedata
