#pragma once

// What the front ends say about the image file they write.

#include <cstdint>
#include <span>
#include <string>

// The file an image is written to when no other is named: the machine's name
// without its game count, in lower case, words joined by "-" ("bittboy.bin",
// "fc-pocket.bin", "mini-micro-arcade-machine-white.bin"); no two machines
// share one.
std::string DefaultImageName(uint32_t Machine);

// An image that was written: where, how long, its CRC-32.
struct TWrittenImage {
    std::string Path; // as the user sees it
    uint64_t Size = 0;
    uint32_t Crc32 = 0;
};

TWrittenImage DescribeWritten(const std::string& Path, std::span<const uint8_t> Image);

// "wrote PATH: 33,554,432 bytes, CRC32 0A1B2C3D"
std::string WrittenText(const TWrittenImage& Image);
