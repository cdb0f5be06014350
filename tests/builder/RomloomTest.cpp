#include "builder/Romloom.h"
#include "base/Error.h"
#include "machines/OpenMenu.h"
#include "machines/Catalog.h"
#include "machines/GameRoom.h"
#include "support/Fixtures.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Romloom, StartsWithoutMachineAndWithDefaultOptions) {
    TRomloom Rom;
    EXPECT_EQ(Rom.Input().Machine.Number, 0xFFFFFFFFu);
    EXPECT_EQ(Rom.Input().Games.size(), 0u);
    EXPECT_EQ(Rom.RomSpaceUsed(), 0.0);
    EXPECT_EQ(Rom.Input().Options.ListX, -1);
    EXPECT_EQ(Rom.Input().Options.ListY, -1);
    EXPECT_EQ(Rom.Input().Options.ListW, -1);
    EXPECT_EQ(Rom.Input().Options.ListH, -1);
    EXPECT_FALSE(Rom.Input().Options.NoMusic || Rom.Input().Options.NoBackground ||
                 Rom.Input().Options.NoNumbers || Rom.Input().Options.NoTitle);
}

TEST(Romloom, BuilderWithoutMachineRefusesTheFirstGame) {
    TTempDir Dir;
    TRomloom Rom;
    auto Game = WriteNesFile(Dir.Path(), "g.nes", {});
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(Game, "G"); }), "maximum game count reached");
    EXPECT_EQ(Rom.Input().Games.size(), 0u);
}

// Every catalog machine takes exactly its game limit and refuses one more.
class RomloomGameLimit : public testing::TestWithParam<uint32_t> {};

TEST_P(RomloomGameLimit, TakesTheLimitAndRefusesOneMore) {
    TTempDir Dir;
    auto Game = WriteNesFile(Dir.Path(), "g.nes", {.PrgSize = 0x4000, .ChrSize = 0});
    const uint32_t MaxGames = FindMachine(GetParam())->MaxGames;
    TRomloom Rom(BuildMachine(GetParam()));
    for (uint32_t i = 0; i < Rom.Input().Machine.MaxGames; ++i)
        Rom.AddGame(Game, "G");
    EXPECT_EQ(Rom.Input().Games.size(), MaxGames);
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(Game, "G"); }), "maximum game count reached");
    EXPECT_EQ(Rom.Input().Games.size(), MaxGames);
    EXPECT_EQ(Rom.Input().Games[Rom.Input().Games.size() - 1].Number, Rom.Input().Games.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Catalog, RomloomGameLimit,
                         testing::Values(0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u,
                                         17u),
                         [](const auto& Info) { return ChunkPrefix(Info.param); });

TEST(Romloom, AddGameCopiesEverythingTheProfilesNeed) {
    TTempDir Dir;
    TRomloom Rom(BuildMachine(0));
    auto First =
        WriteNesFile(Dir.Path(), "a.nes", {.PrgSize = 0x8000, .ChrSize = 0x2000, .Seed = 3});
    auto Second = WriteNesFile(Dir.Path(), "b.nes",
                               {.PrgSize = 0x4000,
                                .ChrSize = 0,
                                .Mapper = 0x104,
                                .Vertical = false,
                                .Nes20 = true,
                                .Seed = 9});
    Rom.AddGame(First, "FIRST");
    Rom.AddGame(Second, "SECOND");
    ASSERT_EQ(Rom.Input().Games.size(), 2u);

    auto FileA = MakeNesFile({.PrgSize = 0x8000, .ChrSize = 0x2000, .Seed = 3});
    const TGameInfo& A = Rom.Input().Games[0];
    EXPECT_EQ(A.Number, 0u);
    EXPECT_EQ(A.Name, "FIRST");
    EXPECT_EQ(A.PrgSize, 0x8000u);
    EXPECT_EQ(A.ChrSize, 0x2000u);
    // Only the header is read: the data stays in the file until placement.
    EXPECT_FALSE(A.Source.Bytes);
    EXPECT_EQ(A.Source.File, First);
    EXPECT_EQ(A.Source.DataStart, 16u);
    std::vector<uint8_t> Prg(0x8000), Chr(0x2000);
    A.Source.ReadData(Prg, Chr);
    EXPECT_TRUE(std::ranges::equal(Prg, std::span(FileA).subspan(16, 0x8000)));
    EXPECT_TRUE(std::ranges::equal(Chr, std::span(FileA).subspan(16 + 0x8000)));
    EXPECT_TRUE(A.Mirroring);
    EXPECT_EQ(A.ResetAddr, 0x8003);
    EXPECT_TRUE(A.Visible);
    EXPECT_EQ(A.FileName, First.string());

    const TGameInfo& B = Rom.Input().Games[1];
    EXPECT_EQ(B.Number, 1u);
    EXPECT_EQ(B.Mapper, 0x04) << "only the low 8 bits of mapper 0x104";
    EXPECT_FALSE(B.Mirroring);
    EXPECT_EQ(B.ChrSize, 0u);
}

