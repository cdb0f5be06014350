/*
 * Answers how many bytes of game data a machine's flash image can take, from a fixed table
 * searched by machine number. The sums repeat window bounds that profiles pass to SetWriteWindows,
 * so a window changed there must be changed here too.
 */
#include "machines/GameRoom.h"

namespace {
struct TRoom {
    uint32_t Machine;
    // For machine 7 this is 0x20000 + 0x3F00000 = 0x3F20000. It is an upper bound only: data that
    // fits the sum may still fail to fit the separate windows.
    uint64_t Bytes;
};

// The sum of each profile's three windows, as it sets them.
constexpr TRoom Rooms[] = {
    {0, 0x60000 + (0x7FA000 - 0x80000)},                                   // Mini Arcade
    {1, 0x60000 + (0x7FA000 - 0x80000)},                                   //
    {2, 0x60000 + (0x800000 - 0x80000)},                                   // launch records
    {3, (0x6C000 - 0x30000) + (0x78000 - 0x74000) + (0x3FA000 - 0x80000)}, // SY-888B
    {4, 0x7FA000 - 0x80000},                                               // SY-889
    {5, 0x60000 + (0x800000 - 0x80000)},                                   //
    {6, 0x3FA000 - 0x100000},                                              // Coolboy RS-18
    {7, (0x60000 - 0x40000) + (0x4000000 - 0x100000)},                     // FC Pocket
    {8, (0x1FD8000 - 0x80000) + (0x2000000 - 0x1FE0000)},                  // BittBoy
    {9, 0x1880000 - 0x100000},                                             // Gamer V
    {10, 0x60000 + (0x800000 - 0x80000)},                                  //
    {11, 0x60000 + (0x800000 - 0x80000)},                                  //
    {12, 0x60000 + (0x800000 - 0x80000)},                                  //
    {13, 0x73000 + (0x400000 - 0x80000)},                                  // HKB-502
    {17, 0x60000 + (0x800000 - 0x80000)},                                  //
};
} // namespace

uint64_t GameRoom(uint32_t Machine) {
    for (const TRoom& Room : Rooms)
        if (Room.Machine == Machine)
            return Room.Bytes;
    return 0;
}
