#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace widgets {

class DataGrid;

// "设置表格列属性", the column chooser of every grid's "显示/隐藏列": the grid's columns by field
// name, ticked when shown, with the selected one's title in "列标题:" for editing. "应用" shows
// and hides the columns as ticked and sets their titles; "确认" does the same and, with "自动存盘"
// ticked, stores the grid's layout in its store; "取消" closes. "显示全部字段" also lists the
// dataset's fields that have no column, unticked; ticking one adds its column.
class TFrmSetColumn : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSetColumn(DataGrid *grid, QWidget *parent = nullptr);

    static void execute(DataGrid *grid);

    void setShowAllFields(bool on);
    // The list's rows: field names, ticks, titles as edited.
    int rowCount() const;
    QString fieldAt(int row) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool on);
    void setTitle(int row, const QString &title); // selects the row and edits its title
    void apply();                                 // "应用"
    void accept() override;                       // "确认"

    QPushButton *applyButton() const { return m_apply; }
    QPushButton *okButton() const { return m_ok; }
    QCheckBox *autoSaveBox() const { return m_autoSave; }

private:
    void fillList();
    void changed();

    DataGrid *m_grid;
    QListWidget *m_list;
    QLineEdit *m_title;
    QPushButton *m_ok, *m_apply, *m_all;
    QCheckBox *m_autoSave;
    bool m_filling = false;
};

} // namespace widgets
