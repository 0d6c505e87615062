/*
 * Lets the user pick the account set to log in to. The constructor does the real work: it builds
 * the window, runs the connect step and opens the dataset behind the grid. m_usable records
 * whether both steps succeeded, so the creator has to look at isUsable() before showing the
 * dialog. choose() copies the number and name from the dataset's current row into the shared login
 * state and accepts.
 */
#include "client/shell/tfrmztlogin.h"

#include "client/data/clientdataset.h"
#include "client/data/datasetmodel.h"
#include "client/data/tdata.h"
#include "client/shell/accountsetlist.h"
#include "client/shell/connectstep.h"
#include "client/shell/enterastab.h"
#include "client/shell/loginstate.h"
#include "client/shell/pictures.h"
#include "client/shell/productsettings.h"
#include "client/shell/shellmessages.h"
#include "client/shell/tfrmroot.h"
#include "common/error.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

using clientdata::ClientDataSet;

TfrmZTLogin::TfrmZTLogin(clientdata::TData &data, QWidget *parent, std::function<bool()> connectStep)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_data(data)
    , m_accounts(accountSetList(data.cn()))
{
    setObjectName(QStringLiteral("frmZTLogin"));
    setWindowTitle(ProductSettings::current().caption);
    auto *layout = accountSetLayout(this);

    btnManage = new QToolButton(this);
    btnManage->setObjectName(QStringLiteral("btnManage"));
    btnManage->setText(QStringLiteral("帐套管理"));
    btnManage->hide();

    grid = accountSetGrid(this, m_accounts.get(), m_model);
    // Tab then leaves the grid for btnOk instead of walking through the cells.
    grid->setTabKeyNavigation(false);
    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(10, 6, 10, 0);
    gridRow->addWidget(grid);
    layout->addLayout(gridRow, 1);

    // The account-set commands change the server's account sets: they run for an administrator
    // who has logged in, in the account-set manager. Before login they say where to find them.
    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("pmAccounts"));
    const struct {
        const char *name, *caption;
    } commands[] = {{"mnuNewZT", "新建帐套..."},
                    {"mnuDelZT", "删除帐套...."},
                    {"mnuEditZT", "修改帐套名称...."}};
    for (const auto &c : commands) {
        QAction *a = gridMenu->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QString::fromUtf8(c.name));
        connect(a, &QAction::triggered, this, [this, a] {
            QString command = a->text();
            // The captions end in three or four full stops and all of them go: “删除帐套....” becomes
            // “删除帐套” in the message.
            while (command.endsWith(u'.'))
                command.chop(1);
            showMessage(this, QStringLiteral("“%1”要由管理员登录后，在“帐套管理”中进行。").arg(command));
        });
    }
    // For a scroll area such as this view the position is relative to the viewport, not to the
    // grid with its header, hence the mapping through viewport().
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { gridMenu->popup(grid->viewport()->mapToGlobal(pos)); });
    connect(grid, &QAbstractItemView::doubleClicked, this, &TfrmZTLogin::choose);

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 0);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmZTLogin::choose);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(grid, btnOk);
    setTabOrder(btnOk, btnCancel);
    new EnterAsTab(this, EnterAsTab::ButtonsKeepEnter);
    setFixedSize(333, 300);

    // An empty std::function tests false, so ConnectStep runs unless the creator passed a step of
    // its own.
    const bool connected = connectStep ? connectStep() : ConnectStep(data.cn(), this);
    // The dataset is opened only over a working connection. If either step fails, m_usable stays
    // false and the dataset is not used.
    if (connected)
        m_usable = guarded(this, [this] { m_accounts->open(); });
    btnOk->setEnabled(m_usable);
    btnOk->setFocus();
}

TfrmZTLogin::~TfrmZTLogin()
{
    // Members are destroyed before the QDialog base deletes its child widgets, so without this
    // line the grid and its model would outlive m_accounts.
    delete grid; // the model goes with the grid, before the dataset it shows
}

void TfrmZTLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // The first row is made current in the dataset and in the view, so pressing btnOk at once
    // picks the row that is highlighted.
    if (m_accounts->isActive() && !m_accounts->isEmpty()) {
        m_accounts->first();
        grid->setCurrentIndex(m_model->index(0, 0));
    }
    btnOk->setFocus();
}

void TfrmZTLogin::choose()
{
    // Disabling btnOk does not stop a double-click on the grid, which also leads here, so the flag
    // is tested again.
    if (!m_usable)
        return;
    LoginState &state = loginState();
    // An empty list is still accepted; both fields are then cleared, so that no earlier choice
    // remains in the login state.
    const bool hasRow = m_accounts->isActive() && !m_accounts->isEmpty();
    state.accountNo = hasRow ? m_accounts->field(u"AccountNo")->asString() : QString();
    state.accountName = hasRow ? m_accounts->field(u"AccountName")->asString() : QString();
    accept();
}

} // namespace shell
