// The placement planner, and Make's placement of the games' data where it says.
#include "builder/Placement.h"

#include "base/Error.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace {

// The smallest multiple of Count that is not below At.
uint64_t AlignUp(uint64_t At, uint32_t Count) {
    return (At + Count - 1) / Count * Count;
}

// Every non-empty block in Make's order: largest first, among equal lengths
// in table order, a game's PRG before its CHR.
std::vector<TPlacedBlock> BlockOrder(std::span<const TPlanGame> Games) {
    std::vector<TPlacedBlock> Blocks;
    for (uint32_t i = 0; i < Games.size(); ++i) {
        if (Games[i].PrgSize > 0)
            Blocks.push_back({i, false, Games[i].PrgSize, 0});
        if (Games[i].ChrSize > 0)
            Blocks.push_back({i, true, Games[i].ChrSize, 0});
    }
    std::stable_sort(Blocks.begin(), Blocks.end(),
                     [](const TPlacedBlock& a, const TPlacedBlock& b) { return a.Size > b.Size; });
    return Blocks;
}

void Refuse(TPlacementPlan& Plan, uint32_t Game, TPlanFailure Failure) {
    for (const TPlanRefusal& Refusal : Plan.Refusals)
        if (Refusal.Game == Game)
            return;
    Plan.Refusals.push_back({Game, Failure, Plan.Blocks.size()});
}

void Place(TPlacementPlan& Plan, TPlacedBlock Block, uint32_t Offset) {
    Block.Offset = Offset;
    (Block.Chr ? Plan.ChrAddr : Plan.PrgAddr)[Block.Game] = Offset;
    Plan.Blocks.push_back(Block);
}

void PlaceFirstFit(TPlacementPlan& Plan, const std::vector<TPlacedBlock>& Order) {
    for (const TPlacedBlock& Block : Order) {
        if (auto Offset = FirstFit(Plan.Windows, Block.Size))
            Place(Plan, Block, *Offset);
        else
            Refuse(Plan, Block.Game, TPlanFailure::NoRoom);
    }
}

// A stretch of one write window that lies inside one half of the image.
struct TRoom {
    size_t Window;
    uint32_t Next, End;
    uint32_t HalfIndex;
};

// Each game goes whole into the first half with room for both its blocks
// (largest games first); inside a half, the blocks are placed largest first
// as everywhere else, so alignment wastes no more room.
void PlaceInHalves(TPlacementPlan& Plan, std::span<const TPlanGame> Games,
                   const std::vector<TPlacedBlock>& Order) {
    const uint32_t Half = Plan.Half;
    std::vector<TRoom> Rooms;
    std::map<uint32_t, uint64_t> Free;
    for (size_t N = 0; N < Plan.Windows.size(); ++N)
        for (uint64_t From = Plan.Windows[N].Start; From < Plan.Windows[N].End;) {
            uint64_t To = std::min<uint64_t>(Plan.Windows[N].End, (From / Half + 1) * Half);
            Rooms.push_back({N, uint32_t(From), uint32_t(To), uint32_t(From / Half)});
            Free[uint32_t(From / Half)] += To - From;
            From = To;
        }

    std::vector<uint32_t> ByTotal(Games.size());
    std::iota(ByTotal.begin(), ByTotal.end(), 0);
    auto Total = [&](uint32_t i) { return uint64_t{Games[i].PrgSize} + Games[i].ChrSize; };
    std::stable_sort(ByTotal.begin(), ByTotal.end(),
                     [&](uint32_t a, uint32_t b) { return Total(a) > Total(b); });
    std::vector<std::optional<uint32_t>> HalfOf(Games.size());
    for (uint32_t i : ByTotal) {
        auto Fits = std::find_if(Free.begin(), Free.end(),
                                 [&](const auto& Entry) { return Entry.second >= Total(i); });
        if (Fits == Free.end()) {
            Refuse(Plan, i, TPlanFailure::NoRoomInHalf);
            continue;
        }
        Fits->second -= Total(i);
        HalfOf[i] = Fits->first;
    }

    for (const TPlacedBlock& Block : Order) {
        if (!HalfOf[Block.Game])
            continue;
        auto Room = std::find_if(Rooms.begin(), Rooms.end(), [&](const TRoom& R) {
            return R.HalfIndex == *HalfOf[Block.Game] &&
                   AlignUp(R.Next, Block.Size) + Block.Size <= R.End;
        });
        if (Room == Rooms.end()) {
            Refuse(Plan, Block.Game, TPlanFailure::NoRoomInHalf);
            continue;
        }
        uint32_t Offset = uint32_t(AlignUp(Room->Next, Block.Size));
        Room->Next = Offset + Block.Size;
        Plan.Windows[Room->Window].Start = std::max(Plan.Windows[Room->Window].Start, Room->Next);
        Place(Plan, Block, Offset);
    }
}

} // namespace

std::optional<uint32_t> FirstFit(TWriteWindows& Windows, uint32_t Count) {
    for (TWriteWindow& Window : Windows) {
        // Each block is aligned to a multiple of its own length.
        uint64_t Candidate = AlignUp(Window.Start, Count);
        if (Candidate + Count <= Window.End) {
            Window.Start = uint32_t(Candidate + Count);
            return uint32_t(Candidate);
        }
    }
    return std::nullopt;
}

TPlacementPlan PlanPlacement(const TWriteWindows& Windows, std::span<const TPlanGame> Games,
                             uint32_t Half) {
    TPlacementPlan Plan;
    Plan.Windows = Windows;
    Plan.Half = Half;
    Plan.PrgAddr.resize(Games.size());
    Plan.ChrAddr.resize(Games.size());
    std::vector<TPlacedBlock> Order = BlockOrder(Games);
    if (Half != 0)
        PlaceInHalves(Plan, Games, Order);
    else
        PlaceFirstFit(Plan, Order);
    return Plan;
}

uint64_t TPlacementPlan::Free() const {
    uint64_t Room = 0;
    for (const TWriteWindow& Window : Windows)
        Room += Window.End > Window.Start ? Window.End - Window.Start : 0;
    return Room;
}

double TPlacementPlan::SpaceUsed(uint64_t RomSize) const {
    return double(RomSize - Free()) / double(RomSize) * 100.0;
}

std::string TPlacementPlan::Message(const TPlanRefusal& Refusal) const {
    if (Refusal.Failure == TPlanFailure::NoRoomInHalf)
        return Format("not enough room to keep the game's PRG and CHR data in one %u MiB half of "
                      "the image, as the build asks",
                      Half >> 20);
    return "not enough room to store prg/chr data";
}
