#pragma once

#include <QTreeWidget>
#include <QVariant>

namespace clientdata {
class ClientDataSet;
}

namespace widgets {

// A tree over the rows of a dataset, by key field, parent-key field and display field (the item
// categories, the departments): a row whose parent key names no row of the dataset is a top node.
// Nodes are sorted by their text, Chinese by pinyin. A node with children shows an open or closed
// folder, a leaf a page.
class DataSetTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DataSetTree(QWidget *parent = nullptr);

    struct Fields {
        QString key, parent, display;
    };
    // Builds the tree from every row of the (open) dataset. With a root caption every node hangs
    // below one root node of that caption, whose key is null.
    void load(clientdata::ClientDataSet *ds, const Fields &fields, const QString &rootCaption = QString());
    // Keeps one branch open at a time: expanding a node collapses its open siblings.
    void setOneBranchAtATime(bool on) { m_oneBranch = on; }

    static QVariant keyOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *findKey(const QVariant &key) const;
    // The single top node (level 0 without siblings): clicking it means "all".
    bool isSingleTopNode(const QTreeWidgetItem *item) const;

Q_SIGNALS:
    // A node was clicked: showAll for the single top node, otherwise its key.
    void nodeClicked(bool showAll, const QVariant &key);

private:
    void updateIcon(QTreeWidgetItem *item);

    bool m_oneBranch = false;
};

} // namespace widgets