TEST(Romloom, FailedAddGameLeavesTheCountUnchanged) {
    TTempDir Dir;
    TRomloom Rom(BuildMachine(0));
    Rom.AddGame(WriteNesFile(Dir.Path(), "ok.nes", {}), "OK");
    WriteBytes(Dir / "text.nes", std::vector<uint8_t>(100, 'x'));
    auto Short = MakeNesFile({});
    Short.resize(Short.size() - 1);
    WriteBytes(Dir / "short.nes", Short);

    EXPECT_EQ(MessageOf([&] { Rom.AddGame(Dir / "text.nes", "X"); }),
              "nes header missing: not an iNES file");
    // The file and header numbers follow the loader's own words.
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(Dir / "short.nes", "X"); }),
              "Stream read error: the file holds 40,975 bytes, its header announces 40,976");
    EXPECT_EQ(Rom.Input().Games.size(), 1u);
}

TEST(Romloom, ResourceGamesKeepTheirSlotAndAreHidden) {
    TRomloom Rom(BuildMachine(0));
    std::vector<uint8_t> Program(0x8000 + 0x2000, 0x5A);
    Rom.AddResourceGame(Program, "TEST", 199, false, 0x8000, 0x2000, 1, 0);
    const TGameInfo& Test = Rom.Input().Games[0];
    EXPECT_EQ(Test.Number, 199u);
    EXPECT_FALSE(Test.Visible);
    EXPECT_TRUE(Test.Mirroring);
    ASSERT_TRUE(Test.Source.Bytes);
    EXPECT_EQ(*Test.Source.Bytes, Program);
    EXPECT_TRUE(Test.FileName.empty());
}

TEST(Romloom, ClearKeepsMachineAndOptions) {
    TTempDir Dir;
    TRomloom Rom(BuildMachine(1));
    Rom.Input().Options.ListW = 12;
    Rom.Input().Options.NoMusic = true;
    Rom.AddGame(WriteNesFile(Dir.Path(), "g.nes", {}), "G");
    Rom.Clear();
    EXPECT_EQ(Rom.Input().Games.size(), 0u);
    EXPECT_EQ(Rom.Input().Machine.Number, 1u);
    EXPECT_EQ(Rom.Input().Options.ListW, 12);
    EXPECT_TRUE(Rom.Input().Options.NoMusic);
}

TEST(Romloom, MakeOutsideTheCatalogFailsAndWritesNothing) {
    struct TCase {
        uint32_t Machine;
        const char* Message;
    };
    for (const TCase& Case : {TCase{0xFFFFFFFF, "no machine selected"},
                              TCase{14, "machine 14 is not one of the supported machines"},
                              TCase{16, "machine 16 is not one of the supported machines"},
                              TCase{18, "machine 18 is not one of the supported machines"}}) {
        TRomloom Rom(BuildMachine(Case.Machine));
        std::vector<uint8_t> Image;
        EXPECT_EQ(MessageOf([&] { Rom.Make(Image, false); }), Case.Message);
        EXPECT_TRUE(Image.empty());
        EXPECT_EQ(Rom.RomSpaceUsed(), 0.0);
    }
}

