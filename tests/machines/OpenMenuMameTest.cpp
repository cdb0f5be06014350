// Our open menu on MAME's BittBoy driver, end to end: images the builder makes
// with the built-in menu run headless, a Lua script presses buttons and dumps
// the PPU's name tables and the CPU's RAM, and the tests read the screen from
// those bytes (pinned to MAME 0.251).
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "builder/SplitHalves.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"
#include "support/MenuScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

const std::filesystem::path Samples = std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples";

// The menu's places, as its source lays them out.
constexpr uint32_t CharMap = 0x7ED2D;
constexpr int DefaultX = 6, DefaultY = 6, DefaultH = 10;
constexpr int TitleRow = 2, TitleCol = 2;
constexpr int CounterRow = 26, CounterCol = 18, CounterLen = 12;
constexpr uint8_t TileEmpty = 0x00, TileDots = 0x01;
constexpr uint16_t MenuIdle = 0x300, MusicTicks = 0x301, ShownSel = 0x303, ShownTop = 0x305;

struct TSample {
    const char* File;
    uint8_t Id;
    const char* Shown; // name table $2000, row 4 from column 4
};
const TSample SampleGames[] = {{"Loom Runner.nes", 1, "LOOM RUNNER"},
                               {"Pixel Garden.nes", 2, "PIXEL GARDEN"},
                               {"Star Weaver.nes", 3, "STAR WEAVER"}};

// Reads the menu's text through the built image's character map: a
// character's lower tile is 0x40 entries after its upper one.
TMenuText Reader(const TBytes& Image) {
    return TMenuText(Image, CharMap, 0x40);
}

class OpenMenuMame : public testing::Test {
protected:
    void SetUp() override {
        if (TestMame().empty())
            GTEST_SKIP() << MameMissing();
#ifndef _WIN32
        // A private chunk lookup: no firmware of the user's leaks in.
        setenv("XDG_DATA_HOME", (Dir / "xdg").c_str(), 1);
#endif
    }

    // A builder with no firmware folder: the open menu stands in.
    TRomloom Builder() {
        return MakeBuilder(8, Dir / "no-firmware");
    }

    // Adds games fitted from their file names, as the window and command line do.
    static void AddFitted(TRomloom& Rom, const std::vector<std::filesystem::path>& Files) {
        for (const auto& File : Files)
            Rom.AddGame(File, MakeMenuName(Rom.Input(), BaseName(Utf8FromPath(File)),
                                           Rom.Input().Games.size() + 1));
    }

    static std::filesystem::path Sample(const TSample& Game) {
        return Samples / Game.File;
    }

    // Fills the first write window up to 0x1000000 - Leave with games of our
    // fixtures (never started), larger than what follows.
    void FillLowerHalf(TRomloom& Rom, uint32_t Leave) {
        uint32_t Room = 0x1000000 - 0x80000 - Leave;
        int k = 0;
        for (uint32_t Size = 0x80000; Size >= 0x4000 && Room; Size /= 2)
            for (; Room >= Size; Room -= Size, ++k)
                Rom.AddGame(WriteNesFile(Dir.Path(), "fill" + std::to_string(k) + ".nes",
                                         {.PrgSize = Size, .ChrSize = 0}),
                            "FILL " + std::to_string(k));
    }

    bool Run(TMenuRun& Menu, const TBytes& Image) {
        std::string Failure;
        bool Ok = Menu.Run(Dir / "run", Image, Failure);
        if (!Ok)
            ADD_FAILURE() << Failure;
        return Ok;
    }

    TTempDir Dir;
};

