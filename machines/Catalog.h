#pragma once

// The list of machines: every machine's descriptor (machines/Machine.h), in
// the order of the machine list, and the lookups on it.

#include "machines/Machine.h"

#include <cstdint>
#include <span>
#include <string>

// The catalog entry is the descriptor; callers that only read the entry use this name.
using TMachineInfo = TMachine;

constexpr uint32_t TestProgramLength = 40960;

// The fifteen machines in the order of the machine list.
std::span<const TMachine> Machines();

// The machine with this number, or nullptr.
const TMachine* FindMachine(uint32_t Number);

// The machine with this number; fails with "machine N is not one of the
// supported machines" for any other number.
const TMachine& RequireMachine(uint32_t Number);

// The answers for a machine number outside the catalog.
const TMachine& UnknownMachine();

// The size of the halves of the machine's image that one address line selects
// for PRG and CHR alike (16 MiB on the BittBoy, 32 MiB on the FC Pocket), or
// 0 when the machine reaches PRG and CHR without such a shared line (or is
// no catalog machine).
uint32_t SharedLineHalf(uint32_t Number);

// "M" and Number + 1 as two digits, e.g. "M09" for machine 8.
std::string ChunkPrefix(uint32_t Number);

// Names of the machine's picture and test-program chunks.
std::string PictureChunkName(uint32_t Number);
std::string TestChunkName(uint32_t Number);

// The expected length of a named firmware or test chunk, or 0 when the
// catalog does not list it.
uint32_t CatalogChunkLength(const std::string& Name);
