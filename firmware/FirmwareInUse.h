#pragma once

// A build goes on with firmware that fails its machine's checks (flash will
// refuse the image later), but says so once.

#include "firmware/ChunkStore.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The warning for a build of Machine on the firmware chunks Store finds:
// Text "the firmware of NAME in use fails 3 of its 7 checks, so flash will
// refuse this image" and the folder the firmware came from (where the checks
// can be seen: TRemedy::VerifyFirmware). Text is empty when every check passes
// or no chunk is found in a folder (a build on the built-in open menu says so
// on its own).
struct TFirmwareInUseWarning {
    std::string Text;
    std::filesystem::path Folder;
};
TFirmwareInUseWarning FirmwareInUseWarning(uint32_t Machine, const TChunkSource& Store);
