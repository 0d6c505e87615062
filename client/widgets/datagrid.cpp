/*
 * Shows the rows of a client dataset in a table view with sortable titles, an optional totals row
 * and a column layout that can be stored. bind() puts a GridModel between dataset and view, and
 * without a model the methods do nothing or answer with defaults. m_widths holds the wanted width
 * of each logical column; applyWidths() and applyFit() carry it to the header, with m_fitting
 * raised so that onSectionResized() does not take their resizes for the user's. m_markOrder keeps
 * the marked columns in sort order, beside the markers the header holds, and applySort() turns
 * both into the dataset's sort keys. Layouts travel as JSON text between the header and an ini
 * file.
 */
#include "client/widgets/datagrid.h"

#include "client/data/clientdataset.h"
#include "client/data/field.h"
#include "client/data/numberformat.h"
#include "client/widgets/chinesefonts.h"
#include "client/widgets/gridfooter.h"
#include "client/widgets/gridmodel.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/progress.h"
#include "client/widgets/tfrmsetcolumn.h"
#include "common/error.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>

#include <cmath>

namespace widgets {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

// One path for all grids of the process, made at first use and returned by reference so that
// setLayoutFile() can assign to it. While it is empty, layoutFile() answers with its default.
QString &layoutFilePath()
{
    static QString path;
    return path;
}

// Shared by all grids like the path above; while it is empty, the menu entry for columns opens
// TFrmSetColumn instead.
std::function<void(DataGrid *)> &columnChooser()
{
    static std::function<void(DataGrid *)> chooser;
    return chooser;
}

// column() returns a reference, so an index out of range needs an object that outlives the call.
const GridColumn &emptyColumn()
{
    static const GridColumn c;
    return c;
}

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_header(new GridHeader(this))
    , m_delegate(new GridDelegate(this))
    , m_footer(new GridFooter(this))
{
    // Done before rowHeight() below measures the font.
    installChineseFonts();
    setHorizontalHeader(m_header);
    m_header->setSectionsMovable(true);
    m_header->setStretchLastSection(false);
    // The same floor of 8 pixels is put under the wanted widths in m_widths, so a column can't be
    // stored narrower than the user could drag it.
    m_header->setMinimumSectionSize(8);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(rowHeight());
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Stays hidden until setFooterVisible(true); placeFooter() then gives it its place.
    m_footer->hide();
    updateEditTriggers();

    connect(m_delegate, &GridDelegate::buttonClicked, this,
            [this](const QModelIndex &index) { Q_EMIT editButtonClicked(index.column()); });
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        m_footer->update();
        Q_EMIT columnLayoutChanged();
    });

    // The actions are made once, belong to the grid and are reused by each context menu. An entry
    // does its work first and then reports its caption, so listeners of contextMenuEntry see the
    // result.
    const auto addEntry = [this](const QString &caption, std::function<void()> run) {
        auto *a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, [this, caption, run] {
            run();
            Q_EMIT contextMenuEntry(caption);
        });
        m_contextActions.append(a);
    };
    const auto addSeparator = [this] {
        auto *a = new QAction(this);
        a->setSeparator(true);
        m_contextActions.append(a);
    };
    addEntry(QStringLiteral("打印表格"), [this] { printPreview(this); });
    addSeparator();
    addEntry(QStringLiteral("恢复表格格式"), [this] { restoreLayoutFromStore(); });
    addEntry(QStringLiteral("保存表格格式"), [this] { saveLayoutToStore(); });
    addSeparator();
    // The chooser is looked up when the entry is triggered, so one set after this grid was made
    // still counts.
    addEntry(QStringLiteral("显示/隐藏列"), [this] {
        if (columnChooser())
            columnChooser()(this);
        else
            TFrmSetColumn::execute(this);
    });
}

DataGrid::~DataGrid()
{
    // A grid that was never shown has not read its stored layout; saving it would replace the
    // user's layout with the column defaults.
    if (m_autoSaveLayout && m_layoutRestored)
        saveLayoutToStore();
}

// Text height plus 6 pixels, so a font 16 high gives rows of 22. The footer takes the same height.
int DataGrid::rowHeight() const { return fontMetrics().height() + 6; }

// ---- binding ----

