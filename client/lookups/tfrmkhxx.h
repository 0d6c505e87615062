#pragma once

#include "client/shell/tfrmroot.h"

class QLabel;

namespace lookups {

// The customer's details ("客户资料"): full name, address, telephone, tax number, bank and account
// of one customer; "关闭" or Esc closes it.
class TfrmKhXx : public shell::TFrmRoot
{
    Q_OBJECT
public:
    TfrmKhXx(qint64 customerId, QWidget *parent = nullptr);
    QLabel *value(int row) const; // in the order above
    static void show(qint64 customerId, QWidget *parent = nullptr);

private:
    QList<QLabel *> m_values;
};

} // namespace lookups