// The names Romloom wrote, fitted, in order, each after its number; the
// title, the counter and the cursor's slot; and the music running.
TEST_F(OpenMenuMame, ListsTheFittedNamesInOrder) {
    TRomloom Rom = Builder();
    std::vector<std::filesystem::path> Files;
    for (const TSample& Game : SampleGames)
        Files.push_back(Sample(Game));
    for (const char* Name :
         {"the legend of a very long quest (USA) (Rev 1) [!].nes", "Rock & Roll's Night Out!.nes",
          "mega-chase (v1.1).nes", "bad~name.nes", "9 lives.nes", "Aa", "Bb", "Cc", "Dd"})
        Files.push_back(WriteNesFile(Dir.Path(), Name, {}));
    AddFitted(Rom, Files);
    TBytes Image = Build(Rom);
    TMenuRun Menu(8);
    Menu.Dump(40, "menu");
    ASSERT_TRUE(Run(Menu, Image));

    const TScreen& Screen = Menu.Screen("menu");
    TMenuText Read = Reader(Image);
    // Numbers are right-aligned to the twelve's two digits, so the names
    // stand in one column; a name fitted for a one-digit number loses the
    // cell the alignment takes.
    for (int i = 0; i < DefaultH; ++i) {
        std::string Number = std::to_string(i + 1);
        std::string Expected =
            (std::string(2 - Number.size(), ' ') + Number + " " + Rom.Input().Games[i].Name)
                .substr(0, 20);
        EXPECT_EQ(Read.Line(Screen, DefaultY + 2 * i, DefaultX, 20), TMenuText::Trimmed(Expected))
            << "line " << i;
    }
    // The eleventh and twelfth games wait below the list, beside the counter.
    EXPECT_EQ(Read.Text(Screen, DefaultY + 2 * DefaultH, DefaultX, CounterCol - DefaultX),
              std::string(size_t(CounterCol - DefaultX), '~'));
    EXPECT_EQ(Read.Line(Screen, TitleRow, TitleCol, 7), "ROMLOOM");
    EXPECT_EQ(Read.Line(Screen, CounterRow, CounterCol, CounterLen), "   GAME 1/12");
    // The arrow leaves a blank cell before the number and the outer 8 pixels free.
    EXPECT_EQ(Screen.Ram[0x203], 8 * DefaultX - 20);
    EXPECT_EQ(Screen.Ram[0x207], 8 * DefaultX - 12);
    EXPECT_GE(Screen.Ram[0x203], 8);
    EXPECT_EQ(Screen.Word(ShownSel), 0);
    EXPECT_EQ(Screen.Ram[MenuIdle], 1);
    EXPECT_GT(Screen.Word(MusicTicks), 30);
}

struct TOptionCase {
    const char* Name;
    std::function<void(TRomloom&)> Set;
    std::function<void(const TScreen&, const TMenuText&)> Check;
};

