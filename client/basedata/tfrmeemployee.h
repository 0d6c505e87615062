#pragma once

#include "client/basedata/tfrmcomjbzl.h"

namespace basedata {

// The staff list ("员工资料"): every staff member of the operator's departments, those who have
// left included, with the department tree on the left. It doubles as the staff picker of the
// document and personnel windows: in pick mode "选中退出" (or a double click) picks the current
// staff member, unless that member has left.
class TfrmEemployee : public TfrmComJbzl
{
    Q_OBJECT
public:
    explicit TfrmEemployee(QWidget *parent = nullptr);
    static ListSettings staffSettings();

    void setPickMode(bool on);
    bool pickMode() const { return m_pickMode; }
    // The result of pick mode.
    bool picked() const { return m_picked; }
    const QString &pickedCode() const { return m_code; } // BH
    const QString &pickedName() const { return m_name; } // XM
    const QString &pickedDept() const { return m_dept; } // aBMMC
    // "选中退出": picks the current row; false (and a message) for someone who has left.
    bool pick();

protected:
    void SetTreeParam() override;
    void TreeFilter(bool showAll, const QVariant &key) override;
    void aDelExecute() override;
    void gridDoubleClicked() override;
    void sizeWindow() override;

private:
    bool m_pickMode = false;
    bool m_picked = false;
    QString m_code, m_name, m_dept;
};

} // namespace basedata
