#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace widgets {

class DataGrid;

// The grid search dialog "万能查找" of the list windows: a column of the grid, a text, whole or
// partial match, case, and where to start. A row found becomes the dataset's current row.
class TfrmFindPublic : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindPublic(DataGrid *grid, QWidget *parent = nullptr);

    // Opens the dialog with the last search text and column (a grid column index) and hands
    // them back as the user left them; true when a row was found.
    static bool execute(DataGrid *grid, QString &text, int &column, QWidget *parent = nullptr);

    // The first row from `from` on whose text in the column equals the text (whole match) or
    // contains it, ignoring case unless asked, or (not whole match) whose pinyin initials begin
    // with it ("bgz" finds 办公桌); -1 when none.
    static int findRow(DataGrid *grid, int column, const QString &text, int from, bool wholeMatch,
                       bool caseSensitive);

    void setSearch(const QString &text, int column);
    QString searchText() const;
    int searchColumn() const;
    bool found() const { return m_found; }

    // "查  找(&F)": from the first row or from the row after the current one, by the direction
    // chosen; closes the dialog when found. "下一个(&D)": from the row after the current one;
    // the dialog stays open. Both say "数据没找到，请重新输入条件!" when nothing matches and leave
    // the current row where it was.
    bool find();
    bool findNext();

    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *textEdit() const { return m_text; }
    QRadioButton *allRowsButton() const { return m_allRows; }
    QRadioButton *fromCurrentButton() const { return m_fromCurrent; }
    QCheckBox *wholeMatchBox() const { return m_whole; }
    QCheckBox *caseSensitiveBox() const { return m_case; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *nextButton() const { return m_nextButton; }

private:
    bool search(int from, bool closeWhenFound);

    DataGrid *m_grid;
    QComboBox *m_field;
    QLineEdit *m_text;
    QRadioButton *m_allRows, *m_fromCurrent;
    QCheckBox *m_whole, *m_case;
    QPushButton *m_findButton, *m_nextButton, *m_cancelButton;
    bool m_found = false;
};

} // namespace widgets