void PrintTo(const TOptionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Each option of the machine changes what the menu shows.
class OpenMenuOption : public OpenMenuMame, public testing::WithParamInterface<TOptionCase> {};

TEST_P(OpenMenuOption, ChangesTheScreen) {
    TRomloom Rom = Builder();
    GetParam().Set(Rom);
    AddFitted(Rom, {Sample(SampleGames[0]), Sample(SampleGames[1]), Sample(SampleGames[2])});
    TBytes Image = Build(Rom);
    TMenuRun Menu(8);
    Menu.Dump(40, "menu");
    ASSERT_TRUE(Run(Menu, Image));
    TMenuText Read = Reader(Image);
    GetParam().Check(Menu.Screen("menu"), Read);
}

const TOptionCase OptionCases[] = {
    {"ListXY",
     [](TRomloom& Rom) {
         Rom.Input().Options.ListX = 3;
         Rom.Input().Options.ListY = 12;
     },
     [](const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, 12, 3, 20), "1 LOOM RUNNER");
         EXPECT_EQ(Read.Line(Screen, 16, 3, 20), "3 STAR WEAVER");
         EXPECT_EQ(Read.Text(Screen, DefaultY, DefaultX, 4), "~~~~"); // the old place
         // The cursor's sprites follow X; its line follows Y.
         EXPECT_EQ(Screen.Ram[0x200], 12 * 8 + 3);
         EXPECT_EQ(Screen.Ram[0x203], 8 * 3 - 20);
         EXPECT_EQ(Screen.Ram[0x207], 8 * 3 - 12);
     }},
    // A list further left than the arrow and its blank cell: the arrow stands
    // at the screen's left edge, never wrapped round to the right one.
    {"ListAtTheLeftEdge", [](TRomloom& Rom) { Rom.Input().Options.ListX = 1; },
     [](const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, DefaultY, 1, 20), "1 LOOM RUNNER");
         EXPECT_EQ(Screen.Ram[0x203], 0);
         EXPECT_EQ(Screen.Ram[0x207], 8);
     }},
    {"ListWidth", [](TRomloom& Rom) { Rom.Input().Options.ListW = 9; },
     [](const TScreen& Screen, const TMenuText& Read) {
         // Names are fitted to 9 - 2 cells, and nothing is drawn past the ninth.
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, 9), "1 LOOM RU");
         EXPECT_EQ(Read.Text(Screen, DefaultY, DefaultX + 9, 3), "~~~");
         EXPECT_EQ(Read.Text(Screen, DefaultY + 1, DefaultX + 9, 3, true), "~~~");
     }},
    {"ListHeight", [](TRomloom& Rom) { Rom.Input().Options.ListH = 2; },
     [](const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, DefaultY + 2, DefaultX, 20), "2 PIXEL GARDEN");
         EXPECT_EQ(Read.Text(Screen, DefaultY + 4, DefaultX, 20), std::string(20, '~'));
     }},
    {"NoGameNumbers", [](TRomloom& Rom) { Rom.Input().Options.NoNumbers = true; },
     [](const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, 20), "LOOM RUNNER");
         EXPECT_EQ(Read.Line(Screen, DefaultY + 4, DefaultX, 20), "STAR WEAVER");
         EXPECT_EQ(Read.Text(Screen, CounterRow, CounterCol, CounterLen), std::string(CounterLen, '~'));
     }},
    {"NoMusic", [](TRomloom& Rom) { Rom.Input().Options.NoMusic = true; },
     [](const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Screen.Word(MusicTicks), 0);
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, 20), "1 LOOM RUNNER");
     }},
    {"NoBackground", [](TRomloom& Rom) { Rom.Input().Options.NoBackground = true; },
     [](const TScreen& Screen, const TMenuText& Read) {
         for (int Row : {0, 1, 12, 28, 29})
             for (int Col : {0, 1, 16, 30, 31})
                 EXPECT_EQ(Screen.Tile(Row, Col), TileEmpty) << Row << "," << Col;
         EXPECT_TRUE(AllOf(Screen.NameTables, 0x3C0, 0x400, 0x00)); // attributes
         EXPECT_EQ(Read.Line(Screen, TitleRow, TitleCol, 7), "ROMLOOM");
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, 20), "1 LOOM RUNNER");
     }},
    // The BittBoy has no No Title option; the builder ignores it and the
    // title stays.
    {"NoTitleIsNotAnOptionOfThisMachine", [](TRomloom& Rom) { Rom.Input().Options.NoTitle = true; },
     [](const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, TitleRow, TitleCol, 7), "ROMLOOM");
         EXPECT_EQ(Screen.Tile(0, 0), TileDots);
     }},
};

