/*
 * Builds the read-only report datasets on a connection of their own, which follows the server and
 * session of the main one. The constructor creates a dataset per report binding first, because the
 * steps after it find them by name and dataSet() throws for an unknown one. It then adds
 * calculated copies of some columns and text handlers for salesmen, day counts and amounts. The
 * copies are filled by each dataset's onCalcFields hook, with calcNeeded telling whether there is
 * a column to copy.
 */
#include "client/data/tdatabb.h"

#include "client/catalogue/datasets.h"
#include "client/data/numberformat.h"

namespace clientdata {

using schema::FieldType;

namespace {

// Turns the plain literals of the name lists below into QString, reading them as UTF-8.
QString text(const char *s) { return QString::fromUtf8(s); }

// YWYGetText: the salesman, "其他" when there is none.
QString ywyText(const Field &f, const RecordView &row)
{
    const QString v = row.value(&f).toString();
    return v.isEmpty() ? QStringLiteral("其他") : v;
}

// ZeroToEmpty: a non-zero number in the field's display format, nothing for 0 or empty.
QString zeroToEmpty(const Field &f, const RecordView &row)
{
    const QVariant v = row.value(&f);
    if (v.isNull() || v.toDouble() == 0)
        return {};
    return formatNumber(v.toDouble(), f.displayFormat());
}

} // namespace

TDataBb::TDataBb(RemoteConnection &cn, QObject *parent)
    : QObject(parent)
    , m_cnBb(QStringLiteral("/datasbb"))
{
    // `cn` must outlive the use of this connection, as the callback below holds a reference to it.
    // The token is read at each connect, so a reconnect attaches to the session that is current
    // then.
    m_cnBb.followServerOf(&cn);
    m_cnBb.setAutoConnect(true);
    m_cnBb.setAfterConnect([&cn](RemoteConnection &bb) { bb.attach(cn.sessionToken()); });

    for (const catalogue::DataSetBinding &b : catalogue::reportDataSetBindings()) {
        auto *ds = new ClientDataSet(b.name, this);
        ds->setConnection(&m_cnBb);
        ds->setProviderName(b.provider);
        ds->setPacketRecords(b.packet);
        ds->setReadOnly(true);
        m_sets.push_back(ds);
    }

    // Calculated copies of a column, for the reports that show it twice.
    auto copyOf = [this](std::initializer_list<const char *> names, const QString &source) {
        // The copy's name is the source's with "c" in front: MC gives cMC, PM gives cPM.
        const QString target = u'c' + source;
        for (const char *n : names) {
            ClientDataSet *ds = dataSet(text(n));
            ds->fieldSetup(target, FieldType::Text, Field::Kind::Calculated, 100);
            ds->hooks().onCalcFields = [source, target](ClientDataSet &d) {
                if (Field *from = d.findField(source))
                    d.field(target)->setValue(from->value().toString());
            };
            // nothing to copy where the statement has no such column (a ledger has no item name)
            ds->hooks().calcNeeded = [source](const ClientDataSet &d) {
                return d.findField(source) != nullptr;
            };
        }
    };
    // copyOf() assigns both hooks, so a dataset can have one copied column only: a name put in two
    // of these lists would lose the first copy's calculation.
    copyOf({"KhXsHz", "DqXsHz", "HplbXsHz", "GysGhHz", "YfkZb", "YskZb", "ZlFxt", "RqLsz", "YyqkHz", "SzHz",
            "XjyhHz", "Yylrb"},
           QStringLiteral("MC"));
    copyOf({"HpXsHz", "HpXsMlHz", "YwyYjtj", "XsMlNbMx", "HpCgHz", "CkkcHz", "YskMx", "YskZlMx", "YfkZlMx",
            "KhLsz", "SzLsz", "CkLsz", "SzMx", "XjyhMx", "CqYsk", "JdqYfk", "CqYfk"},
           QStringLiteral("PM"));
    copyOf({"YwyXsHz", "XsMsdj", "YwyCgHz", "CgMfDj", "HpCwb"}, QStringLiteral("YWY"));

    for (const char *n : {"YwyXsHz", "YwyCgHz"}) {
        dataSet(text(n))->fieldSetup(QStringLiteral("YWY"))->setOnGetText(ywyText);
        // The copy needs the handler too: onCalcFields copies the stored value, not the displayed
        // text, so an empty salesman stays empty in cYWY.
        dataSet(text(n))
            ->fieldSetup(QStringLiteral("cYWY"), FieldType::Text, Field::Kind::Calculated, 100)
            ->setOnGetText(ywyText);
    }
    dataSet(u"YwyYjtj")->fieldSetup(QStringLiteral("YWY"))->setOnGetText(ywyText);

    for (const char *n : {"YskZlMx", "YfkZlMx"}) {
        // A count of 0 days shows as blank, like an empty one.
        Field *f = dataSet(text(n))->fieldSetup(QStringLiteral("TS"), FieldType::Float);
        f->setDisplayLabel(QStringLiteral("距今天数"));
        f->setOnGetText(zeroToEmpty);
    }
    // Income and expense are separate columns; with zeros blank, a row shows only the amounts it
    // has.
    Field *jea = dataSet(u"SzHz")->fieldSetup(QStringLiteral("JEA"), FieldType::Float);
    jea->setDisplayLabel(QStringLiteral("收入金额"));
    jea->setOnGetText(zeroToEmpty);
    Field *jeb = dataSet(u"SzHz")->fieldSetup(QStringLiteral("JEB"), FieldType::Float);
    jeb->setDisplayLabel(QStringLiteral("支出金额"));
    jeb->setOnGetText(zeroToEmpty);
}

TDataBb::~TDataBb() = default;

ClientDataSet *TDataBb::findDataSet(QStringView name) const
{
    // Compares names regardless of case; the first match wins.
    for (ClientDataSet *ds : m_sets)
        if (name.compare(ds->name(), Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

ClientDataSet *TDataBb::dataSet(QStringView name) const
{
    if (ClientDataSet *ds = findDataSet(name))
        return ds;
    throw common::Error(QStringLiteral("报表模块没有数据集 '%1'").arg(name.toString()));
}

QStringList TDataBb::dataSetNames() const
{
    // Lists the names in the order of the report bindings.
    QStringList names;
    for (ClientDataSet *ds : m_sets)
        names.append(ds->name());
    return names;
}

} // namespace clientdata
