// Our open menus on the machines with twelve-byte records (0, 3, 4, 6, 7, 9),
// end to end in MAME: images the builder makes with the built-in menu run
// headless, a Lua script presses buttons and dumps the PPU's name tables, its
// pattern tables and the CPU's RAM, and the tests read the screen from those
// bytes (pinned to MAME 0.251).
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "machines/OpenMenu.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"
#include "support/MenuScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

const std::filesystem::path Samples = std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples";

// Each menu's places, as its layout in data/openmenu lays them out.
struct TMenuMachine {
    uint32_t Machine;
    const char* Name; // for test names
    uint32_t CharMap;   // flash offset of the character map
    bool Wide;          // map entry T shows tile 2T+1
    int X, Y, W, H;     // the list as the chunk holds it, W cut to what shows before column 30
    uint32_t TitleBlock;
    bool ListOptions, Music, Numbers, Background, Title; // options the profile has
    bool Glyphs; // the profile draws ! ' ( ) - . into the menu's tiles
};

const TMenuMachine MenuMachines[] = {
    {0, "MiniArcade", 0x6EDD3, true, 5, 6, 22, 10, 0x6E400, true, true, true, true, false, true},
    {3, "Sy888b", 0x720DC, true, 4, 6, 26, 10, 0x72200, true, true, true, true, false, true},
    {4, "Sy889", 0x6E470, true, 5, 6, 22, 10, 0x6E400, false, false, false, false, false, true},
    {6, "Coolboy", 0x51600, false, 6, 6, 20, 10, 0x51400, false, false, false, false, false,
     false},
    {7, "FcPocket", 0x718EA, true, 4, 6, 24, 10, 0x71000, true, true, true, true, true, true},
    {9, "GamerV", 0x74400, false, 6, 6, 20, 10, 0x74200, true, true, true, true, false, false},
};

// The BittBoy (eleven-byte records) shares the game start; its own tests are
// in OpenMenuMameTest.cpp.
const TMenuMachine BittBoy = {8,    "BittBoy", 0x7ED2D, false, 6,    6,     20,   10,
                              0x60000, true,   true,    true,  true, false, true};

constexpr int TitleRow = 2, TitleCol = 2;
constexpr int CounterRow = 26, CounterCol = 18, CounterLen = 12;
constexpr uint16_t MenuIdle = 0x300, MusicTicks = 0x301, ShownSel = 0x303, ShownTop = 0x305;

struct TSample {
    const char* File;
    uint8_t Id;
    const char* Shown; // the game's name table, row 4 from column 4
    char Mirroring;    // 'H' or 'V' from its header; 0: the game sets it (MMC3)
};
const TSample SampleGames[] = {{"Loom Runner.nes", 1, "LOOM RUNNER", 'H'},
                               {"Pixel Garden.nes", 2, "PIXEL GARDEN", 'V'},
                               {"Star Weaver.nes", 3, "STAR WEAVER", 0},
                               {"Bobbin Reel.nes", 4, "BOBBIN REEL", 'V'},
                               {"Shuttle Dash.nes", 5, "SHUTTLE DASH", 'H'}};

std::filesystem::path Sample(const TSample& Game) {
    return Samples / Game.File;
}

// Text of the game's own screen at row 4, column 4 of the name table at Base.
std::string GameText(const TScreen& Screen, uint32_t Base, size_t Len) {
    return Screen.Tiles(4, 4, int(Len), int(Base - 0x2000) / 0x400);
}

// Reads the menu's text through the built image's character map: a
// character's lower tile is 0x40 entries after its upper one.
TMenuText Reader(const TBytes& Image, const TMenuMachine& M) {
    return TMenuText(Image, M.CharMap, 0x40, M.Wide);
}

class TwelveByteMenu : public testing::Test {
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
    TRomloom Builder(const TMenuMachine& M) { return MakeBuilder(M.Machine, Dir / "no-firmware"); }

