/*
 * Lets the user build a list of filter conditions on a grid's fields; it only edits the list and
 * leaves the grid's rows alone. The buttons copy conditions between the editing row, read by
 * editing() and written by setEditing(), and m_conditions, from which showConditions() redraws the
 * list box after each change. Row i of the list box is condition i, so the selected row serves as
 * the index. Choosing a field refills the operator and value boxes, so the field has to be set
 * before those two.
 */
#include "client/reports/tkingfilter.h"

#include "client/data/clientdataset.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace reports {

using clientdata::ClientDataSet;
using clientdata::Field;

namespace {

const QString kAnd = QStringLiteral("并且"), kOr = QStringLiteral("或者");

// The value list scans rows for no longer than this: a large list stays quick to filter.
constexpr int kValueScanMs = 500;

} // namespace

// Works on its own copy of the conditions, so cancelling leaves the caller's list as it was.
TKingFilter::TKingFilter(widgets::DataGrid *grid, const QList<FilterCondition> &conditions, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
    , m_conditions(conditions)
{
    setObjectName(QStringLiteral("KingFilter"));
    setWindowTitle(QStringLiteral("万能过滤"));
    resize(620, 380);

    // Fields offered: the visible fields with a column in the grid, under its title, in the
    // dataset's order.
    if (ClientDataSet *ds = grid->dataSet())
        for (const Field *f : ds->fields()) {
            const int column = grid->columnOf(f->fieldName());
            if (f->isVisible() && column >= 0)
                m_fields.append({f->fieldName(), grid->title(column)});
        }

    auto *layout = new QVBoxLayout(this);
    auto *edit = new QGridLayout;
    m_link = new QComboBox(this);
    m_link->setObjectName(QStringLiteral("cbLink"));
    // The order matters: setEditing() and editing() take index 0 as "and" and index 1 as "or".
    m_link->addItems({kAnd, kOr});
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cbField"));
    // The title is what the user sees, and the field name travels as item data. Lookups go by the
    // name, so two columns with the same title stay distinct.
    for (const auto &[name, title] : std::as_const(m_fields))
        m_field->addItem(title, name);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("cbOperator"));
    m_value = new QComboBox(this);
    m_value->setObjectName(QStringLiteral("cbValue"));
    m_value->setEditable(true);
    m_value->setMinimumWidth(160);
    edit->addWidget(new QLabel(QStringLiteral("关系"), this), 0, 0);
    edit->addWidget(new QLabel(QStringLiteral("条件项目"), this), 0, 1);
    edit->addWidget(new QLabel(QStringLiteral("条件符号"), this), 0, 2);
    edit->addWidget(new QLabel(QStringLiteral("条件值"), this), 0, 3);
    edit->addWidget(m_link, 1, 0);
    edit->addWidget(m_field, 1, 1);
    edit->addWidget(m_operator, 1, 2);
    edit->addWidget(m_value, 1, 3);
    edit->setColumnStretch(3, 1);
    layout->addLayout(edit);

    auto *middle = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbConditions"));
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { loadCondition(m_list->row(item)); });
    middle->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    const auto button = [this, buttons](const QString &text, const char *name, void (TKingFilter::*run)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // A push button in a dialog is auto-default unless told otherwise, and would take the
        // Enter key when focused. Only the OK button is made the default.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("添加条件"), "btnAdd", &TKingFilter::addCondition);
    button(QStringLiteral("删除条件"), "btnDelete", &TKingFilter::deleteCondition);
    button(QStringLiteral("清除条件"), "btnClear", &TKingFilter::clearConditions);
    button(QStringLiteral("替换条件"), "btnReplace", &TKingFilter::replaceCondition);
    buttons->addStretch(1);
    button(QStringLiteral("确    定"), "btnOK", &TKingFilter::accept)->setDefault(true);
    button(QStringLiteral("取    消"), "btnCancel", &TKingFilter::reject);
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);

    // Connected only now because adding the first item to m_field changes its index, and the slot
    // would then run before m_operator and m_value exist. The direct call below does the first
    // fill instead.
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] { fieldChosen(); });
    fieldChosen();
    showConditions();
}

// Rebuilds the operator and value boxes for the current field. When no field is found both stay
// empty, which leaves the operator index at -1, the state addCondition(), replaceCondition() and
// accept() test for.
void TKingFilter::fieldChosen()
{
    m_operator->clear();
    m_value->clear();
    ClientDataSet *ds = m_grid->dataSet();
    const Field *f = ds ? ds->findField(m_field->currentData().toString()) : nullptr;
    if (!f) {
        m_operator->setEnabled(false);
        return;
    }
    // A field shown through words is filtered by its words.
    const schema::FieldType type = f->onGetText() ? schema::FieldType::Text : f->dataType();
    // Only operators that suit the type are offered, so a position in the box is not the
    // operator's number. The number is kept as item data and also indexes the caption list, which
    // must follow the order of the enum.
    for (FilterOperator op : filterOperatorsFor(type))
        m_operator->addItem(filterOperatorCaptions().at(int(op)), int(op));
    m_operator->setEnabled(m_operator->count() > 0);
    m_value->addItems(valueChoices());
    // Filling an empty combo box selects its first entry. This undoes that, so the value starts
    // blank instead of with the text of some row.
    m_value->setCurrentIndex(-1);
    m_value->setEditText(QString());
}

