#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Size bytes of Fill, the memory taken in 2 MiB pages where Linux allows it:
// a 64 MiB image then takes 32 page faults instead of 16,384.
std::vector<uint8_t> LargeBuffer(size_t Size, uint8_t Fill);

// An empty buffer with room for Size bytes in 2 MiB pages, for appending:
// no byte is written before its contents arrive.
std::vector<uint8_t> ReservedBuffer(size_t Size);