// Without any firmware every machine fails, and the message names the machine.
// Except for a machine whose firmware our own open menu stands in for.
TEST(Romloom, MakeWithoutFirmwareNamesTheMachine) {
    TTempDir Dir;
    for (const TMachineInfo& Machine : Machines()) {
        TRomloom Rom = MakeBuilder(Machine.Number, Dir.Path());
        std::vector<uint8_t> Image;
        std::string Message = MessageOf([&] { Rom.Make(Image, false); });
        if (HasOpenMenu(Machine.Number)) {
            EXPECT_EQ(Message, "(no error)");
            EXPECT_TRUE(Rom.UsedOpenMenu());
            EXPECT_EQ(Image.size(), Machine.RomSize);
            continue;
        }
        // The error names the machine; the front end words the import.
        try {
            Rom.Make(Image, false);
        } catch (const TRomloomError& Error) {
            EXPECT_EQ(Error.MissingFirmwareOf(), Machine.Number) << Message;
            EXPECT_EQ(Error.Remedy(), TRemedy::ImportFirmware) << Message;
        }
        EXPECT_TRUE(Image.empty());
    }
}

// The share of the ROM in use counts ROM bytes only: the header in front of
// the test image changes nothing.
TEST(Romloom, SpaceUsedIsTheSameWithTheHeader) {
    TTempDir Dir;
    TSyntheticFirmware(0).WriteTo(Dir / "fw");
    TRomloom Rom = MakeBuilder(0, Dir / "fw");
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    Build(Rom, false);
    double Plain = Rom.RomSpaceUsed();
    Rom.Clear();
    Rom.AddGame(Dir / "a.nes", "A");
    Build(Rom, true);
    EXPECT_EQ(Rom.RomSpaceUsed(), Plain);
    // 32 KiB + 8 KiB of game data placed, no alignment gap in window 1.
    double RomSize = 0x800000, Free = double(GameRoom(0)) - 0xA000;
    EXPECT_DOUBLE_EQ(Plain, 100.0 * (RomSize - Free) / RomSize);
}

// Each profile sets its descriptor's windows, which hold exactly the room the
// builder checks game data against before it keeps it.
TEST(Romloom, GameRoomIsTheRoomOfTheDescriptorsWindows) {
    for (const TMachineInfo& Machine : Machines()) {
        TTempDir Dir;
        TSyntheticFirmware(Machine.Number).WriteTo(Dir / "fw");
        TRomloom Rom = MakeBuilder(Machine.Number, Dir / "fw");
        Build(Rom);
        EXPECT_EQ(Rom.WindowRoom(), GameRoom(Machine.Number)) << Machine.DisplayName;
    }
    EXPECT_EQ(GameRoom(14), 0u);
}

// Games are checked as they are added, but none is held in memory: a build
// fails exactly as it would have, a broken game with its own message, else
// for room, after the firmware was loaded.
TEST(Romloom, GamesAreCheckedWhenAddedAndNotHeld) {
    TTempDir Dir;
    TSyntheticFirmware(0).WriteTo(Dir / "fw");
    // 4 MiB of PRG each: two fit in machine 0's 7.85 MiB, the third does not.
    auto Big =
        WriteNesFile(Dir.Path(), "big.nes", {.PrgSize = 0x400000, .ChrSize = 0, .Nes20 = true});
    auto Small = WriteNesFile(Dir.Path(), "small.nes", {});
    auto Short = MakeNesFile({});
    Short.pop_back();
    WriteBytes(Dir / "short.nes", Short);

    TRomloom Rom = MakeBuilder(0, Dir / "fw");
    Rom.AddGame(Big, "A");
    Rom.AddGame(Small, "B");
    Rom.AddGame(Big, "C");
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Rom.Input().Games[i].Source.Bytes) << i;
    EXPECT_EQ(Rom.Input().Games[2].PrgSize, 0x400000u);
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(Dir / "short.nes", "D"); }),
              "Stream read error: the file holds 40,975 bytes, its header announces 40,976");
    Rom.AddGame(Small, "E");
    EXPECT_EQ(Rom.Input().Games.size(), 4u);
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "not enough room to store prg/chr data");

    // A missing chunk is still reported before the room, as before.
    std::filesystem::remove(Dir / "fw" / "M01_007FA000.bin");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }).rfind("firmware chunk M01_007FA000 not found", 0), 0u);

    TSyntheticFirmware(0).WriteTo(Dir / "fw");
    Rom.Clear();
    Rom.AddGame(Small, "F");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "(no error)");
}

