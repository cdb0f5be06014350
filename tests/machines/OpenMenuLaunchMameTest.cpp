// Our open menus for the launch-record machines (2, 5, 10, 11, 12, 17) and the
// HKB-502 (13) under their MAME drivers, end to end: images the builder makes
// without firmware run headless, a Lua script presses buttons, and the tests
// read the screen, the RAM and the pattern tables (pinned to MAME 0.251).
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"
#include "support/MenuScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

const std::filesystem::path Samples = std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples";

// Where each menu keeps what a test reads, as its source lays it out.
struct TMenuLayout {
    uint32_t Machine;
    const char* Name;
    uint32_t CharMap;  // image offset of the character map
    uint32_t Lower;    // map entries from a character's upper tile to its lower
    int W;             // the menu's own list width
    uint32_t MaxGames; // the most games a list may hold
    bool HasListW;
};
constexpr int DefaultX = 6, DefaultY = 6, DefaultH = 10;
constexpr int TitleRow = 2, TitleCol = 2;
constexpr int CounterRow = 26, CounterCol = 18, CounterLen = 12;
constexpr uint16_t MenuIdle = 0x300, MusicTicks = 0x301, ShownSel = 0x303, ShownTop = 0x305;

const TMenuLayout Layouts[] = {
    {2, "RetroMachineV1", 0x7C001, 0x80, 24, 200, true},
    {5, "RetroTvGames", 0x7C001, 0x80, 24, 200, true},
    {10, "CyberArcade", 0x7C001, 0x80, 24, 200, true},
    {11, "RetroMachineV2", 0x7C001, 0x80, 24, 200, true},
    {12, "Red5", 0x7C001, 0x80, 24, 200, true},
    {17, "Ct885", 0x7C001, 0x80, 24, 200, true},
    {13, "Hkb502", 0x7D800, 0x40, 16, 227, false},
};

std::string LayoutName(const TMenuLayout& Layout) {
    return Layout.Name;
}
void PrintTo(const TMenuLayout& Layout, std::ostream* Out) {
    *Out << "machine " << Layout.Machine;
}

// A game of ours, as its RAM marker ($F1) and name table (row 4 from column
// 4) say who it is.
struct TSample {
    const char* Name;
    uint8_t Id;
    const char* Shown;
};
const TSample PixelGarden = {"Pixel Garden", 2, "PIXEL GARDEN"};
const TSample StarWeaver = {"Star Weaver", 3, "STAR WEAVER"};
const TSample LoomRunner = {"Loom Runner", 1, "LOOM RUNNER"};
const TSample ShuttleDash = {"Shuttle Dash", 5, "SHUTTLE DASH"};

std::filesystem::path SampleFile(const TSample& Game) {
    return Samples / (std::string(Game.Name) + ".nes");
}

// A list line as W cells show it: the number right-aligned to the digits of
// the game count, a blank, the name; a name fitted for fewer digits loses
// the cells the alignment takes.
std::string Numbered(uint32_t Number, uint32_t Count, const std::string& Name, int W) {
    std::string Digits = std::to_string(Number);
    size_t Width = std::to_string(Count).size();
    std::string Line = (std::string(Width - Digits.size(), ' ') + Digits + " " + Name).substr(0, size_t(W));
    while (!Line.empty() && Line.back() == ' ')
        Line.pop_back();
    return Line;
}

// What every run needs: a private folder and chunk lookup, the machine's layout.
class MenuFixture : public testing::Test {
protected:
    void Start(const TMenuLayout& Of) {
        L = &Of;
        if (TestMame().empty())
            GTEST_SKIP() << MameMissing();
#ifndef _WIN32
        // A private chunk lookup: no firmware of the user's leaks in.
        setenv("XDG_DATA_HOME", (Dir / "xdg").c_str(), 1);
#endif
    }

    const TMenuLayout& Layout() const { return *L; }

    // A builder with no firmware folder: the open menu stands in.
    TRomloom Builder() { return MakeBuilder(Layout().Machine, Dir / "no-firmware"); }

    // Adds games fitted from their file names, as the window and command line do.
    static void AddFitted(TRomloom& Rom, const std::vector<std::filesystem::path>& Files) {
        for (const auto& File : Files)
            Rom.AddGame(File, MakeMenuName(Rom.Input(), BaseName(Utf8FromPath(File)),
                                           Rom.Input().Games.size() + 1));
    }

