#pragma once

// The firmware commands that read a dump through the firmware checks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// firmware verify: prints every check of Machine's firmware on the dump (or
// on the chunks found in Folders) with its result, and what the dump looks
// like when a check fails. Returns true when every check passed.
bool RunFirmwareVerify(uint32_t Machine, const std::string& Dump,
                       const std::vector<std::filesystem::path>& Folders, bool ByteSwap);
