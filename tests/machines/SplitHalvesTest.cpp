// Games whose PRG and CHR end up on both sides of the address line that the
// BittBoy (16 MiB) and the FC Pocket (32 MiB) share between PRG and CHR.
#include "core/SplitHalves.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    uint32_t Machine;
    uint32_t Fillers; // 512 KiB PRG games with CHR RAM that fill the room up to the line
    uint32_t Line;
};

// Placement puts the 512 KiB PRG blocks first, so the last of them ends just
// at the line and the CHR of the same game goes just above it.
TEST(SplitHalves, GamesAcrossTheSharedLineAreFoundAndNamed) {
    for (const TCase& Case : {TCase{8, 30, 0x1000000}, TCase{7, 61, 0x2000000}}) {
        SCOPED_TRACE(Case.Machine);
        TTempDir Dir;
        TSyntheticFirmware(Case.Machine).WriteTo(Dir.Path());
        TRomloom Rom = MakeBuilder(Case.Machine, Dir.Path());
        auto Filler = WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
        for (uint32_t i = 0; i < Case.Fillers; ++i)
            Rom.AddGame(Filler, "FILLER");
        auto Split = WriteNesFile(Dir.Path(), "split.nes",
                                  {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4});
        Rom.AddGame(Split, "SPLIT");
        // Above the line: both halves together, and a CHR RAM game (no CHR at all).
        Rom.AddGame(WriteNesFile(Dir.Path(), "above.nes",
                                 {.PrgSize = 0x40000, .ChrSize = 0x40000, .Mapper = 4}),
                    "ABOVE");
        Rom.AddGame(WriteNesFile(Dir.Path(), "chr ram.nes",
                                 {.PrgSize = 0x40000, .ChrSize = 0, .Mapper = 4}),
                    "CHR RAM");
        Build(Rom);
        const TGameInfo& Game = Rom.GameInfo(Case.Fillers);
        ASSERT_EQ(Game.PrgAddr, Case.Line - 0x80000);
        ASSERT_EQ(Game.ChrAddr, Case.Line);
        ASSERT_GT(Rom.GameInfo(Case.Fillers + 2).PrgAddr, Case.Line);

        EXPECT_EQ(SplitHalfGames(Rom), std::vector<uint32_t>{Case.Fillers});
        EXPECT_EQ(SplitHalfWarning(Rom, Case.Fillers),
                  Split.string() + ": its PRG and CHR data lie in different " +
                      std::to_string(Case.Line >> 20) +
                      " MiB halves of the image; the machine may show it without graphics");
    }
}

TEST(SplitHalves, OnlyTheBittBoyAndTheFcPocketShareALine) {
    for (uint32_t Machine : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 9u, 10u, 11u, 12u, 13u, 17u})
        EXPECT_EQ(SharedLineHalf(Machine), 0u) << Machine;
    EXPECT_EQ(SharedLineHalf(7), 0x2000000u);
    EXPECT_EQ(SharedLineHalf(8), 0x1000000u);
    // A small build stays in the lower half.
    TTempDir Dir;
    TSyntheticFirmware(8).WriteTo(Dir.Path());
    TRomloom Rom = MakeBuilder(8, Dir.Path());
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    Build(Rom);
    EXPECT_TRUE(SplitHalfGames(Rom).empty());
}

} // namespace