    // Loom Runner's PRG (16 KiB) with 8 KiB of CHR ROM: an NROM-128 game these
    // machines take (they refuse CHR RAM). Its CHR-RAM check then fails, which
    // it shows as $F3 = $FF, but it runs.
    std::filesystem::path Nrom128() {
        TBytes Game = ReadBytes(SampleFile(LoomRunner));
        TBytes Chr = ReadBytes(SampleFile(PixelGarden));
        Game[5] = 1;
        Game.insert(Game.end(), Chr.end() - 0x2000, Chr.end());
        std::filesystem::path File = Dir / "Loom Runner.nes";
        WriteBytes(File, Game);
        return File;
    }

    TMenuText Reader(const TBytes& Image) const {
        return TMenuText(Image, Layout().CharMap, Layout().Lower);
    }

    bool Run(TMenuRun& Menu, const TBytes& Image) {
        std::string Failure;
        bool Ok = Menu.Run(Dir / "run", Image, Failure);
        if (!Ok)
            ADD_FAILURE() << Failure;
        return Ok;
    }

    const TMenuLayout* L = nullptr;
    TTempDir Dir;
};

class LaunchMenu : public MenuFixture, public testing::WithParamInterface<TMenuLayout> {
protected:
    void SetUp() override { Start(GetParam()); }
};

// The names Romloom wrote, fitted, in order, each after its number; the
// title, the counter, the cursor's slot; the music running.
TEST_P(LaunchMenu, ListsTheFittedNamesInOrder) {
    TRomloom Rom = Builder();
    std::vector<std::filesystem::path> Files = {SampleFile(PixelGarden), SampleFile(StarWeaver)};
    for (const char* Name :
         {"the legend of a very long quest (USA) (Rev 1) [!].nes", "Rock & Roll's Night Out!.nes",
          "mega-chase (v1.1).nes", "bad~name.nes", "9 lives.nes", "Aa", "Bb", "Cc", "Dd", "Ee"})
        Files.push_back(WriteNesFile(Dir.Path(), Name, {}));
    AddFitted(Rom, Files);
    TBytes Image = Build(Rom);
    TMenuRun Menu(Layout().Machine);
    Menu.Dump(40, "menu");
    ASSERT_TRUE(Run(Menu, Image));

    const TScreen& Screen = Menu.Screen("menu");
    TMenuText Read = Reader(Image);
    for (uint32_t i = 0; i < DefaultH; ++i)
        EXPECT_EQ(Read.Line(Screen, DefaultY + 2 * int(i), DefaultX, Layout().W),
                  Numbered(i + 1, 12, Rom.Input().Games[i].Name, Layout().W))
            << "line " << i;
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

// Each option of the machine changes what the menu shows.
struct TOptionCase {
    const char* Name;
    std::function<void(TRomloom&)> Set;
    std::function<void(const TScreen&, const TMenuText&, const TMenuLayout&)> Check;
};

void PrintTo(const TOptionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TOptionCase OptionCases[] = {
    {"ListXY",
     [](TRomloom& Rom) {
         Rom.Input().Options.ListX = 3;
         Rom.Input().Options.ListY = 12;
     },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout&) {
         EXPECT_EQ(Read.Line(Screen, 12, 3, 16), "1 PIXEL GARDEN");
         EXPECT_EQ(Read.Line(Screen, 16, 3, 16), "3 AA");
         EXPECT_EQ(Read.Text(Screen, DefaultY, DefaultX, 4), "~~~~"); // the old place
         // The cursor's sprites follow X; its line follows Y.
         EXPECT_EQ(Screen.Ram[0x200], 12 * 8 + 3);
         EXPECT_EQ(Screen.Ram[0x203], 8 * 3 - 20);
         EXPECT_EQ(Screen.Ram[0x207], 8 * 3 - 12);
     }},
    {"ListWidth", [](TRomloom& Rom) { Rom.Input().Options.ListW = 9; },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout& Layout) {
         if (!Layout.HasListW) {
             // Not an option of this machine: the builder leaves the width.
             EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, Layout.W), "1 PIXEL GARDEN");
             return;
         }
         // Names are fitted to 9 - 2 cells, and nothing is drawn past the ninth.
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, 9), "1 PIXEL G");
         EXPECT_EQ(Read.Text(Screen, DefaultY, DefaultX + 9, 3), "~~~");
         EXPECT_EQ(Read.Text(Screen, DefaultY + 1, DefaultX + 9, 3, true), "~~~");
     }},
    {"ListHeight", [](TRomloom& Rom) { Rom.Input().Options.ListH = 2; },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout& Layout) {
         EXPECT_EQ(Read.Line(Screen, DefaultY + 2, DefaultX, Layout.W), "2 STAR WEAVER");
         EXPECT_EQ(Read.Text(Screen, DefaultY + 4, DefaultX, Layout.W),
                   std::string(size_t(Layout.W), '~'));
     }},
    {"NoGameNumbers", [](TRomloom& Rom) { Rom.Input().Options.NoNumbers = true; },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout& Layout) {
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, Layout.W), "PIXEL GARDEN");
         EXPECT_EQ(Read.Line(Screen, DefaultY + 4, DefaultX, Layout.W), "AA");
         EXPECT_EQ(Read.Text(Screen, CounterRow, CounterCol, CounterLen), std::string(CounterLen, '~'));
     }},
    {"NoMusic", [](TRomloom& Rom) { Rom.Input().Options.NoMusic = true; },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout& Layout) {
         EXPECT_EQ(Screen.Word(MusicTicks), 0);
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, Layout.W), "1 PIXEL GARDEN");
     }},
    {"NoBackground", [](TRomloom& Rom) { Rom.Input().Options.NoBackground = true; },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout& Layout) {
         for (int Row : {0, 1, 12, 28, 29})
             for (int Col : {0, 1, 31})
                 EXPECT_EQ(Screen.Tile(Row, Col), 0x00) << Row << "," << Col;
         EXPECT_TRUE(AllOf(Screen.NameTables, 0x3C0, 0x400, 0x00)); // attributes
         EXPECT_EQ(Read.Line(Screen, TitleRow, TitleCol, 7), "ROMLOOM");
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, Layout.W), "1 PIXEL GARDEN");
     }},
    // also over a title of the user's own (the HKB-502's No Title zeroes its text)
    {"NoTitle",
     [](TRomloom& Rom) {
         Rom.Input().Options.NoTitle = true;
         Rom.Input().Options.Title = "Quilt Night";
     },
     [](const TScreen& Screen, const TMenuText& Read, const TMenuLayout& Layout) {
         EXPECT_EQ(Read.Text(Screen, TitleRow, TitleCol, 7), "~~~~~~~");
         EXPECT_EQ(Read.Text(Screen, TitleRow + 1, TitleCol, 7, true), "~~~~~~~");
         EXPECT_EQ(Read.Line(Screen, DefaultY, DefaultX, Layout.W), "1 PIXEL GARDEN");
     }},
};

