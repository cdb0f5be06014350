// Placement of the games' PRG and CHR blocks into the three write windows.
#include "core/Error.h"
#include "core/Romloom.h"

#include <algorithm>

uint32_t TRomloom::StoreData(std::span<const uint8_t> Data, uint32_t Count) {
    uint32_t* Write[] = {&FWriteAddr1, &FWriteAddr2, &FWriteAddr3};
    const uint32_t Max[] = {FMaxWriteAddr1, FMaxWriteAddr2, FMaxWriteAddr3};
    for (int N = 0; N < 3; ++N) {
        // Each block is aligned to a multiple of its own length.
        uint64_t Candidate = (uint64_t{*Write[N]} + Count - 1) / Count * Count;
        if (Candidate + Count <= Max[N]) {
            // Without the data (dropped for room) the block is only placed,
            // so the build fails at the block it would have failed at.
            uint8_t* Target = At(uint32_t(Candidate), Count, "game data");
            if (!FDropGameData)
                std::copy_n(Data.begin(), Count, Target);
            *Write[N] = uint32_t(Candidate + Count);
            return uint32_t(Candidate);
        }
    }
    throw TRomloomError("not enough room to store prg/chr data");
}

uint32_t TRomloom::NextSmallerSize(uint32_t Bound) const {
    uint32_t Best = 0;
    for (uint32_t i = 0; i < FGameCount; ++i) {
        for (uint32_t Size : {FGameInfo[i].PrgSize, FGameInfo[i].ChrSize})
            if (Size < Bound && Size > Best)
                Best = Size;
    }
    return Best;
}

void TRomloom::StoreGameData() {
    for (uint32_t Bound = NextSmallerSize(0xFFFFFFFF); Bound != 0; Bound = NextSmallerSize(Bound)) {
        for (uint32_t i = 0; i < FGameCount; ++i) {
            TGameInfo& Game = FGameInfo[i];
            ForGame(i, [&] {
                if (Game.PrgSize == Bound) {
                    Game.PrgAddr = StoreData(Game.PrgData(), Bound);
                    Log(Format("%.6X %.6X PRG ", Game.PrgAddr, Game.PrgSize) + Game.Name);
                }
                if (Game.ChrSize == Bound) {
                    Game.ChrAddr = StoreData(Game.ChrData(), Bound);
                    Log(Format("%.6X %.6X CHR ", Game.ChrAddr, Game.ChrSize) + Game.Name);
                }
            });
        }
    }
}
