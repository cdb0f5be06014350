// Placement of the games' PRG and CHR blocks into the three write windows.
#include "base/Error.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

uint32_t TRomloom::StoreData(uint32_t Count) {
    uint32_t* Write[] = {&FWriteAddr1, &FWriteAddr2, &FWriteAddr3};
    const uint32_t Max[] = {FMaxWriteAddr1, FMaxWriteAddr2, FMaxWriteAddr3};
    for (int N = 0; N < 3; ++N) {
        // Each block is aligned to a multiple of its own length.
        uint64_t Candidate = (uint64_t{*Write[N]} + Count - 1) / Count * Count;
        if (Candidate + Count <= Max[N]) {
            At(uint32_t(Candidate), Count, "game data");
            *Write[N] = uint32_t(Candidate + Count);
            return uint32_t(Candidate);
        }
    }
    throw TRomloomError("not enough room to store prg/chr data");
}

uint32_t TRomloom::NextSmallerSize(uint32_t Bound) const {
    uint32_t Best = 0;
    for (uint32_t i = 0; i < GameCount(); ++i) {
        for (uint32_t Size : {FGameInfo[i].PrgSize, FGameInfo[i].ChrSize})
            if (Size < Bound && Size > Best)
                Best = Size;
    }
    return Best;
}

void TRomloom::StoreGameData() {
    if (uint32_t Half = SharedLineHalf(FMachine); FSameHalf && Half != 0) {
        StoreGameDataInHalves(Half);
        ReadGameData();
        return;
    }
    for (uint32_t Bound = NextSmallerSize(0xFFFFFFFF); Bound != 0; Bound = NextSmallerSize(Bound)) {
        for (uint32_t i = 0; i < GameCount(); ++i) {
            TGameInfo& Game = FGameInfo[i];
            ForGame(i, [&] {
                if (Game.PrgSize == Bound) {
                    Game.PrgAddr = StoreData(Bound);
                    Log(Format("%.6X %.6X PRG ", Game.PrgAddr, Game.PrgSize) + Game.Name);
                }
                if (Game.ChrSize == Bound) {
                    Game.ChrAddr = StoreData(Bound);
                    Log(Format("%.6X %.6X CHR ", Game.ChrAddr, Game.ChrSize) + Game.Name);
                }
            });
        }
    }
    ReadGameData();
}

namespace {

// A stretch of one write window that lies inside one half of the image.
struct TRoom {
    uint32_t* Write; // the window's write address, moved on as blocks are placed
    uint32_t Next, End;
    uint32_t HalfIndex;
};

// Where a block of Count bytes, aligned to its length, goes in the first room
// of the half that has space for it, or nullopt.
std::optional<uint32_t> TakeFrom(std::vector<TRoom>& Rooms, uint32_t HalfIndex, uint32_t Count) {
    for (TRoom& Room : Rooms) {
        if (Room.HalfIndex != HalfIndex)
            continue;
        uint64_t Candidate = (uint64_t{Room.Next} + Count - 1) / Count * Count;
        if (Candidate + Count <= Room.End) {
            Room.Next = uint32_t(Candidate + Count);
            *Room.Write = std::max(*Room.Write, Room.Next);
            return uint32_t(Candidate);
        }
    }
    return std::nullopt;
}

} // namespace

// Each game goes whole into the first half with room for both its blocks
// (largest games first); inside a half, the blocks are placed largest first
// as everywhere else, so alignment wastes no more room.
void TRomloom::StoreGameDataInHalves(uint32_t Half) {
    uint32_t* Write[] = {&FWriteAddr1, &FWriteAddr2, &FWriteAddr3};
    const uint32_t Max[] = {FMaxWriteAddr1, FMaxWriteAddr2, FMaxWriteAddr3};
    std::vector<TRoom> Rooms;
    std::map<uint32_t, uint64_t> Free;
    for (int N = 0; N < 3; ++N)
        for (uint64_t From = *Write[N]; From < Max[N];) {
            uint64_t To = std::min<uint64_t>(Max[N], (From / Half + 1) * Half);
            Rooms.push_back({Write[N], uint32_t(From), uint32_t(To), uint32_t(From / Half)});
            Free[uint32_t(From / Half)] += To - From;
            From = To;
        }

    auto Failure = [&](uint32_t) {
        return TRomloomError(Format("not enough room to keep the game's PRG and CHR data in one "
                                    "%u MiB half of the image (--same-half)",
                                    Half >> 20));
    };
    std::vector<uint32_t> Order(GameCount());
    std::iota(Order.begin(), Order.end(), 0);
    auto Total = [&](uint32_t i) { return uint64_t{FGameInfo[i].PrgSize} + FGameInfo[i].ChrSize; };
    std::stable_sort(Order.begin(), Order.end(),
                     [&](uint32_t a, uint32_t b) { return Total(a) > Total(b); });
    std::vector<uint32_t> HalfOf(GameCount());
    for (uint32_t i : Order) {
        auto Fits = std::find_if(Free.begin(), Free.end(),
                                 [&](const auto& Entry) { return Entry.second >= Total(i); });
        if (Fits == Free.end())
            ForGame(i, [&] { throw Failure(i); });
        Fits->second -= Total(i);
        HalfOf[i] = Fits->first;
    }

    for (uint32_t Bound = NextSmallerSize(0xFFFFFFFF); Bound != 0; Bound = NextSmallerSize(Bound))
        for (uint32_t i = 0; i < GameCount(); ++i) {
            TGameInfo& Game = FGameInfo[i];
            ForGame(i, [&] {
                auto Place = [&](const char* Kind) {
                    auto Offset = TakeFrom(Rooms, HalfOf[i], Bound);
                    if (!Offset)
                        throw Failure(i);
                    At(*Offset, Bound, "game data");
                    Log(Format("%.6X %.6X %s ", *Offset, Bound, Kind) + Game.Name);
                    return *Offset;
                };
                if (Game.PrgSize == Bound)
                    Game.PrgAddr = Place("PRG");
                if (Game.ChrSize == Bound)
                    Game.ChrAddr = Place("CHR");
            });
        }
}
