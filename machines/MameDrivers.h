#pragma once

#include <cstdint>
#include <span>

// A second file a MAME driver loads beside the flash image (an internal ROM
// of the SoC, a protection chip). Nobody may ship these: the user dumps them.
struct TMameExtraFile {
    const char* Name;
    uint32_t Size;
    bool Required; // MAME refuses to start without it
};

// How MAME emulates one machine from its flat flash image: the driver, the
// name of the ROM file the driver looks for in ROMPATH/DRIVER/, the size of
// that file (a smaller image is zero-padded to it) and the extra files.
struct TMameDriver {
    uint32_t Machine;
    const char* Driver;  // nullptr: MAME has no driver for this machine
    const char* RomFile; // nullptr with Driver
    uint32_t FileSize;
    std::span<const TMameExtraFile> Extras;
    const char* Status; // MAME's own word for how well the driver works
};

// One row per catalog machine, in the catalog's machine order.
std::span<const TMameDriver> MameDrivers();

// The row of a machine, or nullptr for a number outside the catalog. The row
// of a machine without a driver has Driver == nullptr.
const TMameDriver* FindMameDriver(uint32_t Machine);
