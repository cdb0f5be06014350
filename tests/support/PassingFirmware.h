#pragma once

// Synthetic firmware that passes every firmware check of its machine, and
// whole-flash dumps made from it.

#include "support/Fixtures.h"

#include <cstdint>
#include <vector>

// An instruction of the right length at every place the profile patches code
// (its opcode encoded as the machine's code is), a run-length block at every
// background, list values on the screen, and a reset vector at 0x7FFFC that
// leads to an SEI at flash 0x7E000.
TSyntheticFirmware MakePassingFirmware(uint32_t Machine);

// The machine's whole flash: Firmware in its chunks, SyntheticByte elsewhere.
std::vector<uint8_t> WholeFlash(uint32_t Machine, const TSyntheticFirmware& Firmware);

// The list values MakePassingFirmware puts in.
constexpr uint8_t PassingListX = 2, PassingListY = 4, PassingListW = 20, PassingListH = 10;
