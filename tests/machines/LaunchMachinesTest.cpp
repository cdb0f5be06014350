// The six launch-record machines, built from synthetic firmware and a
// synthetic test program written into the firmware folder.
#include "base/Error.h"
#include "machines/TestPatch.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

// One row per machine, and LaunchMachine runs its whole set of tests against each row. The offsets
// count from the start of an image built without the 16-byte header. The areas adjoin: the name
// texts end where Pointers begins, and Pointers plus 402 bytes is Records.
struct TLaunchCase {
    uint32_t Machine;
    // Start of the "_TEST.bin" file name, and also the suffix of the generated test names.
    const char* Prefix;
    // The firmware runs from here up to 0x80000 in the image.
    uint32_t FirmwareOffset;
    // Entry of the name table kept for the test program, whatever the number of user games.
    uint32_t TestSlot;
    // In bytes, at 4 per entry: 804 is 201 entries, so slot 200 is the last one. On M18, 966
    // leaves 2 bytes after the 241 entries, and these are blanked too.
    uint32_t NameTableLength;
    uint32_t Texts; // image offset of the first name text
    // Bytes for all name texts with their terminators. For M03, 0x7C464 + 2156 = 0x7CCD0, which is
    // Pointers.
    uint32_t NameSize;
    // Zero offset and zero length mean that the machine has no such area; loops over it then do
    // nothing.
    uint32_t FurtherOffset;
    uint32_t FurtherLength;
    // 201 little-endian words, one per game, each holding the low 16 bits of a record's image
    // offset.
    uint32_t Pointers; // image offsets of the launch tables
    // 201 records of 9 bytes, 1809 bytes in all.
    uint32_t Records;
    uint32_t NoMusic;
    // Two separate places, each overwritten with three bytes when game numbers are switched off.
    uint32_t NoNumbers[2];
    uint32_t ListW;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TLaunchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TLaunchCase& Case, std::ostream* Out) {
    *Out << Case.Prefix;
}

// clang-format off
const TLaunchCase Cases[] = {
    {2,  "M03", 0x60000, 200, 804, 0x7C464, 2156, 0,       0,   0x7CCD0, 0x7CE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147},
    {5,  "M06", 0x60000, 200, 804, 0x7C464, 2160, 0,       0,   0x7CCD4, 0x7CE66, 0x7E419, {0x7E05C, 0x7E2D0}, 0x7E14B},
    {10, "M11", 0x60000, 200, 804, 0x7C464, 2156, 0,       0,   0x7CCD0, 0x7CE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147},
    {11, "M12", 0x60000, 200, 804, 0x7C464, 2156, 0,       0,   0x7CCD0, 0x7CE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147},
    {12, "M13", 0x60000, 240, 964, 0x7C506, 1994, 0x7FC3F, 536, 0x7CCD0, 0x7CE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147},
    {17, "M18", 0x70000, 240, 966, 0x7C506, 1994, 0x7F5BE, 551, 0x7CCD0, 0x7CE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147},
};
// clang-format on

constexpr uint32_t NameTable = 0x7C13A;
// Little-endian word with the number of user games; the test program is not counted.
constexpr uint32_t CountWord = 0x7C12A;
// Indexed by character code; the byte found there is the tile number.
constexpr uint32_t CharMap = 0x7C001;
// 16 bytes per tile, so tile 0xFC starts at 0x7A000 + 0xFC0 = 0x7AFC0.
constexpr uint32_t Patterns = 0x7A000;
constexpr uint32_t ListH = 0x7C12E;
constexpr uint32_t ListX = 0x7C130;
constexpr uint32_t ListY = 0x7C131;
constexpr uint32_t Background = 0x7B00D;
constexpr uint32_t NoTitle = 0x7DCD9;
// Appears in launch records with the low byte first, as 0x45, 0x91.
constexpr uint16_t TestReset = 0x9145;

// The 16 bytes that Build puts before the image when its header argument is true. They shift every
// image offset by 0x10.
const std::vector<uint8_t> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                     0x01, 0x02, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