void DataGrid::bind(ClientDataSet *ds, const QList<GridColumn> &columns)
{
    // setModel() gives the view a new selection model and does not delete the old one, so that
    // pointer is taken first and deleted here. The model goes last, when the view no longer uses
    // it.
    if (m_model) {
        QItemSelectionModel *oldSelection = selectionModel();
        setModel(nullptr);
        delete oldSelection;
        delete m_model;
        m_model = nullptr;
    }
    // The grid and its footer are separate receivers, so both are disconnected. Otherwise the old
    // dataset would go on repainting the footer, and its destruction would unbind whatever dataset
    // the grid shows by then.
    if (m_ds) {
        m_ds->disconnect(this);
        m_ds->disconnect(m_footer);
    }
    m_ds = ds;
    // Markers are kept by column index and mean nothing for another set of columns.
    m_markOrder.clear();
    m_header->clearMarkers();
    if (!ds)
        return;
    // Read-only state and columns are set before the view gets the model, so the view starts with
    // the final columns. The selection is bound after setModel(), which creates the selection
    // model.
    m_model = new GridModel(ds, this);
    m_model->setReadOnly(m_readOnly);
    m_model->setGridColumns(columns);
    setModel(m_model);
    updateSelectionBinding();

    // A reopened or re-sorted dataset resets the model, and with it the header's sections: the
    // user's order, widths and hidden columns are put back by field name.
    auto pending = std::make_shared<QString>();
    // The layout must be read before the reset, while the header still has its sections; the
    // shared string carries it over to the modelReset handler. With no widths yet there is nothing
    // to keep, and the string is emptied so that no older layout comes back.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this, pending] { *pending = m_widths.isEmpty() ? QString() : saveLayout(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, pending] {
        // With another number of columns the widths no longer match by index, so everything is
        // taken anew from the column definitions.
        if (m_widths.size() != m_model->columnCount()) {
            applyColumnState();
        } else if (!pending->isEmpty()) {
            restoreLayout(*pending);
        }
        m_footer->update();
    });
    connect(m_model, &clientdata::DataSetModel::errorOccurred, this, &DataGrid::onError);
    // A dataset that goes first takes the rows with it; the grid stays, empty.
    connect(ds, &QObject::destroyed, this, [this] { bind(nullptr); });
    connect(ds, &ClientDataSet::sumsChanged, m_footer, qOverload<>(&QWidget::update));
    connect(ds, &ClientDataSet::rowsInserted, m_footer, qOverload<>(&QWidget::update));
    connect(ds, &ClientDataSet::rowsRemoved, m_footer, qOverload<>(&QWidget::update));
    applyColumnState();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    if (!m_model)
        return;
    // New columns start without sort markers, but the dataset's own sort keys are left as they
    // are.
    m_model->setGridColumns(columns);
    m_markOrder.clear();
    m_header->clearMarkers();
    applyColumnState();
}

// Takes widths and visibility from the column definitions and so drops what the user has dragged.
// A defined width of 3 becomes 8.
void DataGrid::applyColumnState()
{
    if (!m_model)
        return;
    const QList<GridColumn> &cols = m_model->gridColumns();
    m_widths.clear();
    for (int i = 0; i < cols.size(); ++i) {
        m_widths.append(std::max(cols[i].width, 8));
        setColumnHidden(i, !cols[i].visible);
    }
    applyWidths();
    m_footer->update();
}

ClientDataSet *DataGrid::dataSet() const { return m_ds; }

int DataGrid::columnCount() const { return m_model ? int(m_model->gridColumns().size()) : 0; }

// An index out of range, or a grid without a model, gives a default column, so callers may read
// its properties without testing first.
const GridColumn &DataGrid::column(int column) const
{
    if (!m_model || column < 0 || column >= m_model->gridColumns().size())
        return emptyColumn();
    return m_model->gridColumn(column);
}

void DataGrid::setColumn(int column, const GridColumn &c)
{
    if (!m_model || column < 0 || column >= columnCount())
        return;
    // A copy, because the model's column is overwritten on the next line and the old width is
    // still compared below.
    const GridColumn old = m_model->gridColumn(column);
    m_model->updateGridColumn(column, c);
    setColumnVisible(column, c.visible);
    // Only a changed definition replaces the wanted width; changing a title or colour keeps the
    // width the user dragged.
    if (old.width != c.width) {
        m_widths[column] = std::max(c.width, 8);
        applyWidths();
    }
    m_header->viewport()->update();
    m_footer->update();
}

