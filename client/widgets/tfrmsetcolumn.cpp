/*
 * Lets the user choose which columns a grid shows and what they are titled. The list items hold
 * the working copy: fillList() loads it from the grid, the handlers write ticks and titles into
 * it, and apply() carries it back. Until then the grid is untouched, so cancelling drops the
 * edits, but not those already applied. Rows for fields without a column carry column -1, and
 * apply() turns the ticked ones into new columns.
 */
#include "client/widgets/tfrmsetcolumn.h"

#include "client/data/clientdataset.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/modalrunner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

// Per list row: the grid column (-1 for a field without one), its field name and its title.
constexpr int kColumnRole = Qt::UserRole;
constexpr int kFieldRole = Qt::UserRole + 1;
constexpr int kTitleRole = Qt::UserRole + 2;

} // namespace

TFrmSetColumn::TFrmSetColumn(DataGrid *grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FrmSetColumn"));
    setWindowTitle(QStringLiteral("设置表格列属性"));
    resize(380, 440);
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbColumns"));
    layout->addWidget(m_list, 1);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("列标题:"), this));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("edTitle"));
    titleRow->addWidget(m_title, 1);
    layout->addLayout(titleRow);
    auto *options = new QHBoxLayout;
    m_all = new QPushButton(QStringLiteral("显示全部字段"), this);
    m_all->setObjectName(QStringLiteral("btnAllFields"));
    m_all->setCheckable(true);
    m_autoSave = new QCheckBox(QStringLiteral("自动存盘"), this);
    m_autoSave->setObjectName(QStringLiteral("cbAutoSave"));
    m_autoSave->setToolTip(QStringLiteral("自动保存格式至注册表中"));
    m_autoSave->setChecked(grid->autoSaveLayout());
    options->addWidget(m_all);
    options->addWidget(m_autoSave);
    options->addStretch(1);
    layout->addLayout(options);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("确认"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_apply = new QPushButton(QStringLiteral("应用"), this);
    m_apply->setObjectName(QStringLiteral("btnApply"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Nothing to apply yet; changed() enables both buttons and apply() disables them again.
    m_ok->setEnabled(false);
    m_apply->setEnabled(false);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TFrmSetColumn::accept);
    connect(m_apply, &QPushButton::clicked, this, &TFrmSetColumn::apply);
    connect(cancel, &QPushButton::clicked, this, &TFrmSetColumn::reject);
    // The refill reads the grid again, so ticks and titles not yet applied are replaced by the
    // grid's present state.
    connect(m_all, &QPushButton::toggled, this, [this] { fillList(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_filling = true;
        // setText() does not emit textEdited, so showing a row's title is not taken for an edit.
        // The row is -1 when nothing is selected, and the line is then emptied.
        m_title->setText(row >= 0 ? m_list->item(row)->data(kTitleRole).toString() : QString());
        m_filling = false;
    });
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        // With no row selected there is nowhere to keep the typed title, and it is ignored.
        if (QListWidgetItem *item = m_list->currentItem()) {
            item->setData(kTitleRole, text);
            changed();
        }
    });
    // QListWidget sends itemChanged for any changed item data, so a click on a tick box arrives
    // here without a handler of its own.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            changed();
    });
    // Called after the connections are made, because selecting the first row is what puts its
    // title into the line edit.
    fillList();
}

void TFrmSetColumn::execute(DataGrid *grid)
{
    TFrmSetColumn dialog(grid, grid->window());
    execModal(dialog);
}

void TFrmSetColumn::fillList()
{
    m_filling = true;
    m_list->clear();
    const auto add = [this](int column, const QString &field, const QString &title, bool visible) {
        auto *item = new QListWidgetItem(field, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
        item->setData(kColumnRole, column);
        item->setData(kFieldRole, field);
        item->setData(kTitleRole, title);
    };
    // Grid columns come first and in index order, so list row and column index agree up to
    // columnCount(); the fields without a column follow.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        add(c, m_grid->column(c).fieldName, m_grid->title(c), !m_grid->isColumnHidden(c));
    if (m_all->isChecked())
        if (clientdata::ClientDataSet *ds = m_grid->dataSet())
            for (const clientdata::Field *f : ds->fields())
                if (m_grid->columnOf(f->fieldName()) < 0)
                    add(-1, f->fieldName(), f->fieldName(), false);
    m_filling = false;
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TFrmSetColumn::changed()
{
    m_ok->setEnabled(true);
    m_apply->setEnabled(true);
}

// The list is refilled through the button's toggled signal, which comes only when the state really
// changes.
void TFrmSetColumn::setShowAllFields(bool on) { m_all->setChecked(on); }

int TFrmSetColumn::rowCount() const { return m_list->count(); }

// The row must lie between 0 and rowCount() - 1: item() returns null outside that range and the
// result is used unchecked. The same holds for isTicked() and setTicked().
QString TFrmSetColumn::fieldAt(int row) const { return m_list->item(row)->data(kFieldRole).toString(); }

bool TFrmSetColumn::isTicked(int row) const { return m_list->item(row)->checkState() == Qt::Checked; }

void TFrmSetColumn::setTicked(int row, bool on)
{
    m_list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFrmSetColumn::setTitle(int row, const QString &title)
{
    // The row is selected first because the textEdited handler writes the title to the current
    // item.
    m_list->setCurrentRow(row);
    m_title->setText(title);
    // setText() emits only textChanged, so the signal that typing would cause is sent by hand;
    // without it the item would keep its old title.
    Q_EMIT m_title->textEdited(title);
}

void TFrmSetColumn::apply()
{
    QList<GridColumn> added;
    for (int r = 0; r < m_list->count(); ++r) {
        const QListWidgetItem *item = m_list->item(r);
        const int column = item->data(kColumnRole).toInt();
        const bool ticked = item->checkState() == Qt::Checked;
        const QString title = item->data(kTitleRole).toString();
        // A field without a column: if ticked it is collected for later, since adding it now would
        // change the grid's columns while the loop still uses their indexes.
        if (column < 0) {
            if (ticked)
                added.append({.fieldName = item->data(kFieldRole).toString(), .title = title});
            continue;
        }
        if (title != m_grid->title(column)) {
            // Changing a copy of the whole column keeps its other properties.
            GridColumn c = m_grid->column(column);
            c.title = title;
            m_grid->setColumn(column, c);
        }
        m_grid->setColumnVisible(column, ticked);
    }
    if (!added.isEmpty()) {
        // New columns at the end; the others keep the order, widths and visibility the user gave.
        const QString layout = m_grid->saveLayout();
        QList<GridColumn> columns;
        for (int c = 0; c < m_grid->columnCount(); ++c)
            columns << m_grid->column(c);
        m_grid->setColumns(columns + added);
        m_grid->restoreLayout(layout);
        // Done after the restore, because the saved layout was taken before these columns existed.
        // They are looked up by field name.
        for (const GridColumn &c : std::as_const(added))
            m_grid->setColumnVisible(m_grid->columnOf(c.fieldName), true);
        // The new columns' rows still hold -1; without a refill the next apply() would add the
        // same fields a second time.
        fillList();
    }
    m_ok->setEnabled(false);
    m_apply->setEnabled(false);
}

void TFrmSetColumn::accept()
{
    // The grid must have the new columns and titles before its layout is stored below. The
    // auto-save choice takes effect only here, not in apply().
    apply();
    m_grid->setAutoSaveLayout(m_autoSave->isChecked());
    if (m_autoSave->isChecked())
        m_grid->saveLayoutToStore();
    QDialog::accept();
}

} // namespace widgets
