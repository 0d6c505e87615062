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
    // A column besides ID that identifies a row on its own (a code the windows keep unique and
    // other tables refer to): it gets a unique index of its own.
    const char *uniqueCode = nullptr;
};

std::span<const TableEntry> tables();
std::span<const TableEntry> systemTables();
std::span<const Dataset> datasets();
std::span<const Dataset> systemDatasets();

} // namespace schema::data
