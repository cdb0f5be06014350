// Reading built images back through each machine's menu tables, and writing
// their games out again: every machine, from synthetic firmware.
#include "machines/ImageReader.h"
#include "app/GameList.h"
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "machines/TestPatch.h"
#include "machines/Catalog.h"
#include "app/ImageExtract.h"
#include "support/Fixtures.h"
#include "support/RoundTrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using TBytes = std::vector<uint8_t>;

// Runs each TEST_P below once per machine, with the machine number as parameter. The constructor
// writes that machine's firmware to Dir / "fw", where Builder loads it. A test then builds an
// image from GameFiles through BuildFrom, reads it back with ReadImage, and compares the result
// with the builder's own game list and options, so the expected values come from the build rather
// than from a table in the test.
class ImageReader : public testing::TestWithParam<uint32_t> {
protected:
    ImageReader() : Machine(GetParam()) { WriteRoundTripFirmware(Machine, Dir / "fw"); }

    // Builds the machine's games with Options, as the command line adds them.
    TBytes BuildFrom(TRomloom& Rom, const std::vector<std::string>& Files,
                     const TMenuOptions& Options, bool Header = false) {
        // Options are set before the games are added, because MakeMenuName is handed Rom.Input(),
        // which holds them.
        Rom.Input().Options = Options;
        for (size_t i = 0; i < Files.size(); ++i)
            Rom.AddGame(PathFromUtf8(Files[i]),
                        MakeMenuName(Rom.Input(), BaseName(Files[i]), uint32_t(i + 1)));
        return Build(Rom, Header);
    }

    std::vector<std::string> GameFiles() { return WriteRoundTripGames(Machine, Dir / "games"); }

    TRomloom Builder() const { return MakeBuilder(Machine, Dir / "fw"); }

    uint32_t Machine;
    TTempDir Dir;
};

// GoogleTest builds the test names from this, so each Prefix has to be unique and made of letters,
// digits and underscores.
std::string MachineName(const testing::TestParamInfo<uint32_t>& Info) {
    return FindMachine(Info.param)->Prefix;
}

// The list comes from the catalog, so a machine added there is tested here without a change to
// this file.
std::vector<uint32_t> AllMachines() {
    std::vector<uint32_t> Numbers;
    for (const TMachineInfo& Machine : Machines())
        Numbers.push_back(Machine.Number);
    return Numbers;
}

// Call this after Build: the builder's list then holds the final addresses and, on launch
// machines, the built-in program, both of which the reader must report too.
void ExpectSameGames(const TRomloom& Rom, const TImageContents& Contents) {
    // In a helper, ASSERT_EQ leaves just this function. It keeps the loop from indexing past the
    // shorter list, but the calling test carries on.
    ASSERT_EQ(Contents.Games.size(), Rom.Input().Games.size());
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Built = Rom.Input().Games[i];
        const TImageGame& Read = Contents.Games[i];
        SCOPED_TRACE("game " + std::to_string(i));
        EXPECT_EQ(Read.Index, i);
        EXPECT_EQ(Read.Number, Built.Number);
        EXPECT_EQ(Read.Name, Built.Name);
        EXPECT_EQ(Read.PrgSize, Built.PrgSize);
        EXPECT_EQ(Read.ChrSize, Built.ChrSize);
        EXPECT_EQ(Read.PrgAddr, Built.PrgAddr);
        EXPECT_EQ(Read.ChrAddr, Built.ChrAddr);
        EXPECT_EQ(Read.Mapper, Built.Mapper);
        EXPECT_EQ(Read.Mirroring, Built.Mirroring);
        EXPECT_EQ(Read.Visible, Built.Visible);
    }
}

