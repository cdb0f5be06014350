/*
 * Finds a machine's flash chip inside its catalog descriptor, without copying it.
 */
#include "machines/FlashChips.h"

#include "machines/Catalog.h"

const TFlashChip* FindFlashChip(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    return Found ? &Found->Flash : nullptr;
}
