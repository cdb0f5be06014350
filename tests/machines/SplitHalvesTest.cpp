// Games whose PRG and CHR end up on both sides of the address line that the
// BittBoy (16 MiB) and the FC Pocket (32 MiB) share between PRG and CHR.
#include "app/BuildReport.h"
#include "builder/SplitHalves.h"
#include "support/Fixtures.h"
#include "machines/Catalog.h"

#include <gtest/gtest.h>

#include <set>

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
        const TGameInfo& Game = Rom.Input().Games[Case.Fillers];
        ASSERT_EQ(Game.PrgAddr, Case.Line - 0x80000);
        ASSERT_EQ(Game.ChrAddr, Case.Line);
        ASSERT_GT(Rom.Input().Games[Case.Fillers + 2].PrgAddr, Case.Line);

        EXPECT_EQ(SplitHalfGames(Rom.Input()), std::vector<uint32_t>{Case.Fillers});
        EXPECT_EQ(SplitHalfWarning(Rom.Input(), Case.Fillers),
                  Split.string() + ": its PRG and CHR data lie in different " +
                      std::to_string(Case.Line >> 20) +
                      " MiB halves of the image; the machine may show it without graphics");
    }
}

// The split list of the test above, built with --same-half: every game keeps
// its PRG and CHR in one half, with its data where its record points; the
// default build warns in one line and its report lists the game.
TEST(SplitHalves, SameHalfKeepsEveryGameInOneHalf) {
    for (const TCase& Case : {TCase{8, 30, 0x1000000}, TCase{7, 61, 0x2000000}}) {
        SCOPED_TRACE(Case.Machine);
        TTempDir Dir;
        TSyntheticFirmware(Case.Machine).WriteTo(Dir.Path());
        auto Filler = WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
        TNesSpec SplitSpec{.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4, .Seed = 7};
        auto Split = WriteNesFile(Dir.Path(), "split.nes", SplitSpec);
        auto Fill = [&](TRomloom& Rom) {
            for (uint32_t i = 0; i < Case.Fillers; ++i)
                Rom.AddGame(Filler, "FILLER");
            Rom.AddGame(Split, "SPLIT");
            Rom.AddGame(WriteNesFile(Dir.Path(), "small.nes", {.Seed = 3}), "SMALL");
        };
        TRomloom Default = MakeBuilder(Case.Machine, Dir.Path());
        Fill(Default);
        std::vector<uint8_t> DefaultImage = Build(Default);
        EXPECT_EQ(SplitHalfSummary(Default.Input()),
                  "1 game has its PRG and CHR data in different " +
                      std::to_string(Case.Line >> 20) +
                      " MiB halves of the image, so the machine may show it without graphics (" +
                      Split.string() + ")");
        std::string Report = BuildReportText(Default, DefaultImage, "OPTION");
        EXPECT_NE(Report.find(SplitHalfWarning(Default.Input(), Case.Fillers)), std::string::npos)
            << Report;
        EXPECT_NE(Report.find("without graphics; OPTION keeps each game in one half):\n"),
                  std::string::npos)
            << Report;

        TRomloom Rom = MakeBuilder(Case.Machine, Dir.Path());
        Rom.Input().Options.SameHalf = true;
        Fill(Rom);
        std::vector<uint8_t> Image = Build(Rom);
        EXPECT_TRUE(SplitHalfGames(Rom.Input()).empty());
        EXPECT_EQ(SplitHalfSummary(Rom.Input()), "");
        EXPECT_NE(BuildReportText(Rom, Image, "OPTION").find("same half"), std::string::npos);
        auto Nes = MakeNesFile(SplitSpec);
        const TGameInfo& Game = Rom.Input().Games[Case.Fillers];
        EXPECT_EQ(Game.PrgAddr / Case.Line, Game.ChrAddr / Case.Line);
        EXPECT_EQ(Slice(Image, Game.PrgAddr, 0x80000), Slice(Nes, 16, 0x80000));
        EXPECT_EQ(Slice(Image, Game.ChrAddr, 0x40000), Slice(Nes, 16 + 0x80000, 0x40000));
        std::set<uint32_t> Used;
        for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
            const TGameInfo& Each = Rom.Input().Games[i];
            EXPECT_TRUE(Used.insert(Each.PrgAddr).second) << "game " << i;
            if (Each.ChrSize) {
                EXPECT_TRUE(Used.insert(Each.ChrAddr).second) << "game " << i;
            }
        }
    }
}

