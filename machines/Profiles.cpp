#include "machines/Profiles.h"

#include "base/Error.h"
#include "machines/Catalog.h"

TProfile FindProfile(uint32_t Machine) {
    if (const TMachine* Found = FindMachine(Machine))
        return Found->Make;
    Fail("machine %u is not one of the supported machines", Machine);
}
