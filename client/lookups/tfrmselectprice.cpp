/*
 * Offers the stored prices of one item in an editable box and hands back the chosen or typed one
 * as plain text. The constructor runs two queries one after the other on the same dataset, first
 * the item and then its price kinds, and puts each price in the list as a label, a full-width
 * colon and the number. bareNumber() undoes that form, both when an entry is picked and when
 * price() is read.
 */
#include "client/lookups/tfrmselectprice.h"

#include "client/data/clientdataset.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/modalrunner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lookups {

namespace {

// "销售价：12.5" → "12.5"; a bare number stays.
QString bareNumber(const QString &entry)
{
    // Only the full-width colon separates label and number. The cut is made at the first one, and
    // text without it is just trimmed.
    const qsizetype colon = entry.indexOf(u'：');
    return (colon >= 0 ? entry.mid(colon + 1) : entry).trimmed();
}

} // namespace

TFrmSelectPrice::TFrmSelectPrice(const QString &itemCode, const QString &price, QWidget *parent)
    : shell::TFrmRoot(parent)
{
    setObjectName(QStringLiteral("FrmSelectPrice"));
    setWindowTitle(QStringLiteral("价格录入"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLabel(this);
    m_unit = new QLabel(this);
    m_price = new QComboBox(this);
    // Prices outside the list can be typed. The pattern below also matches an empty box, "12." and
    // ".5", so a confirmed price may be any of these.
    m_price->setEditable(true);
    m_price->setObjectName(QStringLiteral("PriceBox"));
    // Digits and one decimal point: a price has cents.
    m_price->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), m_price));
    form->addRow(QStringLiteral("货品名称："), m_name);
    form->addRow(QStringLiteral("单        位："), m_unit);
    form->addRow(QStringLiteral("单        价："), m_price);
    layout->addLayout(form);

    clientdata::ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(QStringLiteral("select * from HP where BH = ") + shell::sqlText(itemCode));
    ds->open();
    // For an unknown code the labels and the list stay empty, but a price can still be entered.
    if (!ds->isEmpty()) {
        m_name->setText(ds->field(u"PM")->asString());
        m_unit->setText(ds->field(u"DW")->asString());
        // Each label must end in the full-width colon that bareNumber() looks for.
        const struct {
            const char *label, *field;
        } prices[] = {{"采购价：", "JJ"},     {"销售价：", "JJJ"},    {"领用价：", "JQJ"},
                      {"参考价格一：", "F1"}, {"参考价格二：", "F2"}, {"参考价格三：", "F3"}};
        for (const auto &p : prices)
            if (const clientdata::Field *f = ds->findField(QString::fromLatin1(p.field)))
                m_price->addItem(QString::fromUtf8(p.label) + f->asString());
        // Read before closing, because the same dataset runs the next query, which needs this key.
        const QString id = ds->field(u"ID")->asString();
        ds->close();
        // and the item's price of each price kind
        ds->setCommandText(
            QStringLiteral("select Z.MC, S.SJ from HPSJ S, SJZL Z, S inner join Z on S.SJZLID = Z.ID "
                           "where S.HPID = %1 order by Z.XH")
                .arg(shell::sqlKey(id)));
        ds->open();
        for (ds->first(); !ds->eof(); ds->next())
            m_price->addItem(ds->field(u"MC")->asString() + QStringLiteral("：")
                             + ds->field(u"SJ")->asString());
    }
    ds->close();
    // A combo box selects the first entry added to it. The selection is dropped before the line's
    // own price is set, so the box does not open on a stored price.
    m_price->setCurrentIndex(-1);
    m_price->setEditText(price);
    // An entry chosen from the list becomes its bare number.
    connect(m_price, &QComboBox::activated, this,
            [this](int index) { m_price->setEditText(bareNumber(m_price->itemText(index))); });

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmSelectPrice::price() const { return bareNumber(m_price->currentText()); }

// Any ending other than acceptance gives nullopt, which differs from a confirmed but empty price.
std::optional<QString> TFrmSelectPrice::choose(const QString &itemCode, const QString &price, QWidget *parent)
{
    TFrmSelectPrice dialog(itemCode, price, parent);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.price();
}

} // namespace lookups
