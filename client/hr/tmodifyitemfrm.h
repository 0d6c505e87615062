#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace hr {

// "批量修改": an item of the sheet, an operation (置数 统加 统减 统乘 统除) and a value.
class TModifyItemFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TModifyItemFrm(QWidget *parent = nullptr);

    QComboBox *itemBox() const { return m_item; }
    QComboBox *operationBox() const { return m_operation; }
    QLineEdit *valueEdit() const { return m_value; }
    QString itemName() const;
    QString operation() const;
    QString value() const;

    // What is wrong with the entries, in the order checked, or empty.
    static QString check(const QString &item, const QString &operation, const QString &value);

private:
    QComboBox *m_item, *m_operation;
    QLineEdit *m_value;
};

} // namespace hr
