#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// SHA-256 of a byte string, fed in pieces of any size.
class TSha256 {
public:
    TSha256();
    void Update(std::span<const uint8_t> Bytes);
    // The digest; the object is spent afterwards.
    std::array<uint8_t, 32> Finish();

private:
    void Block(const uint8_t* Data);

    std::array<uint32_t, 8> FState;
    std::array<uint8_t, 64> FBuffer{};
    size_t FBuffered = 0;
    uint64_t FLength = 0;
};

// SHA-256 (FIPS 180-4) of Data.
std::array<uint8_t, 32> Sha256(std::span<const uint8_t> Data);

// The digest of Bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> Bytes);
