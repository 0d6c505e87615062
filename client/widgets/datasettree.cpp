/*
 * Turns the flat rows of a dataset into a tree of items and reports clicks by key. load reads the
 * rows into a list indexed by key text, creates the items parents first, sorts them and then sets
 * their icons. Each row's item carries its key in a data role, which the click handler and findKey
 * read back through keyOf. The tree is a snapshot: nothing here listens to the dataset, so later
 * row changes show only after another load.
 */
#include "client/widgets/datasettree.h"

#include "client/data/clientdataset.h"
#include "client/widgets/dbcontrols.h"

#include <QCollator>
#include <QHash>
#include <QHeaderView>
#include <QStyle>

namespace widgets {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;

// Nodes in the order the server lists Chinese names: by pinyin.
class PinyinItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // Built at the first comparison and then shared, because a sort compares many pairs and a
        // collator is costly to set up.
        static const QCollator collator = [] {
            QCollator c(QLocale(QLocale::Chinese, QLocale::China));
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return collator.compare(text(0), other.text(0)) < 0;
    }
};
} // namespace

DataSetTree::DataSetTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Collapsing a sibling raises itemCollapsed, so its folder icon is changed by the handler
    // below. A top node has no parent item, so its siblings are taken from the tree.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (m_oneBranch) {
            QTreeWidgetItem *parent = item->parent();
            const int n = parent ? parent->childCount() : topLevelItemCount();
            for (int i = 0; i < n; ++i) {
                QTreeWidgetItem *sibling = parent ? parent->child(i) : topLevelItem(i);
                if (sibling != item && sibling->isExpanded())
                    sibling->setExpanded(false);
            }
        }
        updateIcon(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { updateIcon(item); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // Tested before the key, so a lone top node made from a row also reports all, with a null
        // key instead of its own.
        if (isSingleTopNode(item))
            Q_EMIT nodeClicked(true, QVariant());
        else if (!keyOf(item).isNull())
            Q_EMIT nodeClicked(false, keyOf(item));
    });
}

QVariant DataSetTree::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyRole) : QVariant();
}

bool DataSetTree::isSingleTopNode(const QTreeWidgetItem *item) const
{
    return item && !item->parent() && topLevelItemCount() == 1;
}

// Searches level by level, so of several equal keys the one nearest the top is found. Items
// without a key are passed over because sameKey takes two nulls as equal; a null key therefore
// finds nothing, not the root.
QTreeWidgetItem *DataSetTree::findKey(const QVariant &key) const
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeFirst();
        if (!keyOf(item).isNull() && sameKey(keyOf(item), key))
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    return nullptr;
}

void DataSetTree::load(clientdata::ClientDataSet *ds, const Fields &fields, const QString &rootCaption)
{
    clear();
    QTreeWidgetItem *root = nullptr;
    if (!rootCaption.isEmpty()) {
        root = new PinyinItem(this, QStringList(rootCaption));
    }
    if (!ds || !ds->isActive())
        return;
    ds->fetchAll();
    const clientdata::Field *key = ds->findField(fields.key);
    const clientdata::Field *parent = ds->findField(fields.parent);
    const clientdata::Field *text = ds->findField(fields.display);
    // The parent field may be absent: every row with a key then becomes a node directly below the
    // root, or at the top without one.
    if (!key || !text)
        return;
    struct Node {
        QVariant key, parent;
        QString text;
        QTreeWidgetItem *item = nullptr;
    };
    QList<Node> nodes;
    QHash<QString, int> byKey;
    for (int pos = 0; pos < ds->recordCount(); ++pos) {
        Node n;
        n.key = ds->valueAt(pos, key->index());
        n.parent = parent ? ds->valueAt(pos, parent->index()) : QVariant();
        n.text = ds->displayTextAt(pos, text->index());
        if (n.key.isNull())
            continue;
        // Keys are indexed as text, so a number 5 and a text 5 meet. Of rows with the same key
        // each gets a node, but the last one read gets the children.
        byKey.insert(n.key.toString(), int(nodes.size()));
        nodes.append(n);
    }
    // Parents first: a node is placed once its parent is; a chain that never reaches a top node
    // (a loop) ends up at the top.
    std::function<QTreeWidgetItem *(int, int)> place = [&](int i, int depth) -> QTreeWidgetItem * {
        Node &n = nodes[i];
        if (n.item)
            return n.item;
        const auto it = byKey.constFind(n.parent.toString());
        QTreeWidgetItem *above = root;
        // A chain of n rows without a loop reaches depth n - 1 at most, so the depth test stops
        // only loops.
        if (!n.parent.isNull() && it != byKey.cend() && *it != i && depth < nodes.size())
            above = place(*it, depth + 1);
        n.item =
            above ? new PinyinItem(above, QStringList(n.text)) : new PinyinItem(this, QStringList(n.text));
        n.item->setData(0, kKeyRole, n.key);
        return n.item;
    };
    for (int i = 0; i < nodes.size(); ++i)
        place(i, 0);
    sortItems(0, Qt::AscendingOrder);
    if (root)
        root->setExpanded(true);
    // Icons depend on the child count, so they are set once all items are placed; after that
    // updateIcon runs only on expanding or collapsing.
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeFirst();
        updateIcon(item);
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
}

void DataSetTree::updateIcon(QTreeWidgetItem *item)
{
    if (item->childCount() == 0)
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    else
        item->setIcon(
            0, style()->standardIcon(item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

} // namespace widgets