// What the reader must report depends on the machine: an option it does not support has to come
// back empty, not as zero or false.
void ExpectOptions(const TImageOptions& Read, const TMenuOptions& Set, uint32_t Machine) {
    uint32_t Flags = FindMachine(Machine)->SupportFlags;
    // A negative Wanted means the option was left alone. The menu then keeps the firmware's value,
    // which is not known here, so any value will do, but there must be one.
    auto List = [&](uint32_t Bit, const std::optional<int32_t>& Value, int32_t Wanted,
                    const char* Name) {
        SCOPED_TRACE(Name);
        if (!(Flags & Bit))
            EXPECT_FALSE(Value.has_value());
        else if (Wanted >= 0)
            EXPECT_EQ(Value, Wanted);
        else
            EXPECT_TRUE(Value.has_value());
    };
    List(SupportListX, Read.ListX, Set.ListX, "list X");
    List(SupportListY, Read.ListY, Set.ListY, "list Y");
    List(SupportListW, Read.ListW, Set.ListW, "list W");
    List(SupportListH, Read.ListH, Set.ListH, "list H");
    // Switches have no "left alone" state: off must read back as false, so a supported switch is
    // compared in both settings.
    auto Switch = [&](uint32_t Bit, const std::optional<bool>& Value, bool Wanted,
                      const char* Name) {
        SCOPED_TRACE(Name);
        if (Flags & Bit)
            EXPECT_EQ(Value, Wanted);
        else
            EXPECT_FALSE(Value.has_value());
    };
    Switch(SupportNoMusic, Read.NoMusic, Set.NoMusic, "no music");
    Switch(SupportNoBackground, Read.NoBackground, Set.NoBackground, "no background");
    Switch(SupportNoGameNumbers, Read.NoNumbers, Set.NoNumbers, "no game numbers");
    Switch(SupportNoTitle, Read.NoTitle, Set.NoTitle, "no title");
}

TEST_P(ImageReader, ReadsTheGamesAndOptionsItsBuildWrote) {
    // The default options check that firmware values are read as they are; the supported ones
    // check that changed values are found again.
    for (const TMenuOptions& Options : {TMenuOptions{}, SupportedOptions(Machine)}) {
        TRomloom Rom = Builder();
        TBytes Image = BuildFrom(Rom, GameFiles(), Options);
        TImageContents Contents = ReadImage(Machine, Image);
        EXPECT_FALSE(Contents.Header);
        EXPECT_EQ(Contents.RomSize, Image.size());
        // GameCount covers the user's games alone. On launch machines Contents.Games is one
        // longer, because of the hidden program.
        EXPECT_EQ(Contents.GameCount, RoundTripGames(Machine).size());
        ExpectSameGames(Rom, Contents);
        ExpectOptions(Contents.Options, Options, Machine);
    }
}

// The built-in program of the launch machines is read back as the last,
// hidden game; the others list only the user's games.
TEST_P(ImageReader, ReportsTheBuiltInProgramAsAHiddenLastGame) {
    TRomloom Rom = Builder();
    TBytes Image = BuildFrom(Rom, GameFiles(), {});
    TImageContents Contents = ReadImage(Machine, Image);
    size_t Users = RoundTripGames(Machine).size();
    if (!LaunchMachine(Machine)) {
        EXPECT_EQ(Contents.Games.size(), Users);
        return;
    }
    ASSERT_EQ(Contents.Games.size(), Users + 1);
    const TImageGame& Test = Contents.Games.back();
    EXPECT_EQ(Test.Name, "TEST");
    EXPECT_FALSE(Test.Visible);
    // The program's number is fixed by the machine and does not follow from its position, unlike
    // its index in the list.
    EXPECT_EQ(Test.Number, Machine == 12 || Machine == 17 ? 240u : 200u);
    EXPECT_EQ(Test.PrgSize, 0x8000u);
    EXPECT_EQ(Test.ChrSize, 0x2000u);
}

// Flat, with header, and as Test writes it (header and, on machines 12 and
// 17, the test patch): the same games.
TEST_P(ImageReader, ReadsHeaderedAndTestImagesAlike) {
    TRomloom Rom = Builder();
    TBytes Image = BuildFrom(Rom, GameFiles(), SupportedOptions(Machine), true);
    // The patch goes onto the finished image, header included, as the reader would meet it in a
    // test file.
    ApplyTestPatch(Machine, Image);
    TImageContents Contents = ReadImage(Machine, Image);
    EXPECT_TRUE(Contents.Header);
    // RomSize leaves out the 16 header bytes, and the addresses compared next are relative to the
    // ROM's start, so they match the builder's whether or not a header is present.
    EXPECT_EQ(Contents.RomSize, Image.size() - 16);
    ExpectSameGames(Rom, Contents);
    ExpectOptions(Contents.Options, SupportedOptions(Machine), Machine);
}

