#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TRomloom;

// The size of the halves of a machine's image that one address line selects
// for PRG and CHR alike (16 MiB on the BittBoy, 32 MiB on the FC Pocket), or
// 0 when the machine reaches PRG and CHR without such a shared line.
uint32_t SharedLineHalf(uint32_t Machine);

// The games of the last build (table indices, in table order) whose PRG and
// CHR data lie in different halves: the machine cannot reach both at once, so
// it may show such a game without graphics. Games without CHR data never
// count. Run after Make.
std::vector<uint32_t> SplitHalfGames(const TRomloom& Rom);

// The warning for one such game: "FILE: its PRG and CHR data lie in different
// 16 MiB halves of the image; the machine may show it without graphics"
// (the menu name in quotes for a built-in program).
std::string SplitHalfWarning(const TRomloom& Rom, uint32_t Index);

// One line for all such games of the last build: how many, the first few
// named, and the option that avoids it. Empty when there are none.
std::string SplitHalfSummary(const TRomloom& Rom);