class LaunchMenuOption
    : public MenuFixture,
      public testing::WithParamInterface<std::tuple<TMenuLayout, TOptionCase>> {
protected:
    void SetUp() override { Start(std::get<0>(GetParam())); }
};

TEST_P(LaunchMenuOption, ChangesTheScreen) {
    TRomloom Rom = Builder();
    std::get<1>(GetParam()).Set(Rom);
    AddFitted(Rom, {SampleFile(PixelGarden), SampleFile(StarWeaver),
                    WriteNesFile(Dir.Path(), "Aa.nes", {})});
    TBytes Image = Build(Rom);
    TMenuRun Menu(Layout().Machine);
    Menu.Dump(40, "menu");
    ASSERT_TRUE(Run(Menu, Image));
    std::get<1>(GetParam()).Check(Menu.Screen("menu"), Reader(Image), Layout());
}

// The machine's game limit: Right pages to the last game, Left pages back, Up
// moves by one, Right and Down go back to the last game and A starts it. The HKB-502's
// 4 MiB hold fewer games than its 227 records: 166 of 24 KiB and a 40 KiB one
// fill them.
TEST_P(LaunchMenu, FullListScrollsToTheLastAndStartsIt) {
    TRomloom Rom = Builder();
    uint32_t Games = Layout().Machine == 13 ? 167 : Layout().MaxGames;
    auto Filler = WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x4000, .ChrSize = 0x2000});
    for (uint32_t i = 1; i < Games; ++i)
        Rom.AddGame(Filler, "GAME " + std::to_string(i));
    Rom.AddGame(SampleFile(PixelGarden), "LAST ONE");
    TBytes Image = Build(Rom);
    int Pages = int(Games / DefaultH) + 1;
    TMenuRun Menu(Layout().Machine);
    int Frame = Menu.Tap(20, "P1 Right", Pages);
    Menu.Dump(Frame + 30, "last");
    Menu.Press(Frame + 34, "P1 Left");
    Menu.Dump(Frame + 64, "back");
    Menu.Press(Frame + 68, "P1 Up");
    Menu.Dump(Frame + 80, "up");
    Menu.Press(Frame + 84, "P1 Right");
    Menu.Press(Frame + 104, "P1 Down");
    Menu.Press(Frame + 124, "A");
    Menu.Dump(Frame + 210, "game");
    ASSERT_TRUE(Run(Menu, Image));
    TMenuText Read = Reader(Image);

    const TScreen& Last = Menu.Screen("last");
    EXPECT_EQ(Last.Word(ShownSel), Games - 1);
    EXPECT_EQ(Last.Word(ShownTop), Games - DefaultH);
    uint32_t First = Games - DefaultH + 1;
    EXPECT_EQ(Read.Line(Last, DefaultY, DefaultX, Layout().W),
              Numbered(First, Games, "GAME " + std::to_string(First), Layout().W));
    EXPECT_EQ(Read.Line(Last, DefaultY + 18, DefaultX, Layout().W),
              Numbered(Games, Games, "LAST ONE", Layout().W));
    EXPECT_EQ(Read.Line(Last, CounterRow, CounterCol, CounterLen),
              "GAME " + std::to_string(Games) + "/" + std::to_string(Games));
    EXPECT_EQ(Last.Ram[0x200], (DefaultY + 18) * 8 + 3); // cursor on the last line

    const TScreen& Back = Menu.Screen("back");
    EXPECT_EQ(Back.Word(ShownSel), Games - 1 - DefaultH);
    EXPECT_EQ(Back.Word(ShownTop), Games - 2 * DefaultH);
    const TScreen& Up = Menu.Screen("up");
    EXPECT_EQ(Up.Word(ShownSel), Games - 2 - DefaultH);
    EXPECT_EQ(Up.Word(ShownTop), Games - 2 * DefaultH);

    const TScreen& Game = Menu.Screen("game");
    EXPECT_EQ(Game.Ram[0xF0], 0x52);
    EXPECT_EQ(Game.Ram[0xF1], PixelGarden.Id);
    EXPECT_EQ(Game.Ram[0xF3], 1);
}

