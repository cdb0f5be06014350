// The check of a game list, held against what the real build of each
// machine does with the same games.
#include "app/Check.h"
#include "base/Error.h"
#include "builder/MenuName.h"
#include "machines/BuildLimits.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

struct TListedGame {
    fs::path File;
    std::string Name; // what the menu name is fitted from
};

struct TBuildOutcome {
    bool Ok = true;
    std::string Message;
    uint32_t Game = TRomloomError::NoGame;
};

class CheckFixture {
public:
    explicit CheckFixture(uint32_t Machine) : FMachine(Machine) {
        TSyntheticFirmware Firmware(Machine);
        Firmware.WriteTo(FDir / "fw");
        fs::create_directories(FDir / "games");
    }

    fs::path Game(const std::string& Name, const TNesSpec& Spec = {}) const {
        return WriteNesFile(FDir / "games", Name, Spec);
    }

    TRomloom Builder() const { return MakeBuilder(FMachine, FDir / "fw"); }

    // The real build of the games, each named as the window names it.
    TBuildOutcome Build(const std::vector<TListedGame>& Games) const {
        TRomloom Rom = Builder();
        TBuildOutcome Outcome;
        try {
            Rom.Clear();
            for (size_t i = 0; i < Games.size(); ++i)
                Rom.AddGame(Games[i].File,
                            MakeMenuName(Rom.Input(), Games[i].Name, uint32_t(i + 1)));
            std::vector<uint8_t> Image;
            Rom.Make(Image, false);
            Outcome.Message = std::to_string(Rom.RomSpaceUsed());
        } catch (const TRomloomError& Error) {
            Outcome = {false, Error.what(), Error.Game()};
        }
        return Outcome;
    }

    TCheckResult Check(const std::vector<TListedGame>& Games) const {
        std::vector<TCheckGame> Described;
        for (const TListedGame& Game : Games) {
            Described.push_back(LoadForCheck(Game.File.string()));
            Described.back().Name = Game.Name;
        }
        return CheckGames(Builder(), Described);
    }

    // Checks and builds, and holds the two against each other: the check
    // passes exactly when the build succeeds, a failing build's message is
    // among the errors the check gives the game it names, and a good build
    // uses the room the check projected.
    TCheckResult CheckAgainstBuild(const std::vector<TListedGame>& Games) const {
        TCheckResult Result = Check(Games);
        TBuildOutcome Outcome = Build(Games);
        EXPECT_EQ(Result.BuildWouldSucceed(), Outcome.Ok) << Outcome.Message;
        if (Outcome.Ok) {
            EXPECT_EQ(std::to_string(Result.RomSpaceUsed), Outcome.Message);
        } else if (Outcome.Game < Result.MenuNames.size()) {
            const auto Findings = Result.FindingsOf(Outcome.Game);
            EXPECT_TRUE(std::any_of(Findings.begin(), Findings.end(),
                                    [&](const TFinding& F) {
                                        return F.Severity == TSeverity::Error &&
                                               F.Message == Outcome.Message;
                                    }))
                << "game " << Outcome.Game + 1 << ": " << Outcome.Message;
        } else {
            // A built-in program or no game at all: the list's own findings.
            const auto Findings = Result.FindingsOf(TFinding::WholeList);
            EXPECT_TRUE(std::any_of(Findings.begin(), Findings.end(), [&](const TFinding& F) {
                return F.Severity == TSeverity::Error && F.Message == Outcome.Message;
            })) << Outcome.Message;
        }
        return Result;
    }

private:
    uint32_t FMachine;
    TTempDir FDir;
};

std::vector<std::string> Messages(const TCheckResult& Check, uint32_t Game, TSeverity Severity) {
    std::vector<std::string> Result;
    for (const TFinding& Finding : Check.FindingsOf(Game))
        if (Finding.Severity == Severity)
            Result.push_back(Finding.Message);
    return Result;
}

using TStrings = std::vector<std::string>;

} // namespace

