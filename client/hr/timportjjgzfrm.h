#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace hr {

// "请选择计件工资的日期范围": the dates of the piece-work records to import (this month by default).
class TImportJjgzFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TImportJjgzFrm(QWidget *parent = nullptr);
    QDate fromDate() const;
    QDate toDate() const;
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }

private:
    QDateEdit *m_from, *m_to;
};

} // namespace hr