// Make, extract, make again from the list file: the same image.
TEST_P(ImageReader, ExtractedGamesBuildTheSameImage) {
    TMenuOptions Options = SupportedOptions(Machine);
    TRomloom First = Builder();
    TBytes Image = BuildFrom(First, GameFiles(), Options);
    TImageContents Contents = ReadImage(Machine, Image);
    auto Extracted = ExtractGames(Contents, Image, Dir / "out");

    // The options line first, then each game by its file name beside the list.
    std::filesystem::path ListFile = Dir / "out" / ExtractListName;
    std::vector<std::string> Lines = ReadGameList(ListFile);
    // Machines without a menu option get no options line.
    bool WithOptions = OptionsLine(Options) != OptionsLinePrefix;
    // The count matches the user's games, so the built-in program is not listed. If it were, the
    // second build would hold it twice, once from the list and once of its own.
    ASSERT_EQ(Lines.size(), RoundTripGames(Machine).size() + WithOptions);
    if (WithOptions) {
        EXPECT_EQ(Lines[0], OptionsLine(Options));
    }
    std::vector<TGameListEntry> Entries = GameListEntries(Lines, ListFile);
    ASSERT_EQ(Entries.size(), Extracted.size());
    std::vector<std::string> Files;
    for (size_t i = 0; i < Entries.size(); ++i) {
        EXPECT_EQ(Lines[i + WithOptions], Utf8FromPath(Extracted[i].File.filename()));
        EXPECT_EQ(PathFromUtf8(Entries[i].FileName), Extracted[i].File);
        EXPECT_TRUE(std::filesystem::is_regular_file(Extracted[i].File));
        Files.push_back(Entries[i].FileName);
    }
    TRomloom Second = Builder();
    // The options are parsed from the list lines instead of reusing Options, so the second build
    // depends on nothing but the extracted folder.
    TBytes Again = BuildFrom(Second, Files, ListOptions(Lines).Options);
    EXPECT_TRUE(Again == Image) << "the second build differs from the first";
}

// As many games as the machine takes, each of its smallest kind: every one
// reads back and is written out, and the list names them all.
TEST_P(ImageReader, AFullImageReadsAndExtractsEveryGame) {
    // The smallest games are too large for two 4 MiB machines: 240 x 16 KiB
    // for the SY-888B's 3,816 KiB of windows, 227 x 24 KiB (it has no CHR
    // RAM) for the HKB-502's 4,044 KiB.
    if (Machine == 3 || Machine == 13)
        GTEST_SKIP() << "no image of this machine holds its game limit";
    // Without CHR a game is just 16 KiB of PRG. Launch machines get 8 KiB of CHR as well.
    TNesSpec Spec = {.PrgSize = 0x4000, .ChrSize = LaunchMachine(Machine) ? 0x2000u : 0u};
    auto File = WriteNesFile(Dir.Path(), "small.nes", Spec);
    TRomloom Rom = Builder();
    // The limit is read from the builder, so the test fills each menu to its own last slot.
    uint32_t Limit = Rom.Input().Machine.MaxGames;
    for (uint32_t i = 0; i < Limit; ++i)
        Rom.AddGame(File, "G" + std::to_string(i + 1));
    TBytes Image = Build(Rom);
    TImageContents Contents = ReadImage(Machine, Image);
    EXPECT_EQ(Contents.GameCount, Limit);
    ExpectSameGames(Rom, Contents);

    auto Extracted = ExtractGames(Contents, Image, Dir / "out");
    ASSERT_EQ(Extracted.size(), Limit);
    EXPECT_EQ(ReadGameListEntries(Dir / "out" / ExtractListName).size(), Limit);
    TBytes Game = ReadBytes(File);
    // Both ends of the list are compared, and each game came from the same file. The 16 header
    // bytes are skipped, since extraction writes a header of its own from what the tables say.
    for (const TExtractedGame& Out : {Extracted.front(), Extracted.back()})
        EXPECT_EQ(Slice(ReadBytes(Out.File), 16, uint32_t(Game.size() - 16)),
                  Slice(Game, 16, uint32_t(Game.size() - 16)))
            << Utf8FromPath(Out.File);
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, ImageReader, testing::ValuesIn(AllMachines()), MachineName);

