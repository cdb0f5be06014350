#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// CRC-32 as zip, PNG and flash programmers print it (reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF). Pass the previous
// result as Crc to continue over several pieces.
uint32_t Crc32(std::span<const uint8_t> Data, uint32_t Crc = 0);

// Lower-case hexadecimal digits of Bytes.
std::string HexDigits(std::span<const uint8_t> Bytes);
