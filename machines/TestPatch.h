#pragma once

#include <cstdint>
#include <vector>

// Writes STA $2001 (8D 01 20) over the seven places that the test image of
// machines 12 and 17 needs; other machines' images stay as they are.
// Image is the built image with its 16-byte header.
void ApplyTestPatch(uint32_t Machine, std::vector<uint8_t>& Image);
