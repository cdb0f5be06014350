#pragma once

#include "builder/BuildMachine.h"

#include <cstdint>
#include <span>
#include <string>

// A firmware chunk: its name, its length and where in the ROM it goes.
struct TChunkSpec {
    const char* Name;
    uint32_t Length;
    uint32_t Offset;
};

// Everything Romloom knows about one machine before a build.
struct TMachineInfo {
    uint32_t Number;
    const char* Prefix;
    const char* DisplayName;
    uint32_t MaxGames;
    uint32_t SupportFlags;
    uint32_t DefaultWidth; // menu line width in characters
    uint32_t MinDigits;    // the game number takes at least this many cells
    const char* SupportedMappers;
    const char* Notes;
    const char* ExtraChars; // name characters beyond A-Z, 0-9 and space
    uint32_t RomSize;
    std::span<const TChunkSpec> Firmware;
    bool HasTestProgram; // a built-in "_TEST" program of 40960 bytes
};

constexpr uint32_t TestProgramLength = 40960;

// The fifteen machines in the order of the machine list.
std::span<const TMachineInfo> Machines();

// The machine with this number, or nullptr.
const TMachineInfo* FindMachine(uint32_t Number);

// The answers for a machine number outside the catalog.
const TMachineInfo& UnknownMachine();

// "M" and Number + 1 as two digits, e.g. "M09" for machine 8.
std::string ChunkPrefix(uint32_t Number);

// Names of the machine's picture and test-program chunks.
std::string PictureChunkName(uint32_t Number);
std::string TestChunkName(uint32_t Number);

// The expected length of a named firmware or test chunk, or 0 when the
// catalog does not list it.
uint32_t CatalogChunkLength(const std::string& Name);