// The HKB-502's records keep a CHR block's address in 8 KiB steps: a block at
// an odd 8 KiB offset reads back there and is extracted from there.
TEST(ImageReaderHkb502, ChrAtAnOdd8KiBOffsetReadsBack) {
    TTempDir Dir;
    WriteRoundTripFirmware(13, Dir / "fw");
    TRomloom Rom = MakeBuilder(13, Dir / "fw");
    std::vector<std::filesystem::path> Files;
    // Each game gets its own seed, so a CHR block taken from the wrong place differs from the file
    // it should match.
    for (uint8_t i = 1; i <= 3; ++i) {
        Files.push_back(WriteNesFile(Dir.Path(), "g" + std::to_string(i) + ".nes",
                                     {.PrgSize = 0x4000, .ChrSize = 0x2000, .Seed = i}));
        Rom.AddGame(Files.back(), "GAME " + std::to_string(i));
    }
    TBytes Image = Build(Rom);
    TImageContents Contents = ReadImage(13, Image);
    ASSERT_EQ(Contents.Games.size(), 3u);
    auto Extracted = ExtractGames(Contents, Image, Dir / "out");
    int Odd = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        EXPECT_EQ(Contents.Games[i].ChrAddr, Rom.Input().Games[i].ChrAddr);
        // The address in 8 KiB steps, modulo 2: 0x1A000 is step 13 and counts, 0x90000 is step 72
        // and does not.
        Odd += Contents.Games[i].ChrAddr / 0x2000 % 2;
        TBytes Game = ReadBytes(Files[i]);
        // 0x6000 bytes are the 16 KiB of PRG and the 8 KiB of CHR together, after the header.
        EXPECT_EQ(Slice(ReadBytes(Extracted[i].File), 16, 0x6000), Slice(Game, 16, 0x6000));
    }
    // Guards the test itself: if placement changed so that each block landed on an even step, the
    // checks above would pass without trying the case.
    EXPECT_GE(Odd, 1) << "no CHR block landed at an odd 8 KiB offset";
}

} // namespace

namespace {

// One game, PRG 32 KiB and CHR 8 KiB, built for Machine and then changed.
struct TBrokenImage {
    // Names the case in failure output; it plays no part in the comparison.
    const char* What;
    uint32_t Machine;
    // Changes a finished image without a header, so its offsets are ROM addresses. It may also
    // resize the image.
    std::function<void(TBytes&)> Break;
    // The full text expected from ReadImage. Games and menu slots count from 1 in it, while the
    // tables count from 0: a stored 5 is reported as game 6.
    const char* Message;
};

// Stores the low byte first, as the menu tables do. The PRG and CHR address words count 4 KiB
// steps, so 0xFFFF stands for 0xFFFF000, and 0x0800 for 0x800000, the first address past an 8 MiB
// image. The at() calls throw on a wrong offset rather than write past the vector.
void PutWord(TBytes& Image, uint32_t Offset, uint16_t Value) {
    Image.at(Offset) = uint8_t(Value);
    Image.at(Offset + 1) = uint8_t(Value >> 8);
}

// clang-format off
const TBrokenImage BrokenImages[] = {
    {"short image", 0, [](TBytes& I) { I.resize(100); },
     "the image is 100 bytes long; images of Mini/Micro Arcade Machine (240-in-1) [white] are "
     "8,388,608 bytes (8,388,624 with header)"},
    {"count past the limit", 0, [](TBytes& I) { PutWord(I, 0x681C7, 241); },
     "game count 241 (at 0x681C7) is out of range: this menu lists at most 240 games"},
    {"PRG size code", 0, [](TBytes& I) { I[0x6C1E0] = 7; },
     "game 1: PRG size code 0x07 is not one the menu knows"},
    {"CHR size code", 0, [](TBytes& I) { I[0x6C1E2] = 3; },
     "game 1: CHR size code 0x03 is not one the menu knows"},
    {"mapper mode", 0, [](TBytes& I) { I[0x6C1EA] = 2; },
     "game 1: mapper mode 2 is not one the menu knows"},
    {"PRG beyond the image", 0, [](TBytes& I) { PutWord(I, 0x6C1E4, 0xFFFF); },
     "game 1: its PRG data (0x8000 bytes at 0xFFFF000) lies outside the image"},
    {"CHR beyond the image", 0, [](TBytes& I) { PutWord(I, 0x6C1E6, 0x0800); },
     "game 1: its CHR data (0x2000 bytes at 0x800000) lies outside the image"},
    {"name outside its area", 0, [](TBytes& I) { PutWord(I, 0x682AE, 0x1234); },
     "name of menu slot 1 ($1234) lies outside the name area"},
    {"name without end", 0, [](TBytes& I) { std::fill_n(I.begin() + 0x6867E, 0x9D6, 'A'); },
     "name of menu slot 1 runs past the end of the name area"},
    {"name of another game", 0, [](TBytes& I) { PutWord(I, 0x682B0, 5); },
     "name entry of menu slot 1 names game 6, past the menu's last game 1"},
    {"name of the game just past the last", 0, [](TBytes& I) { PutWord(I, 0x682B0, 1); },
     "name entry of menu slot 1 names game 2, past the menu's last game 1"},
    {"launch record without JMP", 2, [](TBytes& I) { I[0x7CE62] = 0x20; },
     "game 1: its launch record at 0x7CE62 does not start with JMP (0x4C)"},
    {"size combination", 2, [](TBytes& I) { I[0x7CE65] = 0x55; },
     "game 1: size-combination code 0x55 is not one the menu knows"},
    {"eleven-byte CHR code", 8, [](TBytes& I) { I[0x6425C] = 3; },
     "game 1: CHR size code 0x03 is not one the menu knows"},
    {"nine-byte PRG code", 13, [](TBytes& I) { I[0x7B003] = 6; },
     "game 1: PRG size code 0x06 is not one the menu knows"},
    {"name list without end", 13, [](TBytes& I) { std::fill_n(I.begin() + 0x7C010, 3568, 'A'); },
     "name of game 1 runs past the end of the name list"},
};
// clang-format on

TEST(ImageReaderFailures, SayWhatTheTablesHold) {
    TTempDir Dir;
    for (const TBrokenImage& Case : BrokenImages) {
        SCOPED_TRACE(Case.What);
        // The cases use different machines but share one folder, so the firmware is written again
        // for each case before its builder is made.
        TSyntheticFirmware(Case.Machine).WriteTo(Dir / "fw");
        TRomloom Rom = MakeBuilder(Case.Machine, Dir / "fw");
        Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "ALPHA");
        TBytes Image = Build(Rom);
        // MessageOf gives "(no error)" when nothing is thrown. The untouched image has to read
        // cleanly first, or the failure below could not be put down to the change.
        ASSERT_EQ(MessageOf([&] { ReadImage(Case.Machine, Image); }), "(no error)");
        Case.Break(Image);
        EXPECT_EQ(MessageOf([&] { ReadImage(Case.Machine, Image); }), Case.Message);
    }
}

