#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Reads a whole file. Fails with "Cannot open file "NAME". REASON" when the
// file cannot be opened or read.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& FileName);

// Reads Count bytes from the start of a file into Data; same failures.
void ReadFileInto(const std::filesystem::path& FileName, uint8_t* Data, size_t Count);

// Writes Data to a temporary file beside Target and renames it over Target
// only when every byte is on disk. On failure Target is left as it was, the
// temporary file is removed and "Cannot create file "NAME". REASON" is thrown.
void WriteFileAtomic(const std::filesystem::path& Target, std::span<const uint8_t> Data);

// Test seam: when set, called before each chunk is written with the number of
// bytes written so far; returning false simulates a full disk (ENOSPC).
using TWriteProbe = bool (*)(size_t Written);
void SetWriteProbe(TWriteProbe Probe);