// A stand-in for the test program: 32 KiB PRG with reset vector $9145, then
// 8 KiB CHR; never starts with "NES".
std::vector<uint8_t> SyntheticTestProgram() {
    // 40960 is 0x8000 + 0x2000, the one length the build accepts for this file.
    std::vector<uint8_t> Program(40960);
    // The i >> 9 term makes the 8 KiB banks differ from one another, so data copied from the wrong
    // bank fails the comparison. Byte 0 is 0x0B, not 'N', which keeps the header check quiet.
    for (uint32_t i = 0; i < Program.size(); ++i)
        Program[i] = uint8_t((i * 37 + 11) ^ (i >> 9));
    // PRG offset 0x7FFC is $FFFC to the CPU when 32 KiB are mapped at $8000, which is where a 6502
    // reads its reset vector, low byte first.
    Program[0x7FFC] = uint8_t(TestReset);
    Program[0x7FFD] = uint8_t(TestReset >> 8);
    return Program;
}

// Takes the characters without a terminating zero; callers write the 0xFF terminator into the
// string themselves.
std::vector<uint8_t> Text(const std::string& S) {
    return {S.begin(), S.end()};
}

// Checks the half-open range From to To. An empty range passes, which several tests rely on, for
// example when the test slot is the last table entry. To must not exceed the image size, since
// nothing checks it here.
bool AllFF(const std::vector<uint8_t>& Image, uint32_t From, uint32_t To) {
    for (uint32_t i = From; i < To; ++i)
        if (Image[i] != 0xFF)
            return false;
    return true;
}

// Gives every test its own folder with the machine's firmware and test program already in place. A
// test that needs a different test program overwrites the file before it calls Build.
class LaunchMachine : public testing::TestWithParam<TLaunchCase> {
protected:
    // Runs after the members are constructed, so Dir, Firmware and TestProgram are ready to be
    // written out.
    void SetUp() override {
        Firmware.WriteTo(Dir.Path());
        WriteBytes(Dir / (std::string(M.Prefix) + "_TEST.bin"), TestProgram);
    }

    TRomloom Builder() { return MakeBuilder(M.Machine, Dir.Path()); }

    std::filesystem::path Game(const std::string& File, const TNesSpec& Spec) {
        return WriteNesFile(Dir.Path(), File, Spec);
    }

    // Three user games of different sizes and mirrorings.
    void AddThreeGames(TRomloom& Rom) {
        // The order matters: tests expect ALPHA, BETA and GAMMA as games 0, 1 and 2, with the test
        // program following as game 3.
        Rom.AddGame(Game("a.nes", {.Seed = 1}), "ALPHA");
        Rom.AddGame(Game("b.nes", {.PrgSize = 0x4000, .Vertical = false, .Seed = 2}), "BETA");
        Rom.AddGame(Game("c.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 1, .Seed = 3}),
                    "GAMMA");
    }

    // Address of the first name as the name table stores it, in 16 bits: 0x7C464 becomes 0xC464.
    uint32_t FirstName() const { return M.Texts - 0x70000; }

    const TLaunchCase& M = GetParam();
    TTempDir Dir;
    TSyntheticFirmware Firmware{GetParam().Machine};
    std::vector<uint8_t> TestProgram = SyntheticTestProgram();
};

TEST_P(LaunchMachine, HeaderOnAndOff) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Plain = Build(Rom);
    // Build has added the test program to the game list, so the list must be emptied before the
    // same games are added for a second build.
    Rom.Clear();
    AddThreeGames(Rom);
    auto WithHeader = Build(Rom, true);
    ASSERT_EQ(Plain.size(), 0x800000u);
    ASSERT_EQ(WithHeader.size(), 0x800010u);
    EXPECT_EQ(Slice(WithHeader, 0, 16), Header);
    // Apart from the 16 bytes in front, the header option must not alter the image.
    EXPECT_TRUE(std::equal(Plain.begin(), Plain.end(), WithHeader.begin() + 16));
}

TEST_P(LaunchMachine, TestProgramIsRegisteredLast) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Image = Build(Rom);
    ASSERT_EQ(Rom.Input().Games.size(), 4u);
    const TGameInfo& Test = Rom.Input().Games[3];
    EXPECT_EQ(Test.Name, "TEST");
    EXPECT_EQ(Test.Number, M.TestSlot);
    EXPECT_FALSE(Test.Visible);
    EXPECT_EQ(Test.PrgSize, 0x8000u);
    EXPECT_EQ(Test.ChrSize, 0x2000u);
    EXPECT_TRUE(Test.Mirroring);
    EXPECT_EQ(Test.Mapper, 0);
    EXPECT_EQ(Test.ResetAddr, TestReset);
    EXPECT_EQ(Slice(Image, Test.PrgAddr, 0x8000), Slice(TestProgram, 0, 0x8000));
    EXPECT_EQ(Slice(Image, Test.ChrAddr, 0x2000), Slice(TestProgram, 0x8000, 0x2000));
}

