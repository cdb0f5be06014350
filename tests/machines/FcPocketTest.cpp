// FC Pocket (600-in-1), machine 7: 64 MiB, two record groups, XOR-encoded opcodes.
#include "TwelveByteFixture.h"

#include <algorithm>

namespace {

constexpr uint32_t Background = 0x70AC9;
constexpr uint32_t ListH = 0x6A2A1;
constexpr uint32_t ListX = 0x6A2A3;
constexpr uint32_t ListY = 0x6A2A4;
constexpr uint32_t ListWidth = 0x7E5C2;
constexpr uint32_t BottomLine = 0x70A47;
constexpr uint32_t Pointers = 0x6AC2E;
constexpr uint32_t FirstRecords = 0x6B0DE;
// The CPU sees this group at $8C8F, which is the offset less 0x64000. FirstRecords appears at
// $90DE, less 0x62000, so one difference does not serve for pointers into both groups.
constexpr uint32_t SecondRecords = 0x6CC8F;
// 0xEA (NOP) and 0x60 (RTS) XORed with 0xA1.
const std::vector<uint8_t> Nops = {0x4B, 0x4B, 0x4B};
const std::vector<uint8_t> Rts = {0xC1};

// Four kinds of game in turn: mappers 0, 1, 2 and 3, both mirrorings, CHR RAM.
const TNesSpec Mix[] = {
    {.PrgSize = 0x4000, .ChrSize = 0x2000, .Mapper = 0, .Vertical = true},
    {.PrgSize = 0x8000, .ChrSize = 0, .Mapper = 1, .Vertical = false},
    {.PrgSize = 0x4000, .ChrSize = 0x2000, .Mapper = 2, .Vertical = true},
    {.PrgSize = 0x8000, .ChrSize = 0x4000, .Mapper = 3, .Vertical = false},
};

// The record game k of AddNumberedGames(Mix) should get.
std::vector<uint8_t> MixRecord(const TRomloom& Rom, uint32_t k) {
    const TGameInfo& Game = Rom.Input().Games[k];
    switch (k % 4) {
    case 0:
        return Record(5, 6, Game.PrgAddr, Game.ChrAddr, 0, true);
    case 1:
        return Record(4, 0xFF, Game.PrgAddr, 0, 1, false);
    case 2:
        return Record(5, 6, Game.PrgAddr, Game.ChrAddr, 6, true);
    default:
        return Record(4, 5, Game.PrgAddr, Game.ChrAddr, 3, false);
    }
}

// Plants known values at places a build reads or changes, then writes the firmware out for the
// builders. A value has to be set before WriteFirmware to be part of what is written.
class FcPocket : public TTwelveByteTest {
protected:
    FcPocket() : TTwelveByteTest(7) {
        Firmware.SetRle(Background);
        Firmware.Set(ListH, {10});
        Firmware.Set(ListX, {0x11});
        Firmware.Set(ListY, {3});
        Firmware.Set(ListWidth, {22});
        Firmware.Set(BottomLine, {200});
        WriteFirmware();
    }