    static void AddFitted(TRomloom& Rom, const std::vector<std::filesystem::path>& Files) {
        for (const auto& File : Files)
            Rom.AddGame(File, MakeMenuName(Rom.Input(), BaseName(Utf8FromPath(File)),
                                           Rom.Input().Games.size() + 1));
    }
    static void AddSamples(TRomloom& Rom) {
        AddFitted(Rom, {Sample(SampleGames[0]), Sample(SampleGames[1]), Sample(SampleGames[2])});
    }

    bool Run(TMenuRun& Menu, const TBytes& Image) {
        std::string Failure;
        bool Ok = Menu.Run(Dir / "run", Image, Failure);
        if (!Ok)
            ADD_FAILURE() << Failure;
        return Ok;
    }

    // The write windows of an empty build, as the profile sets them.
    std::vector<TRomloom::TWindow> Windows(const TMenuMachine& M) {
        TRomloom Empty = Builder(M);
        Build(Empty);
        std::vector<TRomloom::TWindow> Result;
        for (int N = 1; N <= 3; ++N)
            if (Empty.WriteWindow(N).End > Empty.WriteWindow(N).Start)
                Result.push_back(Empty.WriteWindow(N));
        return Result;
    }

    // Adds games of our fixtures (never started), blocks of 128 KiB and more,
    // placed the way the builder places them (largest first, each aligned to
    // its length, into the first window with room), until every window but
    // the last is full for a 128 KiB block and the last has Leave bytes and
    // less than Leave + 128 KiB left. Returns the last window.
    TRomloom::TWindow FillToLastRegion(TRomloom& Rom, const TMenuMachine& M, uint32_t Leave) {
        std::vector<TRomloom::TWindow> W = Windows(M);
        auto LastRoom = [&] {
            uint32_t Start = (W.back().Start + 0x1FFFF) / 0x20000 * 0x20000;
            return W.back().End > Start ? W.back().End - Start : 0;
        };
        int k = 0;
        for (uint32_t Size : {0x80000u, 0x40000u, 0x20000u}) {
            std::filesystem::path Fill = WriteNesFile(Dir.Path(), "fill" + std::to_string(Size) + ".nes",
                                                      {.PrgSize = Size, .ChrSize = 0});
            for (;;) {
                std::vector<TRomloom::TWindow> Before = W;
                bool Placed = false;
                for (TRomloom::TWindow& Window : W) {
                    uint64_t At = (uint64_t{Window.Start} + Size - 1) / Size * Size;
                    if (At + Size <= Window.End) {
                        Window.Start = uint32_t(At + Size);
                        Placed = true;
                        break;
                    }
                }
                if (!Placed || LastRoom() < Leave) {
                    W = Before;
                    break;
                }
                Rom.AddGame(Fill, "FILL " + std::to_string(++k));
            }
        }
        return W.back();
    }

    TTempDir Dir;
};

void PrintTo(const TMenuMachine& M, std::ostream* Out) {
    *Out << "machine " << M.Machine;
}

class TwelveByteMenuMachine : public TwelveByteMenu,
                          public testing::WithParamInterface<TMenuMachine> {};

std::string MachineName(const testing::TestParamInfo<TMenuMachine>& Info) {
    return Info.param.Name;
}

