#include "app/MenuPreview.h"

#include "app/Build.h"

#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "firmware/ChunkStore.h"
#include "machines/FirmwareLayout.h"
#include "machines/Profiles.h"
#include "support/Fixtures.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

namespace {

std::vector<TPreviewGame> Named(size_t Count) {
    const char* Names[] = {"Comet Courier", "Harbor Havoc (U)", "Pixel Pilots", "Maze of Moles"};
    std::vector<TPreviewGame> Games;
    for (size_t i = 0; i < Count; ++i)
        Games.push_back({Names[i % std::size(Names)], false});
    return Games;
}

std::vector<std::string> Texts(const TMenuPreview& Preview) {
    std::vector<std::string> Lines;
    for (const TPreviewLine& Line : Preview.Lines)
        Lines.push_back(Line.Text);
    return Lines;
}

std::vector<int32_t> Rows(const TMenuPreview& Preview) {
    std::vector<int32_t> Lines;
    for (const TPreviewLine& Line : Preview.Lines)
        Lines.push_back(Line.Row);
    return Lines;
}

// The BittBoy's open menu keeps its list at X 6, Y 6, 20 cells, 10 lines.
const TListPlace BittBoyOwn{6, 6, 20, 10, true};

TRomloom Builder(uint32_t Machine, int32_t X, int32_t Y, int32_t W, int32_t H) {
    TRomloom Rom(BuildMachine(Machine));
    Rom.Input().Options.ListX = X;
    Rom.Input().Options.ListY = Y;
    Rom.Input().Options.ListW = W;
    Rom.Input().Options.ListH = H;
    return Rom;
}

} // namespace

