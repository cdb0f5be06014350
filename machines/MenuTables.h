#pragma once

// Bounds checks shared by the record writers of the later machine families.

#include "base/Error.h"
#include "builder/Romloom.h"

#include <cstdint>

// Fails when more games are registered than a menu table of the profile has
// entries: a second Make without Clear, or games registered past the limit,
// would otherwise run one table into the next.
inline void RequireTableRoom(const TRomloom& Rom, uint32_t Entries) {
    if (Rom.Input().Games.size() > Entries)
        Fail("%zu games do not fit the menu tables, which hold %u", Rom.Input().Games.size(),
             Entries);
}

// Base + Addr + Size * Index, the offset of entry Index of a table of
// Size-byte entries; refused when the entry would not fit 32-bit offsets, so
// it can never wrap around into the image.
inline uint32_t EntryOffset(uint32_t Base, uint32_t Addr, uint32_t Size, uint32_t Index) {
    uint64_t Offset = uint64_t{Base} + Addr + uint64_t{Size} * Index;
    if (Offset + Size > 0x100000000ull)
        Fail("menu table entry %u lies outside the image", Index);
    return uint32_t(Offset);
}