INSTANTIATE_TEST_SUITE_P(Options, OpenMenuOption, testing::ValuesIn(OptionCases),
                         [](const testing::TestParamInfo<TOptionCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// 300 games: Right pages to the last one, Left pages back, Up and Down move
// by one, and A starts the highlighted game, the 300th.
TEST_F(OpenMenuMame, ThreeHundredGamesScrollToTheLastAndStartIt) {
    TRomloom Rom = Builder();
    for (int i = 1; i < 300; ++i)
        Rom.AddGame(Sample(SampleGames[1]), "GAME " + std::to_string(i));
    Rom.AddGame(Sample(SampleGames[2]), "LAST ONE");
    TBytes Image = Build(Rom);
    TMenuRun Menu(8);
    // Down ten times from the first game: the list scrolls by one line and
    // the cursor stays on the last.
    int Frame = Menu.Tap(20, "P1 Down", 10);
    Menu.Dump(Frame + 20, "scrolled");
    Frame = Menu.Tap(Frame + 24, "P1 Right", 30);
    Menu.Dump(Frame + 20, "last");
    Menu.Press(Frame + 24, "P1 Left");
    Menu.Dump(Frame + 44, "back");
    Menu.Press(Frame + 48, "P1 Up");
    Menu.Dump(Frame + 60, "up");
    Menu.Press(Frame + 64, "P1 Right");
    Menu.Press(Frame + 84, "P1 Down");
    Menu.Press(Frame + 104, "A");
    Menu.Dump(Frame + 184, "game");
    ASSERT_TRUE(Run(Menu, Image));
    TMenuText Read = Reader(Image);

    const TScreen& Scrolled = Menu.Screen("scrolled");
    EXPECT_EQ(Scrolled.Word(ShownSel), 10);
    EXPECT_EQ(Scrolled.Word(ShownTop), 1);
    EXPECT_EQ(Read.Line(Scrolled, DefaultY, DefaultX, 20), "  2 GAME 2");
    EXPECT_EQ(Scrolled.Ram[0x200], (DefaultY + 18) * 8 + 3);

    const TScreen& Last = Menu.Screen("last");
    EXPECT_EQ(Last.Word(ShownSel), 299);
    EXPECT_EQ(Last.Word(ShownTop), 290);
    EXPECT_EQ(Read.Line(Last, DefaultY, DefaultX, 20), "291 GAME 291");
    EXPECT_EQ(Read.Line(Last, DefaultY + 18, DefaultX, 20), "300 LAST ONE");
    EXPECT_EQ(Read.Line(Last, CounterRow, CounterCol, CounterLen), "GAME 300/300");
    EXPECT_EQ(Last.Ram[0x200], (DefaultY + 18) * 8 + 3); // cursor on the last line

    const TScreen& Back = Menu.Screen("back");
    EXPECT_EQ(Back.Word(ShownSel), 289);
    EXPECT_EQ(Back.Word(ShownTop), 280);
    EXPECT_EQ(Read.Line(Back, DefaultY + 18, DefaultX, 20), "290 GAME 290");

    // Up within the page moves only the cursor.
    const TScreen& Up = Menu.Screen("up");
    EXPECT_EQ(Up.Word(ShownSel), 288);
    EXPECT_EQ(Up.Word(ShownTop), 280);
    EXPECT_EQ(Up.Ram[0x200], (DefaultY + 16) * 8 + 3);

    const TScreen& Game = Menu.Screen("game");
    EXPECT_EQ(Game.Ram[0xF0], 0x52);
    EXPECT_EQ(Game.Ram[0xF1], 3);
    EXPECT_EQ(Game.Ram[0xF3], 1);
}

// With no game the menu says so, shows no cursor and starts nothing.
TEST_F(OpenMenuMame, EmptyMenuSaysSo) {
    TRomloom Rom = Builder();
    TBytes Image = Build(Rom);
    TMenuRun Menu(8);
    Menu.Press(20, "A");
    Menu.Press(30, "P1 Start");
    Menu.Press(40, "P1 Down");
    Menu.Dump(60, "menu");
    ASSERT_TRUE(Run(Menu, Image));
    const TScreen& Screen = Menu.Screen("menu");
    TMenuText Read = Reader(Image);
    EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, 20), "NO GAMES");
    EXPECT_EQ(Read.Line(Screen, DefaultY + 2, DefaultX, 20), "");
    EXPECT_EQ(Read.Text(Screen, CounterRow, CounterCol, CounterLen), std::string(CounterLen, ' '));
    EXPECT_EQ(Screen.Ram[0x200], 0xFF); // cursor off the screen
    EXPECT_EQ(Screen.Ram[MenuIdle], 1); // still the menu
    EXPECT_EQ(Screen.Word(ShownSel), 0);
}