// Compares without regard to case and gives the first match when a field is shown twice, or -1
// when it is not shown.
int DataGrid::columnOf(QStringView fieldName) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (fieldName.compare(column(i).fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field *DataGrid::fieldOf(int column) const { return m_model ? m_model->fieldOf(column) : nullptr; }

QString DataGrid::title(int column) const { return m_model ? m_model->title(column) : QString(); }

// Logical indexes in the order on the screen. With the last of three columns dragged to the front
// and column 0 hidden, the answer is 2, 1.
QList<int> DataGrid::visibleColumns() const
{
    QList<int> shown;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            shown.append(logical);
    }
    return shown;
}

QString DataGrid::cellText(int row, int column) const
{
    return m_model ? m_model->displayText(row, column) : QString();
}

int DataGrid::currentRow() const { return m_model ? m_model->currentRow() : -1; }

// Gives 0 without a current cell, which can't be told apart from the first column being selected.
int DataGrid::selectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DataGrid::setSelectedColumn(int column)
{
    if (!m_model || column < 0 || column >= columnCount())
        return;
    // Without a current row the first one is used; in an empty grid row 0 fails the next test and
    // nothing is selected.
    const int row = std::max(currentRow(), 0);
    if (row >= m_model->rowCount())
        return;
    const QItemSelectionModel::SelectionFlags flags = m_rowSelect
        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
        : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(m_model->index(row, column), flags);
}

// ---- options ----

void DataGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    updateSelectionBinding();
}

// Must run again whenever the view gets a new selection model or the row-select option changes,
// since the flags are handed over here.
void DataGrid::updateSelectionBinding()
{
    if (!m_model || !selectionModel())
        return;
    const QItemSelectionModel::SelectionFlags flags = m_rowSelect
        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
        : QItemSelectionModel::ClearAndSelect;
    m_model->bindSelectionModel(selectionModel(), flags);
    if (currentIndex().isValid()) // the current row selected anew, as a row or as a cell
        selectionModel()->select(currentIndex(), flags);
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    // isColumnHidden() differing from visible means the column is already as wanted: shown is
    // hidden = false against visible = true. Returning then avoids a columnLayoutChanged without a
    // change.
    if (column < 0 || column >= columnCount() || isColumnHidden(column) != visible)
        return;
    setColumnHidden(column, !visible);
    if (m_fitToWidth) // the columns shown share the width anew
        applyFit();
    m_footer->update();
    Q_EMIT columnLayoutChanged();
}

void DataGrid::setReadOnly(bool on)
{
    // Kept in the grid as well, because bind() passes it on to the next model.
    m_readOnly = on;
    if (m_model)
        m_model->setReadOnly(on);
    updateEditTriggers();
    viewport()->update();
}

