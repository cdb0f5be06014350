#pragma once

#include <cstdint>

// The bytes a machine's write windows hold for game data, all windows
// together (0 for a number outside the catalog). A game list whose PRG and
// CHR data add up to more can never be placed.
uint64_t GameRoom(uint32_t Machine);
