#pragma once

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"

#include <QObject>
#include <QStringList>

#include <vector>

namespace clientdata {

// The report data module: the connection CnBb to the server's report module ("/datasbb") and
// the report datasets, read-only, each bound to its provider of that module. CnBb reaches the
// same server as cn and connects the first time a report dataset is opened, attaching itself to
// cn's logged-in session.
class TDataBb : public QObject
{
    Q_OBJECT
public:
    explicit TDataBb(RemoteConnection &cn, QObject *parent = nullptr);
    ~TDataBb() override;

    RemoteConnection &cnBb() { return m_cnBb; }

    ClientDataSet *dataSet(QStringView name) const; // throws common::Error when unknown
    ClientDataSet *findDataSet(QStringView name) const;
    QStringList dataSetNames() const;

private:
    RemoteConnection m_cnBb;
    std::vector<ClientDataSet *> m_sets;
};

} // namespace clientdata