// Every read of the tables is checked against the image.
TEST(ImageReaderFailures, ReadsOutsideTheImageAreRefused) {
    const uint8_t Bytes[] = {1, 2, 3, 4};
    TImageView View(Bytes);
    // Words are read low byte first: bytes 3 and 4 give 0x0403. Offset 2 is also the last at which
    // a word fits in four bytes; at 3 its second byte is already outside.
    EXPECT_EQ(View.Word(2, "record"), 0x0403);
    EXPECT_EQ(MessageOf([&] { View.Word(3, "pointer table"); }),
              "pointer table at 0x3 lies outside the image");
    // This offset is 2 to the power of 32. Cut to 32 bits it would be 0, a valid place, so the
    // check has to be made on the full 64-bit value.
    EXPECT_EQ(MessageOf([&] { View.Bytes(0x100000000ull, 1, "name text"); }),
              "name text at 0x100000000 lies outside the image");
    // The 16-byte image is far too short as well, but the machine number is judged first. The
    // numbers are not continuous: 17 is in use, 14 is not.
    EXPECT_EQ(MessageOf([&] { ReadImage(14, TBytes(16)); }),
              "machine 14 is not one of the supported machines");
}

// An image whose tables name no game reads as an empty menu.
TEST(ImageReaderFailures, AnEmptyMenuHasNoGames) {
    TTempDir Dir;
    TSyntheticFirmware(7).WriteTo(Dir / "fw");
    TRomloom Rom = MakeBuilder(7, Dir / "fw");
    TBytes Image = Build(Rom);
    TImageContents Contents = ReadImage(7, Image);
    EXPECT_EQ(Contents.GameCount, 0u);
    // No hidden program turns up on machine 7 either, so the list is completely empty and not just
    // free of visible games.
    EXPECT_TRUE(Contents.Games.empty());
}

