#pragma once

#include "client/reports/filtercondition.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace widgets {
class DataGrid;
}

namespace reports {

// "万能过滤": a list of conditions on the fields a grid shows (条件项目, 条件符号, 条件值, linked by
// 并且 or 或者), edited with 添加条件, 删除条件, 清除条件 and 替换条件; a double click loads a condition
// back into the editing row. TKingFilterDialog runs it and filters the rows.
class TKingFilter : public QDialog
{
    Q_OBJECT
public:
    TKingFilter(widgets::DataGrid *grid, const QList<FilterCondition> &conditions, QWidget *parent = nullptr);

    const QList<FilterCondition> &conditions() const { return m_conditions; }

    // The editing row.
    void setEditing(bool orLink, const QString &field, FilterOperator op, const QString &value);
    FilterCondition editing() const;
    void addCondition();
    void deleteCondition(); // the selected one
    void clearConditions();
    void replaceCondition(); // the selected one by the editing row
    void loadCondition(int index);
    void accept() override; // "确    定"

    // The list as shown: link (but for the first), field title, operator, value and " ;".
    QStringList conditionTexts() const;
    // The value list offered for the field chosen.
    QStringList valueChoices() const;

    QComboBox *fieldBox() const { return m_field; }
    QComboBox *operatorBox() const { return m_operator; }
    QComboBox *valueBox() const { return m_value; }
    QListWidget *conditionList() const { return m_list; }

private:
    void fieldChosen();
    void showConditions();
    QString titleOf(const QString &field) const;

    widgets::DataGrid *m_grid;
    QList<FilterCondition> m_conditions;
    QList<QPair<QString, QString>> m_fields; // field name, column title
    QComboBox *m_link, *m_field, *m_operator, *m_value;
    QListWidget *m_list;
};

} // namespace reports
