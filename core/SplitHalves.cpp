/*
 * Finds games whose PRG and CHR blocks were placed in different halves of the image on machines
 * listed in SharedLineHalf, and words the warning. It reads the addresses from the builder, so the
 * games must have been placed before.
 */
#include "core/SplitHalves.h"

#include "core/Error.h"
#include "core/Romloom.h"

uint32_t SharedLineHalf(uint32_t Machine) {
    switch (Machine) {
    case 7: // FC Pocket, 64 MiB: line A25
        return 0x2000000;
    case 8: // BittBoy, 32 MiB: line A24 ($412C bit 2)
        return 0x1000000;
    }
    return 0;
}

std::vector<uint32_t> SplitHalfGames(const TRomloom& Rom) {
    std::vector<uint32_t> Split;
    uint32_t Half = SharedLineHalf(Rom.Machine());
    if (Half == 0)
        return Split;
    for (uint32_t i = 0; i < Rom.GameCount(); ++i) {
        const TGameInfo& Game = Rom.GameInfo(i);
        // With a half of 0x1000000, PRG at 0xFC0000 and CHR at 0x1000000 give 0 and 1, so the game
        // is split.
        if (Game.ChrSize != 0 && Game.PrgAddr / Half != Game.ChrAddr / Half)
            Split.push_back(i);
    }
    return Split;
}

std::string SplitHalfWarning(const TRomloom& Rom, uint32_t Index) {
    const TGameInfo& Game = Rom.GameInfo(Index);
    std::string Who = Game.FileName.empty() ? "\"" + Game.Name + "\"" : Game.FileName;
    return Format("%s: its PRG and CHR data lie in different %u MiB halves of the image; the "
                  "machine may show it without graphics",
                  Who.c_str(), SharedLineHalf(Rom.Machine()) >> 20);
}