// Follows the text address through the entries. On M03 it goes 0xC464, 0xC46A, 0xC46F, 0xC475,
// each step being the name length plus one for the terminator.
TEST_P(LaunchMachine, NameTableHoldsUserGamesAndTheTestProgramSlot) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Image = Build(Rom);
    uint32_t p = FirstName();
    const char* Names[] = {"ALPHA", "BETA", "GAMMA", "TEST"};
    uint32_t Slots[] = {0, 1, 2, M.TestSlot};
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t Entry = NameTable + 4 * Slots[i];
        // An entry is the text address, low byte first, then the game's index in the list. For the
        // test program that index is 3 although its entry sits in slot 200 or 240.
        EXPECT_EQ(Slice(Image, Entry, 4),
                  (std::vector<uint8_t>{uint8_t(p), uint8_t(p >> 8), uint8_t(i), 0}))
            << Names[i];
        p += uint32_t(strlen(Names[i])) + 1;
    }
    // Slots between the last user game and the test program must be blank, not left with firmware
    // bytes.
    EXPECT_TRUE(AllFF(Image, NameTable + 4 * 3, NameTable + 4 * M.TestSlot));
    EXPECT_TRUE(AllFF(Image, NameTable + 4 * (M.TestSlot + 1), NameTable + M.NameTableLength));
    // The first byte past the table must still be the firmware's, so blanking stops at the exact
    // length.
    EXPECT_EQ(Image[NameTable + M.NameTableLength], Firmware.At(NameTable + M.NameTableLength));
    // The literals are split because a hex escape takes in every hex digit that follows:
    // "\xFFBETA" would read as one oversized escape.
    auto Texts = Text("ALPHA\xFF"
                      "BETA\xFF"
                      "GAMMA\xFF"
                      "TEST\xFF");
    EXPECT_EQ(Slice(Image, M.Texts, uint32_t(Texts.size())), Texts);
    EXPECT_TRUE(AllFF(Image, M.Texts + uint32_t(Texts.size()), M.Texts + M.NameSize));
}

TEST_P(LaunchMachine, LaunchRecordsOfUserGamesAndTestProgram) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Image = Build(Rom);
    uint16_t RecordAddr = uint16_t(M.Records - 0x70000);
    const uint8_t Codes[] = {0x64, 0x73, 0x12, 0x64};
    for (uint32_t i = 0; i < 4; ++i) {
        const TGameInfo& G = Rom.Input().Games[i];
        EXPECT_EQ(WordAt(Image, M.Pointers + 2 * i), RecordAddr + 9 * i);
        std::vector<uint8_t> Record = {0x4C,
                                       uint8_t(G.ResetAddr),
                                       uint8_t(G.ResetAddr >> 8),
                                       Codes[i],
                                       uint8_t(G.PrgAddr >> 14),
                                       uint8_t(G.PrgAddr >> 22),
                                       uint8_t(G.ChrAddr >> 13),
                                       uint8_t(G.ChrAddr >> 21),
                                       uint8_t(G.Mirroring ? 0 : 1)};
        EXPECT_EQ(Slice(Image, M.Records + 9 * i, 9), Record) << i;
    }
    EXPECT_EQ(Slice(Image, M.Records + 27, 3), (std::vector<uint8_t>{0x4C, 0x45, 0x91}));
    EXPECT_EQ(Image[M.Records + 27 + 8], 0);
    EXPECT_EQ(Image[M.Records + 9 + 8], 1); // BETA has horizontal mirroring
    EXPECT_TRUE(AllFF(Image, M.Pointers + 8, M.Pointers + 402));
    EXPECT_TRUE(AllFF(Image, M.Records + 36, M.Records + 1809));
    EXPECT_EQ(Image[M.Records + 1809], Firmware.At(M.Records + 1809));
}

TEST_P(LaunchMachine, CountLeavesOutTheTestProgram) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, CountWord, 2), (std::vector<uint8_t>{0x03, 0x00}));
}

