/*
 * Adds up a machine's window sizes; an unused window of {0, 0} adds nothing.
 */
#include "machines/GameRoom.h"

#include "machines/Catalog.h"

uint64_t GameRoom(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    if (!Found)
        return 0;
    uint64_t Bytes = 0;
    for (const TWindowRange& Window : Found->Windows)
        Bytes += Window.End - Window.Start;
    return Bytes;
}
