#pragma once

#include "client/lookups/tfrmcomhelp.h"

class QCheckBox;

namespace widgets {
class DataSetTree;
}

namespace lookups {

// The item picker ("选择货品"): the active items, filtered by code, name and help code, by the
// category chosen in the tree (with its direct subcategories) and by the boxes "物料" and "成品";
// below the list the stock of the current item per warehouse up to the server's date. Besides
// "选中退出" it adds the current item, or every listed item, as new lines of the target document.
class TfrmSelectItem : public TfrmComHelp
{
    Q_OBJECT
public:
    explicit TfrmSelectItem(QWidget *parent = nullptr);
    static HelpSettings itemSettings();

    QCheckBox *materialBox() const { return m_material; }
    QCheckBox *productBox() const { return m_product; }
    QCheckBox *showAllBox() const { return m_showAll; }
    widgets::DataSetTree *tree() const { return m_tree; }
    widgets::DataGrid *stockGrid() const { return m_stockGrid; }
    clientdata::ClientDataSet *stockDataSet() const { return m_stock; }
    const QVariant &category() const { return m_category; }
    const QString &serverDate() const { return m_serverDate; }

    // The category of the list (null: every category); reopens the list.
    void setCategory(const QVariant &key);
    // "显示全部货品": clears the filter edits, both boxes and the category and reopens the list.
    void showAllItems();
    // "添加到单据": the current item as a new line of the target; the dialog stays open.
    bool addToDocument();
    // "全添到单据": every listed item as a new line; the current item stays current.
    int addAllToDocument();

    void showStep() override;
    QString GetFilter() const override;
    void ok() override;

protected:
    void dsAfterOpen() override;
    void dsAfterScroll() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshStock();

    QCheckBox *m_material, *m_product, *m_showAll;
    widgets::DataSetTree *m_tree;
    clientdata::ClientDataSet *m_treeDs;
    widgets::DataGrid *m_stockGrid;
    clientdata::ClientDataSet *m_stock;
    QPushButton *m_addOne, *m_addAll;
    QVariant m_category;
    QString m_serverDate;
    bool m_bulk = false;
};

} // namespace lookups
