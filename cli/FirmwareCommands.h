#pragma once

// The firmware commands that read a dump through the firmware checks.

#include "firmware/Firmware.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// firmware verify: prints every check of Machine's firmware on the dump (or
// on the chunks found in Folders) with its result, and what the dump looks
// like when a check fails. Returns true when every check passed.
bool RunFirmwareVerify(uint32_t Machine, const std::string& Dump,
                       const std::vector<std::filesystem::path>& Folders, bool ByteSwap);

// What firmware import takes from a dump once it passed the checks.
struct TCheckedDump {
    std::vector<uint8_t> Flash;     // trimmed and swapped as asked
    std::vector<std::string> Notes; // what was done to the dump, what it is known as
};

// Reads and checks the dump for firmware import. A dump that fails is
// refused with the failed checks named, unless Force: then it is a warning.
TCheckedDump CheckDumpForImport(uint32_t Machine, const std::string& Dump, bool Force,
                                bool ByteSwap);

// Imports the checked flash of a dump named Dump into Folder; Options as
// ImportFirmwareDump takes them.
TFirmwareImport ImportCheckedDump(uint32_t Machine, const TCheckedDump& Checked,
                                  const std::string& Dump, const std::filesystem::path& Folder,
                                  const TImportOptions& Options = {});