void DataGrid::updateEditTriggers()
{
    setEditTriggers(m_readOnly ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void DataGrid::setFitToWidth(bool on)
{
    // Switching this off brings the wanted widths back, which works because applyFit() never
    // writes its stretched sizes to m_widths.
    m_fitToWidth = on;
    applyWidths();
}

void DataGrid::setFixedColor(const QColor &c) { m_header->setFixedColor(c); }

void DataGrid::setTitleFont(const QFont &f)
{
    // Another font can change the header's height, so the margins and the footer are set again.
    m_header->setFont(f);
    updateGeometries();
}

void DataGrid::setTitlesCentered()
{
    // Without a model columnCount() is 0, so the loop doesn't run and m_model is not touched.
    for (int i = 0; i < columnCount(); ++i) {
        GridColumn c = column(i);
        c.titleAlignment = Qt::AlignCenter;
        m_model->updateGridColumn(i, c);
    }
    m_header->viewport()->update();
}

// clickTitle() ignores titles without this flag, so it switches sorting by title and the
// titleClicked signal on or off for the present columns.
void DataGrid::setTitleButtons(bool on)
{
    for (int i = 0; i < columnCount(); ++i) {
        GridColumn c = column(i);
        c.titleButton = on;
        m_model->updateGridColumn(i, c);
    }
}

// ---- widths ----

void DataGrid::applyWidths()
{
    if (!m_model)
        return;
    if (m_fitToWidth) {
        applyFit();
        return;
    }
    // resizeSection() emits sectionResized at once; without the flag each of these calls would be
    // stored and announced as a change by the user.
    m_fitting = true;
    for (int i = 0; i < m_widths.size(); ++i)
        if (m_header->sectionSize(i) != m_widths[i] || m_header->isSectionHidden(i))
            m_header->resizeSection(i, m_widths[i]);
    m_fitting = false;
    m_footer->update();
}

// Shares the viewport among the shown columns in proportion to their wanted widths, and leaves
// m_widths alone as the basis for the next fit.
void DataGrid::applyFit()
{
    const QList<int> shown = visibleColumns();
    const int available = viewport()->width();
    if (shown.isEmpty() || available <= 0)
        return;
    qint64 total = 0;
    for (int c : shown)
        total += m_widths.value(c, 64);
    if (total <= 0)
        return;
    m_fitting = true;
    if (total >= available) {
        // Too wide to share: squeezed columns would show only "…", so they keep their widths and
        // the grid scrolls sideways.
        for (int c : shown)
            m_header->resizeSection(c, m_widths.value(c, 64));
        m_fitting = false;
        m_footer->update();
        return;
    }
    int used = 0;
    // Each share is rounded down and the last column takes the rest, so no gap remains: three
    // columns of 100 in a viewport of 400 get 133, 133 and 134. The product is formed in 64 bits
    // so that it can't overflow.
    for (int k = 0; k < shown.size(); ++k) {
        const int c = shown[k];
        const int w =
            k + 1 == shown.size() ? available - used : int(qint64(m_widths.value(c, 64)) * available / total);
        m_header->resizeSection(c, std::max(w, 1));
        used += std::max(w, 1);
    }
    m_fitting = false;
    m_footer->update();
}

void DataGrid::onSectionResized(int logical, int oldSize, int newSize)
{
    m_footer->update();
    if (m_fitting || logical < 0 || logical >= m_widths.size())
        return;
    if (newSize == 0 || oldSize == 0) // hidden or shown again: no width of the user's
        return;
    if (m_fitToWidth) {
        // The user widened or narrowed a column: it takes that share of the width, the others
        // share the rest in their proportions.
        const int available = viewport()->width();
        // The total still counts the dragged column with its former wanted width, because m_widths
        // is only changed below.
        qint64 total = 0;
        for (int c : visibleColumns())
            total += m_widths.value(c, 64);
        if (available > 0 && total >= available)
            m_widths[logical] = newSize; // not stretched: the width is the column's own
        else if (available > 0 && total > 0)
            m_widths[logical] = std::max(int(qint64(newSize) * total / available), 8);
        applyFit();
    } else {
        m_widths[logical] = newSize;
    }
    Q_EMIT columnLayoutChanged();
}

// ---- geometry: the footer below the rows ----

void DataGrid::updateGeometries()
{
    // Setting the footer's margin resizes the viewport, which asks for the geometries again.
    if (m_inGeometries)
        return;
    const QScopedValueRollback guard(m_inGeometries, true);
    QTableView::updateGeometries();
    placeFooter();
}

void DataGrid::placeFooter()
{
    const QMargins m = viewportMargins();
    if (!m_footerVisible) {
        // The bottom margin is given back to the rows; it is set only when it differs, since each
        // change lays the view out again.
        m_footer->hide();
        if (m.bottom() != 0)
            setViewportMargins(m.left(), m.top(), m.right(), 0);
        return;
    }
    const int h = rowHeight();
    // The table view sets the margins for its headers and leaves none below; the footer takes
    // a row's height there, and the rows that fit are counted again for the shorter viewport.
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    // When scrolling goes by rows, the bar's range counts rows. With a viewport 200 high and rows
    // of 22, 9 rows fit, so 50 rows need a range of 0 to 41.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem && m_model) {
        const int rows = m_model->rowCount();
        const int fit =
            std::max(viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1), 1);
        QScrollBar *bar = verticalScrollBar();
        if (rows > fit) {
            if (bar->maximum() != rows - fit)
                bar->setRange(0, rows - fit);
            bar->setPageStep(fit);
        } else if (bar->maximum() != 0) {
            bar->setRange(0, 0);
        }
    }
    const QRect vg = viewport()->geometry();
    // The footer is a child of the grid and not of the viewport, so these are the grid's
    // coordinates: directly under the viewport, from the frame to the viewport's right edge.
    m_footer->setGeometry(frameWidth(), vg.bottom() + 1, vg.right() + 1 - frameWidth(), h);
    m_footer->raise();
    m_footer->show();
    m_footer->update();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_fitToWidth)
        applyFit();
    placeFooter();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer follows its columns sideways, while scrolling through the rows leaves it
    // unchanged.
    if (dx != 0)
        m_footer->update();
}