// The data is read when placed: a game cut short after it was added fails the
// build with the loader's words and its own table position, and one that
// changed keeps its new bytes.
TEST(Romloom, AGameIsReadWhenPlaced) {
    TTempDir Dir;
    TSyntheticFirmware(0).WriteTo(Dir / "fw");
    auto First = WriteNesFile(Dir.Path(), "a.nes", {.Seed = 1});
    auto Second = WriteNesFile(Dir.Path(), "b.nes", {.Seed = 2});
    TRomloom Rom = MakeBuilder(0, Dir / "fw");
    Rom.AddGame(First, "A");
    Rom.AddGame(Second, "B");
    // Cut inside its PRG, with CHR after it and without.
    for (uint32_t Chr : {0x2000u, 0u}) {
        SCOPED_TRACE(Chr);
        auto Cut = MakeNesFile({.ChrSize = Chr, .Seed = 2});
        WriteBytes(Second, Cut);
        Rom.Clear();
        Rom.AddGame(First, "A");
        Rom.AddGame(Second, "B");
        Cut.resize(20000);
        WriteBytes(Second, Cut);
        TRomloomError Error("");
        try {
            Build(Rom);
        } catch (const TRomloomError& Thrown) {
            Error = Thrown;
        }
        EXPECT_EQ(std::string(Error.what()),
                  "Stream read error: the file holds 20,000 bytes, its header announces " +
                      std::string(Chr ? "40,976" : "32,784"));
        EXPECT_EQ(Error.Game(), 1u);
    }
    auto Whole = MakeNesFile({.Seed = 2});
    WriteBytes(Second, Whole);
    Rom.Clear();
    Rom.AddGame(First, "A");
    Rom.AddGame(Second, "B");

    auto Changed = MakeNesFile({.Seed = 7});
    WriteBytes(Second, Changed);
    std::vector<uint8_t> Image = Build(Rom);
    const TGameInfo& B = Rom.Input().Games[1];
    EXPECT_TRUE(
        std::equal(Changed.begin() + 16, Changed.begin() + 16 + 0x8000, Image.begin() + B.PrgAddr));
    EXPECT_TRUE(
        std::equal(Changed.begin() + 16 + 0x8000, Changed.end(), Image.begin() + B.ChrAddr));
}

// A game that fails to load is not registered.
TEST(Romloom, AFailedGameIsNotRegistered) {
    TTempDir Dir;
    auto Big = MakeNesFile({.PrgSize = 0x400000, .ChrSize = 0, .Nes20 = true});
    Big.pop_back();
    WriteBytes(Dir / "cut.nes", Big);
    auto Fits =
        WriteNesFile(Dir.Path(), "fits.nes", {.PrgSize = 0x400000, .ChrSize = 0, .Nes20 = true});
    TRomloom Rom(BuildMachine(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MessageOf([&] { Rom.AddGame(Dir / "cut.nes", "X"); }),
                  "Stream read error: the file holds 4,194,319 bytes, its header announces "
                  "4,194,320");
    Rom.AddGame(Fits, "A");
    EXPECT_EQ(Rom.Input().Games.size(), 1u);
    EXPECT_EQ(Rom.Input().Games[0].PrgSize, 0x400000u);
}

} // namespace