// The HKB-502's menu takes all 227 records its tables hold, more than its
// 4 MiB can carry games for: an image of two games whose tables the test
// extends to 227 (names appended, records repeated, the index as the chunk
// holds it) scrolls to the 227th, which starts the game of its own record.
class Hkb502Menu : public MenuFixture {
protected:
    void SetUp() override { Start(Layouts[6]); }
};

TEST_F(Hkb502Menu, TakesAllItsRecords) {
    ASSERT_EQ(Layout().Machine, 13u);
    constexpr uint32_t Names = 0x7C010, Records = 0x7B000, Limit = 227;
    TRomloom Rom = Builder();
    Rom.AddGame(SampleFile(PixelGarden), "GAME 1");
    Rom.AddGame(SampleFile(StarWeaver), "GAME 2");
    TBytes Image = Build(Rom);
    uint32_t End = Names;
    for (int Zeros = 0; Zeros < 2; ++End)
        Zeros += Image[End] == 0;
    for (uint32_t i = 2; i < Limit; ++i) {
        std::string Name = i + 1 == Limit ? "LAST ONE" : "GAME " + std::to_string(i + 1);
        std::copy(Name.begin(), Name.end(), Image.begin() + End);
        End += uint32_t(Name.size());
        Image[End++] = 0;
        // Every added game is Pixel Garden, the last one Star Weaver.
        uint32_t From = Records + 9 * (i + 1 == Limit ? 1 : 0);
        std::copy_n(Image.begin() + From, 9, Image.begin() + Records + 9 * i);
    }
    Image[0x7C000] = uint8_t(Limit);
    Image[0x7C001] = 0;
    TMenuRun Menu(Layout().Machine);
    int Frame = Menu.Tap(20, "P1 Right", int(Limit / DefaultH) + 1);
    Menu.Dump(Frame + 30, "last");
    Menu.Press(Frame + 34, "A");
    Menu.Dump(Frame + 150, "game");
    ASSERT_TRUE(Run(Menu, Image));
    TMenuText Read = Reader(Image);
    const TScreen& Last = Menu.Screen("last");
    EXPECT_EQ(Last.Word(ShownSel), Limit - 1);
    EXPECT_EQ(Read.Line(Last, DefaultY + 18, DefaultX, Layout().W),
              Numbered(Limit, Limit, "LAST ONE", Layout().W));
    EXPECT_EQ(Read.Line(Last, CounterRow, CounterCol, CounterLen), "GAME 227/227");
    const TScreen& Game = Menu.Screen("game");
    EXPECT_EQ(Game.Ram[0xF0], 0x52);
    EXPECT_EQ(Game.Ram[0xF1], StarWeaver.Id);
}