// The names Romloom wrote, fitted, in order, each after its right-aligned
// number; the title, the counter and the cursor's slot; the music running.
TEST_P(TwelveByteMenuMachine, ListsTheFittedNamesInOrder) {
    const TMenuMachine& M = GetParam();
    TRomloom Rom = Builder(M);
    std::vector<std::filesystem::path> Files;
    for (const TSample& Game : SampleGames)
        Files.push_back(Sample(Game));
    for (const char* Name :
         {"the legend of a very long quest (USA) (Rev 1) [!].nes", "Rock & Roll's Night Out!.nes",
          "mega-chase (v1.1).nes", "bad~name.nes", "9 lives.nes", "Aa", "Bb", "Cc", "Dd"})
        Files.push_back(WriteNesFile(Dir.Path(), Name, {}));
    AddFitted(Rom, Files);
    TBytes Image = Build(Rom);
    TMenuRun Menu(M.Machine);
    Menu.Dump(40, "menu");
    ASSERT_TRUE(Run(Menu, Image));

    const TScreen& Screen = Menu.Screen("menu");
    TMenuText Read = Reader(Image, M);
    for (int i = 0; i < M.H; ++i) {
        std::string Number = std::to_string(i + 1);
        std::string Expected = (std::string(2 - Number.size(), ' ') + Number + " " +
                                Rom.Input().Games[uint32_t(i)].Name)
                                   .substr(0, size_t(M.W));
        EXPECT_EQ(Read.Line(Screen, M.Y + 2 * i, M.X, M.W), TMenuText::Trimmed(Expected))
            << "line " << i;
        // nothing of a name on the frame or in the outer 8 pixels
        EXPECT_EQ(Read.Text(Screen, M.Y + 2 * i, 30, 2), "~~") << "line " << i;
    }
    EXPECT_EQ(Read.Text(Screen, M.Y + 2 * M.H, M.X, 4), "~~~~"); // the rest wait below
    EXPECT_EQ(Read.Line(Screen, TitleRow, TitleCol, 7), "ROMLOOM");
    std::string Counter = "GAME 1/" + std::to_string(Files.size());
    EXPECT_EQ(Read.Line(Screen, CounterRow, CounterCol, CounterLen),
              std::string(size_t(CounterLen) - Counter.size(), ' ') + Counter);
    EXPECT_EQ(Screen.Ram[0x200], M.Y * 8 + 3); // the cursor on the first line
    EXPECT_EQ(Screen.Ram[0x203], 8 * M.X - 20); // a blank cell between arrow and number
    EXPECT_EQ(Screen.Ram[0x207], 8 * M.X - 12);
    EXPECT_GE(Screen.Ram[0x203], 8); // clear of the outer 8 pixels
    EXPECT_EQ(Screen.Word(ShownSel), 0);
    EXPECT_EQ(Screen.Ram[MenuIdle], 1);
    EXPECT_GT(Screen.Word(MusicTicks), 30);
    if (M.Glyphs) {
        // The glyph the profile drew for "!" is the tile the PPU shows for it.
        uint8_t Entry = Image[M.CharMap + '!' - 0x20];
        uint32_t Tile = M.Wide ? 0x100 + uint32_t(uint8_t(Entry * 2 + 1)) : Entry;
        EXPECT_EQ(Slice(Screen.Patterns, Tile * 16, 8),
                  TBytes(ExtraGlyphs[0].begin(), ExtraGlyphs[0].end()));
    }
}

// A title of the user's own: fitted to the menu's characters and cut to the
// 28 the menu shows from column 2 (the counter lies elsewhere). A block at a
// place of its own is cut before the frame. inspect reads back what is drawn.
TEST_P(TwelveByteMenuMachine, ShowsTheTitleBlock) {
    const TMenuMachine& M = GetParam();
    TRomloom Rom = Builder(M);
    AddSamples(Rom);
    Rom.Input().Options.Title = "Zo\xC3\xAB and friends: the long night picks";
    const TBytes Titled = Build(Rom);
    TBytes Moved = Titled;
    const char Title[] = "MY OWN 30 GAMES, PLAYED ON A LONG AFTERNOON";
    Moved[M.TitleBlock] = 4;
    Moved[M.TitleBlock + 1] = 20;
    std::memcpy(&Moved[M.TitleBlock + 2], Title, 28);
    Moved[M.TitleBlock + 30] = 0xFF;
    struct TCase {
        const TBytes& Image;
        int Row, Col;
        std::string Shown;
    };
    for (const TCase& Case : {TCase{Titled, TitleRow, TitleCol, "ZOE AND FRIENDS THE LONG NIG"},
                              TCase{Moved, 4, 20, "MY OWN 30 "}}) {
        SCOPED_TRACE(Case.Shown);
        TMenuRun Menu(M.Machine);
        Menu.Dump(40, "menu");
        ASSERT_TRUE(Run(Menu, Case.Image));
        const TScreen& Screen = Menu.Screen("menu");
        TMenuText Read = Reader(Case.Image, M);
        EXPECT_EQ(Read.Line(Screen, Case.Row, Case.Col, int(Case.Shown.size())),
                  TMenuText::Trimmed(Case.Shown));
        EXPECT_EQ(Read.Text(Screen, Case.Row, 30, 2), "~~"); // frame and edge untouched
        EXPECT_EQ(ReadOpenMenuTitle(M.Machine, Case.Image), Case.Shown);
    }
}