// ---- footer ----

void DataGrid::setFooterVisible(bool on)
{
    m_footerVisible = on;
    updateGeometries();
}

void DataGrid::setFooterColor(const QColor &c) { m_footer->setColor(c); }

QString DataGrid::footerText(int columnIndex) const
{
    const GridColumn &c = column(columnIndex);
    switch (c.footer) {
    case FooterKind::None: return {};
    case FooterKind::Text: return c.footerText;
    case FooterKind::Count:
        return m_ds && m_ds->isActive() ? QString::number(m_ds->recordCount()) : QString();
    case FooterKind::Sum: {
        if (!m_ds || !m_ds->isActive())
            return {};
        // The total may be that of another field than the one the column shows; the column's own
        // field is the default.
        const QString &name = c.footerField.isEmpty() ? c.fieldName : c.footerField;
        const Field *f = m_ds->findField(name);
        if (!f)
            return {};
        const double total = m_ds->sum(name);
        const QString format = c.displayFormat.isEmpty() ? f->displayFormat() : c.displayFormat;
        // The sum arrives as a double. Without a picture, a field that is neither Float nor
        // Decimal shows it as a whole number, so a count of pieces reads 12; all else goes through
        // formatNumber().
        if (format.isEmpty()
            && !(f->dataType() == schema::FieldType::Float || f->dataType() == schema::FieldType::Decimal))
            return QString::number(qint64(std::llround(total)));
        return clientdata::formatNumber(total, format);
    }
    }
    return {};
}

// Replaces whatever footer the column had, a sum included, but does not show the footer row
// itself.
void DataGrid::setFooterText(int column, const QString &text)
{
    if (!m_model || column < 0 || column >= columnCount())
        return;
    m_model->setFooter(column, FooterKind::Text, text);
    m_footer->update();
}

void DataGrid::setSumFooters(const QString &fieldNamePart, const QString &firstText, const QColor &color)
{
    // Works on a copy of the columns: when addSumFooters() answers false, the grid keeps its
    // footers, colour and visibility.
    QList<GridColumn> columns;
    for (int i = 0; i < columnCount(); ++i)
        columns.append(column(i));
    if (!catalogue::addSumFooters(columns, fieldNamePart, firstText))
        return;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].footer != column(i).footer || columns[i].footerText != column(i).footerText)
            m_model->updateGridColumn(i, columns[i]);
    setFooterColor(color);
    setFooterVisible(true);
}

CellColors DataGrid::cellColors(int row, int column) const
{
    return m_model ? m_delegate->colorsFor(m_model->index(row, column), false, false) : CellColors();
}

void DataGrid::setCellColorCallback(CellColorCallback cb)
{
    m_delegate->setCellColorCallback(std::move(cb));
    viewport()->update();
}

// ---- titles and sorting ----

void DataGrid::onTitleClicked(int logical) { clickTitle(logical, QGuiApplication::keyboardModifiers()); }

void DataGrid::clickTitle(int columnIndex, Qt::KeyboardModifiers modifiers)
{
    if (columnIndex < 0 || columnIndex >= columnCount() || !column(columnIndex).titleButton)
        return;
    if (m_autoSortMarking) {
        // Worked out before the markers are cleared, or a second click on a title would find no
        // marker and sort ascending again.
        const SortMarker next =
            sortMarker(columnIndex) == SortMarker::Ascending ? SortMarker::Descending : SortMarker::Ascending;
        // Ctrl adds the column to the marked ones when multiple sorting is on; any other click
        // starts over with this column alone.
        if (!(m_multiSortMarking && (modifiers & Qt::ControlModifier)))
            clearSortMarkers();
        setSortMarker(columnIndex, next);
        if (m_sortLocal)
            applySort();
    }
    Q_EMIT titleClicked(columnIndex);
}

