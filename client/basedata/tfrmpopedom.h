#pragma once

#include "client/basedata/tfrmcomedit.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace clientdata {
class ClientDataSet;
class ScopedHooks;
} // namespace clientdata

namespace widgets {
class DataGrid;
}

namespace basedata {

// The rights window ("权限分配"): the user groups on the left, the function tree of the chosen
// group in the middle (a tick per function it holds) and the operations of the selected function
// on the right. "应用[&A]" stores the group's rights rows in one request, so that a failure leaves
// the rows as they were. The server checks the same rows on every write, from each user's next
// login.
class TfrmPopedom : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPopedom(QWidget *parent = nullptr);
    ~TfrmPopedom() override;

    widgets::DataGrid *groupGrid() const { return m_grid; }
    QTreeWidget *functionTree() const { return m_functions; }
    QTreeWidget *operationTree() const { return m_operations; }
    QPushButton *applyButton() const { return m_apply; }
    QAction *action(const QString &name) const; // aNew, aModify, aDel, aExit

    // The current group's name.
    QString currentGroup() const;
    // The function node of a number ("0302"); null when none.
    QTreeWidgetItem *functionNode(const QString &number) const;
    // Ticks or unticks a function node as the user would (its operations and the nodes below and
    // above follow).
    void setFunctionTicked(QTreeWidgetItem *node, bool ticked);
    // "应用[&A]": stores the ticks of the current group.
    void applyRights();
    // The group actions.
    void addGroup();
    void modifyGroup();
    void deleteGroup();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFunctionTree();
    void fillOperations(QTreeWidgetItem *node);
    void storeOperations();
    void functionChanged(QTreeWidgetItem *item);
    void operationChanged(QTreeWidgetItem *item);
    void setChanged(bool on);
    void setGroupActions();
    void editGroup(const QString &mode);

    struct Operation {
        QString index, code, name, parent, description;
    };
    QHash<QString, QList<Operation>> m_operationsByType;

    clientdata::ClientDataSet *m_groups = nullptr;
    std::unique_ptr<clientdata::ScopedHooks> m_hooks;
    widgets::DataGrid *m_grid = nullptr;
    QTreeWidget *m_functions = nullptr;
    QTreeWidget *m_operations = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_close = nullptr;
    QHash<QString, QAction *> m_actions;
    QTreeWidgetItem *m_shownNode = nullptr; // the node whose operations are shown
    bool m_updating = false;
    bool m_shown = false;
};

} // namespace basedata