// Down moves to a game, A starts it: each sample runs from the menu, in the
// lower or in the upper 16 MiB of the flash.
struct TStartCase {
    size_t Sample;
    bool UpperHalf;
};

void PrintTo(const TStartCase& Case, std::ostream* Out) {
    *Out << SampleGames[Case.Sample].File << (Case.UpperHalf ? ", upper 16 MiB" : ", lower 16 MiB");
}

class OpenMenuStart : public OpenMenuMame, public testing::WithParamInterface<TStartCase> {};

TEST_P(OpenMenuStart, SampleRunsFromTheMenu) {
    const TSample& Game = SampleGames[GetParam().Sample];
    TRomloom Rom = Builder();
    if (GetParam().UpperHalf)
        FillLowerHalf(Rom, 0);
    uint32_t First = Rom.Input().Games.size();
    AddFitted(Rom, {Sample(SampleGames[0]), Sample(SampleGames[1]), Sample(SampleGames[2])});
    TBytes Image = Build(Rom);
    const TGameInfo& Info = Rom.Input().Games[First + uint32_t(GetParam().Sample)];
    EXPECT_EQ(Info.PrgAddr >= 0x1000000, GetParam().UpperHalf);

    TMenuRun Menu(8);
    int Frame = Menu.Tap(20, "P1 Down", int(First + GetParam().Sample));
    Menu.Dump(Frame + 20, "menu");
    Menu.Press(Frame + 24, "A");
    Menu.Dump(Frame + 90, "early");
    Menu.Dump(Frame + 120, "game");
    ASSERT_TRUE(Run(Menu, Image));

    EXPECT_EQ(Menu.Screen("menu").Word(ShownSel), First + GetParam().Sample);
    const TScreen& Early = Menu.Screen("early");
    const TScreen& Screen = Menu.Screen("game");
    EXPECT_EQ(Screen.Ram[0xF0], 0x52);
    EXPECT_EQ(Screen.Ram[0xF1], Game.Id);
    EXPECT_EQ(uint8_t(Screen.Ram[0xF2] - Early.Ram[0xF2]), 30); // one NMI per frame
    EXPECT_EQ(Screen.Tiles(4, 4, int(strlen(Game.Shown))), Game.Shown);
    // The game's own mirroring: horizontal shows $2400 as $2000, vertical $2800.
    TBytes Table0 = Slice(Screen.NameTables, 0, 0x400);
    EXPECT_EQ(Slice(Screen.NameTables, Info.Mirroring ? 0x800 : 0x400, 0x400), Table0)
        << (Info.Mirroring ? "vertical" : "horizontal");
    if (Info.ChrSize == 0) {
        // MAME's bittboy has no CHR RAM: the game's CHR writes go to the
        // flash and are lost, so its read-back check fails.
        EXPECT_EQ(Screen.Ram[0xF3], 0xFF);
    } else {
        EXPECT_EQ(Screen.Ram[0xF3], 1);
        // The PPU sees the game's own CHR data, from whichever half it lies in.
        EXPECT_EQ(Slice(Screen.Patterns, 0, 16), Slice(Image, Info.ChrAddr, 16));
    }
    // The build's split-halves warning names no game when every game shows right.
    EXPECT_TRUE(SplitHalfGames(Rom.Input()).empty());
}