// With no user games the test program becomes game 0 and takes the first pointer and the first
// record. Its name entry still goes to TestSlot, now with index 0.
TEST_P(LaunchMachine, NoUserGamesLeavesOnlyTheTestProgram) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    uint32_t p = FirstName();
    EXPECT_EQ(WordAt(Image, CountWord), 0);
    EXPECT_EQ(Slice(Image, NameTable + 4 * M.TestSlot, 4),
              (std::vector<uint8_t>{uint8_t(p), uint8_t(p >> 8), 0, 0}));
    EXPECT_TRUE(AllFF(Image, NameTable, NameTable + 4 * M.TestSlot));
    EXPECT_EQ(WordAt(Image, M.Pointers), M.Records - 0x70000);
    EXPECT_TRUE(AllFF(Image, M.Pointers + 2, M.Pointers + 402));
    EXPECT_EQ(Slice(Image, M.Records, 4), (std::vector<uint8_t>{0x4C, 0x45, 0x91, 0x64}));
    EXPECT_TRUE(AllFF(Image, M.Records + 9, M.Records + 1809));
}

// Marks the permitted ranges, then compares every other firmware byte with the source. A new write
// in the build has to be added to the list, or this test fails.
TEST_P(LaunchMachine, FirmwareStaysOutsideTheWrittenPlaces) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Image = Build(Rom);
    // Every place the build writes into the firmware, with no option set.
    std::vector<std::pair<uint32_t, uint32_t>> Written = {
        {NameTable, M.NameTableLength},
        {M.Texts, M.NameSize},
        {M.Pointers, 402},
        {M.Records, 1809},
        {CountWord, 2},
        {M.FurtherOffset, M.FurtherLength},
        {Patterns + 16 * 0xFC, 64},
        {CharMap + 0x08, 2},
        {CharMap + 0x88, 2},
    };
    std::vector<bool> Touched(0x800000, false);
    for (auto [From, Count] : Written)
        for (uint32_t i = From; i < From + Count; ++i)
            Touched[i] = true;
    // Differences are counted so that a misplaced write gives one failure instead of thousands.
    uint32_t Changed = 0;
    for (uint32_t i = M.FirmwareOffset; i < 0x80000; ++i)
        if (!Touched[i] && Image[i] != Firmware.At(i))
            ++Changed;
    EXPECT_EQ(Changed, 0u);
}

TEST_P(LaunchMachine, FurtherAreaIsBlankedWhereTheMachineHasOne) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    struct TArea {
        uint32_t Offset, Length;
    };
    // Both areas are checked on every machine: the machine's own must be blank, and the other must
    // not be. A FurtherOffset of 0 matches neither.
    for (TArea Area : {TArea{0x7FC3F, 536}, TArea{0x7F5BE, 551}}) {
        bool Blanked = Area.Offset == M.FurtherOffset;
        EXPECT_EQ(AllFF(Image, Area.Offset, Area.Offset + Area.Length), Blanked)
            << std::hex << Area.Offset;
        if (Blanked) {
            EXPECT_EQ(Image[Area.Offset - 1], Firmware.At(Area.Offset - 1));
            EXPECT_EQ(Image[Area.Offset + Area.Length], Firmware.At(Area.Offset + Area.Length));
        }
    }
}

TEST_P(LaunchMachine, BelowTheFirmwareBelongsToNoWindow) {
    TRomloom Rom = Builder();
    AddThreeGames(Rom);
    auto Image = Build(Rom);
    // 0x60000 to the firmware start stays 0xFF; only M18's firmware starts later.
    EXPECT_TRUE(AllFF(Image, 0x60000, M.FirmwareOffset));
    EXPECT_EQ(Image[M.FirmwareOffset], Firmware.At(M.FirmwareOffset));
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& G = Rom.Input().Games[i];
        EXPECT_TRUE(G.PrgAddr + G.PrgSize <= 0x60000 || G.PrgAddr >= 0x80000) << i;
    }
}

TEST_P(LaunchMachine, FourGlyphsForParentheses) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    // Each parenthesis takes two tiles, and the codes of the two halves are 0x80 apart.
    const std::pair<uint8_t, uint8_t> Map[] = {
        {0x08, 0xFC}, {0x88, 0xFD}, {0x09, 0xFE}, {0x89, 0xFF}};
    for (auto [Char, Tile] : Map)
        EXPECT_EQ(Image[CharMap + Char], Tile);
    for (uint32_t k = 0; k < 4; ++k) {
        // The glyphs used here are entries 4 to 7 of ExtraGlyphs.
        const TGlyph& Glyph = ExtraGlyphs[4 + k];
        std::vector<uint8_t> Tile(Glyph.begin(), Glyph.end());
        // An NES tile is two 8-byte bit planes. Using the glyph for both gives pixels of colour 0
        // or 3 only.
        Tile.insert(Tile.end(), Glyph.begin(), Glyph.end());
        EXPECT_EQ(Slice(Image, Patterns + 16 * (0xFC + k), 16), Tile) << k;
    }
}

