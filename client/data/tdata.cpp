#include "client/data/tdata.h"

#include "client/data/numberformat.h"

namespace clientdata {

using schema::FieldType;

namespace {

// Dataset name, provider ("" for "p" + name), fetch size (0 for the default), command text.
struct Binding {
    const char *name;
    const char *provider;
    int packet;
    const char *commandText;
};

const Binding kBindings[] = {
    // free SQL
    {"Tmp", "pTmp", -1, ""},
    {"Tmpf", "pTmpf", 0, ""},
    {"Tmpl", "pTmpl", 0, ""},
    // system
    {"AppUserGroup", "", 0, ""},
    {"AppUser", "", 0, "select * from AppUser"},
    {"AppMenu", "", -1, "select * from AppMenu order by mIndex"},
    {"AppLog", "", 0, ""},
    {"AppGroupDesktopClass", "", 0, ""},
    {"AppSelect", "", 0, ""},
    {"CompanyInfo", "", 0, ""},
    // base data
    {"Dq", "", 0, ""},
    {"Kh", "", 0, ""},
    {"Gys", "", 0, ""},
    {"Zh", "", 0, ""},
    {"Sfkfs", "", 0, ""},
    {"Srzclb", "", 0, ""},
    {"Hplb", "", 0, ""},
    {"Sjzl", "", 0, ""},
    {"Cyjsdw", "", 0, ""},
    {"Hphsff", "", 0, ""},
    {"Ck", "", 0, ""},
    {"Bm", "", 0, ""},
    {"Yglb", "", 0, ""},
    {"Yg", "", 0, ""},
    {"Hp", "", 0, ""},
    {"Qtkcbdlx", "", 0, ""},
    {"HpCkXx", "", 0, ""},
    {"HpSjXx", "", 0, ""},
    {"Hpkc", "", 5, ""},
    {"Hpsj", "", 5, ""},
    {"Cj", "", 0, ""},
    // pickers and lookups
    {"GysHelp", "pGys", 0, ""},
    {"HpHelp", "pHp", 0, ""},
    {"KhHelp", "pKh", 0, ""},
    {"SrzclbHelp", "pSrzclb", 0, ""},
    {"CgddHelp", "", 0, ""},
    {"XsddHelp", "", 0, ""},
    {"XskdHelp", "", 0, ""},
    {"CgshHelp", "", 0, ""},
    {"QtkcbdHpHelp", "pTmp", 0, ""},
    {"cdsLookUp", "pTmp", 0, ""},
    {"QProducts", "pPub", 0, "SELECT BH,PM,GG from Hp order by BH"},
    {"cdsQryPub", "pQryPub", 0, ""},
    {"cdsPub", "pPub", 0, ""},
    {"cdsSingletem", "pProject", 0, ""},
    // purchase
    {"Cgddzb", "", 0, ""},
    {"Cgdd", "", 0, ""},
    {"Cgshzb", "", 0, ""},
    {"Cgsh", "", 0, ""},
    {"Cgthzb", "", 0, ""},
    {"Cgth", "", 0, ""},
    {"Cgfkzb", "", 0, ""},
    {"Cgfk", "", 0, ""},
    {"CgFkgc", "pTmp", 0, ""},
    {"Thgc", "", 0, ""},
    // sales
    {"Xsddzb", "", 0, ""},
    {"Xsdd", "", 0, ""},
    {"Xskdzb", "", 0, ""},
    {"Xskd", "", 0, ""},
    {"Xsthzb", "", 0, ""},
    {"Xsth", "", 0, ""},
    {"Xsskzb", "", 0, ""},
    {"Xssk", "", 0, ""},
    {"XsSkgc", "pTmp", 0, ""},
    {"XsThgc", "pTmp", 0, ""},
    // stock
    {"Llzb", "", 0, ""},
    {"Ll", "", 0, ""},
    {"Tlzb", "", 0, ""},
    {"Tl", "", 0, ""},
    {"Cpjczb", "", 0, ""},
    {"Cpjc", "", 0, ""},
    {"Kcpdzb", "", 0, ""},
    {"Kcpd", "", 0, ""},
    {"Chtjzb", "", 0, ""},
    {"Chtj", "", 0, ""},
    {"Ckdbzb", "", 0, ""},
    {"Ckdb", "", 0, ""},
    {"Qtkcbdzb", "", 0, ""},
    {"Qtkcbd", "", 0, ""},
    // cash
    {"Fykz", "", 0, ""},
    {"Fykzzb", "", 0, ""},
    {"Qtsr", "", 0, ""},
    {"Qtsrzb", "", 0, ""},
    {"Yhckqk", "", 0, ""},
    // production
    {"Sc_bom", "pSC_Bom", 0, ""},
    {"Sc_bomzb", "pSC_Bomzb", 0, ""},
    {"Sc_scjh", "pSC_scjh", 0, ""},
    {"Sc_scjhzb", "pSC_scjhZB", 0, ""},
    {"Sc_wlxqjh", "pSC_wlxqjh", 0, ""},
    {"Sc_wlxqjhzb", "pSC_wlxqjhZB", 0, ""},
    {"Sc_cgjh", "pSC_cgjh", 0, ""},
    {"Sc_cgjhzb", "pSC_cgjhZB", 0, ""},
    {"SC_ProduceOrder", "", 0, ""},
    {"SC_ProduceOrderZB", "", 0, ""},
    {"SC_Wtjg", "", 0, ""},
    {"SC_WtjgZB", "", 0, ""},
    // personnel and payroll
    {"RS_Contract", "pRs_Contract", 0, ""},
    {"RS_PX", "pRs_PX", 0, ""},
    {"RS_KH", "pRs_KH", 0, ""},
    {"RS_DD", "pRs_DD", 0, ""},
    {"RS_JC", "pRs_JC", 0, ""},
    {"RS_TX", "pRs_TX", 0, ""},
    {"Gz_Item", "", 0, ""},
    {"Gz_Month", "", 0, ""},
    {"Gz_Monthzb", "", 0, ""},
};

QString text(const char *s) { return QString::fromUtf8(s); }

// ---- text handlers ----

QString appMenuCaption(const Field &f, const RecordView &row)
{
    const qint64 level = row.value(u"mLevel").toLongLong();
    const QString caption = QString(int(4 * std::max<qint64>(level, 0)), u' ') + row.value(&f).toString();
    return caption.left(50);
}

QString converHphsff(const Field &f, const RecordView &row)
{
    switch (row.value(&f).toLongLong()) {
    case 1: return QStringLiteral("库存商品");
    case 2: return QStringLiteral("服务/劳务");
    case 3: return QStringLiteral("其它收入");
    case 4: return QStringLiteral("其它支出");
    case 5: return QStringLiteral("折扣");
    default: return {};
    }
}

QString nslText(const Field &f, const RecordView &row)
{
    const QVariant v = row.value(&f);
    return (v.isNull() ? QString() : plainNumber(v.toDouble())) + u'%';
}

Field::TextHandler yesNo(const char *yes, const char *no)
{
    return [yes, no](const Field &f, const RecordView &row) {
        return row.value(&f).toBool() ? QString::fromUtf8(yes) : QString::fromUtf8(no);
    };
}

QString ygJsff(const Field &f, const RecordView &row)
{
    switch (row.value(&f).toLongLong()) {
    case 1: return QStringLiteral("月薪");
    case 2: return QStringLiteral("计件");
    default: return {};
    }
}

QString uFlagText(const Field &f, const RecordView &row)
{
    switch (row.value(&f).toLongLong()) {
    case 0: return QStringLiteral("草稿");
    case 1: return QStringLiteral("审核");
    default: return {};
    }
}

double num(ClientDataSet &ds, QStringView name)
{
    const Field *f = ds.findField(name);
    return f ? f->asFloat() : 0; // empty numbers count as 0
}

void setCalc(ClientDataSet &ds, QStringView name, const QVariant &v)
{
    if (Field *f = ds.findField(name))
        f->setValue(v);
}

} // namespace

TData::TData(QObject *parent)
    : QObject(parent)
    , m_cn(QStringLiteral("/datas"))
{
    for (const Binding &b : kBindings) {
        const QString name = text(b.name);
        const QString provider = *b.provider ? text(b.provider) : u'p' + name;
        add(name, provider, b.packet == 0 ? kDefaultPacket : b.packet, text(b.commandText));
    }
    setUpFields();
    setUpHandlers();
}

TData::~TData() = default;

ClientDataSet *TData::add(const QString &name, const QString &provider, int packet,
                          const QString &commandText)
{
    auto *ds = new ClientDataSet(name, this);
    ds->setConnection(&m_cn);
    ds->setProviderName(provider);
    ds->setPacketRecords(packet);
    ds->setCommandText(commandText);
    // Captions, formats and types of the provider's columns, joined ones included.
    if (const schema::Dataset *d = schema::Catalogue::instance().datasetByProvider(provider)) {
        for (const schema::Column &c : d->columns) {
            Field *f = ds->fieldSetup(c.qname(), c.type, Field::Kind::Data, c.size);
            f->setDisplayLabel(c.qcaption());
            f->setDisplayFormat(c.qformat());
        }
    }
    m_sets.push_back(ds);
    return ds;
}

ClientDataSet *TData::findDataSet(QStringView name) const
{
    for (ClientDataSet *ds : m_sets)
        if (name.compare(ds->name(), Qt::CaseInsensitive) == 0)
            return ds;
    for (ClientDataSet *ds : m_pool)
        if (name.compare(ds->name(), Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

ClientDataSet *TData::dataSet(QStringView name) const
{
    if (ClientDataSet *ds = findDataSet(name))
        return ds;
    throw common::Error(QStringLiteral("数据模块没有数据集 '%1'").arg(name.toString()));
}

QStringList TData::dataSetNames() const
{
    QStringList names;
    for (ClientDataSet *ds : m_sets)
        names.append(ds->name());
    return names;
}

ClientDataSet *TData::poolDataSet()
{
    for (ClientDataSet *ds : m_pool)
        if (!ds->isActive())
            return ds;
    const ClientDataSet *tmp = dataSet(u"Tmp");
    auto *ds = new ClientDataSet(QStringLiteral("TMP%1").arg(m_pool.size()), this);
    ds->setConnection(tmp->connection());
    ds->setProviderName(tmp->providerName());
    ds->setPacketRecords(tmp->packetRecords());
    m_pool.push_back(ds);
    return ds;
}

QVariant TData::sqlValue(const QString &sql)
{
    ClientDataSet *ds = poolDataSet();
    ds->setCommandText(sql);
    ds->open();
    struct Closer {
        ClientDataSet *ds;
        ~Closer() { ds->close(); }
    } closer{ds};
    if (ds->fieldCount() == 0)
        return {};
    const Field *f = ds->fieldAt(0);
    if (!ds->isEmpty())
        return f->value();
    if (f->isText())
        return QString();
    if (f->isNumeric() || f->isBoolean())
        return f->coerce(0);
    return {};
}

void TData::openIfClosed(QStringView name)
{
    ClientDataSet *ds = dataSet(name);
    if (!ds->isActive())
        ds->open();
}

void TData::setUpFields()
{
    // Calculated amounts and order numbers of document lines.
    for (const char *name : {"Cgdd",
                             "Cgth",
                             "Xsdd",
                             "Xsth",
                             "Cgsh",
                             "Xskd",
                             "Ll",
                             "Tl",
                             "Cpjc",
                             "Kcpd",
                             "Ckdb",
                             "Qtkcbd",
                             "Thgc",
                             "Chtj",
                             "Sc_scjh",
                             "Sc_wlxqjh",
                             "Sc_bom",
                             "Sc_cgjh",
                             "SC_ProduceOrder",
                             "SC_Wtjg"}) {
        Field *f =
            dataSet(text(name))->fieldSetup(QStringLiteral("cJE"), FieldType::Float, Field::Kind::Calculated);
        f->setDisplayLabel(QStringLiteral("金额"));
        f->setDisplayFormat(QStringLiteral("#,0.00"));
    }
    for (const char *name : {"Cgsh", "Xskd"}) {
        Field *f = dataSet(text(name))
                       ->fieldSetup(QStringLiteral("cDDBH"), FieldType::Text, Field::Kind::Calculated, 20);
        f->setDisplayLabel(QStringLiteral("订单号"));
    }

    // Text handlers.
    dataSet(u"AppMenu")->fieldSetup(QStringLiteral("mCaption"))->setOnGetText(appMenuCaption);
    dataSet(u"Hphsff")->fieldSetup(QStringLiteral("LB"))->setOnGetText(converHphsff);
    dataSet(u"Hp")->fieldSetup(QStringLiteral("HPSXID"))->setOnGetText(converHphsff);
    dataSet(u"HpHelp")->fieldSetup(QStringLiteral("HPSXID"))->setOnGetText(converHphsff);
    for (const char *name : {"Cgdd", "Cgsh", "Cgth", "Xsdd", "Xskd", "Xsth", "XsThgc"})
        dataSet(text(name))->fieldSetup(QStringLiteral("NSL"), FieldType::Float)->setOnGetText(nslText);
    dataSet(u"Zh")->fieldSetup(QStringLiteral("YHL"))->setOnGetText(yesNo("银行存款类", "现金类"));
    dataSet(u"Srzclb")->fieldSetup(QStringLiteral("SRL"))->setOnGetText(yesNo("收入类", "支出类"));
    dataSet(u"SrzclbHelp")->fieldSetup(QStringLiteral("SRL"))->setOnGetText(yesNo("收入类", "支出类"));
    dataSet(u"Qtkcbdlx")->fieldSetup(QStringLiteral("RKL"))->setOnGetText(yesNo("入库类", "出库类"));
    dataSet(u"Qtkcbdlx")->fieldSetup(QStringLiteral("THBZ"))->setOnGetText(yesNo("需要", "不需要"));
    dataSet(u"Yg")->fieldSetup(QStringLiteral("JSFF"))->setOnGetText(ygJsff);
    for (const char *name : {"Cgfkzb", "Cgshzb", "Cgthzb", "Xsskzb", "Xskdzb", "Xsthzb", "Llzb", "Tlzb",
                             "Cpjczb", "Kcpdzb", "Ckdbzb", "Qtkcbdzb", "Fykzzb", "Qtsrzb"})
        dataSet(text(name))->fieldSetup(QStringLiteral("uFlag"), FieldType::Integer)->setOnGetText(uFlagText);
}

void TData::setUpHandlers()
{
    // cJE = SL × DJ × (NSL / 100 + 1)
    auto cgddCalc = [](ClientDataSet &ds) {
        setCalc(ds, u"cJE", num(ds, u"SL") * num(ds, u"DJ") * (num(ds, u"NSL") / 100 + 1));
    };
    for (const char *name : {"Cgdd", "Cgth", "Xsdd", "Xsth"})
        dataSet(text(name))->hooks().onCalcFields = cgddCalc;

    // As above, plus the number of the order the line came from: purchase receipt lines read
    // the purchase order headers, sales issue lines the sales order headers.
    auto cgshCalc = [this, cgddCalc](const QString &orderTable) {
        return [this, cgddCalc, orderTable](ClientDataSet &ds) {
            cgddCalc(ds);
            Field *no = ds.findField(u"cDDBH");
            if (!no)
                return;
            const qint64 ddid = ds.findField(u"DDID") ? ds.field(u"DDID")->asInteger() : 0;
            if (ddid == 0)
                no->setValue(QString());
            else if (no->asString().isEmpty())
                no->setValue(
                    sqlValue(QStringLiteral("select DJBH from %1 where ID = %2").arg(orderTable).arg(ddid))
                        .toString());
        };
    };
    dataSet(u"Cgsh")->hooks().onCalcFields = cgshCalc(QStringLiteral("CGDDZB"));
    dataSet(u"Xskd")->hooks().onCalcFields = cgshCalc(QStringLiteral("XSDDZB"));

    auto llCalc = [](ClientDataSet &ds) { setCalc(ds, u"cJE", num(ds, u"SL") * num(ds, u"DJ")); };
    for (const char *name : {"Ll", "Tl", "Cpjc", "Kcpd", "Ckdb", "Qtkcbd", "Thgc", "Sc_scjh", "Sc_wlxqjh",
                             "Sc_bom", "Sc_cgjh", "SC_ProduceOrder", "SC_Wtjg"})
        dataSet(text(name))->hooks().onCalcFields = llCalc;
    dataSet(u"Chtj")->hooks().onCalcFields = [](ClientDataSet &ds) {
        setCalc(ds, u"cJE", (num(ds, u"DJ") - num(ds, u"JDJ")) * num(ds, u"SL"));
    };

    // Opening a dataset first opens those its windows look up in, in this order.
    auto opensFirst = [this](std::initializer_list<const char *> names) {
        std::vector<QString> list;
        for (const char *n : names)
            list.push_back(text(n));
        return [this, list](ClientDataSet &) {
            for (const QString &n : list)
                openIfClosed(n);
        };
    };
    for (const char *name : {"Cgshzb", "Xskdzb", "Cgthzb", "Xsthzb"})
        dataSet(text(name))->hooks().beforeOpen = opensFirst({"Sfkfs", "Ck"});
    for (const char *name : {"Cgfkzb", "Xsskzb", "Fykzzb", "Qtsrzb"})
        dataSet(text(name))->hooks().beforeOpen = opensFirst({"Sfkfs"});
    for (const char *name : {"Llzb", "Tlzb", "Cpjczb", "Kcpdzb", "Ckdbzb"})
        dataSet(text(name))->hooks().beforeOpen = opensFirst({"Ck"});
    dataSet(u"Qtkcbdzb")->hooks().beforeOpen = opensFirst({"Ck", "Qtkcbdlx"});
    dataSet(u"Yhckqk")->hooks().beforeOpen = opensFirst({"Zh"});
    dataSet(u"Sfkfs")->hooks().beforeOpen = opensFirst({"Zh"});

    // New-record defaults: each date is a call for the server's date; a failed call cancels the row.
    auto serverDates = [this](std::initializer_list<const char *> fields, bool useFlag) {
        std::vector<QString> list;
        for (const char *n : fields)
            list.push_back(text(n));
        return [this, list, useFlag](ClientDataSet &ds) {
            for (const QString &n : list)
                ds.field(n)->setAsString(m_cn.serverDate());
            if (useFlag)
                ds.field(u"F_useFlag")->setAsBoolean(false);
        };
    };
    dataSet(u"RS_Contract")->hooks().onNewRecord = serverDates({"F_HTdate", "F_beginDate"}, true);
    dataSet(u"RS_PX")->hooks().onNewRecord = serverDates({"F_fromDate", "F_toDate"}, false);
    dataSet(u"RS_KH")->hooks().onNewRecord = serverDates({"F_KHdate"}, false);
    dataSet(u"RS_DD")->hooks().onNewRecord = serverDates({"F_DDdate"}, false);
    dataSet(u"RS_JC")->hooks().onNewRecord = serverDates({"F_JCdate"}, false);
    dataSet(u"RS_TX")->hooks().onNewRecord = serverDates({"F_TXdate"}, false);

    // YgReconcileError, CkReconcileError, Gz_MonthReconcileError: the update-error dialog.
    for (const char *name : {"Yg", "CompanyInfo", "Ck", "Gz_Month"})
        dataSet(text(name))->hooks().onReconcileError = [this](ClientDataSet &ds, UpdateError &e) {
            if (!m_updateErrorDialog)
                throw common::Error(e.message);
            return m_updateErrorDialog(ds, e);
        };
}

} // namespace clientdata
