#include "client/basedata/basedatawindows.h"

#include "client/basedata/tfrmcomjbzl.h"
#include "client/basedata/tfrmcomlbzl.h"
#include "common/error.h"

namespace basedata {

namespace {

widgets::GridColumn col(const char *field, int width, bool hidden = false, const QString &title = QString())
{
    widgets::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.width = width;
    c.visible = !hidden;
    c.title = title;
    return c;
}

constexpr bool H = true; // present but hidden

ListSettings make(const char *className, const char *objectName, const char *caption, const char *table,
                  const char *dataSet, const QString &sql, QList<widgets::GridColumn> columns,
                  const char *dialogKind)
{
    ListSettings s;
    s.className = QString::fromLatin1(className);
    s.objectName = QString::fromLatin1(objectName);
    s.caption = QString::fromUtf8(caption);
    s.tableName = QString::fromLatin1(table);
    s.dataSetName = QString::fromLatin1(dataSet);
    s.commandText = sql;
    s.columns = std::move(columns);
    s.editDialog = editDialogFor(QString::fromLatin1(dialogKind));
    return s;
}

} // namespace

QStringList listClassNames()
{
    return {QStringLiteral("TfrmArea"),      QStringLiteral("TfrmCust"),   QStringLiteral("TfrmVendCust"),
            QStringLiteral("TfrmStockCode"), QStringLiteral("TfrmArapZh"), QStringLiteral("TfrmArapType"),
            QStringLiteral("TfrmArapZcLb")};
}

ListSettings listSettings(const QString &className)
{
    if (className == u"TfrmCust") {
        ListSettings s =
            make("TfrmCust", "frmCust", "客户资料", "KH", "Kh",
                 QStringLiteral(
                     "select K.*,D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE from KH K left outer join DQ D on "
                     "K.DQID=D.ID ")
                     + u' ' + QStringLiteral("order by K.BH"),
                 {col("BH", 70), col("MC", 90), col("S1", 60), col("QC", 180), col("aDQMC", 70),
                  col("LXR", 60), col("DH", 100), col("CZ", 100, H), col("DZ", 200, H), col("YB", 60, H),
                  col("WZ", 120, H), col("DY", 120, H), col("KHYH", 150, H), col("YHZH", 130, H),
                  col("NSH", 130, H), col("XYED", 80, H), col("ZT", 50, H), col("BZ", 120, H)},
                 "KH");
        s.referenceKind = QStringLiteral("Cust");
        s.categorised = true;
        return s;
    }
    if (className == u"TfrmVendCust") {
        ListSettings s = make("TfrmVendCust", "frmVendCust", "供应商资料", "GYS", "Gys",
                              QStringLiteral("select *,QMJE-YXJE as aSJJE from GYS ") + u' '
                                  + QStringLiteral("order by BH"),
                              {col("BH", 70), col("MC", 90), col("S1", 60), col("QC", 180), col("LXR", 60),
                               col("DH", 100), col("CZ", 100, H), col("DZ", 200, H), col("YB", 60, H),
                               col("WZ", 120, H), col("DY", 120, H), col("KHYH", 150, H), col("YHZH", 130, H),
                               col("NSH", 130, H), col("ZT", 50, H), col("BZ", 120, H)},
                              "GYS");
        s.referenceKind = QStringLiteral("Pur");
        s.categorised = true;
        return s;
    }
    if (className == u"TfrmArea") {
        ListSettings s = make("TfrmArea", "frmArea", "地区资料", "Dq", "Dq",
                              QStringLiteral("select * from DQ"), {col("MC", 200)}, "DQ");
        s.shrinkTwice = true;
        return s;
    }
    if (className == u"TfrmStockCode") {
        // The data module's statement (the warehouses of the operator's departments).
        ListSettings s = make("TfrmStockCode", "frmStockCode", "仓库资料", "CK", "Ck", QString(),
                              {col("XH", 50), col("MC", 120), col("WZ", 160), col("BZ", 160)}, "CK");
        s.shrinkTwice = true;
        return s;
    }
    if (className == u"TfrmArapZh")
        return make("TfrmArapZh", "frmArapZh", "帐户资料", "ZH", "Zh",
                    QStringLiteral("select  *, '现金类'  as aYHL  from ZH order by MC"),
                    {col("MC", 120), col("YHL", 90), col("KHYH", 180), col("YHZH", 160), col("QMJE", 110)},
                    "ZH");
    if (className == u"TfrmArapType") {
        ListSettings s = make("TfrmArapType", "frmArapType", "收付款方式资料", "SFKFS", "Sfkfs", QString(),
                              {col("MC", 100), col("aZHMC", 124)}, "SFKFS");
        s.findEnabled = true;
        return s;
    }
    if (className == u"TfrmArapZcLb")
        return make("TfrmArapZcLb", "frmArapZcLb", "收入支出类别资料", "SRZCLB", "Srzclb", QString(),
                    {col("BH", 60), col("MC", 120), col("SRL", 70), col("BZ", 200)}, "SRZCLB");
    throw common::Error(QStringLiteral("没有“%1”这个资料窗口。").arg(className));
}

QWidget *createListWindow(const ListSettings &settings, QWidget *parent)
{
    if (settings.categorised)
        return new TfrmComLbzl(settings, parent);
    return new TfrmComJbzl(settings, parent);
}

shell::WindowRegistry::Factory listWindowFactory(const QString &className)
{
    return [className](QWidget *parent) { return createListWindow(listSettings(className), parent); };
}

void registerListWindow(shell::WindowRegistry &registry, const QString &menuName, const QString &className)
{
    registry.registerWindow(menuName, className, listWindowFactory(className));
}

} // namespace basedata