void DataGrid::setSortMarker(int columnIndex, SortMarker marker)
{
    // A column marked again moves to the end of the sort order: with 2, 0 marked, marking 2 again
    // gives 0, 2. SortMarker::None only takes it out.
    m_markOrder.removeAll(columnIndex);
    if (marker != SortMarker::None)
        m_markOrder.append(columnIndex);
    m_header->setMarker(columnIndex, marker);
}

SortMarker DataGrid::sortMarker(int columnIndex) const { return m_header->marker(columnIndex); }

void DataGrid::clearSortMarkers()
{
    m_markOrder.clear();
    m_header->clearMarkers();
}

void DataGrid::applySort()
{
    if (!m_ds)
        return;
    QList<ClientDataSet::SortKey> keys;
    for (int c : std::as_const(m_markOrder))
        keys.append({column(c).fieldName, sortMarker(c) == SortMarker::Descending});
    // The progress is destroyed on leaving this block, so it is gone before onError() opens its
    // message.
    try {
        // the order is of every row: they are read first, under a progress the user may stop
        Progress progress(this, QStringLiteral("正在读取数据……"), true);
        if (m_ds->isActive() && !progress.fetchAll(*m_ds)) {
            // stopped: the rows stay in their order, and the markers say so
            clearSortMarkers();
            // Marking the columns in the order of the dataset's keys rebuilds m_markOrder as well;
            // keys on fields without a column here are passed over.
            for (const ClientDataSet::SortKey &k : m_ds->sortKeys())
                if (const int c = columnOf(k.field); c >= 0)
                    setSortMarker(c, k.descending ? SortMarker::Descending : SortMarker::Ascending);
            return;
        }
        m_ds->setSortKeys(keys);
    } catch (const common::Error &e) {
        onError(e.message());
    }
}

// ---- layout store ----

QString DataGrid::saveLayout() const
{
    // The columns are listed in screen order, so a column's place in the array is its position.
    // The width comes from m_widths, not from the header, where a hidden column has size 0 and a
    // fitted one its stretched size.
    QJsonArray cols;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        QJsonObject o;
        o.insert(QStringLiteral("field"), column(logical).fieldName);
        o.insert(QStringLiteral("width"), m_widths.value(logical, m_header->sectionSize(logical)));
        o.insert(QStringLiteral("visible"), !m_header->isSectionHidden(logical));
        cols.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("columns"), cols);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// False means the text is not a JSON object, and nothing has changed then. Without a model a
// readable layout is accepted but has no effect.
bool DataGrid::restoreLayout(const QString &layout)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(layout.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonArray cols = doc.object().value(QStringLiteral("columns")).toArray();
    if (!m_model)
        return true;
    QList<bool> taken(columnCount(), false);
    int target = 0;
    // Hiding and showing columns also emits sectionResized, which must not count as a resize by
    // the user. Moves are not held back by this flag, so columnLayoutChanged can be emitted for
    // each moved column as well as at the end.
    m_fitting = true;
    for (const QJsonValue &v : cols) {
        const QJsonObject o = v.toObject();
        const QString field = o.value(QStringLiteral("field")).toString();
        // The first column of that field not placed yet: a field may be shown twice.
        int logical = -1;
        for (int i = 0; i < columnCount() && logical < 0; ++i)
            if (!taken[i] && field.compare(column(i).fieldName, Qt::CaseInsensitive) == 0)
                logical = i;
        if (logical < 0)
            continue;
        taken[logical] = true;
        // Columns already placed fill the positions before target. For columns A, B, C and a
        // layout C, A: C moves from 2 to 0, A then stands at 1 as wanted, and B, which the layout
        // does not name, stays behind them.
        const int from = m_header->visualIndex(logical);
        if (from != target)
            m_header->moveSection(from, target);
        ++target;
        // A missing width keeps the present one, and a missing visibility counts as shown.
        const int width = o.value(QStringLiteral("width")).toInt(m_widths.value(logical, 64));
        m_widths[logical] = std::max(width, 8);
        setColumnHidden(logical, !o.value(QStringLiteral("visible")).toBool(true));
    }
    m_fitting = false;
    // Only now are all widths and hidden columns known, which a fit to the viewport needs.
    applyWidths();
    Q_EMIT columnLayoutChanged();
    return true;
}