TEST(ImageReaderMappers, ModesMapBackByTheirSizes) {
    struct TCase {
        uint8_t Mode;
        uint32_t Prg, Chr;
        uint8_t Mapper;
    };
    // Mode 0 stands for two mappers, and the sizes decide: up to 32 KiB PRG with up to 8 KiB CHR
    // gives 0, while 64 KiB PRG or 16 KiB CHR gives 4. In the other rows the mode settles it.
    const TCase Cases[] = {
        {0, 0x8000, 0x2000, 0}, {0, 0x4000, 0, 0},  {0, 0x10000, 0x2000, 4}, {0, 0x8000, 0x4000, 4},
        {1, 0x20000, 0, 1},     {6, 0x20000, 0, 2}, {3, 0x8000, 0x8000, 3},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(MapperOfMode(Case.Mode, Case.Prg, Case.Chr), Case.Mapper)
            << "mode " << int(Case.Mode) << ", PRG " << Case.Prg << ", CHR " << Case.Chr;
}

// File names from menu names: safe on every system, distinct, and fitted
// back to the same menu name; a list line names the game where they are not.
TEST(ImageExtractNames, AreSafeDistinctAndFitBack) {
    struct TCase {
        const char* Name;
        const char* File;
        const char* Listed; // the name the list line gives, if any
    };
    // The order matters: a repeated name gets one more underscore until it is free, so the three
    // ALPHA rows depend on each other. Device names and a leading space or dot get an underscore
    // in front, a trailing space or dot one behind. Characters a file name cannot hold become
    // underscores one by one. The long name loses its last ten characters, and since the cut ends
    // in a space, an underscore follows.
    const TCase Cases[] = {
        {"ALPHA", "ALPHA.nes", nullptr},
        {"ALPHA", "ALPHA_.nes", nullptr},
        {"ALPHA", "ALPHA__.nes", nullptr},
        {"CON", "_CON.nes", nullptr},
        {"LPT1", "_LPT1.nes", nullptr},
        {"COM1.X", "_COM1.X.nes", nullptr},
        {" AB", "_ AB.nes", nullptr},
        {"AB ", "AB _.nes", nullptr},
        {".HIDDEN", "_.HIDDEN.nes", nullptr},
        {"DR.", "DR._.nes", nullptr},
        {"", "_.nes", nullptr},
        {"SAY \"HI\"", "SAY _HI_.nes", "SAY \"HI\""},
        {"../UP", "_.._UP.nes", "../UP"},
        {"GAMES", "GAMES.nes", nullptr},
        {"A\\B:C", "A_B_C.nes", "A\\B:C"},
        {"A\nB\x07\xC3", "A_B__.nes", "A?B??"},
        {"LONG 6789 123456789 123456789 123456789 123456789 123456789 123456789 123456789 "
         "123456789 123456789 123456789 123456789 123456789 ",
         "LONG 6789 123456789 123456789 123456789 123456789 123456789 123456789 123456789 "
         "123456789 123456789 123456789 123456789 _.nes",
         "LONG 6789 123456789 123456789 123456789 123456789 123456789 123456789 123456789 "
         "123456789 123456789 123456789 123456789 123456789 "},
    };
    TImageContents Contents;
    Contents.Machine = 2; // its names may hold the double quote
    for (const TCase& Case : Cases) {
        TImageGame Game;
        Game.Index = Game.Number = uint32_t(Contents.Games.size());
        Game.Name = Case.Name;
        Contents.Games.push_back(Game);
    }
    // The hidden game comes last, as the reader reports it. The plan must leave it out, which the
    // size check below proves.
    TImageGame Hidden;
    Hidden.Name = "TEST";
    Hidden.Number = 200;
    Hidden.Visible = false;
    Contents.Games.push_back(Hidden);

    TTempDir Dir;
    auto Plan = PlanExtraction(Contents, Dir / "out");
    ASSERT_EQ(Plan.size(), std::size(Cases));
    for (size_t i = 0; i < Plan.size(); ++i) {
        SCOPED_TRACE(Cases[i].Name);
        EXPECT_EQ(Plan[i].File, std::filesystem::absolute(Dir / "out") / Cases[i].File);
        EXPECT_EQ(Plan[i].File.parent_path(), std::filesystem::absolute(Dir / "out"));
        // The line names the file beside the list.
        std::string Path = Cases[i].File;
        EXPECT_EQ(Plan[i].ListLine, Cases[i].Listed ? Path + "|" + Cases[i].Listed : Path);
    }
}

// The file holds the game's own bytes behind an iNES header of its sizes,
// mapper and mirroring.
TEST(ImageExtractFiles, HoldTheGameBehindItsHeader) {
    TBytes Rom(0x40000);
    // The sequence repeats every 256 bytes, so i >> 9 is added to make neighbouring 512-byte
    // blocks differ. Without it, data copied from an offset wrong by a multiple of 256 would still
    // match.
    for (size_t i = 0; i < Rom.size(); ++i)
        Rom[i] = uint8_t(i * 7 + (i >> 9));
    TImageGame Game;
    Game.PrgSize = 0x8000;
    Game.ChrSize = 0x4000;
    Game.PrgAddr = 0x10000;
    Game.ChrAddr = 0x24000;
    Game.Mapper = 0x42;
    Game.Mirroring = true;
    TBytes File = GameFile(Game, Rom);
    // PRG counts in 16 KiB units and CHR in 8 KiB units, so both are 2. Mapper 0x42 is split: its
    // low digit goes to the upper half of byte 6, joined by the mirroring bit to make 0x21, and
    // its high digit makes 0x40 in byte 7.
    TBytes Header = {'N', 'E', 'S', 0x1A, 2, 2, 0x21, 0x40, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Slice(File, 0, 16), Header);
    ASSERT_EQ(File.size(), 16u + 0x8000 + 0x4000);
    EXPECT_EQ(Slice(File, 16, 0x8000), Slice(Rom, 0x10000, 0x8000));
    EXPECT_EQ(Slice(File, 16 + 0x8000, 0x4000), Slice(Rom, 0x24000, 0x4000));

    // With the mirroring bit off, byte 6 falls to 0x20. A CHR size of 0 adds no CHR bytes,
    // although ChrAddr still holds an address.
    Game.Mirroring = false;
    Game.ChrSize = 0;
    EXPECT_EQ(GameFile(Game, Rom)[6], 0x20);
    EXPECT_EQ(GameFile(Game, Rom).size(), 16u + 0x8000);
}

// Extraction writes no file outside its folder and never over the image.
TEST(ImageExtractFiles, NeverWriteOverTheImage) {
    TTempDir Dir;
    TSyntheticFirmware(0).WriteTo(Dir / "fw");
    TRomloom Rom = MakeBuilder(0, Dir / "fw");
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "ALPHA");
    TBytes Image = Build(Rom);
    // The game is named ALPHA, so its extracted file would get exactly this path.
    auto ImageFile = Dir / "out" / "ALPHA.nes";
    std::filesystem::create_directories(Dir / "out");
    WriteBytes(ImageFile, Image);
    TImageContents Contents = ReadImage(0, Image);
    EXPECT_EQ(MessageOf([&] { ExtractGames(Contents, Image, Dir / "out", ImageFile); }),
              "cannot create file \"" + Utf8FromPath(std::filesystem::absolute(ImageFile)) +
                  "\". It is the image being read");
    EXPECT_EQ(ReadBytes(ImageFile), Image);
    // The refusal comes before anything is written: not even the list file may appear.
    EXPECT_FALSE(std::filesystem::exists(Dir / "out" / ExtractListName));

    // An ordinary file stands where a folder is needed, first as the target itself and then as its
    // parent.
    WriteBytes(Dir / "file", {1});
    EXPECT_EQ(MessageOf([&] { ExtractGames(Contents, Image, Dir / "file"); }),
              "cannot create folder \"" + Utf8FromPath(Dir / "file") + "\". It is a file");
#ifndef _WIN32
    // "Not a directory" is the POSIX wording for this error, so the text is not expected on
    // Windows.
    EXPECT_EQ(MessageOf([&] { ExtractGames(Contents, Image, Dir / "file" / "sub"); }),
              "cannot create folder \"" + Utf8FromPath(Dir / "file" / "sub") +
                  "\". Not a directory");
#endif
}


