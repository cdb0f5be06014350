#pragma once

#include "machines/Machine.h"

#include <cstdint>

// The build procedure of a catalog machine (its descriptor's Make); fails for
// a number outside the catalog.
TProfile FindProfile(uint32_t Machine);
