/*
 * Builds the client's named datasets on one connection and gives them their field texts and event
 * hooks. The constructor first adds a dataset per catalogue binding, then setUpFields() and
 * setUpHandlers() look them up by name; the order matters, as dataSet() throws for a name not yet
 * added. The hooks act later, on opening, on a new record or when a line is calculated. A line
 * calculation may in turn call sqlValue(), which borrows a closed dataset from the pool, reads one
 * value and closes it again.
 */
#include "client/data/tdata.h"

#include "client/catalogue/datasets.h"
#include "client/catalogue/windowkind.h"
#include "client/data/numberformat.h"

namespace clientdata {

using schema::FieldType;

namespace {

QString text(const char *s) { return QString::fromUtf8(s); }

// ---- text handlers ----

QString appMenuCaption(const Field &f, const RecordView &row)
{
    // Indents by four spaces per level, a negative level counting as 0. The cut at 50 includes the
    // indent: level 2 takes 8 spaces and leaves 42 characters of caption.
    const qint64 level = row.value(u"mLevel").toLongLong();
    const QString caption = QString(int(4 * std::max<qint64>(level, 0)), u' ') + row.value(&f).toString();
    return caption.left(50);
}

QString converHphsff(const Field &f, const RecordView &row)
{
    // A null value converts to 0, which is no code here, and so shows as empty.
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
    // A null rate shows a bare "%", not "0%", so a missing rate can be told from a zero one.
    return (v.isNull() ? QString() : plainNumber(v.toDouble())) + u'%';
}

Field::TextHandler yesNo(const char *yes, const char *no)
{
    // The handler keeps the two pointers, not copies of the texts, so they must outlive it; string
    // literals do. A null value converts to false and shows the `no` text.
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
    // Unlike the other code lists, this one gives 0 a meaning, so a null flag also reads as a
    // draft.
    switch (row.value(&f).toLongLong()) {
    case 0: return QStringLiteral("草稿");
    case 1: return QStringLiteral("审核");
    default: return {};
    }
}

double num(ClientDataSet &ds, QStringView name)
{
    // A dataset without the field counts as 0 too, so one formula serves line datasets with
    // different columns.
    const Field *f = ds.findField(name);
    return f ? f->asFloat() : 0; // empty numbers count as 0
}

void setCalc(ClientDataSet &ds, QStringView name, const QVariant &v)
{
    // Does nothing when the dataset has no such field.
    if (Field *f = ds.findField(name))
        f->setValue(v);
}

} // namespace

TData::TData(QObject *parent)
    : QObject(parent)
    , m_cn(QStringLiteral("/datas"))
{
    // A binding with packet size 0 takes the default of 50 records.
    for (const catalogue::DataSetBinding &b : catalogue::dataSetBindings())
        add(b.name, b.provider, b.packet == 0 ? kDefaultPacket : b.packet, b.commandText);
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
        // These are the provider's own columns; a provider the catalogue does not know gets none
        // here, only what setUpFields() adds.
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
    // Names match regardless of case, and the named datasets are searched before the pooled ones.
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
    // Pooled datasets are left out, though findDataSet() does find them.
    QStringList names;
    for (ClientDataSet *ds : m_sets)
        names.append(ds->name());
    return names;
}

ClientDataSet *TData::poolDataSet()
{
    // Being closed is the only sign that a dataset is free, so a caller must open the one it gets
    // before asking for another, or it gets the same one twice.
    for (ClientDataSet *ds : m_pool)
        if (!ds->isActive())
            return ds;
    // The binding is copied from Tmp, not its command text, which the caller sets. The number is
    // the pool size before the addition: TMP0, then TMP1.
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
    // While the borrowed dataset is open, a nested call gets another one, so a calculation may
    // query while a different query is being read.
    ClientDataSet *ds = poolDataSet();
    ds->setCommandText(sql);
    ds->open();
    // Closes the dataset on every way out from here, exceptions included, which returns it to the
    // pool. The result is built before the destructor runs, so the field is still readable then.
    struct Closer {
        ClientDataSet *ds;
        ~Closer() { ds->close(); }
    } closer{ds};
    if (ds->fieldCount() == 0)
        return {};
    const Field *f = ds->fieldAt(0);
    // Only an empty result goes on to the defaults below; a null in the first row is returned as
    // the field gives it.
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
    // A dataset already open keeps its rows; it is not fetched again.
    ClientDataSet *ds = dataSet(name);
    if (!ds->isActive())
        ds->open();
}

void TData::setUpFields()
{
    using catalogue::Amount;
    // Document lines: the calculated amount, the order a line came from, the tax rate's "%".
    for (const catalogue::WindowKind &k : catalogue::windowKinds()) {
        // Only kinds with a calculated amount go on; setUpHandlers() applies the same test, so cJE
        // and its calculation are set up for the same lines.
        if (k.amount == Amount::None || k.amount == Amount::Column)
            continue;
        for (const QString &name : QStringList{k.lines} + k.moreLines) {
            ClientDataSet *ds = dataSet(name);
            // The kind is tested as well as the name, since a cJE that is an ordinary data column
            // has yet to be made calculated.
            if (ds->findField(u"cJE") && ds->findField(u"cJE")->kind() == Field::Kind::Calculated)
                continue; // set up by another kind over the same lines
            Field *f = ds->fieldSetup(QStringLiteral("cJE"), FieldType::Float, Field::Kind::Calculated);
            f->setDisplayLabel(QStringLiteral("金额"));
            f->setDisplayFormat(QStringLiteral("#,0.00"));
            // lineCalc() looks for this field before it queries, so lines without cDDBH cause no
            // order lookup.
            if (!k.orderTable.isEmpty()) {
                Field *no =
                    ds->fieldSetup(QStringLiteral("cDDBH"), FieldType::Text, Field::Kind::Calculated, 20);
                no->setDisplayLabel(QStringLiteral("订单号"));
            }
            // Only the Taxed amount uses NSL, so the other kinds leave its text alone.
            if (k.amount == Amount::Taxed)
                ds->fieldSetup(QStringLiteral("NSL"), FieldType::Float)->setOnGetText(nslText);
        }
    }
    // Document headers whose audit level reads as a status.
    for (const catalogue::WindowKind &k : catalogue::windowKinds())
        if (k.statusTexts)
            dataSet(k.dataSet)
                ->fieldSetup(QStringLiteral("uFlag"), FieldType::Integer)
                ->setOnGetText(uFlagText);

    // Texts of coded base-data columns.
    dataSet(u"AppMenu")->fieldSetup(QStringLiteral("mCaption"))->setOnGetText(appMenuCaption);
    dataSet(u"Hphsff")->fieldSetup(QStringLiteral("LB"))->setOnGetText(converHphsff);
    dataSet(u"Hp")->fieldSetup(QStringLiteral("HPSXID"))->setOnGetText(converHphsff);
    dataSet(u"HpHelp")->fieldSetup(QStringLiteral("HPSXID"))->setOnGetText(converHphsff);
    dataSet(u"XsThgc")->fieldSetup(QStringLiteral("NSL"), FieldType::Float)->setOnGetText(nslText);
    dataSet(u"Zh")->fieldSetup(QStringLiteral("YHL"))->setOnGetText(yesNo("银行存款类", "现金类"));
    dataSet(u"Srzclb")->fieldSetup(QStringLiteral("SRL"))->setOnGetText(yesNo("收入类", "支出类"));
    dataSet(u"SrzclbHelp")->fieldSetup(QStringLiteral("SRL"))->setOnGetText(yesNo("收入类", "支出类"));
    dataSet(u"Qtkcbdlx")->fieldSetup(QStringLiteral("RKL"))->setOnGetText(yesNo("入库类", "出库类"));
    dataSet(u"Qtkcbdlx")->fieldSetup(QStringLiteral("THBZ"))->setOnGetText(yesNo("需要", "不需要"));
    dataSet(u"Yg")->fieldSetup(QStringLiteral("JSFF"))->setOnGetText(ygJsff);
}

void TData::setUpHandlers()
{
    using catalogue::Amount;
    for (const catalogue::WindowKind &k : catalogue::windowKinds()) {
        // The hook is assigned, not chained: where several kinds share the same lines, the last
        // one in the catalogue sets the calculation.
        if (k.amount != Amount::None && k.amount != Amount::Column)
            for (const QString &name : QStringList{k.lines} + k.moreLines)
                dataSet(name)->hooks().onCalcFields = lineCalc(k.amount, k.orderTable);
        // Opening a dataset first opens those its windows look up in, in this order.
        if (!k.opensFirst.isEmpty()) {
            // The handler runs long after this loop, so it captures copies of the list, and below
            // of the dates and the flag, not the loop's variable.
            const QStringList list = k.opensFirst;
            dataSet(k.dataSet)->hooks().beforeOpen = [this, list](ClientDataSet &) {
                for (const QString &n : list)
                    openIfClosed(n);
            };
        }
        // New records whose dates are the server's date; a failed call cancels the row.
        if (!k.serverDates.isEmpty()) {
            const QStringList dates = k.serverDates;
            const bool useFlag = k.useFlag;
            dataSet(k.dataSet)->hooks().onNewRecord = [this, dates, useFlag](ClientDataSet &ds) {
                for (const QString &n : dates)
                    ds.field(n)->setAsString(m_cn.serverDate());
                if (useFlag)
                    ds.field(u"F_useFlag")->setAsBoolean(false);
            };
        }
    }

    // YgReconcileError, CkReconcileError, Gz_MonthReconcileError: the update-error dialog.
    for (const char *name : {"Yg", "CompanyInfo", "Ck", "Gz_Month"})
        dataSet(text(name))->hooks().onReconcileError = [this](ClientDataSet &ds, UpdateError &e) {
            // The dialog is looked up at the time of the error, so it may be set after the module
            // is built.
            if (!m_updateErrorDialog)
                throw common::Error(e.message);
            return m_updateErrorDialog(ds, e);
        };
}

DataSetHooks::Event TData::lineCalc(catalogue::Amount amount, const QString &orderTable)
{
    using catalogue::Amount;
    // Returned handlers outlive this call, so the rule is captured by value. With SL 10, DJ 5 and
    // NSL 13, Taxed gives 10 * 5 * 1.13 = 56.5 and Plain gives 50. PriceChange with DJ 12, JDJ 10
    // and SL 5 gives 10.
    const auto amountOf = [amount](ClientDataSet &ds) -> double {
        switch (amount) {
        case Amount::Taxed: return num(ds, u"SL") * num(ds, u"DJ") * (num(ds, u"NSL") / 100 + 1);
        case Amount::Plain: return num(ds, u"SL") * num(ds, u"DJ");
        case Amount::PriceChange: return (num(ds, u"DJ") - num(ds, u"JDJ")) * num(ds, u"SL");
        case Amount::Column:
        case Amount::None: break;
        }
        return 0;
    };
    // Without an order table the handler only computes the amount and never queries.
    if (orderTable.isEmpty())
        return [amountOf](ClientDataSet &ds) { setCalc(ds, u"cJE", amountOf(ds)); };
    // The number of the order the line came from, read once per line.
    return [this, amountOf, orderTable](ClientDataSet &ds) {
        setCalc(ds, u"cJE", amountOf(ds));
        Field *no = ds.findField(u"cDDBH");
        if (!no)
            return;
        // A missing DDID field counts as 0, meaning no order, and clears the number. Otherwise the
        // query runs only while cDDBH is empty, which spares a server call at each recalculation;
        // an order that is not found leaves it empty and is asked for again.
        const qint64 ddid = ds.findField(u"DDID") ? ds.field(u"DDID")->asInteger() : 0;
        if (ddid == 0)
            no->setValue(QString());
        else if (no->asString().isEmpty())
            no->setValue(
                sqlValue(QStringLiteral("select DJBH from %1 where ID = %2").arg(orderTable).arg(ddid))
                    .toString());
    };
}

} // namespace clientdata
