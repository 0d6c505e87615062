#pragma once

#include "client/widgets/gridcolumn.h"
#include "client/widgets/griddelegate.h"
#include "client/widgets/gridheader.h"
#include "client/widgets/gridprinter.h"

#include <QList>
#include <QPointer>
#include <QTableView>

#include <functional>

class QAction;
class QSettings;

namespace clientdata {
class ClientDataSet;
class Field;
} // namespace clientdata

namespace widgets {

class GridFooter;
class GridModel;

// The data grid of every list, register, document line area, report and ledger: one row per row
// of a client dataset in the dataset's order, the current row in step with the dataset's cursor
// both ways, a column list (field, title, width, read-only, title alignment), in-place editing
// with ellipsis buttons, a footer row of live sums and fixed texts, sort markers on clickable
// titles, cell colours chosen by the window, and a column layout the user can store.
//
// Rows are read from the dataset only for the cells on screen and footer sums are the dataset's
// running totals, so a grid over a hundred thousand rows scrolls and edits as one over ten.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Binding. Without columns the grid shows every visible field under its display label. The
    // grid does not own the dataset; binding another (or null) releases the previous one.
    void bind(clientdata::ClientDataSet *ds, const QList<GridColumn> &columns = {});
    void setColumns(const QList<GridColumn> &columns);
    clientdata::ClientDataSet *dataSet() const;
    GridModel *gridModel() const { return m_model; }

    int columnCount() const;
    const GridColumn &column(int column) const;
    void setColumn(int column, const GridColumn &c); // title, read-only, footer ... changed in place
    int columnOf(QStringView fieldName) const;       // -1 when no column shows that field
    clientdata::Field *fieldOf(int column) const;
    QString title(int column) const;
    // Shows or hides a column (with fit-to-width the others take up its width).
    void setColumnVisible(int column, bool visible);
    // The columns shown, by index, in the order the user sees them.
    QList<int> visibleColumns() const;
    // The text a cell shows.
    QString cellText(int row, int column) const;

    // The current row (from 0) and the selected column.
    int currentRow() const;
    bool isEditing() const { return state() == EditingState; } // a cell editor is open
    int selectedColumn() const;
    void setSelectedColumn(int column);

    // Options.
    void setRowSelect(bool on); // whole rows are selected
    bool rowSelect() const { return m_rowSelect; }
    void setReadOnly(bool on); // no cell editing, no edit buttons
    bool isReadOnly() const { return m_readOnly; }
    void setFitToWidth(bool on); // columns widened to fill the window's width, never narrowed
    bool fitToWidth() const { return m_fitToWidth; }
    void setFixedColor(const QColor &c); // the title area
    void setTitleFont(const QFont &f);
    void setTitlesCentered();      // every title centred
    void setTitleButtons(bool on); // every title clickable

    // Sort markers. With automatic marking a click on a clickable title toggles that column's
    // marker (ascending first) and clears the others, unless multi-marking is on and Ctrl is held.
    // With local sorting the grid then sorts the dataset by the marked columns itself.
    void setAutoSortMarking(bool on) { m_autoSortMarking = on; }
    bool autoSortMarking() const { return m_autoSortMarking; }
    void setMultiSortMarking(bool on) { m_multiSortMarking = on; }
    bool multiSortMarking() const { return m_multiSortMarking; }
    void setSortLocal(bool on) { m_sortLocal = on; }
    bool sortLocal() const { return m_sortLocal; }
    void setSortMarker(int column, SortMarker marker);
    SortMarker sortMarker(int column) const;
    void clearSortMarkers();
    // A click on a title, as the user makes it (for tests and key handlers).
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Footer row.
    void setFooterVisible(bool on);
    bool footerVisible() const { return m_footerVisible; }
    void setFooterColor(const QColor &c);
    QString footerText(int column) const;
    // A fixed text under a column (the footer alone is painted again).
    void setFooterText(int column, const QString &text);
    GridFooter *footer() const { return m_footer; }
    // The usual footer of the windows: every column whose field name contains `text` (case as
    // written, "JE") sums its field, the first column shows `firstText` ("合计"), the footer shows
    // in `color`.
    void setSumFooters(const QString &fieldNamePart, const QString &firstText, const QColor &color);

    // Cell colours: the window's callback, and what it chooses for a cell drawn unselected.
    void setCellColorCallback(CellColorCallback cb);
    CellColors cellColors(int row, int column) const;

    // Layout store: column order, widths and visibility, by field name.
    QString saveLayout() const;
    bool restoreLayout(const QString &layout); // false when the text is not a layout
    void saveLayout(QSettings &settings, const QString &key) const;
    bool restoreLayout(QSettings &settings, const QString &key);
    // The grid's own store: an INI file shared by the client (System/GridLayout.ini beside the
    // program unless set), under the grid's key (its window's and its own object names unless set).
    static void setLayoutFile(const QString &iniFile);
    static QString layoutFile();
    void setLayoutKey(const QString &key) { m_layoutKey = key; }
    QString layoutKey() const;
    void saveLayoutToStore() const;
    bool restoreLayoutFromStore();
    // Restores the stored layout when first shown and stores it when hidden.
    void setAutoSaveLayout(bool on) { m_autoSaveLayout = on; }
    bool autoSaveLayout() const { return m_autoSaveLayout; }

    // Printing.
    GridPrintSettings &printSettings() { return m_printSettings; }
    void printPreview(QWidget *parent = nullptr);

    // Context menu: "打印表格", "恢复表格格式", "保存表格格式", "显示/隐藏列". The column chooser is
    // TFrmSetColumn unless another is set (a test's; an empty one puts TFrmSetColumn back).
    QList<QAction *> contextActions() const { return m_contextActions; }
    static void setColumnChooser(std::function<void(DataGrid *)> chooser);

Q_SIGNALS:
    void titleClicked(int column);
    void editButtonClicked(int column);
    // After a context-menu entry ran: its caption.
    void contextMenuEntry(const QString &caption);
    // The user moved, resized, showed or hid columns.
    void columnLayoutChanged();

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyFit();
    void applyWidths();
    void applyColumnState();
    void applySort();
    void placeFooter();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onTitleClicked(int logical);
    void onError(const QString &message);
    void updateSelectionBinding();
    void updateEditTriggers();
    int rowHeight() const;

    GridModel *m_model = nullptr;
    GridHeader *m_header;
    GridDelegate *m_delegate;
    GridFooter *m_footer;
    QPointer<clientdata::ClientDataSet> m_ds;
    QList<int> m_widths;    // per column: the width set or chosen by the user (the share when fitting)
    QList<int> m_markOrder; // marked columns in the order they were marked
    GridPrintSettings m_printSettings;
    QList<QAction *> m_contextActions;
    QString m_layoutKey;
    bool m_rowSelect = false, m_readOnly = false, m_fitToWidth = false;
    bool m_autoSortMarking = false, m_multiSortMarking = false, m_sortLocal = false;
    bool m_footerVisible = false, m_autoSaveLayout = false, m_layoutRestored = false;
    bool m_fitting = false, m_inGeometries = false;
};

} // namespace widgets
