#pragma once

#include <QDialog>

class QVBoxLayout;

namespace clientdata {
class ClientDataSet;
}

namespace hr {

// The modal record editor over one dataset (caption "单表信息编辑"): its controls in the middle,
// "保存(&O)" sending every pending change with none allowed to fail ("保存失败！" otherwise) and
// closing, "取消(&C)" dropping them and closing. However it closes, what is still pending goes.
class TEditTableFrm : public QDialog
{
    Q_OBJECT
public:
    TEditTableFrm(clientdata::ClientDataSet &ds, QWidget *parent = nullptr);

    clientdata::ClientDataSet &dataSet() const { return m_ds; }
    bool save(); // "保存(&O)": true when the changes were stored

protected:
    QVBoxLayout *body() const { return m_body; }
    // "保存(&O)": saves and closes.
    virtual void okClicked();
    void done(int result) override;

private:
    clientdata::ClientDataSet &m_ds;
    QVBoxLayout *m_body = nullptr;
};

} // namespace hr
