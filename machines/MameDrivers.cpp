/*
 * Answers from the catalog descriptor; the pointer leads into that descriptor.
 */
#include "machines/MameDrivers.h"

#include "machines/Catalog.h"

const TMameDriver* FindMameDriver(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    return Found ? &Found->Mame : nullptr;
}
