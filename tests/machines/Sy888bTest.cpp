// SY-888B (288-in-1), machine 3.
#include "TwelveByteFixture.h"

namespace {

// Image offsets, so the tests can place a known value in the firmware and later look for the same
// byte in the built image.
constexpr uint32_t Background = 0x72081;
constexpr uint32_t ListH = 0x6C270;
constexpr uint32_t ListX = 0x6C272;
constexpr uint32_t ListY = 0x6C273;
constexpr uint32_t ListWidth = 0x7DC1C;
const std::vector<uint8_t> Nops = {0xEA, 0xEA, 0xEA};

// The constructor puts known bytes where the options will write, and Expected lists what a build
// does to them. The tests build a ROM and compare the whole image, so a stray write anywhere shows
// up.
class Sy888b : public TTwelveByteTest {
protected:
    // The known bytes have to be set before WriteFirmware, because the builder works from the
    // folder while FirmwareOnly works from the copy in memory. A Set after the write would make
    // the two disagree.
    Sy888b() : TTwelveByteTest(3) {
        Firmware.SetRle(Background);
        Firmware.Set(ListH, {10});
        Firmware.Set(ListX, {0x11});
        Firmware.Set(ListY, {3});
        Firmware.Set(ListWidth, {28});
        WriteFirmware();
    }

    // Gives the image of an empty list under the options O. Later writes overwrite earlier ones,
    // so the firmware comes first, then the blanked tables, and a test adds its games last.
    // O.NoTitle is not consulted, so the "all at once" case also checks that this option changes
    // no byte here.
    TExpectedImage Expected(const TOptions& O = {}) const {
        TExpectedImage E = FirmwareOnly();
        // The first range ends at 0x6C916, so the four bytes before 0x6C91A keep their firmware
        // values. The other ranges touch: 0x6C91A + 0x9BF is 0x6D2D9, and that plus 0x198 is
        // 0x6D471. The last one ends at 0x6DE5C.
        E.Fill(0x6C336, 0x5E0, 0xFF);
        E.Fill(0x6C91A, 0x9BF, 0xFF);
        E.Fill(0x6D2D9, 0x198, 0xFF);
        E.Fill(0x6D471, 0x9EB, 0xFF);
        E.PutWord(0x6C26C, 0);
        E.Put(0x7D0F7, Nops);
        E.Put(0x7D147, {0x4C, 0x91, 0xD1});
        for (const TGlyphExpect& G : GlyphsOnF4)
            E.Glyph(0x720DC, 0x28000, G.Char, G.Tile, G.Entry, 2);
        if (O.NoMusic)
            E.Put(0x7F313, Nops);
        if (O.NoBackground)
            E.Put(Background, SampleRleBlanked);
        if (O.NoNumbers) {
            E.Put(0x7D8C3, Nops);
            E.Put(0x7DB82, Nops);
        }
        // The default -1 means not set, while 0 is a real position, so the test is for >= 0. The
        // "list x 0" case depends on this.
        if (O.X >= 0)
            E.Put(ListX, {uint8_t(O.X)});
        if (O.Y >= 0)
            E.Put(ListY, {uint8_t(O.Y)});
        if (O.H >= 0)
            E.Put(ListH, {uint8_t(O.H)});
        if (O.W >= 0)
            E.Put(ListWidth, {uint8_t(O.W)});
        return E;
    }
};

TEST_F(Sy888b, EmptyListGivesFirmwareWithBlankTablesPatchAndGlyphs) {
    TRomloom Rom = Builder();
    EXPECT_EQ(Difference(Build(Rom), Expected().Bytes()), "");
}

// Spells out one tile by hand, so an error shared by the builder and TExpectedImage::Glyph would
// still be caught.
TEST_F(Sy888b, GlyphsUseThirtyTwoByteTilesWithTheGlyphInTheMiddlePlanes) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    // Opening parenthesis, upper half: tile 0xF8 at map index 0x08.
    EXPECT_EQ(Image[0x720DC + 0x08], 0xF8);
    const std::vector<uint8_t> Zero(8, 0x00);
    const std::vector<uint8_t> Paren = {0x00, 0x00, 0x00, 0x0C, 0x18, 0x18, 0x30, 0x30};
    std::vector<uint8_t> Tile;
    for (const auto* Plane : {&Zero, &Paren, &Paren, &Zero})
        Tile.insert(Tile.end(), Plane->begin(), Plane->end());
    // Tile 0xF8 starts at 0x28000 + 0xF8 * 32 = 0x29F00 and takes four planes of eight bytes.
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x28000 + 0xF8 * 32,
                                   Image.begin() + 0x28000 + 0xF9 * 32),
              Tile);
}

TEST_F(Sy888b, SmallListUsesAllThreeWindowsAndFillsTheTables) {
    TRomloom Rom = Builder();
    AddGames(Rom, SmallList);
    // The game data goes on top of the empty-list image, replacing the zero count and part of the
    // 0xFF fills. In the layout below, the 6502 addresses are the image offsets less 0x64000:
    // 0x6C91A becomes 0x891A and 0x6D4B9 becomes 0x94B9.
    TExpectedImage E = Expected();
    // C's PRG opens window 1 at 0x40000; its CHR no longer fits there and
    // is too long for window 2, so it goes to window 3; AB's CHR finds
    // window 1 full and goes to window 2.
    PutSmallList(E, {.NameEntries = 0x6C336,
                     .NameTexts = 0x6C91A,
                     .FirstName = 0x891A,
                     .Pointers = 0x6D2D9,
                     .Records = 0x6D4B9,
                     .RecordAddr = 0x94B9,
                     .CountWord = 0x6C26C,
                     .Blocks = {{0x60000, 0x74000}, {0x40000, 0x80000}, {0x68000, 0}}});
    EXPECT_EQ(Difference(Build(Rom), E.Bytes()), "");
}