    // Starts from the plain firmware and applies the writes a build with these options should
    // make. A test with games puts their data on top, so the blank fills have to come first.
    TExpectedImage Expected(const TOptions& O = {}) const {
        TExpectedImage E = FirmwareOnly();
        // The filled tables are sized for 600 games: 4-byte name entries (0x960), 2-byte pointers
        // (0x4B0) and 12-byte records, 299 in the first group (0xE04) and 301 in the second
        // (0xE1C).
        E.Fill(0x6A2CC, 0x960, 0xFF);
        E.Fill(0x6E000, 0x2000, 0xFF);
        E.Fill(Pointers, 0x4B0, 0xFF);
        E.Fill(FirstRecords, 0xE04, 0xFF);
        E.Fill(SecondRecords, 0xE1C, 0xFF);
        E.PutWord(0x6A29D, 0);
        E.Put(0x7DA8B, Nops);
        // Only the opcode is encoded: 0x4C XOR 0xA1 is 0xED, while the address bytes 0x11 and 0xDB
        // stay plain.
        E.Put(0x7DAC4, {0xED, 0x11, 0xDB}); // JMP $DB11
        for (const TGlyphExpect& G : GlyphsOnF4)
            E.Glyph(0x718EA, 0x60000, G.Char, G.Tile, G.Entry, 3);
        if (O.NoMusic) {
            E.Put(0x7D600, Nops);
            E.Put(0x7D6C3, Nops);
            E.Put(0x7E93F, Rts);
        }
        if (O.NoBackground) {
            E.Put(Background, SampleRleBlanked);
            // The source comes first: 16 bytes from 0x70A79 replace those at 0x70A49.
            E.Copy(0x70A79, 0x70A49, 16);
        }
        if (O.NoNumbers) {
            E.Put(0x7E262, Nops);
            E.Put(0x7E521, Nops);
        }
        // A negative value means the option is unset and the firmware's byte stays; 0 is a value
        // to write.
        if (O.X >= 0)
            E.Put(ListX, {uint8_t(O.X)});
        if (O.Y >= 0)
            E.Put(ListY, {uint8_t(O.Y)});
        if (O.H >= 0)
            E.Put(ListH, {uint8_t(O.H)});
        if (O.W >= 0)
            E.Put(ListWidth, {uint8_t(O.W)});
        if (O.NoTitle)
            E.Put(0x7D6ED, Nops);
        // Takes the offsets of the list's y and height, which the options above may have changed,
        // so it comes after them.
        E.BottomLine(ListY, ListH, BottomLine);
        return E;
    }
};

TEST_F(FcPocket, EmptyListGivesFirmwareWithBlankTablesPatchAndGlyphs) {
    TRomloom Rom = Builder();
    EXPECT_EQ(Difference(Build(Rom), Expected().Bytes()), "");
}

TEST_F(FcPocket, FixedPatchEncodesOnlyTheOpcodes) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, 0x7DA8B, 3), Nops);
    EXPECT_EQ(Slice(Image, 0x7DAC4, 3), (std::vector<uint8_t>{0xED, 0x11, 0xDB}));
}

TEST_F(FcPocket, SmallListFillsTheFirstRecordGroupOnly) {
    TRomloom Rom = Builder();
    AddGames(Rom, SmallList);
    TExpectedImage E = Expected();
    // C's PRG fills window 1; everything else goes to window 2.
    PutSmallList(E, {.NameEntries = 0x6A2CC,
                     .NameTexts = 0x6E000,
                     .FirstName = 0x8000,
                     .Pointers = Pointers,
                     .Records = FirstRecords,
                     .RecordAddr = 0x90DE,
                     .CountWord = 0x6A29D,
                     .Blocks = {{0x120000, 0x12C000}, {0x40000, 0x100000}, {0x128000, 0}}});
    EXPECT_EQ(Difference(Build(Rom), E.Bytes()), "");
}

TEST_F(FcPocket, EachOptionWritesOnlyItsBytes) {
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
        {"no title", {.NoTitle = true}},
        {"all at once", AllOptions()},
    };
    // A new builder per case keeps options from carrying over, and comparing the whole image
    // catches a write outside the option's own bytes.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRomloom Rom = Builder(Case.Options);
        EXPECT_EQ(Difference(Build(Rom), Expected(Case.Options).Bytes()), "");
    }
}

TEST_F(FcPocket, NoBackgroundBlanksTheDataAndCopiesTheSixteenBytes) {
    TRomloom Rom = Builder({.NoBackground = true});
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, Background, 6), SampleRleBlanked);
    std::vector<uint8_t> Source;
    for (uint32_t i = 0; i < 16; ++i)
        Source.push_back(Firmware.At(0x70A79 + i));
    EXPECT_EQ(Slice(Image, 0x70A49, 16), Source);
    EXPECT_EQ(Slice(Image, 0x70A79, 16), Source);
}

TEST_F(FcPocket, TwoHundredNinetyNineGamesWriteNoSecondGroup) {
    TRomloom Rom = Builder();
    // 299 is the most the first group holds: 299 * 12 = 0xE04 bytes.
    AddNumberedGames(Rom, 299, Mix);
    auto Image = Build(Rom);
    EXPECT_EQ(WordAt(Image, 0x6A29D), 299);
    for (uint32_t k = 0; k < 299; ++k) {
        ASSERT_EQ(WordAt(Image, Pointers + 2 * k), 0x90DE + 12 * k) << k;
        ASSERT_EQ(Slice(Image, FirstRecords + 12 * k, 12), MixRecord(Rom, k)) << k;
    }
    EXPECT_TRUE(AllOf(Image, 0x6AE84, 0x6B0DE, 0xFF)); // pointer words 299 to 599
    EXPECT_TRUE(AllOf(Image, SecondRecords, SecondRecords + 0xE1C, 0xFF));
}

