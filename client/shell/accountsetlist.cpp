/*
 * Builds the pieces that dialogs listing account sets share: the dataset, a layout headed by the
 * banner, and the grid. The dataset is only set up here, and opening it is left to the caller, who
 * also owns it. The widgets and the model belong to their Qt parents and are deleted with them.
 */
#include "client/shell/accountsetlist.h"

#include "client/data/clientdataset.h"
#include "client/data/datasetmodel.h"
#include "client/shell/pictures.h"
#include "client/shell/productsettings.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace shell {

std::unique_ptr<clientdata::ClientDataSet> accountSetList(clientdata::RemoteConnection &cn)
{
    auto accounts = std::make_unique<clientdata::ClientDataSet>(QStringLiteral("cdsAccounts"));
    accounts->setConnection(&cn);
    accounts->setProviderName(QStringLiteral("dspAccounts"));
    accounts->setPacketRecords(-1);
    accounts->fieldSetup(QStringLiteral("AccountNo"))->setDisplayLabel(QStringLiteral("帐套编码"));
    accounts->fieldSetup(QStringLiteral("AccountName"))->setDisplayLabel(QStringLiteral("帐套名称"));
    return accounts;
}

QVBoxLayout *accountSetLayout(QDialog *dialog)
{
    auto *layout = new QVBoxLayout(dialog);
    // No margin on the left, top and right, so the banner reaches the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 10);
    auto *banner = new QLabel(dialog);
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setPixmap(pictures::accountBanner(ProductSettings::current().caption));
    banner->setFixedSize(333, 64);
    layout->addWidget(banner);
    return layout;
}

QTableView *accountSetGrid(QWidget *parent, clientdata::ClientDataSet *accounts,
                           clientdata::DataSetModel *&model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("grdAccounts"));
    // The grid is the model's parent, so the model lives exactly as long as the view that shows
    // it.
    model = new clientdata::DataSetModel(accounts, grid);
    model->setColumns({QStringLiteral("AccountNo"), QStringLiteral("AccountName")});
    grid->setModel(model);
    // Must follow setModel(), which gives the view a new selection model; one fetched earlier
    // would not be the one in use.
    model->bindSelectionModel(grid->selectionModel());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 110);
    // A right click now only emits customContextMenuRequested, which the caller can connect to a
    // menu of its own.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

} // namespace shell
