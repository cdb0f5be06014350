// The check and Make share one placement planner: for every kind of
// placement the check's verdicts, addresses, ROM space and warnings are
// those of the real build of the same games with the same options.
#include "app/Check.h"
#include "base/Error.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;

struct TGames {
    TNesSpec Spec;
    int Count = 1;
};

struct TRow {
    const char* What;
    uint32_t Machine;
    bool SameHalf;
    std::vector<TGames> Games;
    size_t SplitGames;          // games the check and Make find in different halves
    std::set<uint32_t> Refused; // list indices the check refuses; empty: Make succeeds
    TFindingKind RefusedKind = TFindingKind::NoDataRoom;
};

using TKey = std::tuple<TFindingKind, uint32_t, std::string>;

// The findings of the kinds a Make that succeeded reports.
std::vector<TKey> MakeKinds(const std::vector<TFinding>& Findings, uint32_t ListSize) {
    static const std::set<TFindingKind> Kinds = {TFindingKind::UnsupportedMapper,
                                                 TFindingKind::FourScreen, TFindingKind::ChrRam,
                                                 TFindingKind::SplitHalves};
    std::vector<TKey> Keys;
    for (const TFinding& Finding : Findings)
        if (Kinds.count(Finding.Kind))
            Keys.emplace_back(Finding.Kind,
                              Finding.Game < ListSize ? Finding.Game : TFinding::WholeList,
                              Finding.Message);
    return Keys;
}

const TRow Rows[] = {
    // 16 MiB halves: the 512 KiB PRG blocks fill the first half before any
    // CHR block is placed.
    {"BittBoy, default placement",
     8,
     false,
     {{{.PrgSize = 0x80000, .ChrSize = 0x20000, .Mapper = 4}, 30},
      {{.PrgSize = 0x4000, .ChrSize = 0, .Seed = 40}},
      {{.Mapper = 1, .Seed = 41}}},
     26,
     {}},
    {"BittBoy, one half per game",
     8,
     true,
     {{{.PrgSize = 0x80000, .ChrSize = 0x20000, .Mapper = 4}, 30},
      {{.PrgSize = 0x4000, .ChrSize = 0, .Seed = 40}},
      {{.Mapper = 1, .Seed = 41}}},
     0,
     {}},
    // 20 games of 768 KiB fill the first half, 21 the second; the 42nd fits in neither.
    {"BittBoy, one half per game, a game too many",
     8,
     true,
     {{{.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4}, 42}},
     0,
     {41},
     TFindingKind::NoRoomInHalf},
    // 32 MiB halves: by default the PRG blocks of the first 62 games lie
    // below 32 MiB and every CHR block above.
    {"FC Pocket, one half per game",
     7,
     true,
     {{{.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4}, 70},
      {{.PrgSize = 0x4000, .ChrSize = 0, .Seed = 40}}},
     0,
     {}},
    {"FC Pocket, default placement",
     7,
     false,
     {{{.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4}, 70}},
     62,
     {}},
    // Windows of 240 KiB, 16 KiB and 3.5 MiB: small blocks fill the gaps.
    {"SY-888B, three windows",
     3,
     false,
     {{{.PrgSize = 0x40000, .ChrSize = 0x20000, .Mapper = 4}, 2},
      {{.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4}, 3},
      {{.PrgSize = 0x4000, .ChrSize = 0x2000}, 12},
      {{.PrgSize = 0x8000, .ChrSize = 0x2000, .Mapper = 3}, 5}},
     0,
     {}},
    // Four of the six 128 KiB CHR blocks find room, one of them in window 1.
    {"SY-888B, three windows over full",
     3,
     false,
     {{{.PrgSize = 0x80000, .ChrSize = 0x20000, .Mapper = 4}, 6},
      {{.PrgSize = 0x4000, .ChrSize = 0x2000}, 3}},
     0,
     {4, 5}},
    // The built-in test program is placed after the games, in window 1's rest.
    {"launch machine with its test program",
     2,
     false,
     {{{.PrgSize = 0x40000, .ChrSize = 0x40000, .Mapper = 4}, 3},
      {{.PrgSize = 0x8000, .ChrSize = 0x2000, .Mapper = 7, .Seed = 50}},
      {{.PrgSize = 0x4000, .ChrSize = 0x2000}, 2}},
     0,
     {}},
};

} // namespace