TEST_F(FcPocket, ThreeHundredGamesStartTheSecondGroup) {
    TRomloom Rom = Builder();
    AddNumberedGames(Rom, 300, Mix);
    auto Image = Build(Rom);
    EXPECT_EQ(WordAt(Image, 0x6A29D), 300);
    EXPECT_EQ(WordAt(Image, 0x6AE82), 0x90DE + 12 * 298);
    EXPECT_EQ(WordAt(Image, 0x6AE84), 0x8C8F);
    EXPECT_EQ(Slice(Image, FirstRecords + 12 * 298, 12), MixRecord(Rom, 298));
    EXPECT_EQ(Slice(Image, SecondRecords, 12), MixRecord(Rom, 299));
    EXPECT_TRUE(AllOf(Image, 0x6AE86, 0x6B0DE, 0xFF));
    EXPECT_TRUE(AllOf(Image, SecondRecords + 12, SecondRecords + 0xE1C, 0xFF));
    // The byte after the first group keeps its firmware value, so the 300th record did not run on
    // behind the 299th.
    EXPECT_EQ(Image[FirstRecords + 0xE04], Firmware.At(FirstRecords + 0xE04));
}

TEST_F(FcPocket, SixHundredGamesFillBothRecordGroupsExactly) {
    TRomloom Rom = Builder();
    AddNumberedGames(Rom, 600, Mix);
    auto Image = Build(Rom);
    EXPECT_EQ(WordAt(Image, 0x6A29D), 600);
    for (uint32_t k = 0; k < 600; ++k) {
        bool First = k < 299;
        // Index within the group: game 299 is record 0 of the second group and game 599 is record
        // 300.
        uint32_t j = First ? k : k - 299;
        ASSERT_EQ(WordAt(Image, Pointers + 2 * k), First ? 0x90DE + 12 * j : 0x8C8F + 12 * j) << k;
        ASSERT_EQ(Slice(Image, (First ? FirstRecords : SecondRecords) + 12 * j, 12),
                  MixRecord(Rom, k))
            << k;
        // The second word of a four-byte name entry holds the zero-based game index.
        ASSERT_EQ(WordAt(Image, 0x6A2CC + 4 * k + 2), k) << k;
    }
    // The pointer table ends at 0x6B0DD, the second record group at 0x6DAAA.
    EXPECT_EQ(WordAt(Image, 0x6B0DC), 0x8C8F + 12 * 300);
    EXPECT_EQ(Image[0x6DAAA], 1); // game 599: horizontal mirroring
    EXPECT_EQ(Image[0x6DAAB], Firmware.At(0x6DAAB));
    // Names G1 ... G600 from $8000 on; the last ends with its terminator.
    EXPECT_EQ(WordAt(Image, 0x6A2CC), 0x8000);
    uint16_t Last = WordAt(Image, 0x6A2CC + 4 * 599);
    // Adding 0x66000 turns the name's CPU address into an image offset: $8000 becomes 0x6E000.
    EXPECT_EQ(Slice(Image, 0x66000 + Last, 5), (std::vector<uint8_t>{'G', '6', '0', '0', 0xFF}));
}

TEST_F(FcPocket, HalfMegabytePrgSkipsWindowOne) {
    TRomloom Rom = Builder();
    const TNesSpec Big = {.PrgSize = 0x80000, .ChrSize = 0x2000, .Seed = 11};
    AddGame(Rom, "BIG", Big);
    AddGame(Rom, "BIGGER", {.PrgSize = 0x80000, .ChrSize = 0, .Seed = 12});
    auto Image = Build(Rom);
    EXPECT_EQ(Rom.Input().Games[0].PrgAddr, 0x100000u);
    EXPECT_EQ(Rom.Input().Games[1].PrgAddr, 0x180000u);
    EXPECT_EQ(Rom.Input().Games[0].ChrAddr, 0x40000u); // window 1 still takes small blocks
    EXPECT_EQ(Slice(Image, 0x100000, 0x80000), PrgOf(Big));
    EXPECT_EQ(Slice(Image, FirstRecords, 12), Record(0, 6, 0x100000, 0x40000, 0, true));
}

} // namespace
