#pragma once

// A build goes on with firmware that fails its machine's checks (flash will
// refuse the image later), but says so once.

#include "firmware/ChunkStore.h"

#include <cstdint>
#include <string>

// The warning for a build of Machine on the firmware chunks Store finds,
// "the firmware of NAME in use fails 3 of its 7 checks, so flash will refuse
// this image (romloom-cli firmware verify --machine 0 --firmware "DIR" shows
// them)", or empty when every check passes or no chunk is found in a folder
// (a build on the built-in open menu says so on its own).
std::string FirmwareInUseWarning(uint32_t Machine, const TChunkSource& Store);