// Every profile builds with the windows and name room of its descriptor,
// which the check works from.
TEST(BuildLimits, EveryProfileSetsItsDescriptorsWindowsAndNameRoom) {
    for (const TMachineInfo& Machine : Machines()) {
        SCOPED_TRACE(Machine.DisplayName);
        const TBuildLimits* Limits = FindBuildLimits(Machine.Number);
        ASSERT_NE(Limits, nullptr);
        CheckFixture Fixture(Machine.Number);
        TRomloom Rom = Fixture.Builder();
        Build(Rom);
        EXPECT_EQ(Rom.MaxGameNameSize(), Limits->NameRoom);
        EXPECT_EQ(Limits->TestProgram, Machine.HasTestProgram);
        // After an empty list only the built-in program took room: 0x8000
        // and 0x2000 bytes, first fit from the start of window 1.
        uint32_t Taken = Limits->TestProgram ? 0xA000 : 0;
        for (int N = 1; N <= 3; ++N) {
            TRomloom::TWindow Set = Limits->Windows[size_t(N - 1)];
            TRomloom::TWindow Left = Rom.WriteWindow(N);
            EXPECT_EQ(Left.End, Set.End) << "window " << N;
            EXPECT_EQ(Left.Start, N == 1 ? Set.Start + Taken : Set.Start) << "window " << N;
        }
    }
}

// Each record family's refusals, found by the check with the build's own
// message and, when the game is built, the build's failure names that game.
TEST(Check, RefusesWhatEachRecordFamilyRefuses) {
    struct TCase {
        const char* Family;
        uint32_t Machine;
        TNesSpec Spec;
        TStrings Errors;
    };
    const TCase Cases[] = {
        {"twelve-byte", 0, {.PrgSize = 0xC000}, {"prg size 49152 not supported"}},
        {"twelve-byte", 0, {.ChrSize = 0x6000}, {"chr size 24576 not supported"}},
        {"twelve-byte", 7, {.Mapper = 7}, {"mapper 7 not supported"}},
        {"twelve-byte, all three",
         3,
         {.PrgSize = 0xC000, .ChrSize = 0x6000, .Mapper = 9},
         {"prg size 49152 not supported", "chr size 24576 not supported",
          "mapper 9 not supported"}},
        {"eleven-byte", 8, {.Mapper = 5}, {"mapper 5 not supported"}},
        {"launch", 2, {.Mapper = 255}, {"mapper 255 not supported"}},
        {"launch", 12, {.ChrSize = 0}, {"prg/chr size combination 32768/0 not supported"}},
        {"nine-byte", 13, {.ChrSize = 0}, {"chr size 0 not supported"}},
        {"nine-byte", 13, {.PrgSize = 0xC000}, {"prg size 49152 not supported"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Family) + " machine " + std::to_string(Case.Machine));
        CheckFixture Fixture(Case.Machine);
        std::vector<TListedGame> Games = {{Fixture.Game("good.nes"), "GOOD"},
                                          {Fixture.Game("bad.nes", Case.Spec), "BAD"}};
        TCheckResult Result = Fixture.CheckAgainstBuild(Games);
        EXPECT_FALSE(Result.Refused(0));
        EXPECT_EQ(Messages(Result, 1, TSeverity::Error), Case.Errors);
    }
}

TEST(Check, ReportsLoaderFindingsAndKeepsCheckingTheRest) {
    CheckFixture Fixture(0);
    TTempDir Dir;
    WriteBytes(Dir / "text.nes", std::vector<uint8_t>(40, 'x'));
    std::vector<uint8_t> Trainer = MakeNesFile({});
    Trainer[6] |= 0x04;
    WriteBytes(Dir / "trainer.nes", Trainer);
    std::vector<uint8_t> Short = MakeNesFile({});
    Short.resize(100);
    WriteBytes(Dir / "short.nes", Short);
    std::vector<TListedGame> Games = {{Dir / "text.nes", "A"},
                                      {Dir / "trainer.nes", "B"},
                                      {Dir / "short.nes", "C"},
                                      {Dir / "missing.nes", "D"},
                                      {Fixture.Game("bad.nes", {.Mapper = 7}), "E"}};
    TCheckResult Result = Fixture.CheckAgainstBuild(Games);
    ASSERT_EQ(Result.MenuNames.size(), 5u);
    EXPECT_EQ(Messages(Result, 0, TSeverity::Error), TStrings{"nes header missing: not an iNES file"});
    EXPECT_EQ(Messages(Result, 1, TSeverity::Error), TStrings{"trainer not supported"});
    EXPECT_EQ(Messages(Result, 2, TSeverity::Error),
              TStrings{"Stream read error: the file holds 100 bytes, its header announces 40,976"});
    EXPECT_EQ(Messages(Result, 3, TSeverity::Error),
              TStrings{"cannot open file \"" + (Dir / "missing.nes").string() +
                       "\". No such file or directory"});
    EXPECT_EQ(Messages(Result, 4, TSeverity::Error), TStrings{"mapper 7 not supported"});
}

