/*
 * Builds images for machines 0 and 1 from synthetic firmware and compares them with bytes worked
 * out on the test side. The fixture writes firmware with known list values to a temporary folder;
 * the parameterised tests make builders on that folder, add games or set options, build, and
 * inspect the result. EmptyImage is the shared reference: the option test lays its expected
 * patches over it, so a byte changed anywhere else shows up as a difference. A last test builds
 * one game list for both machines and compares the game data and menu tables.
 */
#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using TBytes = std::vector<uint8_t>;

// What tells the two Mini/Micro Arcade machines apart.
struct TMiniArcadeSpec {
    uint32_t Machine;
    // Image offset of the character map: the byte at CharMap + Char holds the number of the tile
    // to draw.
    uint32_t CharMap;
    uint32_t NoMusic; // three NOPs from here
    bool CodePatch;   // machine 0's routine at $F43B
    bool Apostrophe;  // the apostrophe glyph is installed
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const TMiniArcadeSpec& Case, std::ostream* Out) {
    *Out << Case.Machine;
}

const TMiniArcadeSpec White = {0, 0x6EDD3, 0x7F0EC, true, false};
const TMiniArcadeSpec Black = {1, 0x6EDE3, 0x7F0E6, false, true};

constexpr uint32_t RomSize = 0x800000;
constexpr uint32_t NameEntries = 0x682AE, NameTexts = 0x6867E, CountWord = 0x681C7;
constexpr uint32_t ListH = 0x681CB, ListX = 0x681CD, ListY = 0x681CE;
constexpr uint32_t Pointers = 0x6C000, Records = 0x6C1E0, BankHeads = 0x7EF9A;
constexpr uint32_t Background = 0x6E105, BottomLine = 0x6E083;
// The firmware's own list position and bottom line in the fixture.
constexpr uint8_t FirmwareY = 3, FirmwareH = 10, FirmwareBottom = 100;
// Two tile rows of 8 lines for each list entry, starting at row 3, less one to name the last line:
// 183. That is above FirmwareBottom, so the builder replaces the firmware's value even with no
// option set.
constexpr uint8_t RaisedBottom = (3 + 2 * 10) * 8 - 1;

// The first four bytes are the iNES signature, "NES" and 0x1A.
const std::array<uint8_t, 16> HeaderTemplate = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                                0xF1, 0x02, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

// One 8x8 half of a character. The rows come in pairs whose Char values lie 0x40 apart, the upper
// half first: 0x08 and 0x48 together make one glyph.
struct TGlyphRow {
    uint8_t Tile, Char;
    TBytes Glyph;
    // True for rows that go in only where the machine's spec has Apostrophe set; EmptyImage skips
    // them otherwise.
    bool Apostrophe;
};

