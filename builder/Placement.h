#pragma once

// The placement planner: where each game's PRG and CHR blocks go in the three
// write windows, worked out from the block lengths alone. Make copies the data
// where the plan says; check, the window's gauges and the report read the same
// plan, so they agree with Make on every option.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One write window: [Start, End). After planning, Start is the first offset
// placement left free.
struct TWriteWindow {
    uint32_t Start;
    uint32_t End; // exclusive
};
using TWriteWindows = std::array<TWriteWindow, 3>;

// One game's blocks, in table order; a length of 0 is no block.
struct TPlanGame {
    uint32_t PrgSize = 0;
    uint32_t ChrSize = 0;
};

struct TPlacedBlock {
    uint32_t Game; // table index
    bool Chr;      // false for the PRG block
    uint32_t Size;
    uint32_t Offset;
};

enum class TPlanFailure {
    NoRoom,       // a block fits in no window
    NoRoomInHalf, // the game's blocks fit in no one half of the image
};

// A game that could not be placed whole.
struct TPlanRefusal {
    uint32_t Game;
    TPlanFailure Failure;
    size_t Before; // how many blocks of Blocks Make places before it meets this
};

struct TPlacementPlan {
    std::vector<TPlacedBlock> Blocks;   // in the order Make places them
    std::vector<TPlanRefusal> Refusals; // one per game at most, in the order Make meets them
    TWriteWindows Windows{};            // after placement
    uint32_t Half = 0;                  // the half each game was kept in, 0 when not asked
    std::vector<std::optional<uint32_t>> PrgAddr, ChrAddr; // per game, when placed

    uint64_t Free() const; // room left in the three windows
    // The share of a RomSize image in use, as Make reports it.
    double SpaceUsed(uint64_t RomSize) const;
    // The message Make fails with for Refusal.
    std::string Message(const TPlanRefusal& Refusal) const;
};

// Places Games into Windows: largest blocks first, among equal lengths in
// table order and PRG before CHR, each aligned to a multiple of its own
// length, into the first window with room. With Half (not 0), each game goes
// whole into the first half of the image that still has room for both its
// blocks (largest games first), then its blocks are placed inside that half.
// A game that does not fit is refused and the rest placed as if it were not
// there, so every refused game is known; Make stops at the first.
TPlacementPlan PlanPlacement(const TWriteWindows& Windows, std::span<const TPlanGame> Games,
                             uint32_t Half = 0);

// Where a block of Count bytes goes by first fit over Windows, the window
// moved on past it; nullopt when it fits in none.
std::optional<uint32_t> FirstFit(TWriteWindows& Windows, uint32_t Count);
