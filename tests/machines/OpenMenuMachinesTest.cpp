// Our open menus as a whole: which machines Romloom carries one for, and that
// an image built on one is a valid image everywhere (read back, recognised as
// ours, never taken for the machine's firmware), while imported firmware wins.
#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareCheck.h"
#include "machines/OpenMenu.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/ImageReader.h"
#include "machines/MameDrivers.h"
#include "support/Fixtures.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

// A machine has an open menu exactly when MAME runs it and every one of its
// firmware chunks is compiled in at its catalog length.
TEST(OpenMenuMachines, AreTheMachinesMameRunsWhoseWholeSetIsCompiledIn) {
    for (const TMachineInfo& Machine : Machines()) {
        // An empty firmware list must start as false: the loop below would never run for it, and a
        // machine with no chunks would count as complete.
        bool WholeSet = !Machine.Firmware.empty();
        for (const TChunkSpec& Chunk : Machine.Firmware)
            WholeSet = WholeSet && BuiltInChunk(Chunk.Name).size() == Chunk.Length;
        // The lookup is dereferenced directly, so it relies on an entry for each catalog machine;
        // a null Driver inside that entry marks one MAME does not run.
        bool Driver = FindMameDriver(Machine.Number)->Driver != nullptr;
        EXPECT_EQ(OpenMenuMachine(Machine.Number), Driver) << Machine.Number;
        // The driver alone decides OpenMenuMachine, while HasOpenMenu also needs the whole set, so
        // a machine can satisfy the first and still have no menu.
        EXPECT_EQ(HasOpenMenu(Machine.Number), Driver && WholeSet) << Machine.Number;
        for (const TChunkSpec& Chunk : Machine.Firmware) {
            EXPECT_TRUE(IsFirmwareChunk(Chunk.Name));
            EXPECT_EQ(IsOpenMenuChunk(Chunk.Name), HasOpenMenu(Machine.Number)) << Chunk.Name;
            // A chunk of an incomplete set is never found as ours.
            auto Found = TChunkStore().Locate(Chunk.Name);
            EXPECT_EQ(Found.has_value(), HasOpenMenu(Machine.Number)) << Chunk.Name;
        }
    }
    EXPECT_FALSE(OpenMenuMachine(1)) << "MAME has no driver for machine 1";
    EXPECT_FALSE(HasOpenMenu(1));
    // The loop only compares answers with the catalog; this fixed case fails if no machine has a
    // menu at all, which the loop would accept.
    EXPECT_TRUE(HasOpenMenu(8));
    EXPECT_FALSE(IsFirmwareChunk("M09_IMAGE"));
    EXPECT_FALSE(IsOpenMenuChunk("M03_TEST"));
}

// A title is fitted as a chosen name is: plain letters for accented ones,
// upper case, the machine's characters only, no blank where one was left out,
// cut to what the menu shows.
TEST(OpenMenuTitle, IsFittedToTheMenusCharactersAsNamesAreAndCutToWhatItShows) {
    const std::string BittBoy = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 &'.()-!";
    const std::string Coolboy = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 @";
    struct TCase {
        const char* Title;
        const std::string& Chars;
        const char* Shown;
        size_t Length;
        std::vector<std::string> LeftOut;
    };
    const TCase Cases[] = {
        {"Quilt Night", BittBoy, "QUILT NIGHT", 11, {}},
        {"Zo\xC3\xAB's Picks", BittBoy, "ZOE'S PICKS", 11, {}},
        {"Zo\xC3\xAB's Picks", Coolboy, "ZOES PICKS", 10, {"'"}},
        {"Games \xF0\x9F\x8E\xAE for Stra\xC3\x9F" "e", BittBoy, "GAMES FOR STRASSE", 17,
         {"\xF0\x9F\x8E\xAE"}},
        {"a{b}c~", BittBoy, "ABC", 3, {"{", "}", "~"}},
        // lower-case letters of a set are not the menu's: it has capitals only
        {"Mixed", BittBoy + "abc", "MIXED", 5, {}},
        {"Twenty-nine characters long!!", BittBoy, "TWENTY-NINE CHARACTERS LONG!", 29, {}},
        {"MY OWN 30 GAMES, PLAYED ON A LONG AFTERNOON", Coolboy, "MY OWN 30 GAMES PLAYED ON A ", 42,
         {","}},
    };
    for (const TCase& Case : Cases) {
        TMenuTitle Title = OpenMenuTitle(Case.Title, Case.Chars);
        EXPECT_EQ(Title.Text, Case.Shown) << Case.Title;
        EXPECT_EQ(Title.Length, Case.Length) << Case.Title;
        EXPECT_EQ(Title.LeftOut, Case.LeftOut) << Case.Title;
    }
}

