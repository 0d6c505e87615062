/*
 * Maps a kind of base data to a factory for its edit dialog. Some kinds have a dialog class of
 * their own; the others share TfrmComEdit, driven by an EditSettings that lists fields, required
 * fields and numbering. Lists and lookups ask editDialogFor and call the factory with their own
 * dataset and parent; registerEditDialog adds to the same table.
 */
#include "client/basedata/editdialogs.h"

#include "client/basedata/tfrmemployeeedit.h"
#include "client/basedata/tfrmitemedit.h"
#include "client/basedata/tfrmsysuser.h"
#include "client/basedata/tfrmvendcustedit.h"

#include <QHash>

namespace basedata {

namespace {

// For a dialog class: T must derive from TfrmComEdit and take the dataset and the parent.
template <class T> EditDialogFactory dialogOf()
{
    return [](clientdata::ClientDataSet *ds, QWidget *parent) -> TfrmComEdit * { return new T(ds, parent); };
}

// For a dialog made from settings. It keeps the function and not its result, so the settings are
// built anew each time a dialog opens.
EditDialogFactory dialogOf(EditSettings (*settings)())
{
    return [settings](clientdata::ClientDataSet *ds, QWidget *parent) {
        return new TfrmComEdit(ds, settings(), parent);
    };
}

// A static inside the function is built on first use, so the table is complete even if another
// library registers a dialog early. The keys must be upper case, since both functions below
// convert the kind before they use it; a mixed-case key written here would never be found.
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
        {QStringLiteral("CJ"), dialogOf(&cjEditSettings)},
        {QStringLiteral("QTKCBDLX"), dialogOf(&qtkcbdlxEditSettings)},
        {QStringLiteral("YGLB"), dialogOf(&yglbEditSettings)},
        {QStringLiteral("CYJSDW"), dialogOf(&cyjsdwEditSettings)},
        {QStringLiteral("HPHSFF"), dialogOf(&hphsffEditSettings)},
        {QStringLiteral("SJZL"), dialogOf(&sjzlEditSettings)},
        {QStringLiteral("HP"), dialogOf<TfrmItemEdit>()},
        {QStringLiteral("YG"), dialogOf<TfrmEmployeeEdit>()},
        {QStringLiteral("APPUSER"), dialogOf<TfrmSysUserEdit>()},
    };
    return dialogs;
}

} // namespace

// Case does not matter: "Dq" and "DQ" find the same dialog. An unknown kind gives an empty
// factory, which the caller has to test before calling it.
EditDialogFactory editDialogFor(const QString &kind) { return registry().value(kind.toUpper()); }

void registerEditDialog(const QString &kind, EditDialogFactory factory)
{
    // A kind already in the table gets the new factory in place of the old one.
    registry().insert(kind.toUpper(), std::move(factory));
}

// The smallest form of settings: one field, which is also required. Fields not named in the braces
// keep their defaults, here and in the functions below.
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
    // The second field is chosen from a lookup and may stay empty, as only MC is required.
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
    // Items and values pair up by position: 收入类 stores true and 支出类 false. A new row starts with
    // false, so 支出类 is selected.
    s.fields = {{.label = "编号", .fieldName = "BH"},
                {.label = "名称", .fieldName = "MC"},
                {.label = "类别",
                 .fieldName = "SRL",
                 .kind = EditField::Kind::RadioGroup,
                 .items = {"收入类", "支出类"},
                 .values = {true, false},
                 .newRowValue = false},
                {.label = "说明", .fieldName = "BZ"}};
    // Several required fields are separated by semicolons.
    s.mustInputFields = QStringLiteral("BH; MC");
    return s;
}

EditSettings cjEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmCjEdit");
    s.fields = {{.label = "序号", .fieldName = "XH"},
                {.label = "名称", .fieldName = "MC"},
                {.label = "位置", .fieldName = "WZ"},
                {.label = "说明", .fieldName = "BZ"}};
    s.mustInputFields = QStringLiteral("MC");
    // The number may be edited, as XH is also among the fields, but it is not required.
    s.runningNumber = QStringLiteral("XH");
    return s;
}

EditSettings qtkcbdlxEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmQtkcbdlxEdit");
    // As above, the order of the two lists ties text to value: 入库类 stores true, and a new row
    // starts as 出库类.
    s.fields = {{.label = "名称", .fieldName = "MC"},
                {.label = "类别",
                 .fieldName = "RKL",
                 .kind = EditField::Kind::RadioGroup,
                 .items = {"入库类(库存增加)", "出库类(库存减少)"},
                 .values = {true, false},
                 .newRowValue = false}};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings yglbEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmYglbEdit");
    s.caption = QStringLiteral("员工类别");
    s.fields = {{.label = "名称", .fieldName = "MC"}};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings cyjsdwEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmCyjsdwEdit");
    s.caption = QStringLiteral("常用计算单位");
    s.fields = {{.label = "计算单位", .fieldName = "MC"}};
    s.mustInputFields = QStringLiteral("MC");
    s.autoId = false; // the unit's name is its key
    return s;
}

EditSettings hphsffEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmHphsffEdit");
    s.caption = QStringLiteral("货品核算方法");
    // The five texts store 1 to 5 by position, so 折扣 stores 5 and a new row starts as 库存商品 with 1.
    // Moving a text without its value would change what existing rows show.
    s.fields = {{.label = "名称", .fieldName = "MC"},
                {.label = "货品属性",
                 .fieldName = "LB",
                 .kind = EditField::Kind::RadioGroup,
                 .items = {"库存商品", "服务/劳务", "其它收入", "其它支出", "折扣"},
                 .values = {1, 2, 3, 4, 5},
                 .newRowValue = 1}};
    s.mustInputFields = QStringLiteral("MC");
    return s;
}

EditSettings sjzlEditSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("frmSjzlEdit");
    s.caption = QStringLiteral("售价种类");
    s.fields = {{.label = "序号", .fieldName = "XH"},
                {.label = "名称", .fieldName = "MC"},
                {.label = "说明", .fieldName = "BZ"}};
    s.mustInputFields = QStringLiteral("MC");
    // Names the field that takes the running number, as for the workshops.
    s.runningNumber = QStringLiteral("XH");
    return s;
}

} // namespace basedata
