/*
 * Holds the client's two data modules and publishes the latest instance through a file-level
 * pointer. Data() and DataBb() read that pointer and throw while it is null, so a DataModules must
 * exist before either is called.
 */
#include "client/shell/datamodules.h"

#include "common/error.h"

namespace shell {

namespace {
DataModules *g_current = nullptr;
}

DataModules::DataModules()
    : m_data(std::make_unique<clientdata::TData>())
    , m_dataBb(std::make_unique<clientdata::TDataBb>(m_data->cn()))
{
    // Set only after both modules are built: a module constructor that throws leaves the pointer
    // as it was.
    g_current = this;
}

DataModules::~DataModules()
{
    if (g_current == this)
        g_current = nullptr;
    m_dataBb.reset();
    m_data.reset();
}

DataModules *DataModules::current() { return g_current; }

clientdata::TData &Data()
{
    if (!g_current)
        throw common::Error(QStringLiteral("数据模块尚未创建。"));
    return g_current->data();
}

clientdata::TDataBb &DataBb()
{
    if (!g_current)
        throw common::Error(QStringLiteral("数据模块尚未创建。"));
    return g_current->dataBb();
}

} // namespace shell
