#pragma once

#include "client/shell/tfrmroot.h"

#include <QVariant>

class QPushButton;

namespace clientdata {
class ClientDataSet;
}

namespace widgets {
class DataSetTree;
}

namespace basedata {

// The tree picker ("查找模板"): a category tree, fully expanded with the first node selected;
// "选中退出" or a double click returns the selected node's key and text. The kind names the tree:
// "itemtype" (the item categories), "depart" (the departments), "pub_project" (the option lists).
class TSearchModalFrm : public shell::TFrmRoot
{
    Q_OBJECT
public:
    // A caption replaces the kind's own ("选择货品类别" where an item's category is chosen).
    explicit TSearchModalFrm(const QString &kind, QWidget *parent = nullptr,
                             const QString &caption = QString());

    // Loads the tree (run at the first show when not run before).
    void showStep();
    int execute();

    widgets::DataSetTree *tree() const { return m_tree; }
    const QVariant &selectedKey() const { return m_key; }
    const QString &selectedText() const { return m_text; }
    bool choose(); // "选中退出": the selected node, result OK

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_kind;
    clientdata::ClientDataSet *m_ds;
    widgets::DataSetTree *m_tree;
    QVariant m_key;
    QString m_text;
    QString m_keyField, m_parentField, m_textField;
    bool m_prepared = false;
};

} // namespace basedata