TEST(Check, WarnsWithoutRefusing) {
    CheckFixture Fixture(0);
    std::vector<uint8_t> FourScreen = MakeNesFile({.Seed = 9});
    FourScreen[6] |= 0x08;
    TTempDir Dir;
    WriteBytes(Dir / "four.nes", FourScreen);
    std::vector<TListedGame> Games = {
        {Fixture.Game("a.nes"), "Alpha"},
        {Fixture.Game("m64.nes", {.Mapper = 64, .Seed = 2}), "Mapper 64"},
        {Dir / "four.nes", "Four"},
        {Fixture.Game("copy.nes"), "Copy of alpha"}, // the same bytes as a.nes
        {Fixture.Game("jp.nes", {.Seed = 3}), "\xE3\x81\x82"},
        {Fixture.Game("long.nes", {.Seed = 4}), "A name far too long for this menu"},
        {Fixture.Game("nes2.nes", {.Mapper = 0x104, .Nes20 = true, .Seed = 5}), "Plane"},
    };
    TCheckResult Result = Fixture.CheckAgainstBuild(Games);
    const TStrings Expected[] = {
        {},
        {"mapper 64 is not among the machine's supported mappers (0 and 4); it may not run"},
        {"four-screen mirroring: the menu sets only horizontal or vertical mirroring"},
        {"the same game data as game 1"},
        {"menu name leaves out \"\xE3\x81\x82\": the machine cannot show it", "menu name is empty"},
        {"menu name cut to 20 characters: \"A NAME FAR TOO LONG \""},
        // Registered as mapper 4, but the game needs mapper 260.
        {"mapper 260 is not among the machine's supported mappers (0 and 4); it may not run"},
    };
    for (size_t i = 0; i < Games.size(); ++i) {
        EXPECT_EQ(Messages(Result, i, TSeverity::Warning), Expected[i]) << "game " << i + 1;
        EXPECT_FALSE(Result.Refused(i)) << "game " << i + 1;
    }
    EXPECT_EQ(Result.MenuNames[5], "A NAME FAR TOO LONG ");
    EXPECT_TRUE(Result.BuildWouldSucceed());
}

// The BittBoy's chip has no CHR RAM for a game (MAME's bittboy has no $411D
// register); the FC Pocket's has.
TEST(Check, WarnsAboutCHRRamGamesWhereTheChipHasNone) {
    const std::string Warning = "the game draws its tiles into CHR RAM, which this machine's "
                                "chip does not provide: it may show no graphics";
    for (uint32_t Machine : {8u, 7u}) {
        CheckFixture Fixture(Machine);
        std::vector<TListedGame> Games = {
            {Fixture.Game("ram.nes", {.PrgSize = 0x4000, .ChrSize = 0}), "RAM"},
            {Fixture.Game("rom.nes", {.Seed = 2}), "ROM"}};
        TCheckResult Result = Fixture.CheckAgainstBuild(Games);
        EXPECT_EQ(Messages(Result, 0, TSeverity::Warning),
                  Machine == 8 ? TStrings{Warning} : TStrings{})
            << Machine;
        EXPECT_EQ(Messages(Result, 1, TSeverity::Warning), TStrings{}) << Machine;
        EXPECT_FALSE(Result.Refused(0));
    }
}

TEST(Check, FindsEveryGameThatDoesNotFitTheWindows) {
    // Coolboy RS-18: one window of 0x2FA000 bytes takes three games of
    // 512 KiB PRG and 256 KiB CHR and a fourth game's PRG, not its CHR.
    CheckFixture Fixture(6);
    std::vector<TListedGame> Games;
    for (uint8_t i = 0; i < 4; ++i)
        Games.push_back({Fixture.Game("big" + std::to_string(i) + ".nes",
                                      {.PrgSize = 0x80000, .ChrSize = 0x40000, .Seed = i}),
                         "BIG"});
    Games.push_back({Fixture.Game("small.nes", {.Seed = 9}), "SMALL"});
    TCheckResult Result = Fixture.CheckAgainstBuild(Games);
    for (size_t i = 0; i < Games.size(); ++i)
        EXPECT_EQ(Messages(Result, i, TSeverity::Error),
                  i == 3 ? TStrings{"not enough room to store prg/chr data"} : TStrings{})
            << "game " << i + 1;
    EXPECT_EQ(Result.RomFree, 0x3FA000u - 0x3C0000u - 0xA000u);
}