INSTANTIATE_TEST_SUITE_P(Samples, OpenMenuStart,
                         testing::Values(TStartCase{0, false}, TStartCase{1, false},
                                         TStartCase{2, false}, TStartCase{0, true},
                                         TStartCase{1, true}, TStartCase{2, true}),
                         [](const testing::TestParamInfo<TStartCase>& Info) {
                             std::string Name = SampleGames[Info.param.Sample].File;
                             Name = Name.substr(0, Name.find(' ')) +
                                    Name.substr(Name.find(' ') + 1,
                                                Name.find('.') - Name.find(' ') - 1);
                             return Name + (Info.param.UpperHalf ? "Upper16MiB" : "Lower16MiB");
                         });

// A game whose PRG ends at 16 MiB and whose CHR starts there: one address
// line (A24) serves both, so the game runs from its PRG in the lower half
// while the PPU reads its tiles from the same offsets in the lower half.
TEST_F(OpenMenuMame, GameSplitAcrossTheHalvesRunsWithTheWrongTiles) {
    TRomloom Rom = Builder();
    const TSample& Game = SampleGames[1]; // 32 KiB PRG, 8 KiB CHR ROM
    FillLowerHalf(Rom, 0x8000);
    uint32_t Index = Rom.Input().Games.size();
    AddFitted(Rom, {Sample(Game)});
    TBytes Image = Build(Rom);
    const TGameInfo& Info = Rom.Input().Games[Index];
    ASSERT_EQ(Info.PrgAddr, 0xFF8000u);
    ASSERT_EQ(Info.ChrAddr, 0x1000000u);
    // The warning the build gives names exactly this game.
    EXPECT_EQ(SplitHalfGames(Rom.Input()), std::vector<uint32_t>{Index});

    TMenuRun Menu(8);
    int Frame = Menu.Tap(20, "P1 Down", int(Index));
    Menu.Press(Frame + 20, "A");
    Menu.Dump(Frame + 100, "game");
    ASSERT_TRUE(Run(Menu, Image));
    const TScreen& Screen = Menu.Screen("game");
    EXPECT_EQ(Screen.Ram[0xF0], 0x52);
    EXPECT_EQ(Screen.Ram[0xF1], Game.Id);
    EXPECT_EQ(Screen.Ram[0xF3], 1);
    EXPECT_EQ(Screen.Tiles(4, 4, 12), "PIXEL GARDEN");
    // What the PPU reads is the lower half at the CHR's offset: our menu's
    // own tiles at flash 0x0, not the game's.
    EXPECT_EQ(Screen.Patterns, Slice(Image, Info.ChrAddr & 0xFFFFFF, 0x2000));
    EXPECT_NE(Screen.Patterns, Slice(Image, Info.ChrAddr, 0x2000));
}

// The same list built with --same-half: the game's PRG and CHR share a half,
// so the PPU reads the game's own tiles.
TEST_F(OpenMenuMame, SameHalfStartsTheSameListWithTheRightTiles) {
    TRomloom Rom = Builder();
    Rom.Input().Options.SameHalf = true;
    const TSample& Game = SampleGames[1];
    FillLowerHalf(Rom, 0x8000);
    uint32_t Index = Rom.Input().Games.size();
    AddFitted(Rom, {Sample(Game)});
    TBytes Image = Build(Rom);
    const TGameInfo& Info = Rom.Input().Games[Index];
    ASSERT_EQ(Info.PrgAddr >> 24, Info.ChrAddr >> 24);
    EXPECT_TRUE(SplitHalfGames(Rom.Input()).empty());

    TMenuRun Menu(8);
    int Frame = Menu.Tap(20, "P1 Down", int(Index));
    Menu.Press(Frame + 20, "A");
    Menu.Dump(Frame + 100, "game");
    ASSERT_TRUE(Run(Menu, Image));
    const TScreen& Screen = Menu.Screen("game");
    EXPECT_EQ(Screen.Ram[0xF0], 0x52);
    EXPECT_EQ(Screen.Ram[0xF1], Game.Id);
    EXPECT_EQ(Screen.Ram[0xF3], 1);
    EXPECT_EQ(Screen.Patterns, Slice(Image, Info.ChrAddr, 0x2000));
}

} // namespace
