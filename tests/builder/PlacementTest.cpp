/*
 * Checks where StoreGameData puts game data in the ROM image. It takes PRG and CHR blocks from
 * longest to shortest, aligns each to a multiple of its own length and puts it in the first write
 * window with room, then moves that window's start to the end of the block. TPlacement sets up the
 * image, windows and games, after which a test runs StoreGameData and compares the log, the
 * recorded addresses, the window starts and the image bytes. Image bytes that receive no data keep
 * the value 0xFF.
 */
#include "base/Error.h"
#include "builder/Romloom.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;
using TWindow = TRomloom::TWindow;

struct TBlockGame {
    const char* Name;
    uint32_t Prg, Chr;
};

// A builder with an image of ImageSize bytes, the given windows and one
// headerless game per entry (deterministic bytes, different per game).
struct TPlacement {
    TRomloom Rom;
    std::vector<std::string> Log;

    // The builder has no machine, which would make AddGame refuse even the first game;
    // AddResourceGame is not held to that limit.
    TPlacement(uint32_t ImageSize, TWindow W1, TWindow W2, TWindow W3,
               const std::vector<TBlockGame>& Games) {
        Rom.CreateImage(ImageSize);
        Rom.SetWriteWindows(W1, W2, W3);
        uint8_t Seed = 1;
        for (const TBlockGame& Game : Games) {
            TBytes Data(Game.Prg + Game.Chr);
            // The seed makes games differ, and the i >> 10 term shifts the pattern every 1,024
            // bytes. Without it the bytes would repeat every 256, and data taken from a wrong
            // offset could still match.
            for (size_t i = 0; i < Data.size(); ++i)
                Data[i] = uint8_t(Seed * 37 + i * 7 + (i >> 10));
            // The table size before the call serves as the number, so a game's number equals its
            // index.
            Rom.AddResourceGame(Data, Game.Name, Rom.Input().Games.size(), true, Game.Prg, Game.Chr,
                                0, 0);
            ++Seed;
        }
        // The callback holds this, so a TPlacement must stay where it was built: a copied or moved
        // one would still log into the old object.
        Rom.SetOnLog([this](TRomloom&, const std::string& Line) { Log.push_back(Line); });
    }

    // The range is not checked, so Offset + Count must stay within the image.
    TBytes ImageAt(uint32_t Offset, uint32_t Count) const {
        auto Begin = Rom.Stream().begin() + Offset;
        return TBytes(Begin, Begin + Count);
    }
};

TEST(Placement, WorkedExampleLargestFirstAlignedToOwnLength) {
    TPlacement P(0x60000, {0, 0x60000}, {0, 0}, {0, 0},
                 {{"A", 0x8000, 0x2000}, {"B", 0x20000, 0x20000}, {"C", 0x8000, 0}});
    P.Rom.StoreGameData();
    // B's two 0x20000 blocks go first and end at 0x40000. The two 0x8000 blocks follow in table
    // order, A then C, up to 0x50000, which is already a multiple of A's CHR length 0x2000.
    EXPECT_EQ(P.Log, (std::vector<std::string>{"000000 020000 PRG B", "020000 020000 CHR B",
                                               "040000 008000 PRG A", "048000 008000 PRG C",
                                               "050000 002000 CHR A"}));
    const TGameInfo &A = P.Rom.Input().Games[0], &B = P.Rom.Input().Games[1],
                    &C = P.Rom.Input().Games[2];
    EXPECT_EQ(B.PrgAddr, 0x00000u);
    EXPECT_EQ(B.ChrAddr, 0x20000u);
    EXPECT_EQ(A.PrgAddr, 0x40000u);
    EXPECT_EQ(C.PrgAddr, 0x48000u);
    EXPECT_EQ(A.ChrAddr, 0x50000u);
    EXPECT_EQ(C.ChrAddr, 0u) << "a game without CHR keeps its address untouched";
    EXPECT_EQ(P.Rom.WriteWindow(1).Start, 0x52000u);
    for (const TGameInfo* Game : {&A, &B, &C}) {
        TBytes Prg(Game->PrgSize), Chr(Game->ChrSize);
        // The expected bytes are read again from the game's own source, so this compares the image
        // with the input and not with a second copy of the pattern.
        Game->Source.ReadData(Prg, Chr);
        EXPECT_EQ(P.ImageAt(Game->PrgAddr, Game->PrgSize), Prg) << Game->Name;
        if (Game->ChrSize) {
            EXPECT_EQ(P.ImageAt(Game->ChrAddr, Game->ChrSize), Chr) << Game->Name;
        }
    }
    EXPECT_EQ(P.ImageAt(0x52000, 0xE000), TBytes(0xE000, 0xFF));
}