TEST(MenuPreview, PlacesTheListWhereTheOptionsSayElseWhereTheMachineHasIt) {
    TMenuPreview Preview = MenuPreview(Builder(8, 4, 3, 12, 2), BittBoyOwn, Named(5));
    EXPECT_EQ(Preview.Place.X, 4);
    EXPECT_EQ(Preview.Place.Y, 3);
    EXPECT_EQ(Preview.Place.W, 12);
    EXPECT_EQ(Preview.Place.H, 2);
    EXPECT_EQ(Preview.Cells, 12);
    // Two lines two rows apart, each number, blank and name in 12 cells.
    EXPECT_EQ(Rows(Preview), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(Texts(Preview), (std::vector<std::string>{"1 COMET COUR", "2 HARBOR HAV"}));
    EXPECT_EQ(Preview.Lines[1].Number, "2");
    EXPECT_EQ(Preview.Lines[1].Name, "HARBOR HAV");

    // Column 0 and row 0 are places of their own, not the machine's.
    Preview = MenuPreview(Builder(8, 0, 3, 12, 2), BittBoyOwn, Named(5));
    EXPECT_EQ(Preview.Place.X, 0);
    EXPECT_EQ(Preview.Place.Y, 3);
    Preview = MenuPreview(Builder(8, 4, 0, 12, 2), BittBoyOwn, Named(5));
    EXPECT_EQ(Preview.Place.X, 4);
    EXPECT_EQ(Preview.Place.Y, 0);
    EXPECT_EQ(Rows(Preview), (std::vector<int32_t>{0, 2}));

    Preview = MenuPreview(Builder(8, -1, -1, -1, -1), BittBoyOwn, Named(5));
    EXPECT_EQ(Preview.Place.X, 6);
    EXPECT_EQ(Preview.Place.Y, 6);
    EXPECT_EQ(Preview.Place.W, 20);
    EXPECT_EQ(Preview.Place.H, 10);
    EXPECT_TRUE(Preview.Place.FromFirmware);
    // Fewer games than lines: one line per game.
    EXPECT_EQ(Rows(Preview), (std::vector<int32_t>{6, 8, 10, 12, 14}));
}

TEST(MenuPreview, FitsEachNameAsTheBuildDoesForItsNumber) {
    TRomloom Rom = Builder(8, 0, 0, 9, 15);
    TMenuPreview Preview = MenuPreview(Rom, BittBoyOwn, Named(12));
    ASSERT_EQ(Preview.Lines.size(), 12u);
    for (size_t i = 0; i < Preview.Lines.size(); ++i)
        EXPECT_EQ(Preview.Lines[i].Name,
                  MakeMenuName(Rom.Input(), Named(12)[i].Name, uint32_t(i + 1)));
    // Numbers stand right-aligned to the count's two digits; game 1's name,
    // fitted to 9 - 1 - 1 cells, then loses its last letter on the screen.
    EXPECT_EQ(Preview.Lines[0].Text, " 1 COMET ");
    EXPECT_EQ(Preview.Lines[0].Name, "COMET C");
    EXPECT_EQ(Preview.Lines[9].Text, "10 HARBOR");
    // Ten games are already two digits.
    Preview = MenuPreview(Rom, BittBoyOwn, Named(10));
    EXPECT_EQ(Preview.Lines.at(0).Number, " 1");
    EXPECT_EQ(Preview.Lines.at(9).Number, "10");
    EXPECT_EQ(MenuPreview(Rom, BittBoyOwn, Named(9)).Lines.at(0).Number, "1");

    // A chosen name keeps its letters; one from a file name does not.
    std::vector<TPreviewGame> Jardin = {{"Jard\xc3\xadn \xc3\x89l\xc3\xa9gant", true}};
    Preview = MenuPreview(Builder(8, 0, 0, 30, 1), BittBoyOwn, Jardin);
    EXPECT_EQ(Preview.Lines.at(0).Text, "1 JARDIN ELEGANT");
    Jardin[0].Chosen = false;
    Preview = MenuPreview(Builder(8, 0, 0, 30, 1), BittBoyOwn, Jardin);
    EXPECT_EQ(Preview.Lines.at(0).Text, "1 JARDN LGANT");

    Rom.Input().Options.NoNumbers = true;
    Preview = MenuPreview(Rom, BittBoyOwn, Named(12));
    EXPECT_EQ(Preview.Lines[0].Number, "");
    EXPECT_EQ(Preview.Lines[0].Text, "COMET COU");
}

TEST(MenuPreview, CutsTheListAtTheScreensEdges) {
    // 28 + 12 runs past the right edge: 4 cells show.
    TMenuPreview Preview = MenuPreview(Builder(8, 28, 0, 12, 1), BittBoyOwn, Named(3));
    EXPECT_EQ(Preview.Place.W, 12);
    EXPECT_EQ(Preview.Cells, 4);
    EXPECT_EQ(Texts(Preview), (std::vector<std::string>{"1 CO"}));
    // From row 25 only the lines at 25 and 27 have both rows on the screen.
    Preview = MenuPreview(Builder(8, 0, 25, 20, 10), BittBoyOwn, Named(10));
    EXPECT_EQ(Preview.Place.H, 10);
    EXPECT_EQ(Rows(Preview), (std::vector<int32_t>{25, 27}));
    // A list at the last column shows one cell, one right of the screen none.
    Preview = MenuPreview(Builder(8, 31, 0, 20, 10), BittBoyOwn, Named(2));
    EXPECT_EQ(Texts(Preview), (std::vector<std::string>{"1", "2"}));
    TListPlace Off{40, 6, 20, 10, false};
    Preview = MenuPreview(Builder(8, -1, -1, -1, -1), Off, Named(2));
    EXPECT_EQ(Preview.Cells, 0);
    EXPECT_TRUE(Preview.Lines.empty());
    // No games, no lines.
    EXPECT_TRUE(MenuPreview(Builder(8, -1, -1, -1, -1), BittBoyOwn, {}).Lines.empty());
}

TEST(MenuPreview, IgnoresOptionsTheMachineDoesNotHonour) {
    // The HKB-502 has no list width; the SY-889 has no list option and no No
    // Game Numbers, so its numbers stay although the names are fitted without.
    TListPlace Hkb{6, 6, 16, 10, true};
    TMenuPreview Preview = MenuPreview(Builder(13, 2, 3, 10, 4), Hkb, Named(1));
    EXPECT_EQ(Preview.Place.X, 2);
    EXPECT_EQ(Preview.Place.W, 16);
    EXPECT_EQ(Preview.Place.H, 4);

    TListPlace Sy889{5, 6, 22, 10, false};
    TRomloom Rom = Builder(4, 2, 3, 10, 4);
    Rom.Input().Options.NoNumbers = true;
    Preview = MenuPreview(Rom, Sy889, Named(2));
    EXPECT_EQ(Preview.Place.X, 5);
    EXPECT_EQ(Preview.Place.Y, 6);
    EXPECT_EQ(Preview.Place.W, 22);
    EXPECT_EQ(Preview.Place.H, 10);
    EXPECT_EQ(Preview.Lines.at(1).Text, "2 HARBOR HAVOC (U)");
}

TEST(MenuPreview, ReadsTheMachinesOwnPlaceFromItsFirmware) {
    // The open menus compiled into the program.
    TChunkStore BuiltIn;
    TListPlace Place = OwnListPlace(8, BuiltIn);
    EXPECT_TRUE(Place.FromFirmware);
    EXPECT_EQ(Place.X, 6);
    EXPECT_EQ(Place.Y, 6);
    EXPECT_EQ(Place.W, 20);
    EXPECT_EQ(Place.H, 10);
    Place = OwnListPlace(7, BuiltIn);
    EXPECT_EQ(Place.X, 4);
    EXPECT_EQ(Place.W, 24);

    // Imported firmware wins: its own bytes at the list offsets.
    TTempDir Dir;
    TSyntheticFirmware Firmware(0);
    TListLayout List = FirmwareLayout(0).List;
    Firmware.Set(List.X, {3});
    Firmware.Set(List.Y, {9});
    Firmware.Set(List.H, {7});
    Firmware.WriteTo(Dir.Path());
    Place = OwnListPlace(0, TChunkStore({Dir.Path()}));
    EXPECT_TRUE(Place.FromFirmware);
    EXPECT_EQ(Place.X, 3);
    EXPECT_EQ(Place.Y, 9);
    EXPECT_EQ(Place.W, 22);
    EXPECT_EQ(Place.H, 7);
}

TEST(MenuPreview, FallsBackToACentredListWithoutListBytesOrFirmware) {
    TTempDir Empty;
    // Machine 1 has no open menu: without its firmware, the usual place.
    TListPlace Place = OwnListPlace(1, TChunkStore({Empty.Path()}));
    EXPECT_FALSE(Place.FromFirmware);
    EXPECT_EQ(Place.X, 5);
    EXPECT_EQ(Place.Y, 6);
    EXPECT_EQ(Place.W, 22);
    EXPECT_EQ(Place.H, 10);
    // The Coolboy's firmware holds no list bytes the builder knows.
    Place = OwnListPlace(6, TChunkStore());
    EXPECT_FALSE(Place.FromFirmware);
    EXPECT_EQ(Place.X, 6);
    EXPECT_EQ(Place.W, 20);
}

TEST(MenuPreview, SaysWhenItDrawsAPlaceTheFirmwareDidNotTell) {
    TListPlace Usual{5, 6, 22, 10, false};
    EXPECT_TRUE(MenuPreview(Builder(0, 2, 3, -1, -1), Usual, Named(1)).Guessed);
    EXPECT_FALSE(MenuPreview(Builder(0, 2, 3, -1, 4), Usual, Named(1)).Guessed);
    EXPECT_FALSE(MenuPreview(Builder(0, -1, -1, -1, -1), BittBoyOwn, Named(1)).Guessed);
}

// On our open menu the drawing has its frame, title, counter and cursor; the
// options hide the title and the counter as the menu does; on imported
// firmware there is none of it.
TEST(MenuPreview, DrawsTheOpenMenusFrameTitleCounterAndCursor) {
    struct TCase {
        const char* What;
        uint32_t Machine;
        std::string Title;
        bool NoTitle, NoNumbers;
        const char* Shown;
        const char* Counter;
    };
    const TCase Cases[] = {
        {"own title", 8, "", false, false, "ROMLOOM", "GAME 1/3"},
        {"user's title", 8, "Quilt Night", false, false, "QUILT NIGHT", "GAME 1/3"},
        {"no title", 7, "Quilt Night", true, false, "", "GAME 1/3"},
        {"no title where the menu has no such option", 8, "", true, false, "ROMLOOM", "GAME 1/3"},
        {"no numbers", 8, "", false, true, "ROMLOOM", ""},
    };
    const TListPlace FcPocketOwn{4, 6, 24, 10, true};
    for (const TCase& Case : Cases) {
        TBuildInput Input;
        Input.Machine = Case.Machine;
        Input.Options.Title = Case.Title;
        Input.Options.NoTitle = Case.NoTitle;
        Input.Options.NoNumbers = Case.NoNumbers;
        std::shared_ptr<TRomloom> Builder = BuilderFor(Input);
        const TRomloom& Rom = *Builder;
        const TListPlace& Own = Case.Machine == 8 ? BittBoyOwn : FcPocketOwn;
        TMenuFrame Frame = MenuPreview(Rom, Own, Named(3)).Frame;
        EXPECT_TRUE(Frame.Shown) << Case.What;
        EXPECT_EQ(Frame.Title, Case.Shown) << Case.What;
        EXPECT_EQ(Frame.Counter, Case.Counter) << Case.What;
        // Left of the list, on the screen.
        EXPECT_GE(Frame.CursorPixel, 0) << Case.What;
        EXPECT_LT(Frame.CursorPixel, 8 * Own.X) << Case.What;
    }
    TTempDir Dir;
    MakePassingFirmware(8).WriteTo(Dir.Path());
    TBuildInput Stock;
    Stock.Machine = 8;
    Stock.Chunks = std::make_shared<TChunkStore>(std::vector<std::filesystem::path>{Dir.Path()});
    EXPECT_FALSE(MenuPreview(*BuilderFor(Stock), BittBoyOwn, Named(3)).Frame.Shown);
}