// The glyphs both machines add (machine 1 also the apostrophe), 32-byte tiles
// at 0x60000 with the glyph in all four planes.
const TGlyphRow GlyphRows[] = {
    {0xF4, 0x07, {0x00, 0x00, 0x18, 0x18, 0x10, 0x20, 0x00, 0x00}, true},
    {0xF5, 0x47, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, true},
    {0xF6, 0x08, {0x00, 0x00, 0x00, 0x0C, 0x18, 0x18, 0x30, 0x30}, false},
    {0xF7, 0x48, {0x30, 0x30, 0x18, 0x18, 0x0C, 0x00, 0x00, 0x00}, false},
    {0xF8, 0x09, {0x00, 0x00, 0x00, 0x30, 0x18, 0x18, 0x0C, 0x0C}, false},
    {0xF9, 0x49, {0x0C, 0x0C, 0x18, 0x18, 0x30, 0x00, 0x00, 0x00}, false},
    {0xFA, 0x0D, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E}, false},
    {0xFB, 0x4D, {0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
    {0xFC, 0x01, {0x00, 0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18}, false},
    {0xFD, 0x41, {0x18, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00}, false},
    {0xFE, 0x0E, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
    {0xFF, 0x4E, {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00}, false},
};

// Bytes expected at an image offset, used both for the code patch and for what an option writes.
struct TPatch {
    uint32_t Offset;
    TBytes Bytes;
};

// Machine 0's code patch as its CPU reads it: opcodes with bits 5 and 6 swapped.
const TPatch WhiteCode[] = {
    {0x7F0D8, {0x40, 0x3B, 0xF4}}, {0x7F43B, {0xC5, 0x0E}}, {0x7F43D, {0x49, 0xC0}},
    {0x7F43F, {0xA9, 0x80}},       {0x7F441, {0xB0, 0x0A}}, {0x7F443, {0xC9, 0x7F}},
    {0x7F445, {0x8D, 0x41, 0x20}}, {0x7F448, {0xC9, 0x33}}, {0x7F44A, {0x8D, 0x47, 0x20}},
    {0x7F44D, {0x2C, 0xA8, 0xD9}},
};

// Overwrites in place and never grows the image, so Offset plus the length of Bytes must stay
// within it.
void Put(TBytes& Image, uint32_t Offset, const TBytes& Bytes) {
    std::copy(Bytes.begin(), Bytes.end(), Image.begin() + Offset);
}

// Copies the half-open range from Offset to Offset + Count, which must lie inside the image.
TBytes Slice(const TBytes& Image, uint32_t Offset, uint32_t Count) {
    return TBytes(Image.begin() + Offset, Image.begin() + Offset + Count);
}

// Compares two images and reports the first difference instead of 8 MiB.
testing::AssertionResult SameImage(const TBytes& Actual, const TBytes& Expected) {
    // The sizes must match before the comparison, because std::mismatch below takes its length
    // from Actual alone and would read past a shorter Expected.
    if (Actual.size() != Expected.size())
        return testing::AssertionFailure()
               << "size " << Actual.size() << ", expected " << Expected.size();
    auto [A, E] = std::mismatch(Actual.begin(), Actual.end(), Expected.begin());
    if (A == Actual.end())
        return testing::AssertionSuccess();
    // This second pass runs only on a failure; the count tells a single wrong byte from a shifted
    // block.
    size_t Count = 0;
    for (size_t i = 0; i < Actual.size(); ++i)
        Count += Actual[i] != Expected[i];
    // The count goes out before std::hex and so stays decimal. The casts to int make the bytes
    // print as numbers, not as characters.
    return testing::AssertionFailure()
           << Count << " bytes differ, the first at 0x" << std::hex << (A - Actual.begin())
           << ": 0x" << int(*A) << " instead of 0x" << int(*E);
}

class MiniArcade : public testing::TestWithParam<TMiniArcadeSpec> {
protected:
    // The firmware values are set before WriteTo, so that the files the builder reads and the
    // chunks EmptyImage copies agree. The list position and bottom line are fixed because the
    // expected bottom line is computed from them.
    MiniArcade() : M(GetParam()), Firmware(GetParam().Machine) {
        Firmware.SetRle(Background);
        Firmware.Set(ListY, {FirmwareY});
        Firmware.Set(ListH, {FirmwareH});
        Firmware.Set(BottomLine, {FirmwareBottom});
        Firmware.WriteTo(Dir / "firmware");
    }

    // Returns a fresh builder on the same firmware folder, so options and games set for one build
    // do not carry into the next.
    TRomloom Builder() const { return MakeBuilder(M.Machine, Dir / "firmware"); }

    // Name becomes the file name in the shared temporary folder, so games with different specs in
    // one test need different names.
    std::filesystem::path Game(const std::string& Name, const TNesSpec& Spec) const {
        return WriteNesFile(Dir.Path(), Name + ".nes", Spec);
    }

    // The image with no games and no options, built from the fixture's firmware
    // by the machine's rules: chunks in place, tables blanked, glyphs, patch.
    TBytes EmptyImage() const {
        // Order matters from this point on: the chunks go over the 0xFF fill, then the blanked
        // tables, glyphs and patches go over the chunks. Copying the chunks later would bring the
        // firmware's own bytes back.
        TBytes Image(RomSize, 0xFF);
        for (const TChunkSpec& Chunk : FindMachine(M.Machine)->Firmware)
            Put(Image, Chunk.Offset, Firmware.Chunks().at(Chunk.Name));
        // The table sizes agree on 240 games: 0x3C0 bytes of 4-byte name entries, 0x1E0 of 2-byte
        // pointers and 0xB40 of 12-byte records. The texts have 0x9D6 bytes for all names
        // together.
        Put(Image, NameEntries, TBytes(0x3C0, 0xFF));
        Put(Image, NameTexts, TBytes(0x9D6, 0xFF));
        Put(Image, Pointers, TBytes(0x1E0, 0xFF));
        Put(Image, Records, TBytes(0xB40, 0xFF));
        Put(Image, BankHeads, TBytes(32, 0xFF));
        Put(Image, CountWord, {0, 0});
        for (const TGlyphRow& Row : GlyphRows) {
            if (Row.Apostrophe && !M.Apostrophe)
                continue;
            Image[M.CharMap + Row.Char] = Row.Tile;
            // A tile is four planes of 8 bytes, and the same glyph goes into each. Tile 0xF4
            // starts at 0x60000 + 32 * 0xF4 = 0x61E80.
            for (int Plane = 0; Plane < 4; ++Plane)
                Put(Image, 0x60000 + 32 * Row.Tile + 8 * Plane, Row.Glyph);
        }
        if (M.CodePatch)
            for (const TPatch& Patch : WhiteCode)
                Put(Image, Patch.Offset, Patch.Bytes);
        Image[BottomLine] = RaisedBottom;
        return Image;
    }

    TMiniArcadeSpec M;
    TTempDir Dir;
    TSyntheticFirmware Firmware;
};

TEST_P(MiniArcade, EmptyListKeepsTheFirmwareAndRewritesOnlyTheMenu) {
    TRomloom Rom = Builder();
    EXPECT_TRUE(SameImage(Build(Rom), EmptyImage()));
    // Games may lie in two windows, 0 to 0x60000 and 0x80000 to 0x7FA000. Everything outside them
    // counts as used, so an empty list already reports 0x26000 bytes, about 1.86 percent.
    double Windows = 0x60000 + (0x7FA000 - 0x80000);
    EXPECT_DOUBLE_EQ(Rom.RomSpaceUsed(), 100.0 * (RomSize - Windows) / RomSize);
}

// The sizes are chosen to show the placement order: larger blocks go first and equal ones keep the
// list order, while pointers, records and names follow the order in which the games were added.
TEST_P(MiniArcade, GamesArePlacedRecordedAndNamed) {
    const TNesSpec A{.PrgSize = 0x8000, .ChrSize = 0x2000, .Vertical = true, .Seed = 1};
    const TNesSpec B{
        .PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4, .Vertical = false, .Seed = 2};
    const TNesSpec C{.PrgSize = 0x8000, .ChrSize = 0, .Mapper = 1, .Vertical = true, .Seed = 3};
    const TNesSpec D{.PrgSize = 0x80000, .ChrSize = 0, .Mapper = 64, .Vertical = false, .Seed = 4};
    TRomloom Rom = Builder();
    Rom.AddGame(Game("a", A), "ALPHA");
    Rom.AddGame(Game("b", B), "BRAVO");
    Rom.AddGame(Game("c", C), "C");
    Rom.AddGame(Game("d", D), "DELTA");
    TBytes Image = Build(Rom);

    struct TBlock {
        const TNesSpec& Spec;
        bool Chr;
        uint32_t At;
    };
    // D's 512 KiB exceed the whole first window and go to 0x80000. B's two 128 KiB blocks fill 0
    // to 0x40000, then come the 32 KiB of A and of C, and last A's 8 KiB of CHR.
    for (const TBlock& Block :
         {TBlock{B, false, 0x00000}, TBlock{B, true, 0x20000}, TBlock{A, false, 0x40000},
          TBlock{C, false, 0x48000}, TBlock{A, true, 0x50000}, TBlock{D, false, 0x80000}}) {
        TBytes File = MakeNesFile(Block.Spec);
        // In the game file the PRG data follows the 16-byte header and the CHR data follows the
        // PRG, so neither the header nor any padding is expected in the image.
        uint32_t From = 16 + (Block.Chr ? Block.Spec.PrgSize : 0);
        uint32_t Count = Block.Chr ? Block.Spec.ChrSize : Block.Spec.PrgSize;
        EXPECT_EQ(Slice(Image, Block.At, Count), Slice(File, From, Count)) << std::hex << Block.At;
    }
    // The rest of both windows stays 0xFF: from the end of A's CHR at 0x52000, and from the end of
    // D at 0x100000.
    EXPECT_EQ(Slice(Image, 0x52000, 0xE000), TBytes(0xE000, 0xFF));
    EXPECT_EQ(Slice(Image, 0x100000, 0x7FA000 - 0x100000), TBytes(0x7FA000 - 0x100000, 0xFF));

    // Little-endian CPU addresses with image offset 0x6C000 seen at $8000: the first record, at
    // 0x6C1E0, is $81E0, and each next one lies 12 bytes on. The blank 0xFF pair follows the last
    // pointer.
    EXPECT_EQ(Slice(Image, Pointers, 10),
              (TBytes{0xE0, 0x81, 0xEC, 0x81, 0xF8, 0x81, 0x04, 0x82, 0xFF, 0xFF}));
    // Four records of 12 bytes and the blank byte after them. Bytes 4 and 6 give the PRG and CHR
    // addresses in 4 KiB steps, so A's 0x40000 and 0x50000 become 0x40 and 0x50. Byte 2 is 0xFF
    // for a game without CHR, and the last byte is 1 for the games that are not vertical.
    EXPECT_EQ(
        Slice(Image, Records, 49),
        (TBytes{0x04, 0, 0x06, 0, 0x40, 0, 0x50, 0, 0,    0, 0,    0, 0x02, 0, 0x01, 0, 0x00, 0,
                0x20, 0, 0,    0, 0,    1, 0x04, 0, 0xFF, 0, 0x48, 0, 0x00, 0, 0,    0, 1,    0,
                0x00, 0, 0xFF, 0, 0x80, 0, 0x00, 0, 0,    0, 0,    1, 0xFF}));
    // Each entry is the text's CPU address and the game's index. The texts start at $867E, and
    // "ALPHA" with its 0xFF takes 6 bytes, so the second entry points to $8684.
    EXPECT_EQ(Slice(Image, NameEntries, 17), (TBytes{0x7E, 0x86, 0, 0, 0x84, 0x86, 1, 0, 0x8A, 0x86,
                                                     2, 0, 0x8C, 0x86, 3, 0, 0xFF}));
    // The literal is split after each \xff because a hex escape swallows every hex digit after it,
    // and B, C and D are hex digits.
    const std::string Text = "ALPHA\xff"
                             "BRAVO\xff"
                             "C\xff"
                             "DELTA\xff";
    EXPECT_EQ(Slice(Image, NameTexts, uint32_t(Text.size())), TBytes(Text.begin(), Text.end()));
    EXPECT_EQ(WordAt(Image, CountWord), 4);

    TBytes FileB = MakeNesFile(B), FileD = MakeNesFile(D);
    TBytes Heads(32, 0xFF);
    // The first two PRG bytes of the games at 0x00000 and 0x80000 are expected in the first two
    // pairs; the other pairs stay blank.
    Put(Heads, 0, Slice(FileB, 16, 2));
    Put(Heads, 2, Slice(FileD, 16, 2));
    EXPECT_EQ(Slice(Image, BankHeads, 32), Heads);

    double Free = (0x60000 - 0x52000) + (0x7FA000 - 0x100000);
    EXPECT_DOUBLE_EQ(Rom.RomSpaceUsed(), 100.0 * (RomSize - Free) / RomSize);
    // The builder writes the chosen address back into its input, where index 3 is still D although
    // its block is the largest.
    EXPECT_EQ(Rom.Input().Games[3].PrgAddr, 0x80000u);
}

TEST_P(MiniArcade, HeaderAddsOnlyTheSixteenTemplateBytes) {
    auto File = Game("g", {});
    auto Make = [&](bool Header) {
        TRomloom Rom = Builder();
        // Options that change the image are set in both builds, to show that the header stays the
        // fixed template and the image behind it is unaffected.
        Rom.Input().Options.ListY = 7;
        Rom.Input().Options.NoBackground = true;
        Rom.AddGame(File, "GAME");
        return Build(Rom, Header);
    };
    TBytes Plain = Make(false), WithHeader = Make(true);
    // An assertion that stops the test, since the slices below rely on the 16 extra bytes being
    // there.
    ASSERT_EQ(WithHeader.size(), Plain.size() + 16);
    EXPECT_EQ(Slice(WithHeader, 0, 16), TBytes(HeaderTemplate.begin(), HeaderTemplate.end()));
    EXPECT_TRUE(SameImage(TBytes(WithHeader.begin() + 16, WithHeader.end()), Plain));
}

// Set changes the builder's options, and Writes lists the bytes that must then differ from the
// empty image. Writes gets the spec because some offsets depend on the machine.
struct TOptionCase {
    const char* Name;
    std::function<void(TRomloom&)> Set;
    std::function<std::vector<TPatch>(const TMiniArcadeSpec&)> Writes;
};

// 0xEA is the 6502's NOP. Its bits 5 and 6 are both set, so swapping them leaves it unchanged and
// the same bytes serve both machines.
const TBytes Nops = {0xEA, 0xEA, 0xEA};

const TOptionCase OptionCases[] = {
    {"NoMusic", [](TRomloom& R) { R.Input().Options.NoMusic = true; },
     [](const TMiniArcadeSpec& M) {
         return std::vector<TPatch>{{M.NoMusic, Nops}};
     }},
    {"NoBackground", [](TRomloom& R) { R.Input().Options.NoBackground = true; },
     [](const TMiniArcadeSpec&) {
         return std::vector<TPatch>{{Background, SampleRleBlanked}};
     }},
    {"NoGameNumbers", [](TRomloom& R) { R.Input().Options.NoNumbers = true; },
     [](const TMiniArcadeSpec&) {
         return std::vector<TPatch>{{0x7E47F, Nops}, {0x7E6F3, Nops}};
     }},
    {"ListX", [](TRomloom& R) { R.Input().Options.ListX = 5; },
     [](const TMiniArcadeSpec&) {
         return std::vector<TPatch>{{ListX, {5}}};
     }},
    {"ListYAndH",
     [](TRomloom& R) {
         R.Input().Options.ListY = 4;
         R.Input().Options.ListH = 12;
     },
     [](const TMiniArcadeSpec&) {
         // The bottom line follows from the new position and height: (4 + 2 * 12) * 8 - 1 = 223.
         return std::vector<TPatch>{{ListY, {4}}, {ListH, {12}}, {BottomLine, {223}}};
     }},
    {"ListYZero", [](TRomloom& R) { R.Input().Options.ListY = 0; },
     [](const TMiniArcadeSpec&) {
         // Zero is a real position, not "unset": with the firmware's height of 10 the bottom line
         // is 2 * 10 * 8 - 1 = 159.
         return std::vector<TPatch>{{ListY, {0}}, {BottomLine, {159}}};
     }},
    // A short list does not move the bottom line up from the firmware's own.
    {"ListHZero", [](TRomloom& R) { R.Input().Options.ListH = 0; },
     [](const TMiniArcadeSpec&) {
         // The formula gives 3 * 8 - 1 = 23, below the firmware's 100, so the larger value stays.
         return std::vector<TPatch>{{ListH, {0}}, {BottomLine, {FirmwareBottom}}};
     }},
    {"ListYHFarDown",
     [](TRomloom& R) {
         R.Input().Options.ListY = 31;
         R.Input().Options.ListH = 15;
     },
     [](const TMiniArcadeSpec&) {
         // The formula gives (31 + 2 * 15) * 8 - 1 = 487, which does not fit a byte; the result is
         // capped at 0xE7, or 231.
         return std::vector<TPatch>{{ListY, {31}}, {ListH, {15}}, {BottomLine, {0xE7}}};
     }},
    {"ListW20", [](TRomloom& R) { R.Input().Options.ListW = 20; },
     [](const TMiniArcadeSpec&) {
         // The width itself goes to two places, and the third gets what is left of a 32-column
         // row: 32 - 20 = 12.
         return std::vector<TPatch>{{0x7E78D, {20}}, {0x7E555, {20}}, {0x7EB2A, {12}}};
     }},
    {"ListW40", [](TRomloom& R) { R.Input().Options.ListW = 40; },
     [](const TMiniArcadeSpec&) {
         // A width above 32 makes the remainder negative, and it is stored modulo 256: 32 - 40 =
         // -8, or 0xF8.
         return std::vector<TPatch>{{0x7E78D, {40}}, {0x7E555, {40}}, {0x7EB2A, {0xF8}}};
     }},
    {"NoTitleHasNoEffect", [](TRomloom& R) { R.Input().Options.NoTitle = true; },
     [](const TMiniArcadeSpec&) { return std::vector<TPatch>{}; }},
    {"Everything",
     [](TRomloom& R) {
         R.Input().Options.NoMusic = true;
         R.Input().Options.NoBackground = true;
         R.Input().Options.NoNumbers = true;
         R.Input().Options.NoTitle = true;
         R.Input().Options.ListX = 1;
         R.Input().Options.ListY = 2;
         R.Input().Options.ListH = 3;
         R.Input().Options.ListW = 4;
     },
     [](const TMiniArcadeSpec& M) {
         // All options together must write the same bytes as they do alone. The bottom line would
         // be (2 + 2 * 3) * 8 - 1 = 63, so the firmware's 100 stays, and NoTitle adds nothing.
         return std::vector<TPatch>{{M.NoMusic, Nops},
                                    {Background, SampleRleBlanked},
                                    {0x7E47F, Nops},
                                    {0x7E6F3, Nops},
                                    {ListX, {1}},
                                    {ListY, {2}},
                                    {ListH, {3}},
                                    {0x7E78D, {4}},
                                    {0x7E555, {4}},
                                    {0x7EB2A, {0x1C}},
                                    {BottomLine, {FirmwareBottom}}};
     }},
};

TEST_P(MiniArcade, EachOptionWritesExactlyItsBytes) {
    const TBytes Baseline = EmptyImage();
    for (const TOptionCase& Case : OptionCases) {
        SCOPED_TRACE(Case.Name);
        TRomloom Rom = Builder();
        Case.Set(Rom);
        // Each case starts from its own copy of the baseline, so patches do not add up from one
        // case to the next.
        TBytes Expected = Baseline;
        for (const TPatch& Patch : Case.Writes(M))
            Put(Expected, Patch.Offset, Patch.Bytes);
        EXPECT_TRUE(SameImage(Build(Rom), Expected));
    }
}

TEST_P(MiniArcade, FailingBuildsLeaveNoImageAndTheOldSpaceUsed) {
    struct TCase {
        const char* Message;
        std::vector<std::pair<TNesSpec, std::string>> Games;
    };
    // With its 0xFF terminator one such name takes 1301 bytes and fits the 2518-byte text area;
    // two take 2602 and do not.
    const std::string Long(1300, 'N');
    // Each case breaks one limit. The last needs 15 blocks of 512 KiB, but the second window holds
    // 14 and the first is smaller than one block.
    const TCase Cases[] = {
        {"mapper 7 not supported", {{{}, "OK"}, {{.Mapper = 7}, "BAD"}}},
        {"prg size 1048576 not supported", {{{.PrgSize = 0x100000}, "BIG"}}},
        {"chr size 524288 not supported", {{{.PrgSize = 0x4000, .ChrSize = 0x80000}, "BIG"}}},
        {"not enough room to store game name", {{{}, Long}, {{}, Long}}},
        {"not enough room to store prg/chr data",
         std::vector<std::pair<TNesSpec, std::string>>(
             15, {{.PrgSize = 0x80000, .ChrSize = 0}, "HUGE"})},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        TRomloom Rom = Builder();
        Rom.AddGame(Game("first", {}), "FIRST");
        Build(Rom);
        // A successful build comes first so that there is a real figure to keep; the failed build
        // after Clear must leave it as it was.
        const double Before = Rom.RomSpaceUsed();
        Rom.Clear();
        int n = 0;
        for (const auto& [Spec, Name] : Case.Games)
            Rom.AddGame(Game(Format("g%d", n++), Spec), Name);
        std::vector<uint8_t> Image;
        EXPECT_EQ(MessageOf([&] { Rom.Make(Image, false); }), Case.Message);
        EXPECT_TRUE(Image.empty());
        // Exact equality is meant: the stored figure must be untouched, not recomputed to
        // something close.
        EXPECT_EQ(Rom.RomSpaceUsed(), Before);
    }
}

TEST_P(MiniArcade, NameAreaTakesExactly2518Bytes) {
    TRomloom Rom = Builder();
    // 2517 characters and the 0xFF terminator fill the 0x9D6 bytes exactly: the last character
    // lands at offset 2516 and the terminator at 2517.
    Rom.AddGame(Game("g", {}), std::string(2517, 'A'));
    TBytes Image = Build(Rom);
    EXPECT_EQ(Image[NameTexts + 2516], 'A');
    EXPECT_EQ(Image[NameTexts + 2517], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Machines, MiniArcade, testing::Values(White, Black),
                         [](const auto& Info) { return ChunkPrefix(Info.param.Machine); });

// The same game list gives the same game data and menu tables on both machines.
TEST(MiniArcadePair, SameGamesSameTables) {
    TTempDir Dir;
    std::vector<std::filesystem::path> Games;
    // The seed varies the PRG size from 16 to 128 KiB, the CHR size from none to 16 KiB, the
    // mapper and the mirroring, so the six games differ in layout as well as in content.
    for (uint8_t Seed = 1; Seed <= 6; ++Seed)
        Games.push_back(WriteNesFile(Dir.Path(), Format("g%u.nes", unsigned(Seed)),
                                     {.PrgSize = 0x4000u << (Seed % 4),
                                      .ChrSize = 0x2000u * (Seed % 3),
                                      .Mapper = uint16_t(Seed % 2 ? 0 : 4),
                                      .Vertical = Seed % 2 == 1,
                                      .Seed = Seed}));
    // Each machine gets a firmware folder of its own, while both builds read the same game files
    // in the same order.
    auto Make = [&](uint32_t Machine) {
        TSyntheticFirmware(Machine).WriteTo(Dir / ChunkPrefix(Machine));
        TRomloom Rom = MakeBuilder(Machine, Dir / ChunkPrefix(Machine));
        // Setting the width makes the bytes at 0x7E78D and 0x7EB2A come from the option, 18 and 32
        // - 18 = 14, and not from each machine's firmware, so they can be compared below.
        Rom.Input().Options.ListW = 18;
        for (size_t i = 0; i < Games.size(); ++i)
            Rom.AddGame(Games[i], "GAME " + std::to_string(i + 1));
        return Build(Rom);
    };
    TBytes ImageWhite = Make(0), ImageBlack = Make(1);
    struct TRange {
        uint32_t Offset, Count;
    };
    // The ranges cover both game windows, the menu tables and two of the list width bytes; the
    // firmware code and character maps around them are left out because they belong to the
    // machine.
    for (const TRange& Range :
         {TRange{0, 0x60000}, TRange{0x80000, 0x7FA000 - 0x80000}, TRange{NameEntries, 0x3C0},
          TRange{NameTexts, 0x9D6}, TRange{Pointers, 0x1E0}, TRange{Records, 0xB40},
          TRange{CountWord, 2}, TRange{BankHeads, 32}, TRange{0x7E78D, 1}, TRange{0x7EB2A, 1}})
        EXPECT_EQ(Slice(ImageWhite, Range.Offset, Range.Count),
                  Slice(ImageBlack, Range.Offset, Range.Count))
            << std::hex << Range.Offset;
    // Guards the comparison above: had both builds used the same machine, the ranges would match
    // without proving anything.
    EXPECT_FALSE(SameImage(ImageWhite, ImageBlack)) << "the firmware and patches differ";
}

} // namespace
