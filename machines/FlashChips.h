#pragma once

#include "machines/Machine.h"

#include <cstdint>

// The flash chip of a catalog machine (its descriptor's), or nullptr.
const TFlashChip* FindFlashChip(uint32_t Machine);
