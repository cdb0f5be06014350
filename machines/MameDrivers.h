#pragma once

#include "machines/Machine.h"

#include <cstdint>

// The MAME driver of a catalog machine (its descriptor's), or nullptr for a
// number outside the catalog. The driver of a machine MAME does not emulate
// has Driver == nullptr.
const TMameDriver* FindMameDriver(uint32_t Machine);