// The machine's game limit (or as many 16 KiB games as its windows hold):
// Right pages to the last game, Left pages back, Up moves by one, and A
// starts the highlighted game, the last.
TEST_P(TwelveByteMenuMachine, GameLimitScrollsToTheLastAndStartsIt) {
    const TMenuMachine& M = GetParam();
    uint32_t Blocks = 0;
    for (const TRomloom::TWindow& Window : Windows(M))
        Blocks += Window.End / 0x4000 - (Window.Start + 0x3FFF) / 0x4000;
    TRomloom Rom = Builder(M);
    uint32_t Count = std::min(FindMachine(M.Machine)->MaxGames, Blocks);
    for (uint32_t i = 1; i < Count; ++i)
        Rom.AddGame(Sample(SampleGames[0]), "G" + std::to_string(i));
    Rom.AddGame(Sample(SampleGames[0]), "LAST ONE");
    TBytes Image = Build(Rom);
    int Pages = int(Count + uint32_t(M.H) - 1) / M.H;
    TMenuRun Menu(M.Machine);
    int Frame = Menu.Tap(20, "P1 Right", Pages);
    Menu.Dump(Frame + 20, "last");
    Menu.Press(Frame + 24, "P1 Left");
    Menu.Dump(Frame + 44, "back");
    Menu.Press(Frame + 48, "P1 Right");
    Menu.Press(Frame + 68, "A");
    Menu.Dump(Frame + 150, "game");
    ASSERT_TRUE(Run(Menu, Image));
    TMenuText Read = Reader(Image, M);

    std::string Shown = std::to_string(Count);
    const TScreen& Last = Menu.Screen("last");
    EXPECT_EQ(Last.Word(ShownSel), Count - 1);
    EXPECT_EQ(Last.Word(ShownTop), Count - uint32_t(M.H));
    EXPECT_EQ(Read.Line(Last, M.Y + 2 * (M.H - 1), M.X, M.W), Shown + " LAST ONE");
    EXPECT_EQ(Read.Line(Last, CounterRow, CounterCol, CounterLen), "GAME " + Shown + "/" + Shown);
    EXPECT_EQ(Last.Ram[0x200], (M.Y + 2 * (M.H - 1)) * 8 + 3);
    const TScreen& Back = Menu.Screen("back");
    EXPECT_EQ(Back.Word(ShownSel), Count - 1 - uint32_t(M.H));
    const TScreen& Game = Menu.Screen("game");
    EXPECT_EQ(Game.Ram[0xF0], 0x52);
    EXPECT_EQ(Game.Ram[0xF1], 1);
    EXPECT_EQ(Game.Ram[0xF3], 1);
}

// Star Weaver (MMC3, 128 KiB PRG and CHR) at the end of the image's last
// write window starts and shows its own tiles.
TEST_P(TwelveByteMenuMachine, GameInTheLastRegionStarts) {
    const TMenuMachine& M = GetParam();
    TRomloom Rom = Builder(M);
    TRomloom::TWindow Last = FillToLastRegion(Rom, M, 0x40000);
    uint32_t Index = Rom.Input().Games.size();
    AddFitted(Rom, {Sample(SampleGames[2])});
    TBytes Image = Build(Rom);
    const TGameInfo& Info = Rom.Input().Games[Index];
    EXPECT_GE(Info.PrgAddr, Last.End - 0x60000);
    EXPECT_GE(Info.ChrAddr, Last.End - 0x60000);
    EXPECT_LE(Info.ChrAddr + Info.ChrSize, Last.End);

    TMenuRun Menu(M.Machine);
    int Frame = 20;
    if (Index > 0) {
        Frame = Menu.Tap(Frame, "P1 Right", int(Index) / M.H + 1); // to the last game
    }
    Menu.Press(Frame + 20, "A");
    Menu.Dump(Frame + 120, "game");
    ASSERT_TRUE(Run(Menu, Image));
    const TScreen& Game = Menu.Screen("game");
    EXPECT_EQ(Game.Ram[0xF0], 0x52);
    EXPECT_EQ(Game.Ram[0xF1], 3);
    EXPECT_EQ(Game.Ram[0xF3], 1);
    EXPECT_GT(Game.Ram[0xF4], 0); // scanline IRQs
    EXPECT_EQ(GameText(Game, 0x2000, 11), "STAR WEAVER");
}

