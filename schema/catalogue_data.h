#pragma once

#include "schema/catalogue.h"

namespace schema::data {

// A table as the definitions list it: either defined by a dataset (its stored columns) or, for
// tables that only client statements reach, by columns of its own.
struct TableEntry {
    const char *name;
    TableRole role;
    int ownerDataset; // index into datasets(), or -1
    std::span<const Column> columns;
};

std::span<const TableEntry> tables();
std::span<const TableEntry> systemTables();
std::span<const Dataset> datasets();
std::span<const Dataset> systemDatasets();

} // namespace schema::data