// inspect reads back what the menu draws: no more than fits before the frame
// from the block's column, nothing from row 30 or column 30 on, a blank for a
// code the menu has no glyph for.
TEST(OpenMenuTitle, IsReadBackAsTheMenuDrawsIt) {
    TTempDir Dir;
    TRomloom Rom = MakeBuilder(8, Dir.Path() / "none");
    const TBytes Built = Build(Rom);
    uint32_t Block = *OpenMenuTitleBlock(8);
    struct TCase {
        uint8_t Row, Column;
        std::string Text;
        std::optional<std::string> Read;
    };
    const TCase Cases[] = {
        {2, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
        {2, 20, "ABCDEFGHIJKLMN", "ABCDEFGHIJ"},
        {2, 29, "AB", "A"},
        {2, 30, "AB", ""},
        {30, 2, "AB", ""},
        {2, 2, std::string("A\x01" "b~C\0D", 7), "A   C D"},
    };
    for (const TCase& Case : Cases) {
        TBytes Image = Built;
        Image[Block] = Case.Row;
        Image[Block + 1] = Case.Column;
        std::copy(Case.Text.begin(), Case.Text.end(), Image.begin() + Block + 2);
        Image[Block + 2 + Case.Text.size()] = 0xFF;
        EXPECT_EQ(ReadOpenMenuTitle(8, Image), Case.Read) << Case.Text;
    }
    // The HKB-502's menu ends a title at a 0, which its No Title writes over the text.
    TRomloom Hkb = MakeBuilder(13, Dir.Path() / "none");
    Hkb.Input().Options.Title = "Quilt Night";
    EXPECT_EQ(ReadOpenMenuTitle(13, Build(Hkb)), "QUILT NIGHT");
    Hkb.Input().Options.NoTitle = true;
    EXPECT_EQ(ReadOpenMenuTitle(13, Build(Hkb)), "");
}

std::vector<uint32_t> MenuMachines() {
    std::vector<uint32_t> Result;
    for (const TMachineInfo& Machine : Machines())
        if (HasOpenMenu(Machine.Number))
            Result.push_back(Machine.Number);
    return Result;
}

std::string MachineName(const testing::TestParamInfo<uint32_t>& Info) {
    return "Machine" + std::to_string(Info.param);
}

class OpenMenuImage : public testing::TestWithParam<uint32_t> {
protected:
    // Folder decides which menu the image gets: one without firmware brings in the open menu, one
    // holding a full set overrides it. The flag is copied out after Build because Rom ends with
    // this call.
    TBytes BuildWithGames(const std::filesystem::path& Folder, bool* UsedOpenMenu = nullptr) {
        TRomloom Rom = MakeBuilder(GetParam(), Folder);
        Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "FIRST GAME");
        Rom.AddGame(WriteNesFile(Dir.Path(), "b.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4}),
                    "SECOND GAME");
        TBytes Image = Build(Rom);
        if (UsedOpenMenu)
            *UsedOpenMenu = Rom.UsedOpenMenu();
        return Image;
    }
    TTempDir Dir;
};

INSTANTIATE_TEST_SUITE_P(Each, OpenMenuImage, testing::ValuesIn(MenuMachines()), MachineName);
// Without this, GoogleTest reports a failure when MenuMachines() returns an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OpenMenuImage);

TEST_P(OpenMenuImage, IsReadBackAndKnownAsOursNotAsFirmware) {
    uint32_t Machine = GetParam();
    // Starts at the opposite of the expected value, so a flag that is never written fails the
    // test.
    bool Used = false;
    TBytes Image = BuildWithGames(Dir / "none", &Used);
    EXPECT_TRUE(Used);
    for (const TChunkStatus& Chunk : FirmwareStatus(Machine, TChunkStore({Dir / "none"})))
        if (IsFirmwareChunk(Chunk.Name)) {
            EXPECT_EQ(Chunk.Origin, OpenMenuOrigin) << Chunk.Name;
        }

    TImageContents Contents = ReadImage(Machine, Image);
    // Stops the test here on a wrong count, since the next lines index the first two games.
    ASSERT_EQ(Contents.GameCount, 2u);
    EXPECT_EQ(Contents.Games[0].Name, "FIRST GAME");
    EXPECT_EQ(Contents.Games[1].Name, "SECOND GAME");

    EXPECT_TRUE(HoldsOpenMenu(Machine, Image));
    ASSERT_TRUE(OpenMenuTitleBlock(Machine).has_value());
    EXPECT_EQ(ReadOpenMenuTitle(Machine, Image), "ROMLOOM");
    // A built image read back from a chip must be refused as a firmware dump, with the open menu
    // given as the reason.
    TDumpReport Report = ExamineDump(Machine, Image, false, "chip.bin");
    EXPECT_TRUE(Report.OpenMenu);
    EXPECT_FALSE(Report.Passed());
    EXPECT_EQ(FailureText(Report), OpenMenuDumpText);
}

TEST_P(OpenMenuImage, ImportedFirmwareWinsAndIsNeverTakenForOurs) {
    uint32_t Machine = GetParam();
    TSyntheticFirmware Firmware = MakePassingFirmware(Machine);
    Firmware.WriteTo(Dir / "fw");
    bool Used = true;
    TBytes Image = BuildWithGames(Dir / "fw", &Used);
    EXPECT_FALSE(Used);
    EXPECT_FALSE(HoldsOpenMenu(Machine, Image));
    TBytes Stock = WholeFlash(Machine, Firmware);
    EXPECT_FALSE(ExamineDump(Machine, Stock, false, "stock.bin").OpenMenu);
}

// Blank, erased and noisy chips are not our menu, whatever it leaves empty.
TEST_P(OpenMenuImage, BlankAndNoisyChipsAreNotOurs) {
    uint32_t Machine = GetParam();
    // The blank images have the machine's full size, so they cannot be turned down merely for
    // being short.
    uint32_t Size = FindMachine(Machine)->RomSize;
    EXPECT_FALSE(HoldsOpenMenu(Machine, TBytes(Size, 0xFF)));
    EXPECT_FALSE(HoldsOpenMenu(Machine, TBytes(Size, 0x00)));
    TBytes Image = BuildWithGames(Dir / "none");
    // Our menu with its reset vector moved elsewhere is not ours either.
    Image[0x7FFFD] ^= 0x40;
    EXPECT_FALSE(HoldsOpenMenu(Machine, Image));
    // The cut ends just before the reset vector at 0x7FFFC, which also removes the byte changed
    // above, so here the image must be rejected for its missing end.
    EXPECT_FALSE(HoldsOpenMenu(Machine, TBytes(Image.begin(), Image.begin() + 0x7FFFC)));
}

// A chip that holds our menu with a fifth or more of its bytes changed is
// something else: neither the check of a dump nor flash may take it for ours.
// Its blank areas and its reset vector stay as the menu has them.
TEST_P(OpenMenuImage, OurMenuWithAFifthOfItsBytesChangedIsNotOurs) {
    uint32_t Machine = GetParam();
    if (TooLargeUnderSanitizers(Machine))
        GTEST_SKIP() << "images above 8 MiB run in the debug build's tests";
    const TBytes Built = BuildWithGames(Dir / "none");
    struct TCase {
        uint32_t InTwenty; // bytes changed of every twenty of the menu's own
        bool Ours;
    };
    for (TCase Case : {TCase{1, true}, TCase{4, false}, TCase{8, false}}) {
        SCOPED_TRACE(Case.InTwenty);
        TBytes Image = Built;
        uint32_t Counted = 0;
        for (const TChunkSpec& Chunk : FindMachine(Machine)->Firmware) {
            std::span<const uint8_t> Menu = BuiltInChunk(Chunk.Name);
            for (uint32_t i = 0; i < Chunk.Length; ++i) {
                uint32_t At = Chunk.Offset + i;
                if (Menu[i] == 0x00 || Menu[i] == 0xFF || At == 0x7FFFC || At == 0x7FFFD)
                    continue;
                if (Counted++ % 20 < Case.InTwenty)
                    Image[At] = uint8_t(Menu[i] ^ 0x5A);
            }
        }
        EXPECT_EQ(HoldsOpenMenu(Machine, Image), Case.Ours);
        EXPECT_EQ(ExamineDump(Machine, Image, false, "chip.bin").OpenMenu, Case.Ours);
    }
}

} // namespace
