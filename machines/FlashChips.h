#pragma once

// The flash chip each machine keeps its firmware in, as MAME's ROM file name
// for the machine names it.

#include <cstdint>

enum class TFlashBus {
    Spi,      // a serial chip: flashrom reads and writes it through e.g. a CH341A
    Parallel, // a parallel NOR chip: needs a parallel-flash programmer
};

struct TFlashChip {
    uint32_t Machine;
    const char* Name; // "" where MAME's file name names no chip
    TFlashBus Bus;
    uint32_t Size; // the chip's size in bytes; larger than the ROM size on machine 7
};

// The chip of a catalog machine, or nullptr.
const TFlashChip* FindFlashChip(uint32_t Machine);
