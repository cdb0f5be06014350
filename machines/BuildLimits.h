#pragma once

// What a machine's build allows, known without its firmware: the write
// windows and the name room its descriptor gives the profile, and the rules
// of its game records. The check of a game list uses these.

#include "builder/Romloom.h"
#include "machines/Machine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TBuildLimits {
    uint32_t Machine;
    std::array<TRomloom::TWindow, 3> Windows; // as the profile sets them, before placement
    uint32_t NameRoom;                        // bytes of names, one end byte per name included
    TRecordFamily Records;
    bool TestProgram; // registers its built-in program (PRG 0x8000, CHR 0x2000, "TEST") last
};

// The limits of a catalog machine, read from its descriptor, or nullptr.
const TBuildLimits* FindBuildLimits(uint32_t Machine);

// The messages the game records would fail with for a game of these sizes
// and mapper, in the order the build meets them; empty when none.
std::vector<std::string> RecordProblems(TRecordFamily Records, uint32_t PrgSize, uint32_t ChrSize,
                                        uint16_t Mapper);