// Down moves to a game, A starts it: each kind of game these machines take
// runs from the menu with its own mirroring and pattern tables.
struct TStartCase {
    const char* Name;
    TSample Game;
    bool Vertical;
    bool OwnCheckPasses;
};
constexpr uint32_t RetroTvGames = 5; // MAME's mc_tv200 has no CNROM mode
void PrintTo(const TStartCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TStartCase StartCases[] = {
    {"Nrom256", PixelGarden, true, true},
    {"Mmc3", StarWeaver, true, true},
    {"Nrom128", LoomRunner, false, false},
    {"Cnrom", ShuttleDash, false, true},
};

class StartFixture : public MenuFixture {
protected:
    // Has Menu start game Index from Frame on: Down to it, A, and the screens
    // LABEL-menu, LABEL-early and LABEL-game; returns the frame after.
    static int PlanStart(TMenuRun& Menu, int Frame, uint32_t Index, const std::string& Label) {
        Frame = Menu.Tap(Frame, "P1 Down", int(Index));
        Menu.Dump(Frame + 20, Label + "-menu");
        Menu.Press(Frame + 24, "A");
        Menu.Dump(Frame + 90, Label + "-early");
        Menu.Dump(Frame + 120, Label + "-game");
        return Frame + 121;
    }

    // Checks that game Index, started as PlanStart set out, runs as it should.
    void CheckStart(const TMenuRun& Menu, const std::string& Label, TRomloom& Rom,
                    const TBytes& Image, uint32_t Index, const TStartCase& Case) {
        const TGameInfo& Info = Rom.Input().Games[Index];
        EXPECT_EQ(Menu.Screen(Label + "-menu").Word(ShownSel), Index);
        const TScreen& Early = Menu.Screen(Label + "-early");
        const TScreen& Screen = Menu.Screen(Label + "-game");
        EXPECT_EQ(Screen.Ram[0xF0], 0x52);
        EXPECT_EQ(Screen.Ram[0xF1], Case.Game.Id);
        EXPECT_EQ(uint8_t(Screen.Ram[0xF2] - Early.Ram[0xF2]), 30); // one NMI per frame
        bool Passes = Case.OwnCheckPasses &&
                      !(Case.Game.Id == ShuttleDash.Id && Layout().Machine == RetroTvGames);
        EXPECT_EQ(Screen.Ram[0xF3], Passes ? 1 : 0xFF);
        std::string Shown = Case.Game.Shown;
        EXPECT_EQ(Screen.Tiles(4, 4, int(Shown.size())), Shown);
        // The record's mirroring: the name table at $2000 shows again at $2800
        // (vertical) or at $2400 (horizontal), and not at the other.
        EXPECT_EQ(Screen.Tiles(4, 4, int(Shown.size()), Case.Vertical ? 2 : 1), Shown);
        EXPECT_NE(Screen.Tiles(4, 4, int(Shown.size()), Case.Vertical ? 1 : 2), Shown);
        // The PPU sees the game's own CHR data at $0000: its first 8 KiB bank,
        // or the one a CNROM game switched to.
        bool OwnChr = false;
        for (uint32_t Bank = 0; Bank < Info.ChrSize; Bank += 0x2000)
            OwnChr = OwnChr || Slice(Screen.Patterns, 0, 0x400) == Slice(Image, Info.ChrAddr + Bank, 0x400);
        EXPECT_TRUE(OwnChr);
    }
};

class LaunchMenuSamples : public StartFixture, public testing::WithParamInterface<TMenuLayout> {
protected:
    void SetUp() override { Start(GetParam()); }
};

class LaunchMenuStart
    : public StartFixture,
      public testing::WithParamInterface<std::tuple<TMenuLayout, TStartCase>> {
protected:
    void SetUp() override { Start(std::get<0>(GetParam())); }

    std::filesystem::path GameFile(const TStartCase& Case) {
        return Case.Game.Id == LoomRunner.Id ? Nrom128() : SampleFile(Case.Game);
    }
};

// Each kind of game starts from one image, one after the other in one run,
// reset in between. Pixel Garden's 8 KiB of CHR lie at an odd 8 KiB bank,
// which the record's low bank bit must carry.
TEST_P(LaunchMenuSamples, EachRunsFromTheMenu) {
    TRomloom Rom = Builder();
    AddFitted(Rom, {SampleFile(StarWeaver), Nrom128(), SampleFile(PixelGarden),
                    SampleFile(ShuttleDash)});
    TBytes Image = Build(Rom);
    ASSERT_EQ(Rom.Input().Games[2].ChrAddr / 0x2000 % 2, 1u) << "Pixel Garden's CHR bank is even";
    auto IndexOf = [&](const TStartCase& Case) {
        uint32_t Index = 0;
        while (Rom.Input().Games[Index].Name != Case.Game.Shown)
            ++Index;
        return Index;
    };
    TMenuRun Menu(Layout().Machine);
    int Frame = 20;
    for (const TStartCase& Case : StartCases) {
        Frame = PlanStart(Menu, Frame, IndexOf(Case), Case.Name);
        Menu.Reset(Frame);
        Frame += 20;
    }
    ASSERT_TRUE(Run(Menu, Image));
    for (const TStartCase& Case : StartCases) {
        SCOPED_TRACE(Case.Name);
        CheckStart(Menu, Case.Name, Rom, Image, IndexOf(Case), Case);
    }
}

// A game placed in the image's last 2 MiB starts: the bank bits above 2 MiB
// reach it.
TEST_P(LaunchMenuStart, GameInTheLastRegionRuns) {
    const TStartCase& Case = std::get<1>(GetParam());
    TRomloom Rom = Builder();
    uint32_t RomSize = Layout().Machine == 13 ? 0x400000 : 0x800000;
    // 128 KiB + 128 KiB fixtures, placed first (largest blocks first), fill
    // all but the top of the flash.
    auto Filler = WriteNesFile(Dir.Path(), "filler.nes",
                               {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4});
    uint32_t Fillers = (RomSize - 0x80000) / 0x40000 - 1;
    for (uint32_t i = 0; i < Fillers; ++i)
        Rom.AddGame(Filler, "FILL " + std::to_string(i));
    // The HKB-502's first window (to 0x73000) keeps 76 KiB beside three of
    // them: a 64 KiB + 8 KiB game takes what the sample would fit into.
    if (Layout().Machine == 13)
        Rom.AddGame(WriteNesFile(Dir.Path(), "rest.nes", {.PrgSize = 0x10000, .ChrSize = 0x2000}),
                    "REST");
    uint32_t Index = Rom.Input().Games.size();
    AddFitted(Rom, {GameFile(Case)});
    TBytes Image = Build(Rom);
    EXPECT_GE(Rom.Input().Games[Index].PrgAddr, RomSize - 0x200000);
    EXPECT_GE(Rom.Input().Games[Index].ChrAddr, RomSize - 0x200000);
    TMenuRun Menu(Layout().Machine);
    PlanStart(Menu, 20, Index, "last");
    ASSERT_TRUE(Run(Menu, Image));
    CheckStart(Menu, "last", Rom, Image, Index, Case);
}

INSTANTIATE_TEST_SUITE_P(Machines, LaunchMenu, testing::ValuesIn(Layouts),
                         [](const testing::TestParamInfo<TMenuLayout>& Info) {
                             return LayoutName(Info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Machines, LaunchMenuSamples, testing::ValuesIn(Layouts),
                         [](const testing::TestParamInfo<TMenuLayout>& Info) {
                             return LayoutName(Info.param);
                         });

INSTANTIATE_TEST_SUITE_P(
    Machines, LaunchMenuOption,
    testing::Combine(testing::ValuesIn(Layouts), testing::ValuesIn(OptionCases)),
    [](const testing::TestParamInfo<std::tuple<TMenuLayout, TOptionCase>>& Info) {
        return LayoutName(std::get<0>(Info.param)) + std::get<1>(Info.param).Name;
    });

INSTANTIATE_TEST_SUITE_P(
    Machines, LaunchMenuStart,
    testing::Combine(testing::ValuesIn(Layouts), testing::ValuesIn(StartCases)),
    [](const testing::TestParamInfo<std::tuple<TMenuLayout, TStartCase>>& Info) {
        return LayoutName(std::get<0>(Info.param)) + std::get<1>(Info.param).Name;
    });

} // namespace