// However the image and the folder are named (a relative path, a link, a
// path through ".."), the game that would take the image's place is refused,
// with --force too.
TEST(ImageExtractFiles, NeverWriteOverTheImageByAnyName) {
    TTempDir Dir;
    TSyntheticFirmware(0).WriteTo(Dir / "fw");
    TRomloom Rom = MakeBuilder(0, Dir / "fw");
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "ALPHA");
    TBytes Image = Build(Rom);
    // The folder "sub" has to exist, or a path through "sub/.." could not be resolved on POSIX
    // systems.
    std::filesystem::create_directories(Dir / "out" / "sub");
    WriteBytes(Dir / "out" / "ALPHA.nes", Image);
    TImageContents Contents = ReadImage(0, Image);
    struct TCase {
        const char* Name;
        std::filesystem::path ImageFile, Folder;
    };
    // Each row names the same image and the same target in another way, so comparing the path
    // texts would miss the clash; the files themselves have to be compared.
    const TCase Cases[] = {
        {"relative paths", "out/ALPHA.nes", "out"},
        {"through ..", Dir / "out" / "sub" / ".." / "ALPHA.nes", Dir / "out" / "sub" / ".."},
#ifndef _WIN32
        {"the image through a link", Dir / "image-link.nes", Dir / "out"},
        {"the folder through a link", Dir / "out" / "ALPHA.nes", Dir / "folder-link"},
        {"the game's name a link to the image", Dir / "out" / "ALPHA.nes", Dir / "other"},
#endif
    };
