#pragma once

// Extract checks its own work: the list file it wrote, built again in memory
// on the image's own firmware, must give the image back byte for byte.

#include "machines/ImageReader.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct TRebuildCheck {
    bool Same = false;         // the list rebuilds the image byte for byte
    uint64_t FirstDiffer = 0;  // else: the first offset (without header) that differs
    std::string Where;         // what lies there: "the PRG data of NAME", "the firmware", ...
    std::vector<std::string> LeftOut; // list options taken out of the list: "--list-x", ...
};

// Builds ListFile (the games.txt ExtractGames wrote for Contents) again, with
// the image's firmware part as the firmware. A list value that the build
// writes otherwise than the image holds it (firmware whose option bytes no
// build of ours wrote) is taken out of the list's options line, which is
// written again, and named in LeftOut.
TRebuildCheck CheckExtraction(const TImageContents& Contents, std::span<const uint8_t> Image,
                              const std::filesystem::path& ListFile);
