/*
 * Lets the user pick one node of a tree and hands back its key and text. The constructor turns the
 * kind into a provider and three field names, showStep() loads the tree from them, and choose()
 * stores the selection before it closes the dialog. The selected key and text mean something only
 * after execute() has returned Accepted.
 */
#include "client/basedata/tsearchmodalfrm.h"

#include "client/data/clientdataset.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/datasettree.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace basedata {

TSearchModalFrm::TSearchModalFrm(const QString &kind, QWidget *parent, const QString &caption)
    : shell::TFrmRoot(parent)
    , m_kind(kind.toLower())
{
    setObjectName(QStringLiteral("SearchModalFrm"));
    setWindowTitle(QStringLiteral("查找模板"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ds = new clientdata::ClientDataSet(QStringLiteral("SearchTree"), this);
    m_ds->setConnection(&shell::Data().cn());
    m_ds->setPacketRecords(-1);
    if (m_kind == u"itemtype") {
        m_ds->setProviderName(QStringLiteral("pItemType"));
        m_keyField = QStringLiteral("ItemType");
        m_parentField = QStringLiteral("ParentCode");
        m_textField = QStringLiteral("TypeName");
        setWindowTitle(QStringLiteral("选择上级货品类别"));
    } else if (m_kind == u"depart") {
        // The departments as the data module lists them (the operator's departments).
        m_ds->setProviderName(QStringLiteral("pBm"));
        // The command text is copied from the data module's own dataset, so the picker lists the
        // same departments as that one does.
        m_ds->setCommandText(shell::Data().dataSet(u"Bm")->commandText());
        m_keyField = QStringLiteral("ID");
        m_parentField = QStringLiteral("ParentCode");
        m_textField = QStringLiteral("MC");
        setWindowTitle(QStringLiteral("选择上级部门"));
    } else if (m_kind == u"pub_project") {
        m_ds->setProviderName(QStringLiteral("pPub_Project"));
        m_keyField = QStringLiteral("ItemType");
        m_parentField = QStringLiteral("ParentCode");
        m_textField = QStringLiteral("TypeName");
        setWindowTitle(QStringLiteral("选择上级名称"));
    } else {
        // An unknown kind stops the construction, since there would be no provider or fields to
        // load; callers need to be ready for the exception.
        throw common::Error(QStringLiteral("没有“%1”这种树。").arg(kind));
    }
    // Comes after the kind's branch so that the caller's caption wins over the title set there.
    if (!caption.isEmpty())
        setWindowTitle(caption);

    auto *layout = new QVBoxLayout(this);
    m_tree = new widgets::DataSetTree(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    layout->addWidget(m_tree, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("选中退出"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { choose(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });
    resize(320, 420);
}

void TSearchModalFrm::showStep()
{
    // Set before the load, so a load that fails is not tried again by the show event that follows.
    m_prepared = true;
    m_ds->close();
    // Closed first and opened anew, so a repeated call reads the rows again.
    m_ds->open();
    m_tree->load(m_ds, {m_keyField, m_parentField, m_textField});
    m_tree->expandAll();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TSearchModalFrm::showEvent(QShowEvent *event)
{
    if (!m_prepared)
        shell::guarded(this, [this] { showStep(); });
    shell::TFrmRoot::showEvent(event);
}

int TSearchModalFrm::execute()
{
    // Loading before the dialog is shown means that a failed load ends as Rejected, without an
    // empty tree coming up.
    if (!m_prepared && !shell::guarded(this, [this] { showStep(); }))
        return QDialog::Rejected;
    return widgets::execModal(*this);
}

bool TSearchModalFrm::choose()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return false;
    // Key and text are copied before accept(), because the caller reads them once the dialog has
    // ended.
    m_key = widgets::DataSetTree::keyOf(item);
    m_text = item->text(0);
    accept();
    return true;
}

} // namespace basedata
