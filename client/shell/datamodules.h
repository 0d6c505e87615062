#pragma once

#include "client/data/tdata.h"
#include "client/data/tdatabb.h"

#include <memory>

namespace shell {

// The client's two data modules, made at start-up and freed when the program ends (or when
// start-up stops). While they exist, Data() and DataBb() reach them from anywhere in the client.
class DataModules
{
public:
    DataModules();
    ~DataModules();
    DataModules(const DataModules &) = delete;
    DataModules &operator=(const DataModules &) = delete;

    clientdata::TData &data() { return *m_data; }
    clientdata::TDataBb &dataBb() { return *m_dataBb; }

    static DataModules *current();

private:
    std::unique_ptr<clientdata::TData> m_data;
    std::unique_ptr<clientdata::TDataBb> m_dataBb; // follows m_data's connection: freed first
};

// The modules of the running client; throws common::Error when none exist.
clientdata::TData &Data();
clientdata::TDataBb &DataBb();

} // namespace shell