TEST_P(LaunchMachine, OptionsLeftAtTheirDefaultsKeepTheFirmware) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    // Only the first byte of each place is compared here.
    for (uint32_t Place : {M.NoMusic, Background, M.NoNumbers[0], M.NoNumbers[1], ListX, ListY,
                           ListH, M.ListW, NoTitle})
        EXPECT_EQ(Image[Place], Firmware.At(Place)) << std::hex << Place;
}

TEST_P(LaunchMachine, EveryOptionAtItsPlace) {
    TRomloom Rom = Builder();
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.NoBackground = true;
    Rom.Input().Options.NoNumbers = true;
    Rom.Input().Options.ListX = 0x105; // only the low 8 bits are written
    Rom.Input().Options.ListY = 0;
    Rom.Input().Options.ListH = 12;
    Rom.Input().Options.ListW = 20;
    Rom.Input().Options.NoTitle = true;
    auto Image = Build(Rom);
    const std::vector<uint8_t> Nops = {0xEA, 0xEA, 0xEA};
    EXPECT_EQ(Image[M.NoMusic], 0x60);
    EXPECT_EQ(Slice(Image, Background, 14),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Image[Background - 1], Firmware.At(Background - 1));
    EXPECT_EQ(Image[Background + 14], Firmware.At(Background + 14));
    EXPECT_EQ(Slice(Image, M.NoNumbers[0], 3), Nops);
    EXPECT_EQ(Slice(Image, M.NoNumbers[1], 3), Nops);
    EXPECT_EQ(Image[ListX], 0x05);
    EXPECT_EQ(Image[ListY], 0x00);
    EXPECT_EQ(Image[ListH], 12);
    EXPECT_EQ(Image[M.ListW], 0x14);
    EXPECT_EQ(Slice(Image, NoTitle, 3), Nops);
}

TEST_P(LaunchMachine, MapperAndSizeRefusals) {
    TRomloom Rom = Builder();
    // Adding succeeds for unsupported games too; the refusal comes from Build, after a valid game
    // that raises no objection.
    Rom.AddGame(Game("a.nes", {}), "A");
    Rom.AddGame(Game("b.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 255}), "B");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "mapper 255 not supported");
    // Clear removes the refused game, so the same builder can go on to the next case.
    Rom.Clear();
    Rom.AddGame(Game("c.nes", {.ChrSize = 0, .Mapper = 2}), "C");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "prg/chr size combination 32768/0 not supported");
}

TEST_P(LaunchMachine, NamesFillTheTextAreaExactly) {
    // The user game's text and "TEST" with their terminators fill NameSize bytes.
    std::string Long(M.NameSize - 6, 'N');
    TRomloom Rom = Builder();
    Rom.AddGame(Game("a.nes", {}), Long);
    auto Image = Build(Rom);
    // The text area ends at Pointers, so a full area has the test program's name in the 5 bytes
    // before it.
    EXPECT_EQ(Slice(Image, M.Pointers - 5, 5), Text("TEST\xFF"));
    Rom.Clear();
    // One character more and the names no longer fit.
    Rom.AddGame(Game("a.nes", {}), Long + "N");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "not enough room to store game name");
}

TEST_P(LaunchMachine, TwoHundredUserGames) {
    auto File = Game("g.nes", {.PrgSize = 0x4000});
    TRomloom Rom = Builder();
    for (int i = 0; i < 200; ++i)
        Rom.AddGame(File, Format("G%d", i));
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(File, "X"); }), "maximum game count reached");
    auto Image = Build(Rom);
    EXPECT_EQ(Rom.Input().Games[200].Name, "TEST");
    EXPECT_EQ(WordAt(Image, CountWord), 200);
    EXPECT_EQ(WordAt(Image, M.Pointers + 400), M.Records - 0x70000 + 1800);
    EXPECT_EQ(Slice(Image, M.Records + 1800, 4), (std::vector<uint8_t>{0x4C, 0x45, 0x91, 0x64}));
    EXPECT_EQ(Image[M.Records + 1808], 0);
    EXPECT_EQ(Image[M.Records + 1809], Firmware.At(M.Records + 1809));
    EXPECT_EQ(Slice(Image, NameTable + 4 * M.TestSlot + 2, 2), (std::vector<uint8_t>{200, 0}));
    // A second Make without Clear would register the test program again and
    // run the launch tables into each other; it is refused instead.
    EXPECT_EQ(MessageOf([&] { Build(Rom); }),
              "202 games do not fit the menu tables, which hold 201");
}

