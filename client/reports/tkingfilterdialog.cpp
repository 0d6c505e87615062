#include "client/reports/tkingfilterdialog.h"

#include "client/data/clientdataset.h"
#include "client/reports/tkingfilter.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QHash>

namespace reports {

using clientdata::ClientDataSet;
using clientdata::RecordView;

namespace {

// The confirmed conditions of each dataset, as lines, while the client runs.
QHash<QString, QStringList> &store()
{
    static QHash<QString, QStringList> conditions;
    return conditions;
}

// The row filter the dialog installs: the dataset's own filter first, then the conditions. A type
// of its own, so that the dialog finds the filter it installed before and what that one replaced.
struct KingFilterHook {
    std::function<bool(const RecordView &)> before;
    bool wasFiltered = false;
    const ClientDataSet *ds = nullptr;
    QList<FilterCondition> conditions;

    bool operator()(const RecordView &row) const
    {
        if (wasFiltered && before && !before(row))
            return false;
        return rowPasses(*ds, row, conditions);
    }
};

} // namespace

QString TKingFilterDialog::keyOf(const ClientDataSet &ds)
{
    const QString owner = ds.parent() ? ds.parent()->objectName() : QString();
    return owner + u'.' + ds.objectName();
}

QList<FilterCondition> TKingFilterDialog::storedConditions(const ClientDataSet &ds)
{
    QList<FilterCondition> out;
    for (const QString &line : store().value(keyOf(ds))) {
        FilterCondition c;
        if (FilterCondition::fromLine(line, &c))
            out << c;
    }
    return out;
}

void TKingFilterDialog::apply(ClientDataSet &ds, const QList<FilterCondition> &conditions)
{
    QStringList lines;
    for (const FilterCondition &c : conditions)
        lines << c.line();
    store().insert(keyOf(ds), lines);

    // What the dataset had before this dialog first filtered it.
    std::function<bool(const RecordView &)> before = ds.hooks().filterRecord;
    bool wasFiltered = ds.isFiltered();
    if (const auto *mine = ds.hooks().filterRecord.target<KingFilterHook>()) {
        before = mine->before;
        wasFiltered = mine->wasFiltered;
    }
    if (conditions.isEmpty()) {
        ds.hooks().filterRecord = before;
        ds.setFiltered(wasFiltered);
        return;
    }
    ds.hooks().filterRecord = KingFilterHook{before, wasFiltered, &ds, conditions};
    ds.setFiltered(true);
}

bool TKingFilterDialog::execute(widgets::DataGrid *grid, QWidget *parent)
{
    ClientDataSet *ds = grid ? grid->dataSet() : nullptr;
    if (!ds)
        throw common::Error(QStringLiteral("未设置数据集!"));
    TKingFilter dialog(grid, storedConditions(*ds), parent);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return false;
    apply(*ds, dialog.conditions());
    return true;
}

} // namespace reports