INSTANTIATE_TEST_SUITE_P(Machines, TwelveByteMenuMachine, testing::ValuesIn(MenuMachines),
                         MachineName);

// The FC Pocket keeps its records in banks of 299: game 300 is the first
// record of the second bank, and it starts as the first bank's do.
TEST_F(TwelveByteMenu, FcPocketStartsGame300FromTheSecondBank) {
    const TMenuMachine& M = MenuMachines[4];
    ASSERT_EQ(M.Machine, 7u);
    TRomloom Rom = Builder(M);
    for (uint32_t i = 1; i < 300; ++i)
        Rom.AddGame(Sample(SampleGames[0]), "G" + std::to_string(i));
    Rom.AddGame(Sample(SampleGames[1]), "THREE HUNDRED");
    Rom.AddGame(Sample(SampleGames[0]), "AFTER");
    TBytes Image = Build(Rom);
    TMenuRun Menu(M.Machine);
    int Frame = Menu.Tap(20, "P1 Right", 299 / M.H);
    Frame = Menu.Tap(Frame + 4, "P1 Down", 299 % M.H);
    Menu.Dump(Frame + 20, "menu");
    Menu.Press(Frame + 24, "A");
    Menu.Dump(Frame + 110, "game");
    ASSERT_TRUE(Run(Menu, Image));
    EXPECT_EQ(Menu.Screen("menu").Word(ShownSel), 299);
    const TScreen& Game = Menu.Screen("game");
    EXPECT_EQ(Game.Ram[0xF0], 0x52);
    EXPECT_EQ(Game.Ram[0xF1], SampleGames[1].Id);
    EXPECT_EQ(Game.Ram[0xF3], 1);
}

// Down moves to a sample, A starts it, with the SoC set up from the record:
// its mode (MMC3, UxROM with CHR RAM, CNROM; NROM with CHR RAM), the
// mirroring from the record's last byte, and the pattern tables from the
// game's CHR, which for Pixel Garden lies at an odd 8 KiB offset (CHR bank
// bit 3 set). One image per machine; its samples start one after the other
// in one run, reset in between.
struct TStartCase {
    TMenuMachine Machine;
    std::vector<size_t> Samples;
};

void PrintTo(const TStartCase& Case, std::ostream* Out) {
    *Out << "machine " << Case.Machine.Machine;
}

class TwelveByteMenuStart : public TwelveByteMenu, public testing::WithParamInterface<TStartCase> {};