// The summary names up to three games and counts the rest.
TEST(SplitHalves, SummaryNamesThreeGamesAndCountsTheRest) {
    for (const TCase& Case : {TCase{8, 30, 0x1000000}, TCase{7, 61, 0x2000000}})
        for (uint32_t Count : {3u, 4u}) {
            SCOPED_TRACE(Case.Machine);
            SCOPED_TRACE(Count);
            TTempDir Dir;
            TSyntheticFirmware(Case.Machine).WriteTo(Dir.Path());
            TRomloom Rom = MakeBuilder(Case.Machine, Dir.Path());
            auto Filler =
                WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
            // The split games' PRG blocks come last below the line, their CHR
            // blocks go above it.
            for (uint32_t i = 0; i < Case.Fillers + 1 - Count; ++i)
                Rom.AddGame(Filler, "FILLER");
            std::vector<std::string> Split;
            for (uint32_t i = 0; i < Count; ++i) {
                Split.push_back(WriteNesFile(Dir.Path(), "split" + std::to_string(i) + ".nes",
                                             {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4,
                                              .Seed = uint8_t(10 + i)})
                                    .string());
                Rom.AddGame(Split.back(), "SPLIT");
            }
            Build(Rom);
            ASSERT_EQ(SplitHalfGames(Rom.Input()).size(), Count);
            std::string Named = Split[0] + ", " + Split[1] + ", " + Split[2];
            EXPECT_EQ(SplitHalfSummary(Rom.Input()),
                      std::to_string(Count) + " games have their PRG and CHR data in different " +
                          std::to_string(Case.Line >> 20) +
                          " MiB halves of the image, so the machine may show them without "
                          "graphics (" +
                          Named + (Count == 4 ? " and 1 more" : "") + ")");
        }
}

// A game that fills the free room of the lower half to its last byte stays
// there with --same-half: its CHR ends exactly at the line.
TEST(SplitHalves, SameHalfTakesAGameThatExactlyFillsAHalf) {
    for (const TCase& Case : {TCase{8, 30, 0x1000000}, TCase{7, 61, 0x2000000}}) {
        SCOPED_TRACE(Case.Machine);
        TTempDir Dir;
        TSyntheticFirmware(Case.Machine).WriteTo(Dir.Path());
        auto Filler = WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
        TNesSpec LastSpec{.PrgSize = 0x40000, .ChrSize = 0x40000, .Mapper = 4, .Seed = 9};
        auto Last = WriteNesFile(Dir.Path(), "last.nes", LastSpec);
        TRomloom Rom = MakeBuilder(Case.Machine, Dir.Path());
        Rom.Input().Options.SameHalf = true;
        for (uint32_t i = 0; i < Case.Fillers; ++i)
            Rom.AddGame(Filler, "FILLER");
        Rom.AddGame(Last, "LAST");
        std::vector<uint8_t> Image;
        ASSERT_EQ(MessageOf([&] { Image = Build(Rom); }), "(no error)");
        const TGameInfo& Game = Rom.Input().Games[Case.Fillers];
        EXPECT_EQ(Game.PrgAddr, Case.Line - 0x80000);
        EXPECT_EQ(Game.ChrAddr, Case.Line - 0x40000);
        auto Nes = MakeNesFile(LastSpec);
        EXPECT_EQ(Slice(Image, Game.ChrAddr, 0x40000), Slice(Nes, 16 + 0x40000, 0x40000));
        EXPECT_TRUE(SplitHalfGames(Rom.Input()).empty());
    }
}

// Where no half has room for a game whole, --same-half fails and says why;
// the same list builds without it.
TEST(SplitHalves, SameHalfFailsClearlyWhereNoHalfHasRoom) {
    TTempDir Dir;
    TSyntheticFirmware(8).WriteTo(Dir.Path());
    auto Filler = WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
    auto Big = WriteNesFile(Dir.Path(), "big.nes",
                            {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4, .Seed = 5});
    for (bool SameHalf : {false, true}) {
        TRomloom Rom = MakeBuilder(8, Dir.Path());
        Rom.Input().Options.SameHalf = SameHalf;
        for (int i = 0; i < 61; ++i)
            Rom.AddGame(Filler, "FILLER");
        Rom.AddGame(Big, "BIG");
        std::vector<uint8_t> Image;
        std::string Message = MessageOf([&] { Image = Build(Rom); });
        EXPECT_EQ(Message, SameHalf ? "not enough room to keep the game's PRG and CHR data in "
                                      "one 16 MiB half of the image, as the build asks"
                                    : "(no error)");
    }
}

// The option leaves machines without a shared line as they are.
TEST(SplitHalves, SameHalfChangesNothingElsewhere) {
    TTempDir Dir;
    TSyntheticFirmware(4).WriteTo(Dir.Path());
    std::vector<uint8_t> Images[2];
    for (bool SameHalf : {false, true}) {
        TRomloom Rom = MakeBuilder(4, Dir.Path());
        Rom.Input().Options.SameHalf = SameHalf;
        Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {.PrgSize = 0x20000, .Mapper = 4}), "A");
        Rom.AddGame(WriteNesFile(Dir.Path(), "b.nes", {.Seed = 2}), "B");
        Images[SameHalf] = Build(Rom);
    }
    EXPECT_TRUE(Images[0] == Images[1]);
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
    EXPECT_TRUE(SplitHalfGames(Rom.Input()).empty());
}

} // namespace
