#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// Game list files: one game file path per line.

// Decodes a list file's bytes into its lines (UTF-8). A UTF-8 or UTF-16 byte
// order mark selects the encoding; without one, valid UTF-8 is taken as it is
// and anything else as Windows-1252. Lines end at CR LF, LF or CR; a final line
// break adds no empty line; a zero character ends the text.
std::vector<std::string> ParseGameList(std::span<const uint8_t> Bytes);

// Encodes lines as UTF-8, each ending in CR LF; with a byte order mark on
// Windows, where the 8-bit code page cannot hold every path, and wherever the
// first line itself starts with U+FEFF.
std::vector<uint8_t> FormatGameList(const std::vector<std::string>& Lines);

// Reads / writes (atomically) a list file; failures carry the system's reason.
std::vector<std::string> ReadGameList(const std::filesystem::path& FileName);
void WriteGameList(const std::filesystem::path& FileName, const std::vector<std::string>& Lines);
