/*
 * Searches one column of a grid for a text and moves the dataset to the row found. Both buttons go
 * through search(), which takes the dialog's options, lets the static findRow() do the matching,
 * and reports a miss or an error in a message box. findRow() needs no dialog, only a grid.
 * execute() wraps the whole run for callers that keep the last text and column between searches.
 */
#include "client/widgets/tfrmfindpublic.h"

#include "client/data/clientdataset.h"
#include "client/shell/pinyininitials.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridmodel.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace widgets {

TfrmFindPublic::TfrmFindPublic(DataGrid *grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
    , m_field(new QComboBox(this))
    , m_text(new QLineEdit(this))
    , m_allRows(new QRadioButton(QStringLiteral("全部数据"), this))
    , m_fromCurrent(new QRadioButton(QStringLiteral("当前行向下"), this))
    , m_whole(new QCheckBox(QStringLiteral("全字匹配"), this))
    , m_case(new QCheckBox(QStringLiteral("区分大小写"), this))
    , m_findButton(new QPushButton(QStringLiteral("查  找(&F)"), this))
    , m_nextButton(new QPushButton(QStringLiteral("下一个(&D)"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("取  消(&F)"), this))
{
    setObjectName(QStringLiteral("frmFindPublic"));
    setWindowTitle(QStringLiteral("万能查找"));
    // The grid's column index travels as item data, because a position in the box differs from it
    // as soon as a column is hidden.
    for (int c : grid->visibleColumns())
        m_field->addItem(grid->title(c), c);
    m_allRows->setChecked(true);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("查找字段："), this), 0, 0);
    fields->addWidget(m_field, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("查找内容："), this), 1, 0);
    fields->addWidget(m_text, 1, 1);
    auto *direction = new QGroupBox(QStringLiteral("搜索方向："), this);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(m_allRows);
    directionLayout->addWidget(m_fromCurrent);
    auto *options = new QVBoxLayout;
    options->addWidget(m_whole);
    options->addWidget(m_case);
    options->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(direction);
    middle->addLayout(options);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(middle);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_nextButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    m_findButton->setDefault(true);
    m_text->setFocus();

    connect(m_findButton, &QPushButton::clicked, this, [this] { find(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { findNext(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFindPublic::setSearch(const QString &text, int column)
{
    m_text->setText(text);
    int i = m_field->findData(column);
    // The wanted column may be hidden or not set; the grid's selected column is tried next, and
    // then the first entry.
    if (i < 0)
        i = m_field->findData(m_grid->selectedColumn());
    m_field->setCurrentIndex(std::max(i, 0));
}

QString TfrmFindPublic::searchText() const { return m_text->text(); }

// An empty box has no current data, and the invalid QVariant converts to 0.
int TfrmFindPublic::searchColumn() const { return m_field->currentData().toInt(); }

int TfrmFindPublic::findRow(DataGrid *grid, int column, const QString &text, int from, bool wholeMatch,
                            bool caseSensitive)
{
    clientdata::ClientDataSet *ds = grid->dataSet();
    // A missing or closed dataset and a column out of range count as not found, so the caller
    // shows the same message as for a miss.
    if (!ds || !ds->isActive() || column < 0 || column >= grid->columnCount())
        return -1;
    ds->fetchAll(); // the search walks every row, not only those fetched for the screen
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Taken after the fetch, so that the count covers the rows just read.
    const int rows = grid->gridModel()->rowCount();
    // A negative start is raised to the first row. The search ends at the last row and does not
    // wrap round to the top.
    for (int r = std::max(from, 0); r < rows; ++r) {
        const QString cell = grid->cellText(r, column);
        // Whole match compares the full cell text and leaves the initials out. In a partial match
        // the case option applies to contains() only, as initialsMatch() is not given it. An empty
        // text is contained in every cell, so a partial search for it stops at the first row
        // tried.
        if (wholeMatch ? cell.compare(text, cs) == 0
                       : cell.contains(text, cs) || shell::initialsMatch(cell, text))
            return r;
    }
    return -1;
}

bool TfrmFindPublic::search(int from, bool closeWhenFound)
{
    int row = -1;
    // Both the search, which may fetch rows, and the move to the row are inside the try, so a
    // common::Error from either ends here and the dialog stays open.
    try {
        row = findRow(m_grid, searchColumn(), searchText(), from, m_whole->isChecked(), m_case->isChecked());
        // Grid rows count from 0 and record numbers from 1: row 4 is record 5.
        if (row >= 0)
            m_grid->dataSet()->setRecNo(row + 1);
    } catch (const common::Error &e) {
        // An error without a message ends the search silently.
        if (!e.message().isEmpty())
            MessageBox::error(this, QStringLiteral("提示"), e.message());
        return false;
    }
    if (row < 0) {
        MessageBox::information(this, QStringLiteral("提示"), QStringLiteral("数据没找到，请重新输入条件!"));
        return false;
    }
    // Never set back, so found() stays true after a later search fails or the dialog is cancelled:
    // it tells whether any search succeeded while the dialog was open.
    m_found = true;
    // Marks the column in the grid too; setSearch() falls back on this selection when the column
    // it is given is not in the box.
    m_grid->setSelectedColumn(searchColumn());
    if (closeWhenFound)
        accept();
    return true;
}

// Starting one row after the current one keeps a repeated search from finding the same row again:
// with row 4 current, it begins at row 5.
bool TfrmFindPublic::find() { return search(m_allRows->isChecked() ? 0 : m_grid->currentRow() + 1, true); }

bool TfrmFindPublic::findNext() { return search(m_grid->currentRow() + 1, false); }

bool TfrmFindPublic::execute(DataGrid *grid, QString &text, int &column, QWidget *parent)
{
    TfrmFindPublic dialog(grid, parent);
    dialog.setSearch(text, column);
    dialog.exec();
    // Handed back however the dialog was closed, so a cancelled search also keeps what the user
    // typed.
    text = dialog.searchText();
    column = dialog.searchColumn();
    return dialog.found();
}

} // namespace widgets
