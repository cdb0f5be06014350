#pragma once

// Where the command line looks for chunks.

#include "firmware/ChunkStore.h"

#include <filesystem>
#include <vector>

// The chunk store of the --firmware folders, then the default ones.
TChunkStore StoreWith(const std::vector<std::filesystem::path>& Firmware);

// The folder of the running program (for its "firmware" folder).
std::filesystem::path ProgramFolder();
