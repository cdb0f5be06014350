#pragma once

// The JSON report of make and test.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

class TRomloom;

// machine, rom_size, header, rom_space_used, games, windows, crc32, sha256.
nlohmann::json BuildJson(const TRomloom& Rom, uint32_t Machine, const std::vector<uint8_t>& Image,
                         bool Header);