void DataGrid::saveLayout(QSettings &settings, const QString &key) const
{
    settings.setValue(key, saveLayout());
}

bool DataGrid::restoreLayout(QSettings &settings, const QString &key)
{
    const QString text = settings.value(key).toString();
    // A key that was never saved reads as empty text, and the grid keeps its present layout.
    return !text.isEmpty() && restoreLayout(text);
}

void DataGrid::setLayoutFile(const QString &iniFile) { layoutFilePath() = iniFile; }

QString DataGrid::layoutFile()
{
    if (!layoutFilePath().isEmpty())
        return layoutFilePath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/System/GridLayout.ini");
}

// A key set by hand wins; otherwise it is built from the window and the grid. An unnamed grid in a
// window named frmStock gets frmStock/DBGrid1, so several grids in one window need names or keys
// of their own to be stored apart.
QString DataGrid::layoutKey() const
{
    if (!m_layoutKey.isEmpty())
        return m_layoutKey;
    const QWidget *w = window();
    QString owner = w && w != this ? w->objectName() : QString();
    if (owner.isEmpty() && w && w != this)
        owner = QString::fromLatin1(w->metaObject()->className());
    const QString name = objectName().isEmpty() ? QStringLiteral("DBGrid1") : objectName();
    return owner.isEmpty() ? name : owner + QStringLiteral("/") + name;
}

void DataGrid::saveLayoutToStore() const
{
    // The local QSettings writes its changes to the file when it goes out of scope.
    QSettings settings(layoutFile(), QSettings::IniFormat);
    saveLayout(settings, layoutKey());
}

bool DataGrid::restoreLayoutFromStore()
{
    QSettings settings(layoutFile(), QSettings::IniFormat);
    return restoreLayout(settings, layoutKey());
}

void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_autoSaveLayout && !m_layoutRestored) {
        // Set whether or not a layout is found: only the first show reads the store, and from then
        // on hiding or destroying the grid may write to it.
        m_layoutRestored = true;
        restoreLayoutFromStore();
    }
}

void DataGrid::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    if (m_autoSaveLayout && m_layoutRestored)
        saveLayoutToStore();
}

// ---- printing ----

void DataGrid::printPreview(QWidget *parent)
{
    GridPrinter printer(this, m_printSettings);
    // The window's title stands in only for an empty header, and only when the grid lies inside
    // another window.
    if (printer.settings().headerCenter.isEmpty() && window() != this)
        printer.settings().headerCenter = window()->windowTitle();
    printer.preview(parent ? parent : this);
}

void DataGrid::setColumnChooser(std::function<void(DataGrid *)> chooser)
{
    columnChooser() = std::move(chooser);
}

// ---- keys, menu, errors ----

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const bool editing = state() == QAbstractItemView::EditingState;
    // While a cell editor is open, Escape is left to it. Otherwise it cancels the record being
    // edited or inserted, and accepting the event keeps it from a surrounding dialog, which would
    // close. With nothing to cancel the key goes the usual way.
    if (event->key() == Qt::Key_Escape && !editing && m_ds
        && (m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert)) {
        try {
            m_ds->cancel();
        } catch (const common::Error &e) {
            onError(e.message());
        }
        event->accept();
        return;
    }
    // Ctrl+Enter does what a click on the cell's edit button does, and only where the cell can be
    // edited.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier) && currentIndex().isValid()) {
        const int c = currentIndex().column();
        if (!m_readOnly && column(c).editButton && (m_model->flags(currentIndex()) & Qt::ItemIsEditable)) {
            Q_EMIT editButtonClicked(c);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu only borrows the actions, which belong to the grid, so they survive its end and
    // serve the next menu.
    QMenu menu(this);
    menu.addActions(m_contextActions);
    menu.exec(event->globalPos());
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The ellipsis button follows the current cell.
    if (previous.isValid())
        viewport()->update(visualRect(previous));
    if (current.isValid())
        viewport()->update(visualRect(current));
}

// Takes both the model's errors and those caught in the grid's own methods; an empty message opens
// no box.
void DataGrid::onError(const QString &message)
{
    if (!message.isEmpty())
        MessageBox::error(this, QStringLiteral("提示"), message);
}

} // namespace widgets
