#pragma once

#include <cstdint>
#include <vector>

// Writes STA $2001 (8D 01 20) over the places the machine's descriptor lists
// for its test image (seven on machines 12 and 17, none elsewhere).
// Image is the built image with its 16-byte header.
void ApplyTestPatch(uint32_t Machine, std::vector<uint8_t>& Image);
