#pragma once

#include "machines/Machine.h"

#include <cstdint>

// The build procedure of a catalog machine (its descriptor's Make); fails for
// a number outside the catalog.
TProfile FindProfile(uint32_t Machine);

// What the builder needs to know of machine Number, its profile included; for
// a number outside the catalog, no machine's facts and no profile, so that
// building fails with "machine N is not one of the supported machines".
TBuildMachine BuildMachine(uint32_t Number);
