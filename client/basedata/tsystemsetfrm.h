#pragma once

#include "client/basedata/tfrmcomedit.h"

class QButtonGroup;
class QDateEdit;
class QSpinBox;

namespace basedata {

// The system settings ("系统设置"): the company name and the number of audit steps of
// CompanyInfo, and the date range the registers open with (System/SystemSet.ini). A change of the
// audit steps is refused while the stock journal holds rows (documents audited in full under the
// old number); otherwise the audit operations the rights window offers follow the new number.
// The date range is written when the dialog saves.
class TSystemSetFrm : public TfrmComEdit
{
    Q_OBJECT
public:
    TSystemSetFrm(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);
    void showStep(const QString &mode) override;

    QButtonGroup *rangeChoice() const { return m_choice; }
    QSpinBox *days() const { return m_days; }
    QDateEdit *dateA() const { return m_dateA; }
    QDateEdit *dateB() const { return m_dateB; }

protected:
    // Opened from the menu as a window of its own: it modifies the one row of CompanyInfo.
    void showEvent(QShowEvent *event) override;
    bool canSave() override;
    void MyAfterApplyUpdates() override;

private:
    void enableRange();
    void writeRange();

    QButtonGroup *m_choice = nullptr;
    QSpinBox *m_days = nullptr;
    QDateEdit *m_dateA = nullptr;
    QDateEdit *m_dateB = nullptr;
    qint64 m_auditNum = 0;
    bool m_auditChanged = false;
};

} // namespace basedata