TEST(CheckAgreesWithMake, OnEveryPlacement) {
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.What);
        TTempDir Dir;
        TSyntheticFirmware(Row.Machine).WriteTo(Dir / "fw");
        fs::create_directories(Dir / "games");
        std::vector<fs::path> Files;
        for (const TGames& Games : Row.Games)
            for (int i = 0; i < Games.Count; ++i) {
                TNesSpec Spec = Games.Spec;
                Spec.Seed = uint8_t(Spec.Seed + i);
                Files.push_back(
                    WriteNesFile(Dir / "games", "g" + std::to_string(Files.size()) + ".nes", Spec));
            }
        const uint32_t Count = uint32_t(Files.size());

        TRomloom Rom = MakeBuilder(Row.Machine, Dir / "fw");
        Rom.Input().Options.SameHalf = Row.SameHalf;
        std::vector<TCheckGame> Checked;
        for (const fs::path& File : Files) {
            Checked.push_back(LoadForCheck(File.string()));
            Checked.back().Name = File.stem().string();
        }
        TCheckResult Check = CheckGames(Rom, Checked);

        std::string Failure;
        uint32_t FailedGame = TRomloomError::NoGame;
        try {
            for (uint32_t i = 0; i < Count; ++i)
                Rom.AddGame(Files[i], MakeMenuName(Rom.Input(), Files[i].stem().string(), i + 1));
            Build(Rom);
        } catch (const TRomloomError& Error) {
            Failure = Error.what();
            FailedGame = Error.Game();
        }

        std::set<uint32_t> Refused;
        for (uint32_t i = 0; i < Count; ++i)
            if (Check.Refused(i))
                Refused.insert(i);
        EXPECT_EQ(Refused, Row.Refused);
        EXPECT_EQ(Check.BuildWouldSucceed(), Failure.empty()) << Failure;
        if (!Failure.empty()) {
            // Make stops at the first refused game, with the check's message for it.
            ASSERT_TRUE(Row.Refused.count(FailedGame)) << FailedGame << ": " << Failure;
            std::vector<TFinding> Of = Check.FindingsOf(FailedGame);
            EXPECT_TRUE(std::any_of(Of.begin(), Of.end(), [&](const TFinding& F) {
                return F.Kind == Row.RefusedKind && F.Message == Failure;
            })) << Failure;
            continue;
        }
        EXPECT_EQ(Check.RomSpaceUsed, Rom.RomSpaceUsed());
        for (uint32_t j = 0; j < Check.PlanGames.size(); ++j) {
            uint32_t Table = Check.PlanGames[j] == TFinding::WholeList ? Count : Check.PlanGames[j];
            const TGameInfo& Game = Rom.Input().Games[Table];
            EXPECT_EQ(Check.Plan.PrgAddr[j], std::optional<uint32_t>(Game.PrgAddr)) << Game.Name;
            if (Game.ChrSize) {
                EXPECT_EQ(Check.Plan.ChrAddr[j], std::optional<uint32_t>(Game.ChrAddr))
                    << Game.Name;
            }
        }
        std::vector<TKey> Made = MakeKinds(BuildFindings(Rom), Count);
        EXPECT_EQ(MakeKinds(Check.Findings, Count), Made);
        size_t Split = std::count_if(Made.begin(), Made.end(), [](const TKey& Key) {
            return std::get<0>(Key) == TFindingKind::SplitHalves &&
                   std::get<1>(Key) != TFinding::WholeList;
        });
        EXPECT_EQ(Split, Row.SplitGames);
    }
}
