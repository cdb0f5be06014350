#pragma once

// The whole-flash dumps of the machines' stock firmware that MAME lists
// (`mame -listxml DRIVER`): their names, sizes and checksums, never their bytes.

#include <cstdint>
#include <span>
#include <string>

struct TStockDump {
    uint32_t Machine;
    const char* Driver; // MAME's driver (set) name
    const char* File;   // the ROM file name MAME looks for
    uint32_t Size;
    uint32_t Crc32;
    const char* Sha1; // 40 lower-case hexadecimal digits
};

std::span<const TStockDump> StockDumps();

// The known dumps with this SHA-1 (one per machine that shares it).
std::span<const TStockDump> FindStockDumps(const std::string& Sha1);