QStringList TKingFilter::valueChoices() const
{
    QStringList out;
    ClientDataSet *ds = m_grid->dataSet();
    const Field *f = ds ? ds->findField(m_field->currentData().toString()) : nullptr;
    if (!f)
        return out;
    if (f->isBoolean() && !f->onGetText())
        out << QStringLiteral("True") << QStringLiteral("False");
    // The rows fetched, whatever the filter passes, for a limited time; the cursor stays.
    QSet<QString> seen;
    // The clock is read before each row, so when time runs out the list simply ends with the
    // values found so far. Others can still be typed, as the box is editable. The set finds
    // duplicates quickly while the list keeps the order of first appearance.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ds->unfilteredCount() && clock.elapsed() < kValueScanMs; ++i) {
        const QString text = f->displayText(ds->unfilteredRow(i)).trimmed();
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            out << text;
        }
    }
    return out;
}

// The field goes first: a change of field runs fieldChosen(), which would wipe an operator and
// value set earlier. Operator and field are looked up by item data, and one that is not offered
// leaves its box without a selection.
void TKingFilter::setEditing(bool orLink, const QString &field, FilterOperator op, const QString &value)
{
    m_link->setCurrentIndex(orLink ? 1 : 0);
    m_field->setCurrentIndex(m_field->findData(field));
    m_operator->setCurrentIndex(m_operator->findData(int(op)));
    m_value->setEditText(value);
}

// With no operator selected the missing data converts to 0 and would pass for the operator
// numbered 0, so addCondition() and replaceCondition() check the index before calling this.
FilterCondition TKingFilter::editing() const
{
    FilterCondition c;
    c.orLink = m_link->currentIndex() == 1;
    c.field = m_field->currentData().toString();
    c.op = FilterOperator(m_operator->currentData().toInt());
    c.value = m_value->currentText();
    return c;
}

void TKingFilter::addCondition()
{
    if (m_field->currentIndex() < 0 || m_operator->currentIndex() < 0)
        return;
    m_conditions.append(editing());
    showConditions();
    m_list->setCurrentRow(int(m_conditions.size()) - 1);
}

void TKingFilter::deleteCondition()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_conditions.size())
        return;
    m_conditions.removeAt(row);
    showConditions();
    // Keeps the selection near the deleted row. Of three conditions, deleting row 2 selects min(2,
    // 1) = 1, and deleting row 0 selects the one that moved up to 0. Deleting the last remaining
    // one gives -1, no selection.
    m_list->setCurrentRow(std::min(row, int(m_conditions.size()) - 1));
}

void TKingFilter::clearConditions()
{
    m_conditions.clear();
    showConditions();
}

void TKingFilter::replaceCondition()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_conditions.size() || m_operator->currentIndex() < 0)
        return;
    m_conditions[row] = editing();
    showConditions();
    // Redrawing the list dropped the selection.
    m_list->setCurrentRow(row);
}

void TKingFilter::loadCondition(int index)
{
    if (index < 0 || index >= m_conditions.size())
        return;
    const FilterCondition &c = m_conditions[index];
    setEditing(c.orLink, c.field, c.op, c.value);
}

// An empty list with a usable editing row may mean the user forgot to add it, so the question is
// asked. Answering no still closes the dialog as accepted, with no conditions.
void TKingFilter::accept()
{
    if (m_conditions.isEmpty() && m_operator->currentIndex() >= 0
        && widgets::MessageBox::question(this, QStringLiteral("提示"),
                                         QStringLiteral("是否将定义的条件添加至列表？")))
        addCondition();
    QDialog::accept();
}

// Falls back to the field name, since a condition passed in may be on a field that is not among
// those offered.
QString TKingFilter::titleOf(const QString &field) const
{
    for (const auto &[name, title] : m_fields)
        if (name == field)
            return title;
    return field;
}

QStringList TKingFilter::conditionTexts() const
{
    QStringList out;
    for (int i = 0; i < m_conditions.size(); ++i) {
        const FilterCondition &c = m_conditions[i];
        QString text;
        // The first condition keeps its link but does not show it. It appears once an earlier
        // condition is put before it or lost its place as the first.
        if (i > 0)
            text = (c.orLink ? kOr : kAnd) + u' ';
        text += titleOf(c.field) + u' ' + filterOperatorCaptions().at(int(c.op)) + u' ' + c.value
            + QStringLiteral(" ;");
        out << text;
    }
    return out;
}

void TKingFilter::showConditions()
{
    m_list->clear();
    m_list->addItems(conditionTexts());
}

} // namespace reports
