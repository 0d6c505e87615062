#include "client/basedata/tfrmcomlbzl.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace basedata {

TfrmComLbzl::TfrmComLbzl(const ListSettings &settings, QWidget *parent)
    : TfrmComJbzl(settings, parent)
{
    action(TfrmComJbzl::Action::Modify)->setIconText(QStringLiteral("编辑"));
    QAction *list = makeAction(Action::List, QStringLiteral("资料列表(&I)"), QStringLiteral(" 列表 "), {});
    list->setCheckable(true);
    list->setChecked(true);
    list->setVisible(false); // the toolbar button stays hidden
    // The popup shows the entry although the button is hidden: a visible twin that follows it.
    auto *entry = new QAction(list->text(), this);
    entry->setObjectName(QStringLiteral("mnuList"));
    entry->setCheckable(true);
    entry->setChecked(true);
    entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    entry->setShortcutContext(Qt::WindowShortcut);
    QWidget::addAction(entry);
    connect(entry, &QAction::toggled, list, &QAction::setChecked);
    connect(list, &QAction::toggled, entry, &QAction::setChecked);
    popupMenu()->insertAction(popupMenu()->actions().value(5), entry);
    toolBar()->insertAction(action(TfrmComJbzl::Action::Modify), list);
}

} // namespace basedata
