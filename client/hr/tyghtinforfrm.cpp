/*
 * Builds an editor from a caller's field list over one dataset, inside a group box on the body
 * that TEditTableFrm supplies. The controls made are kept so that one can be found again by its
 * field name.
 */
#include "client/hr/tyghtinforfrm.h"

#include "client/hr/panelcontrols.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/dbcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace hr {

TYgHtInforFrm::TYgHtInforFrm(clientdata::ClientDataSet &ds, const QList<PanelField> &fields, QWidget *parent)
    : TEditTableFrm(ds, parent)
{
    setWindowTitle(QStringLiteral("员工合同记录"));
    setObjectName(QStringLiteral("YgHtInforFrm"));
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    // The callback asks dataSet() when it runs, so it keeps no reference to the constructor's ds
    // parameter.
    m_controls = addPanelControls(grid, &ds, fields,
                                  [this] {
                                      shell::guarded(this, [this] {
                                          pickStaffInto(this, dataSet(), QStringLiteral("F_code"),
                                                        QStringLiteral("F_name"), QStringLiteral("F_dept"));
                                      });
                                  },
                                  {});
    body()->addWidget(box);
    resize(640, 460);
}

// Ignores case and returns the first match; nullptr means no control shows the field.
widgets::DbControl *TYgHtInforFrm::control(const QString &field) const
{
    for (widgets::DbControl *c : m_controls)
        if (c->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

} // namespace hr