TEST_P(LaunchMachine, TestProgramWithAnNesHeaderIsRefused) {
    auto Program = TestProgram;
    Program[0] = 'N';
    Program[1] = 'E';
    Program[2] = 'S';
    // Completes the "NES\x1A" signature. The length stays at 40960, so the header is the only
    // thing wrong with the file.
    Program[3] = 0x1A;
    WriteBytes(Dir / (std::string(M.Prefix) + "_TEST.bin"), Program);
    TRomloom Rom = Builder();
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "nes header present");
}

TEST_P(LaunchMachine, TestProgramOfTheWrongLengthIsRefused) {
    auto File = Dir / (std::string(M.Prefix) + "_TEST.bin");
    WriteBytes(File, std::vector<uint8_t>(100, 0x11));
    TRomloom Rom = Builder();
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "data chunk " + std::string(M.Prefix) + "_TEST (" +
                                                  File.string() +
                                                  ") is 100 bytes long, expected 40,960 bytes");
}

// Names the tests by prefix, such as Machines/LaunchMachine.HeaderOnAndOff/M03. GoogleTest
// requires these suffixes to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Machines, LaunchMachine, testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Prefix); });

// Retro TV Games moves its launch tables and three option places by 4 bytes.
TEST(RetroTvGames, OffsetsDifferFromRetroMachine) {
    TTempDir Dir;
    TSyntheticFirmware Firmware(5);
    Firmware.WriteTo(Dir.Path());
    WriteBytes(Dir / "M06_TEST.bin", SyntheticTestProgram());
    TRomloom Rom = MakeBuilder(5, Dir.Path());
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.NoNumbers = true;
    Rom.Input().Options.ListW = 20;
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, 0x7CCD4, 2), (std::vector<uint8_t>{0x66, 0xCE}));
    EXPECT_EQ(Image[0x7CE66], 0x4C);
    EXPECT_EQ(Image[0x7E419], 0x60);
    EXPECT_EQ(Image[0x7E14B], 0x14);
    for (uint32_t Place : {0x7E415u, 0x7E058u, 0x7E2CCu, 0x7E147u})
        EXPECT_EQ(Image[Place], Firmware.At(Place)) << std::hex << Place;
}

// The test image of machines 12 and 17 carries STA $2001 at seven places,
// 0x10 further on for the header; every other byte stays as built.
TEST(TestPatch, SevenPlacesOnMachines12And17Only) {
    struct TPatchCase {
        uint32_t Machine;
        std::vector<uint32_t> Places;
    };
    const TPatchCase PatchCases[] = {
        {12, {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F04D}},
        {17, {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F527}},
        {2, {}},
        {5, {}},
        {10, {}},
        {11, {}},
    };
    for (const TPatchCase& Case : PatchCases) {
        TTempDir Dir;
        TSyntheticFirmware(Case.Machine).WriteTo(Dir.Path());
        WriteBytes(Dir / (ChunkPrefix(Case.Machine) + "_TEST.bin"), SyntheticTestProgram());
        TRomloom Rom = MakeBuilder(Case.Machine, Dir.Path());
        Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
        auto Built = Build(Rom, true);
        auto Patched = Built;
        ApplyTestPatch(Case.Machine, Patched);
        ASSERT_EQ(Patched.size(), Built.size());
        std::set<size_t> Expected;
        for (uint32_t Place : Case.Places) {
            EXPECT_EQ(Slice(Patched, 0x10 + Place, 3), (std::vector<uint8_t>{0x8D, 0x01, 0x20}))
                << Case.Machine << " " << std::hex << Place;
            for (size_t k = 0; k < 3; ++k)
                Expected.insert(0x10 + Place + k);
        }
        size_t Changed = 0;
        for (size_t i = 0; i < Built.size(); ++i)
            if (Patched[i] != Built[i] && !Expected.count(i))
                ++Changed;
        EXPECT_EQ(Changed, 0u) << "machine " << Case.Machine;
    }
}

} // namespace
