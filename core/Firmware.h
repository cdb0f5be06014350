#pragma once

#include "core/ChunkStore.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Cuts every firmware chunk of Machine out of a dump of its flash chip and
// writes each atomically as NAME.bin into Folder (created when missing).
// The dump must be exactly the machine's ROM size. Returns the files written.
std::vector<std::filesystem::path> ImportFirmware(uint32_t Machine,
                                                  const std::filesystem::path& Dump,
                                                  const std::filesystem::path& Folder);

struct TChunkStatus {
    std::string Name;
    uint32_t Expected = 0; // length the machine needs
    bool Present = false;
    std::string Origin; // file path or "built-in"
    uint64_t Size = 0;
    bool Usable() const { return Present && Size == Expected; }
};

// Where each firmware and test chunk of Machine is found.
std::vector<TChunkStatus> FirmwareStatus(uint32_t Machine, const TChunkStore& Store);