// Coolboy RS-18: five games of 512 KiB PRG and 256, 128, 64, 32 and 8 KiB
// CHR fill its one window [0x100000, 0x3FA000) to the last byte; 8 KiB more
// CHR does not fit.
TEST(Check, AListThatFillsAWindowToItsLastByteFits) {
    CheckFixture Fixture(6);
    std::vector<TListedGame> Games;
    for (uint32_t Chr : {0x40000u, 0x20000u, 0x10000u, 0x8000u, 0x2000u})
        Games.push_back(
            {Fixture.Game(
                 "g" + std::to_string(Chr) + ".nes",
                 {.PrgSize = 0x80000, .ChrSize = Chr, .Mapper = 4, .Seed = uint8_t(Games.size())}),
             "G"});
    TCheckResult Full = Fixture.CheckAgainstBuild(Games);
    EXPECT_TRUE(Full.BuildWouldSucceed());
    EXPECT_EQ(Full.RomFree, 0u);
    for (uint32_t i = 0; i < Full.MenuNames.size(); ++i)
        EXPECT_FALSE(Full.Refused(i)) << Full.MenuNames[i];

    Games.back().File =
        Fixture.Game("g16k.nes", {.PrgSize = 0x80000, .ChrSize = 0x4000, .Mapper = 4, .Seed = 9});
    TCheckResult Over = Fixture.CheckAgainstBuild(Games);
    EXPECT_FALSE(Over.BuildWouldSucceed());
}

TEST(Check, GameLimitRefusesEveryGamePastIt) {
    CheckFixture Fixture(6); // takes 100 games
    fs::path Game = Fixture.Game("g.nes", {.PrgSize = 0x4000, .ChrSize = 0});
    std::vector<TListedGame> Games(102, {Game, "G"});
    TCheckResult Result = Fixture.CheckAgainstBuild(Games);
    EXPECT_FALSE(Result.Refused(99));
    for (size_t i : {100, 101})
        EXPECT_EQ(Messages(Result, i, TSeverity::Error),
                  TStrings{"maximum game count reached"});
    EXPECT_EQ(Messages(Result, 50, TSeverity::Warning),
              TStrings{"the same game data as game 1"});
    ASSERT_EQ(Result.FindingsOf(TFinding::WholeList).size(), 1u);
    EXPECT_EQ(Result.FindingsOf(TFinding::WholeList)[0].Message, "102 games, but the machine takes at most 100");
    EXPECT_EQ(Result.GameLimit, 100u);
}

// The FC Pocket's 600 names share 8,192 bytes, one end byte each: 392 names
// of 13 characters and 208 of 12 fill it exactly; one more character does not fit.
TEST(Check, FcPocketNameRoomExactlyFullAndOneByteOver) {
    CheckFixture Fixture(7);
    fs::path Game = Fixture.Game("g.nes", {.PrgSize = 0x4000, .ChrSize = 0});
    std::vector<TListedGame> Games;
    for (int i = 0; i < 600; ++i)
        Games.push_back({Game, std::string(i < 392 ? 13 : 12, char('A' + i % 26))});
    TCheckResult Full = Fixture.CheckAgainstBuild(Games);
    EXPECT_EQ(Full.NameBytes, 8192u);
    EXPECT_EQ(Full.NameRoom, 8192u);
    EXPECT_TRUE(Full.BuildWouldSucceed());

    Games[599].Name += "Z";
    TCheckResult Over = Fixture.CheckAgainstBuild(Games);
    EXPECT_EQ(Over.NameBytes, 8193u);
    EXPECT_EQ(Messages(Over, 599, TSeverity::Error),
              TStrings{"not enough room to store game name"});
    EXPECT_FALSE(Over.Refused(598));
}

// On a machine with a built-in program its name "TEST" takes the last five bytes.
TEST(Check, BuiltInProgramNameCountsAgainstTheNameRoom) {
    CheckFixture Fixture(12); // 1,994 bytes of names
    fs::path Game = Fixture.Game("g.nes");
    // 94 names of 20 characters and one of 14: 1,989 bytes, and "TEST" ends at 1,994.
    std::vector<TListedGame> Games(94, {Game, std::string(20, 'N')});
    Games.push_back({Game, std::string(14, 'R')});
    TCheckResult Full = Fixture.CheckAgainstBuild(Games);
    EXPECT_EQ(Full.NameBytes, 1994u);
    EXPECT_TRUE(Full.BuildWouldSucceed());
    Games.back().Name += "R";
    TCheckResult Over = Fixture.CheckAgainstBuild(Games);
    EXPECT_FALSE(Over.BuildWouldSucceed());
    EXPECT_FALSE(Over.Refused(uint32_t(Games.size() - 1)));
    ASSERT_EQ(Over.FindingsOf(TFinding::WholeList).size(), 1u);
    EXPECT_EQ(Over.FindingsOf(TFinding::WholeList)[0].Message, "not enough room to store game name");
}