#ifndef _WIN32
    std::filesystem::create_symlink(Dir / "out" / "ALPHA.nes", Dir / "image-link.nes");
    std::filesystem::create_directory_symlink(Dir / "out", Dir / "folder-link");
    std::filesystem::create_directories(Dir / "other");
    // A relative link target is resolved from the link's own folder, so this one leads from
    // "other" back to the image in "out". Writing the game there would follow the link and replace
    // the image.
    std::filesystem::create_symlink("../out/ALPHA.nes", Dir / "other" / "ALPHA.nes");
#endif
    // The working directory belongs to the whole process. The relative case needs it to be the
    // temporary folder, and it is put back afterwards so that later tests do not run from there.
    std::filesystem::path Before = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::string Message = MessageOf(
            [&] { ExtractGames(Contents, Image, Case.Folder, Case.ImageFile, true); });
        // Just the end of the message is compared, because the path in front of it differs from
        // case to case.
        EXPECT_TRUE(Message.ends_with("ALPHA.nes\". It is the image being read")) << Message;
        EXPECT_EQ(ReadBytes(Dir / "out" / "ALPHA.nes"), Image);
        EXPECT_FALSE(std::filesystem::exists(Dir / "out" / ExtractListName));
    }
    std::filesystem::current_path(Before);
}
} // namespace

namespace {

// A menu name no file name can hold comes back through its list line, and a
// device name through the file name, so the list builds the same image.
TEST(ImageExtractFiles, NamesComeBackThroughTheListFile) {
    TTempDir Dir;
    WriteRoundTripFirmware(2, Dir / "fw");
    TRomloom First = MakeBuilder(2, Dir / "fw");
    // The three names take different ways back: the quotes are lost in a file name and need the
    // list line, while CON becomes "_CON" and " (C)" becomes "_ (C)", which the menu name fitting
    // undoes.
    First.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "SAY \"HI\"");
    First.AddGame(WriteNesFile(Dir.Path(), "b.nes", {.Seed = 2}), "CON");
    First.AddGame(WriteNesFile(Dir.Path(), "c.nes", {.Seed = 3}), " (C)");
    TBytes Image = Build(First);
    ExtractGames(ReadImage(2, Image), Image, Dir / "out");

    auto Entries = ReadGameListEntries(Dir / "out" / ExtractListName);
    ASSERT_EQ(Entries.size(), 3u);
    EXPECT_TRUE(Entries[0].HasName);
    EXPECT_EQ(Entries[0].Name, "SAY \"HI\"");
    EXPECT_FALSE(Entries[1].HasName);
    EXPECT_FALSE(Entries[2].HasName);
    TRomloom Second = MakeBuilder(2, Dir / "fw");
    for (size_t i = 0; i < Entries.size(); ++i) {
        // A name from the list wins; otherwise the file's base name is used. MakeMenuName then has
        // to drop the added underscore, or the image would hold "_CON" and differ from the first.
        std::string Name = Entries[i].HasName ? Entries[i].Name : BaseName(Entries[i].FileName);
        Second.AddGame(PathFromUtf8(Entries[i].FileName),
                       MakeMenuName(Second.Input(), Name, uint32_t(i + 1)));
    }
    EXPECT_TRUE(Build(Second) == Image) << "the second build differs from the first";
}

} // namespace