TEST_P(TwelveByteMenuStart, SamplesRunFromTheMenu) {
    const TMenuMachine& M = GetParam().Machine;
    TRomloom Rom = Builder(M);
    // A game of 8 KiB CHR ahead of the samples moves Pixel Garden's CHR to
    // the next 8 KiB.
    Rom.AddGame(WriteNesFile(Dir.Path(), "ahead.nes", {.PrgSize = 0x4000, .ChrSize = 0x2000}),
                "AHEAD");
    for (const TSample& Each : SampleGames)
        AddFitted(Rom, {Sample(Each)});
    TBytes Image = Build(Rom);
    ASSERT_EQ(Rom.Input().Games[2].ChrAddr / 0x2000 % 2, 1u) << std::hex << Rom.Input().Games[2].ChrAddr;

    TMenuRun Menu(M.Machine);
    int Frame = 20;
    for (size_t Sample : GetParam().Samples) {
        std::string Label = std::to_string(Sample);
        Frame = Menu.Tap(Frame, "P1 Down", int(1 + Sample));
        Menu.Press(Frame + 10, "A");
        Menu.Dump(Frame + 80, Label + "-early");
        Menu.Dump(Frame + 110, Label + "-game");
        Menu.Reset(Frame + 111);
        Frame += 131;
    }
    ASSERT_TRUE(Run(Menu, Image));
    for (size_t Sample : GetParam().Samples) {
        const TSample& Game = SampleGames[Sample];
        SCOPED_TRACE(Game.File);
        const TGameInfo& Info = Rom.Input().Games[uint32_t(1 + Sample)];
        const TScreen& Early = Menu.Screen(std::to_string(Sample) + "-early");
        const TScreen& Screen = Menu.Screen(std::to_string(Sample) + "-game");
        EXPECT_EQ(Screen.Ram[0xF0], 0x52);
        EXPECT_EQ(Screen.Ram[0xF1], Game.Id);
        EXPECT_EQ(Screen.Ram[0xF3], 1); // the game's own check
        EXPECT_EQ(uint8_t(Screen.Ram[0xF2] - Early.Ram[0xF2]), 30); // one NMI per frame
        size_t Len = strlen(Game.Shown);
        EXPECT_EQ(GameText(Screen, 0x2000, Len), Game.Shown);
        if (Game.Mirroring == 'H') { // $2400 shows $2000, $2800 is the other table
            EXPECT_EQ(GameText(Screen, 0x2400, Len), Game.Shown);
            EXPECT_NE(GameText(Screen, 0x2800, Len), Game.Shown);
        }
        if (Game.Mirroring == 'V') { // $2800 shows $2000
            EXPECT_EQ(GameText(Screen, 0x2800, Len), Game.Shown);
            EXPECT_NE(GameText(Screen, 0x2400, Len), Game.Shown);
        }
        if (Game.Id == 2) {
            EXPECT_TRUE(Screen.Patterns == Slice(Image, Info.ChrAddr, 0x2000));
        }
        if (Game.Id == 5) { // CNROM: bank 3 of its 32 KiB CHR stays in
            EXPECT_TRUE(Screen.Patterns == Slice(Image, Info.ChrAddr + 0x6000, 0x2000));
        }
        if (Game.Id == 3) {
            EXPECT_GT(Screen.Ram[0xF4], 0); // scanline IRQs
        }
    }
}

std::vector<TStartCase> StartCases() {
    std::vector<TStartCase> Cases;
    std::vector<size_t> Every(std::size(SampleGames));
    for (size_t Sample = 0; Sample < Every.size(); ++Sample)
        Every[Sample] = Sample;
    for (const TMenuMachine& M : MenuMachines)
        Cases.push_back({M, Every});
    Cases.push_back({BittBoy, {1}}); // Pixel Garden: mirroring and CHR at an odd 8 KiB
    return Cases;
}

INSTANTIATE_TEST_SUITE_P(Samples, TwelveByteMenuStart, testing::ValuesIn(StartCases()),
                         [](const testing::TestParamInfo<TStartCase>& Info) {
                             return std::string(Info.param.Machine.Name);
                         });

// Each option the profile has changes what the menu shows.
struct TOptionCase {
    const char* Name;
    bool TMenuMachine::*Has;
    std::function<void(TRomloom&)> Set;
    std::function<void(const TMenuMachine&, const TScreen&, const TMenuText&)> Check;
};

