#pragma once

#include <cstdint>
#include <span>
#include <string>

// The SHA-1 digest of Data as 40 lower-case hexadecimal digits (the form
// MAME lists dumps by).
std::string Sha1Hex(std::span<const uint8_t> Data);
