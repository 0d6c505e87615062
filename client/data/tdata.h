#pragma once

#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace clientdata {

// The main client data module: the connection cn to the server's main module ("/datas") and
// every named remote dataset of the client, each bound to its provider with its fetch size,
// its fields (captions and formats from the table catalogue), its text handlers, calculated
// fields, before-open chains and new-record defaults. Datasets are closed when the module is
// made; the window that needs one opens it and mostly leaves it open for the next.
//
// Dates: every date the client turns into text is "yyyy-MM-dd" (Field::asString), whatever the
// machine's locale, so the module does not touch the machine's settings.
class TData : public QObject
{
    Q_OBJECT
public:
    explicit TData(QObject *parent = nullptr);
    ~TData() override;

    RemoteConnection &cn() { return m_cn; }

    // A dataset by name, as the client modules name them ("Cgshzb", "Tmp", "RS_Contract").
    ClientDataSet *dataSet(QStringView name) const; // throws common::Error when unknown
    ClientDataSet *findDataSet(QStringView name) const;
    QStringList dataSetNames() const;

    // The free-SQL pool: the first pooled dataset that is closed, or a new one named "TMP" +
    // its index, bound like Tmp. The pool never shrinks.
    ClientDataSet *poolDataSet();
    int poolSize() const { return int(m_pool.size()); }
    // The first column of the first row of a query run on a pool dataset; without a row an empty
    // text for a text column, 0 for a number or yes/no, otherwise null.
    QVariant sqlValue(const QString &sql);

    // The update-error dialog ("刷新错误") of the datasets that have one (Yg, CompanyInfo, Ck,
    // Gz_Month): the window layer plugs it in here. Until then their refused rows fail the apply
    // call with the server's text, as for every other dataset.
    using UpdateErrorDialog = std::function<ReconcileAction(ClientDataSet &, UpdateError &)>;
    void setUpdateErrorDialog(UpdateErrorDialog dialog) { m_updateErrorDialog = std::move(dialog); }

    static constexpr int kDefaultPacket = 50;

private:
    ClientDataSet *add(const QString &name, const QString &provider, int packet,
                       const QString &commandText = QString());
    void openIfClosed(QStringView name);
    void setUpFields();
    void setUpHandlers();
    // The calculated fields of document lines: the amount by its rule, the order number.
    DataSetHooks::Event lineCalc(catalogue::Amount amount, const QString &orderTable);

    RemoteConnection m_cn;
    std::vector<ClientDataSet *> m_sets; // children of this module
    std::vector<ClientDataSet *> m_pool;
    UpdateErrorDialog m_updateErrorDialog;
};

} // namespace clientdata
