/*
 * Tells whether Romloom's built-in chunks can replace a machine's firmware, by checking catalog
 * names against BuiltInChunk, where an empty result means there is none.
 */
#include "core/OpenMenu.h"

#include "core/ChunkStore.h"
#include "machines/Catalog.h"

bool IsOpenMenuChunk(const std::string& Name) {
    for (const TMachineInfo& Machine : Machines())
        for (const TChunkSpec& Chunk : Machine.Firmware)
            if (Name == Chunk.Name)
                return !BuiltInChunk(Name).empty();
    return false;
}

bool HasOpenMenu(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    // Without this check a machine that lists no firmware would pass the loop below and count as
    // having an open menu.
    if (!Info || Info->Firmware.empty())
        return false;
    for (const TChunkSpec& Chunk : Info->Firmware)
        if (BuiltInChunk(Chunk.Name).empty())
            return false;
    return true;
}

std::string OpenMenuNotice(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    return std::string("no firmware of ") + (Info ? Info->DisplayName : "this machine") +
           " was found, so the image carries Romloom's own open menu; importing the "
           "machine's firmware brings its stock menu back";
}
