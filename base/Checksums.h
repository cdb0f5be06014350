#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// CRC-32 as zip, PNG and flash programmers print it (zlib's crc32). Pass the
// previous result as Crc to continue over several pieces.
uint32_t Crc32(std::span<const uint8_t> Data, uint32_t Crc = 0);

// SHA-256 (FIPS 180-4) of Data.
std::array<uint8_t, 32> Sha256(std::span<const uint8_t> Data);

// The SHA-256 digest of Data as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> Data);

// SHA-256 worked out piece by piece: Hex gives the digest of every piece
// added, as Sha256Hex gives it of them all in one.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Add(std::span<const uint8_t> Data);
    std::string Hex();

private:
    void* FHandle = nullptr; // libgcrypt's digest handle
};

// The SHA-1 digest of Data as 40 lower-case hexadecimal digits (the form
// MAME lists dumps by).
std::string Sha1Hex(std::span<const uint8_t> Data);

// Lower-case hexadecimal digits of Bytes.
std::string HexDigits(std::span<const uint8_t> Bytes);