const TOptionCase OptionCases[] = {
    {"ListXY", &TMenuMachine::ListOptions,
     [](TRomloom& Rom) {
         Rom.Input().Options.ListX = 3;
         Rom.Input().Options.ListY = 12;
     },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, 12, 3, 20), "1 LOOM RUNNER");
         EXPECT_EQ(Read.Line(Screen, 16, 3, 20), "3 STAR WEAVER");
         EXPECT_EQ(Read.Text(Screen, M.Y, M.X + 2, 4), "~~~~"); // the old place
         EXPECT_EQ(Screen.Ram[0x200], 12 * 8 + 3);
         EXPECT_EQ(Screen.Ram[0x203], 8 * 3 - 20);
         EXPECT_EQ(Screen.Ram[0x207], 8 * 3 - 12);
     }},
    {"ListWidth", &TMenuMachine::ListOptions, [](TRomloom& Rom) { Rom.Input().Options.ListW = 9; },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, M.Y, M.X, 9), "1 LOOM RU");
         EXPECT_EQ(Read.Text(Screen, M.Y, M.X + 9, 3), "~~~");
         EXPECT_EQ(Read.Text(Screen, M.Y + 1, M.X + 9, 3, true), "~~~");
     }},
    {"ListHeight", &TMenuMachine::ListOptions, [](TRomloom& Rom) { Rom.Input().Options.ListH = 2; },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, M.Y + 2, M.X, 20), "2 PIXEL GARDEN");
         EXPECT_EQ(Read.Text(Screen, M.Y + 4, M.X, 20), std::string(20, '~'));
     }},
    {"NoGameNumbers", &TMenuMachine::Numbers,
     [](TRomloom& Rom) { Rom.Input().Options.NoNumbers = true; },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Line(Screen, M.Y, M.X, 20), "LOOM RUNNER");
         EXPECT_EQ(Read.Line(Screen, M.Y + 4, M.X, 20), "STAR WEAVER");
         EXPECT_EQ(Read.Text(Screen, CounterRow, CounterCol, CounterLen), std::string(CounterLen, '~'));
     }},
    {"NoMusic", &TMenuMachine::Music, [](TRomloom& Rom) { Rom.Input().Options.NoMusic = true; },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Screen.Word(MusicTicks), 0);
         EXPECT_EQ(Read.Line(Screen, M.Y, M.X, 20), "1 LOOM RUNNER");
     }},
    {"NoBackground", &TMenuMachine::Background,
     [](TRomloom& Rom) { Rom.Input().Options.NoBackground = true; },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         for (int Row : {0, 1, 12, 28, 29})
             for (int Col : {0, 1, 16, 30, 31})
                 EXPECT_EQ(Read.Text(Screen, Row, Col, 1), " ") << Row << "," << Col;
         EXPECT_TRUE(AllOf(Screen.NameTables, 0x3C0, 0x400, 0x00)); // attributes
         EXPECT_EQ(Read.Line(Screen, TitleRow, TitleCol, 7), "ROMLOOM");
         EXPECT_EQ(Read.Line(Screen, M.Y, M.X, 20), "1 LOOM RUNNER");
     }},
    {"NoTitle", &TMenuMachine::Title,
     [](TRomloom& Rom) {
         Rom.Input().Options.NoTitle = true;
         Rom.Input().Options.Title = "Quilt Night";
     },
     [](const TMenuMachine& M, const TScreen& Screen, const TMenuText& Read) {
         EXPECT_EQ(Read.Text(Screen, TitleRow, TitleCol, 7), "~~~~~~~");
         EXPECT_EQ(Read.Line(Screen, M.Y, M.X, 20), "1 LOOM RUNNER");
     }},
};

struct TOptionRun {
    TMenuMachine Machine;
    const TOptionCase* Option;
};

void PrintTo(const TOptionRun& Run, std::ostream* Out) {
    *Out << "machine " << Run.Machine.Machine << ", " << Run.Option->Name;
}

class TwelveByteMenuOption : public TwelveByteMenu, public testing::WithParamInterface<TOptionRun> {};

TEST_P(TwelveByteMenuOption, ChangesTheScreen) {
    const TMenuMachine& M = GetParam().Machine;
    TRomloom Rom = Builder(M);
    GetParam().Option->Set(Rom);
    AddSamples(Rom);
    TBytes Image = Build(Rom);
    TMenuRun Menu(M.Machine);
    Menu.Dump(40, "menu");
    ASSERT_TRUE(Run(Menu, Image));
    TMenuText Read = Reader(Image, M);
    GetParam().Option->Check(M, Menu.Screen("menu"), Read);
}

std::vector<TOptionRun> OptionRuns() {
    std::vector<TOptionRun> Runs;
    for (const TMenuMachine& M : MenuMachines)
        for (const TOptionCase& Option : OptionCases)
            if (M.*Option.Has)
                Runs.push_back({M, &Option});
    return Runs;
}

INSTANTIATE_TEST_SUITE_P(Options, TwelveByteMenuOption, testing::ValuesIn(OptionRuns()),
                         [](const testing::TestParamInfo<TOptionRun>& Info) {
                             return std::string(Info.param.Machine.Name) + Info.param.Option->Name;
                         });

} // namespace
