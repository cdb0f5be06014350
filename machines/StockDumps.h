#pragma once

// The whole-flash dumps of the machines' stock firmware that MAME lists,
// gathered from the descriptors: their names, sizes and checksums, never
// their bytes.

#include "machines/Machine.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One known dump and the machine it is of.
struct TStockDump : TStockDumpFile {
    uint32_t Machine;
};

// Every machine's dumps, in the order of the machine list.
std::span<const TStockDump> StockDumps();

// The known dumps with this SHA-1 (one per machine that shares it).
std::vector<TStockDump> FindStockDumps(const std::string& Sha1);
