#pragma once

#include "client/hr/singletablesettings.h"
#include "client/hr/tedittablefrm.h"

namespace widgets {
class DbControl;
}

namespace hr {

// The contract editor ("员工合同记录") over the current row of RS_Contract: the row the contract
// window just appended or the one it stands on.
class TYgHtInforFrm : public TEditTableFrm
{
    Q_OBJECT
public:
    TYgHtInforFrm(clientdata::ClientDataSet &ds, const QList<PanelField> &fields, QWidget *parent = nullptr);
    widgets::DbControl *control(const QString &field) const;

private:
    QList<widgets::DbControl *> m_controls;
};

} // namespace hr