TEST_F(Sy888b, EachOptionWritesOnlyItsBytes) {
    const struct {
        const char* Name;
        TOptions Options;
    } Cases[] = {
        {"no music", {.NoMusic = true}},
        {"no background", {.NoBackground = true}},
        {"no game numbers", {.NoNumbers = true}},
        {"list x", {.X = 5}},
        {"list y", {.Y = 4}},
        {"list h", {.H = 12}},
        {"list w", {.W = 26}},
        {"list x 0", {.X = 0}},
        {"all at once", AllOptions()},
    };
    // Each case gets its own builder, so no option carries over to the next one.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRomloom Rom = Builder(Case.Options);
        EXPECT_EQ(Difference(Build(Rom), Expected(Case.Options).Bytes()), "");
    }
}

TEST_F(Sy888b, ListWidthIsOneByteWithNoDerivedWidth) {
    TRomloom Rom = Builder({.W = 26});
    auto Image = Build(Rom);
    EXPECT_EQ(Image[ListWidth], 26);
    // Comparing the whole image proves that no second byte follows the width.
    EXPECT_EQ(Difference(Image, Expected({.W = 26}).Bytes()), "");
}

TEST_F(Sy888b, LargePrgSkipsWindowOneAndOnlySmallBlocksUseWindowTwo) {
    TRomloom Rom = Builder();
    AddGame(Rom, "BIG", {.PrgSize = 0x80000, .ChrSize = 0x8000, .Seed = 4});
    AddGame(Rom, "TINY", {.PrgSize = 0x4000, .ChrSize = 0x4000, .Seed = 5});
    Build(Rom);
    // Window 1 is 0x3C000 bytes: the 512 KiB block goes to window 3.
    EXPECT_EQ(Rom.Input().Games[0].PrgAddr, 0x80000u);
    // With the big PRG gone elsewhere, window 1 fills from 0x30000 by falling size: 0x8000 bytes
    // of CHR, then TINY's PRG at 0x38000 and its CHR at 0x3C000.
    EXPECT_EQ(Rom.Input().Games[0].ChrAddr, 0x30000u);
    EXPECT_EQ(Rom.Input().Games[1].PrgAddr, 0x38000u);
    EXPECT_EQ(Rom.Input().Games[1].ChrAddr, 0x3C000u);
}

TEST_F(Sy888b, WindowTwoTakesSixteenKilobyteBlocksOnceWindowOneIsFull) {
    TRomloom Rom = Builder();
    // Seven 32 KiB PRG blocks leave 0x4000 bytes of window 1.
    for (int i = 0; i < 7; ++i)
        AddGame(Rom, Format("P%d", i), {.PrgSize = 0x8000, .ChrSize = 0x2000});
    AddGame(Rom, "Q", {.PrgSize = 0x4000, .ChrSize = 0x4000, .Seed = 6});
    Build(Rom);
    // The 32 KiB blocks run from 0x30000, so the seventh is at 0x60000 and ends at 0x68000. Q's
    // PRG takes the rest of the window, up to 0x6C000.
    EXPECT_EQ(Rom.Input().Games[6].PrgAddr, 0x60000u);
    EXPECT_EQ(Rom.Input().Games[7].PrgAddr, 0x68000u);
    EXPECT_EQ(Rom.Input().Games[7].ChrAddr, 0x74000u); // window 2
    EXPECT_EQ(Rom.Input().Games[0].ChrAddr, 0x80000u); // window 2 is full: window 3
    // The P games come from one and the same file, yet each gets its own blocks: the second CHR
    // follows 0x2000 bytes after the first.
    EXPECT_EQ(Rom.Input().Games[1].ChrAddr, 0x82000u);
}

TEST_F(Sy888b, FullestListRunsTheRecordsPastTheBlankedArea) {
    // The windows hold 238 blocks of 16 KiB: 15 + 1 + 222.
    TRomloom Rom = Builder();
    const TNesSpec Spec = {.PrgSize = 0x4000, .ChrSize = 0};
    AddNumberedGames(Rom, 238, std::span(&Spec, 1));
    auto Image = Build(Rom);
    EXPECT_EQ(WordAt(Image, 0x6C26C), 238);
    // The last record is at 0x6D4B9 + 12 * 237 = 0x6DFD5, which is address 0x9FD5. That lies past
    // 0x6DE5C, where the blanked range ends.
    EXPECT_EQ(WordAt(Image, 0x6D2D9 + 2 * 237), 0x94B9 + 12 * 237);
    const TGameInfo& Last = Rom.Input().Games[237];
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x6DFD5, Image.begin() + 0x6DFE1),
              Record(5, 0xFF, Last.PrgAddr, 0, 0, true));
    // The byte after the last record must still be the firmware's, which shows that the build
    // writes twelve bytes and no more.
    EXPECT_EQ(Image[0x6DFE1], Firmware.At(0x6DFE1));
    EXPECT_EQ(WordAt(Image, 0x6C336 + 4 * 237 + 2), 237);

    // So the menu's 240 slots can never all be used.
    AddGame(Rom, "G239", Spec);
    // The error has to come from Build, since blocks are placed there; AddGame accepts the extra
    // game.
    try {
        Build(Rom);
        ADD_FAILURE() << "239 blocks of 16 KiB were placed";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "not enough room to store prg/chr data");
    }
}

} // namespace