// One input with the state expected after placement. PrgAddrs needs one entry per game, since the
// test indexes it by game.
struct TStoreCase {
    const char* Name;
    TWindow W1, W2;
    std::vector<TBlockGame> Games;
    std::vector<uint32_t> PrgAddrs; // in game order
    uint32_t Next1, Next2;          // windows' next free offsets afterwards
};

void PrintTo(const TStoreCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PlacementCase : public testing::TestWithParam<TStoreCase> {};

TEST_P(PlacementCase, PlacesBlocksAndMovesTheWindows) {
    const TStoreCase& Case = GetParam();
    // The image reaches past the end of both windows in every case, so window room alone decides
    // the outcome.
    TPlacement P(0x200000, Case.W1, Case.W2, {0, 0}, Case.Games);
    P.Rom.StoreGameData();
    for (size_t i = 0; i < Case.Games.size(); ++i)
        EXPECT_EQ(P.Rom.Input().Games[uint32_t(i)].PrgAddr, Case.PrgAddrs[i]) << Case.Games[i].Name;
    EXPECT_EQ(P.Rom.WriteWindow(1).Start, Case.Next1);
    EXPECT_EQ(P.Rom.WriteWindow(2).Start, Case.Next2);
}

// Alignment works for lengths that are no power of two: from 0x10000 the next multiple of 0xC000
// is 0x18000. A window's end is exclusive, so 0x8000 bytes fit in {0, 0x8000} but not in {0,
// 0x7FFF}. A window that refuses a block keeps its start: Big would align to 0x60000, the very end
// of window 1, and goes to window 2, yet Small still lands at 0x58000.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlacementCase,
    testing::Values(
        // The gap in front of an aligned block gets no data (checked below).
        TStoreCase{
            "SkipToAlignment", {0x2000, 0x20000}, {0, 0}, {{"X", 0x8000, 0}}, {0x8000}, 0x10000, 0},
        TStoreCase{"AlignedToMultipleOfC000",
                   {0x10000, 0x40000},
                   {0, 0},
                   {{"X", 0xC000, 0}},
                   {0x18000},
                   0x24000,
                   0},
        TStoreCase{"ExactEndFits",
                   {0, 0x8000},
                   {0x10000, 0x20000},
                   {{"X", 0x8000, 0}},
                   {0},
                   0x8000,
                   0x10000},
        TStoreCase{"OneByteShortGoesToNextWindow",
                   {0, 0x7FFF},
                   {0x10000, 0x20000},
                   {{"X", 0x8000, 0}},
                   {0x10000},
                   0,
                   0x18000},
        TStoreCase{"RefusingWindowTakesLaterSmallerBlock",
                   {0x58000, 0x60000},
                   {0x80000, 0x100000},
                   {{"Big", 0x20000, 0}, {"Small", 0x8000, 0}},
                   {0x80000, 0x58000},
                   0x60000,
                   0xA0000},
        TStoreCase{"EqualLengthsInTableOrder",
                   {0, 0x100000},
                   {0, 0},
                   {{"P", 0x4000, 0x4000}, {"Q", 0x4000, 0}, {"R", 0x8000, 0}},
                   {0x8000, 0x10000, 0},
                   0x14000,
                   0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Placement, SkippedGapReceivesNoGameData) {
    TPlacement P(0x20000, {0x2000, 0x20000}, {0, 0}, {0, 0}, {{"X", 0x8000, 0}});
    P.Rom.StoreGameData();
    // The block lands at 0x8000, and 0x2000 to 0x7FFF is left as filled.
    EXPECT_EQ(P.ImageAt(0x2000, 0x6000), TBytes(0x6000, 0xFF));
}

TEST(Placement, WithinOneGamePrgComesBeforeChr) {
    TPlacement P(0x20000, {0, 0x20000}, {0, 0}, {0, 0}, {{"P", 0x4000, 0x4000}, {"Q", 0x4000, 0}});
    P.Rom.StoreGameData();
    // All three blocks are 0x4000 long, so length cannot order them: a game's CHR comes before the
    // next game's PRG.
    EXPECT_EQ(P.Log, (std::vector<std::string>{"000000 004000 PRG P", "004000 004000 CHR P",
                                               "008000 004000 PRG Q"}));
}

TEST(Placement, LogPrintsSevenDigitsFrom16MiB) {
    // Offsets are padded to six hex digits; 0x1000000 is the first that needs a seventh, and it
    // must not be cut.
    TPlacement P(0x1004000, {0x1000000, 0x1004000}, {0, 0}, {0, 0}, {{"TENNIS", 0x4000, 0}});
    P.Rom.StoreGameData();
    EXPECT_EQ(P.Log, std::vector<std::string>{"1000000 004000 PRG TENNIS"});
}

TEST(Placement, EmptyTablePlacesAndLogsNothing) {
    TPlacement P(0x10000, {0x100, 0x10000}, {0, 0}, {0, 0}, {});
    P.Rom.StoreGameData();
    EXPECT_TRUE(P.Log.empty());
    // With nothing to place, the start is not even rounded up to an alignment.
    EXPECT_EQ(P.Rom.WriteWindow(1).Start, 0x100u);
    EXPECT_EQ(P.Rom.Stream(), TBytes(0x10000, 0xFF));
}

TEST(Placement, NoRoomFailsAfterPlacingWhatFitted) {
    TPlacement P(0x20000, {0, 0x10000}, {0x10000, 0x18000}, {0, 0},
                 {{"A", 0x8000, 0}, {"B", 0x8000, 0}, {"C", 0x8000, 0}, {"D", 0x8000, 0}});
    try {
        P.Rom.StoreGameData();
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "not enough room to store prg/chr data");
    }
    // A and B fill window 1, C fills window 2 exactly, and D finds no room. The failure undoes
    // nothing: the three log lines and C's address remain.
    EXPECT_EQ(P.Log.size(), 3u);
    EXPECT_EQ(P.Rom.Input().Games[2].PrgAddr, 0x10000u);
}

TEST(Placement, WindowBeyondTheImageFailsWithoutWriting) {
    // The window has room for the block but starts where the image ends, so the image bound is
    // checked apart from window room.
    TPlacement P(0x10000, {0x10000, 0x100000}, {0, 0}, {0, 0}, {{"A", 0x8000, 0}});
    try {
        P.Rom.StoreGameData();
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(
            Error.what(),
            "game data at offset 0x10000 (32,768 bytes) lies outside the 0x10000-byte image");
    }
    EXPECT_EQ(P.Rom.Stream(), TBytes(0x10000, 0xFF));
}

TEST(Placement, NextSmallerSizeIsStrictlyBelowTheBound) {
    TPlacement P(0x1000, {0, 0}, {0, 0}, {0, 0}, {{"A", 0x8000, 0x2000}, {"B", 0x20000, 0}});
    struct TCase {
        uint32_t Bound, Expected;
    };
    // PRG and CHR lengths both count, and 0 means that nothing smaller is left. Feeding each
    // result back as the next bound visits 0x20000, 0x8000, 0x2000 and then 0; a bound that
    // included itself would never move on.
    for (const TCase& Case :
         {TCase{0xFFFFFFFF, 0x20000}, TCase{0x20000, 0x8000}, TCase{0x8001, 0x8000},
          TCase{0x8000, 0x2000}, TCase{0x2000, 0}, TCase{0, 0}})
        EXPECT_EQ(P.Rom.NextSmallerSize(Case.Bound), Case.Expected) << std::hex << Case.Bound;
}

} // namespace
