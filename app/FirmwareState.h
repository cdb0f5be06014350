#pragma once

// Where a machine's firmware stands as a build would find it now: the one
// answer that firmware status, the window's machine box and its machine
// information give.

#include "firmware/ChunkStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class TFirmwareKind {
    OpenMenu,     // every firmware chunk is our built-in open menu
    Ready,        // the machine's own firmware is found whole and passes its checks
    FailsChecks,  // it is found whole but fails some of the machine's checks
    Incomplete,   // an imported set lacks some of its chunks
    CannotBeUsed, // a chunk is found but cannot be read or is not a file
    Missing,      // a chunk is found nowhere, or has the wrong length
};

struct TFirmwareState {
    TFirmwareKind Kind = TFirmwareKind::Missing;
    size_t Failed = 0, Checks = 0; // FailsChecks: how many of how many checks fail
};

// The state of Machine's firmware and test chunks in Store; the built-in
// test program beside the open menu counts as no firmware.
TFirmwareState MachineFirmwareState(uint32_t Machine, const TChunkSource& Store);

// "built-in open menu", "ready", "imported, fails 2 of 5 checks", "firmware
// incomplete", "firmware cannot be used" or "firmware missing".
std::string FirmwareStateText(const TFirmwareState& State);
