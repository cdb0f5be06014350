#pragma once

#include "builder/ImageInput.h"

#include <cstdint>
#include <string>
#include <vector>

// The games of the last build (table indices, in table order) whose PRG and
// CHR data lie in different halves: the machine cannot reach both at once, so
// it may show such a game without graphics. Games without CHR data never
// count. Run after Make.
std::vector<uint32_t> SplitHalfGames(const TImageInput& Input);

// The warning for one such game: "FILE: its PRG and CHR data lie in different
// 16 MiB halves of the image; the machine may show it without graphics"
// (the menu name in quotes for a built-in program).
std::string SplitHalfWarning(const TImageInput& Input, uint32_t Index);

// True when a game's blocks at these offsets lie in different halves of
// size Half (a game without CHR data never does).
bool InDifferentHalves(uint32_t Half, uint32_t PrgAddr, uint32_t ChrAddr, uint32_t ChrSize);

// What one such game is told, without its name: "its PRG and CHR data lie in
// different 16 MiB halves of the image; the machine may show it without graphics".
std::string SplitHalfText(uint32_t Half);

// The summary line for split games named Who (file names, or a built-in
// program's menu name in quotes): how many and the first few (TRemedy::SameHalf
// avoids it; each front end says how). Empty when Who is.
std::string SplitHalfSummaryText(uint32_t Half, const std::vector<std::string>& Who);

// The same line for the split games of the last build.
std::string SplitHalfSummary(const TImageInput& Input);
