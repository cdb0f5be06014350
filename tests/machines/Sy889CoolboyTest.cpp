// SY-889 (300-in-1), machine 4, and Coolboy RS-18 (280-in-1), machine 6.
#include "TwelveByteFixture.h"

#include <algorithm>

namespace {

const std::vector<uint8_t> Nops = {0xEA, 0xEA, 0xEA};

struct TFillExpect {
    uint32_t Offset;
    uint32_t Count;
    uint8_t Value;
};

struct TPatchExpect {
    uint32_t Offset;
    std::vector<uint8_t> Bytes;
};

// Everything that differs between two machines which place all game blocks in one window.
// SingleWindowBase turns it into an expected image, so the same tests serve both.
struct TSingleWindowCase {
    const char* Label;
    uint32_t Machine;
    std::vector<TFillExpect> Fills;
    TSmallListPlaces Layout; // with the placement of SmallList
    std::vector<TPatchExpect> Patch;
    bool Glyphs; // twelve glyphs in layout 3
    uint32_t CharMap;
    uint32_t Patterns;
};

// The first range ends at 0x68843, four bytes before the names. The pointer range ends at 0x69256
// and the records start at 0x692EA; the bytes between are not blanked. Blocks are placed by
// falling size, so C, the second game, opens the window at 0x80000 and AB's 8 KiB CHR comes last
// at 0xCC000.
const TSingleWindowCase Sy889 = {
    .Label = "Sy889",
    .Machine = 4,
    .Fills = {{0x68343, 0x500, 0xFF},
              {0x68847, 0x87F, 0xFF},
              {0x690C6, 0x190, 0xFF},
              {0x692EA, 0x960, 0xFF}},
    .Layout = {.NameEntries = 0x68343,
               .NameTexts = 0x68847,
               .FirstName = 0x8847,
               .Pointers = 0x690C6,
               .Records = 0x692EA,
               .RecordAddr = 0x92EA,
               .CountWord = 0x68279,
               .Blocks = {{0xC0000, 0xCC000}, {0x80000, 0xA0000}, {0xC8000, 0}}},
    .Patch = {{0x7D908, Nops}, {0x7D956, {0x4C, 0xA0, 0xD9}}},
    .Glyphs = true,
    .CharMap = 0x6E470,
    .Patterns = 0x48000,
};

// Here the pointer range runs right up to the records: 0x50CE7 + 0xC8 is 0x50DAF. The 6502
// addresses are the image offsets less 0x48000, and the game window opens at 0x100000.
const TSingleWindowCase Coolboy = {
    .Label = "Coolboy",
    .Machine = 6,
    .Fills = {{0, 0x32000, 0x00},
              {0x5044E, 0x460, 0xFF},
              {0x508B2, 0x435, 0xFF},
              {0x50CE7, 0xC8, 0xFF},
              {0x50DAF, 0x4B0, 0xFF}},
    .Layout = {.NameEntries = 0x5044E,
               .NameTexts = 0x508B2,
               .FirstName = 0x88B2,
               .Pointers = 0x50CE7,
               .Records = 0x50DAF,
               .RecordAddr = 0x8DAF,
               .CountWord = 0x50384,
               .Blocks = {{0x140000, 0x14C000}, {0x100000, 0x120000}, {0x148000, 0}}},
    .Patch = {{0x7D8F8, Nops}, {0x7D92B, {0x4C, 0x75, 0xD9}}},
    .Glyphs = false,
    .CharMap = 0,
    .Patterns = 0,
};

// GoogleTest finds this overload through the type of its argument and prints the label in place of
// a bare pointer value.
void PrintTo(const TSingleWindowCase* Case, std::ostream* Out) {
    *Out << Case->Label;
}

class SingleWindowBase : public TTwelveByteTest {
protected:
    // The base class is initialised before M, so it has to take the machine number from Case; M is
    // not bound yet at that point.
    SingleWindowBase(const TSingleWindowCase& Case) : TTwelveByteTest(Case.Machine), M(Case) {
        WriteFirmware();
    }

    // Starts from the firmware, then applies fills, count, patch and glyphs, the empty-list state
    // of the machine. PutSmallList must come after this, or the fills would wipe out the tables it
    // writes.
    TExpectedImage Expected() const {
        TExpectedImage E = FirmwareOnly();
        for (const TFillExpect& Fill : M.Fills)
            E.Fill(Fill.Offset, Fill.Count, Fill.Value);
        E.PutWord(M.Layout.CountWord, 0);
        for (const TPatchExpect& Patch : M.Patch)
            E.Put(Patch.Offset, Patch.Bytes);
        if (M.Glyphs)
            for (const TGlyphExpect& G : GlyphsOnF4)
                E.Glyph(M.CharMap, M.Patterns, G.Char, G.Tile, G.Entry, 3);
        return E;
    }

    // A reference, so the case has to outlive the fixture; the cases used here are constants at
    // namespace scope.
    const TSingleWindowCase& M;
};

class SingleWindow : public SingleWindowBase,
                     public testing::WithParamInterface<const TSingleWindowCase*> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can be used this
    // early.
    SingleWindow() : SingleWindowBase(*GetParam()) {}
};

TEST_P(SingleWindow, EmptyListGivesFirmwareWithFillsAndPatch) {
    TRomloom Rom = Builder();
    EXPECT_EQ(Difference(Build(Rom), Expected().Bytes()), "");
}

TEST_P(SingleWindow, SmallListFillsTheTables) {
    TRomloom Rom = Builder();
    AddGames(Rom, SmallList);
    TExpectedImage E = Expected();
    PutSmallList(E, M.Layout);
    EXPECT_EQ(Difference(Build(Rom), E.Bytes()), "");
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Machines, SingleWindow, testing::Values(&Sy889, &Coolboy),
                         [](const auto& Info) { return std::string(Info.param->Label); });

class Sy889Test : public SingleWindowBase {
protected:
    Sy889Test() : SingleWindowBase(Sy889) {}
};

TEST_F(Sy889Test, GlyphsUseThirtyTwoByteTilesWithTheGlyphInTheLastPlanes) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    // Hyphen, upper half: tile 0xFC at map index 0x0D.
    EXPECT_EQ(Image[0x6E470 + 0x0D], 0xFC);
    // Sixteen zero bytes are planes 0 and 1; the loop then adds the same eight glyph bytes twice,
    // as planes 2 and 3.
    std::vector<uint8_t> Tile(16, 0x00);
    for (int Plane = 0; Plane < 2; ++Plane)
        Tile.insert(Tile.end(), {0, 0, 0, 0, 0, 0, 0, 0x7E});
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x48000 + 0xFC * 32,
                                   Image.begin() + 0x48000 + 0xFD * 32),
              Tile);
}

TEST_F(Sy889Test, FullListFillsThePointerTableUpToTheRecords) {
    TRomloom Rom = Builder();
    const TNesSpec Specs[] = {{.PrgSize = 0x4000, .ChrSize = 0x2000},
                              {.PrgSize = 0x4000, .ChrSize = 0, .Mapper = 2, .Vertical = false}};
    // The specs alternate, so the last game, at odd index 273, takes the second one: mapper 2,
    // horizontal mirroring and no CHR.
    AddNumberedGames(Rom, 274, Specs);
    auto Image = Build(Rom);
    EXPECT_EQ(WordAt(Image, 0x68279), 274);
    // The pointer table has room for (0x692EA - 0x690C6) / 2 = 274 words. The last is at 0x690C6 +
    // 2 * 273 = 0x692E8, and one more would overwrite the first record.
    EXPECT_EQ(WordAt(Image, 0x692E8), 0x92EA + 12 * 273); // last word ends at 0x692E9
    const TGameInfo& Last = Rom.Input().Games[273];
    // The last record starts at 0x692EA + 12 * 273 = 0x69FB6, well past the blanked records, which
    // end at 0x69C4A.
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x69FB6, Image.begin() + 0x69FC2),
              Record(5, 0xFF, Last.PrgAddr, 0, 6, false));
    EXPECT_EQ(Image[0x69FC2], Firmware.At(0x69FC2));
    EXPECT_EQ(WordAt(Image, 0x68343 + 4 * 273 + 2), 273);
}

TEST_F(Sy889Test, ShortListLeavesTheSlotsPastTheBlankedRangesToTheFirmware) {
    TRomloom Rom = Builder();
    AddGames(Rom, SmallList);
    auto Image = Build(Rom);
    // The blanked pointer range holds 200 words, the record range 200 records.
    EXPECT_EQ(WordAt(Image, 0x690C6 + 2 * 199), 0xFFFF);
    // 0x690C6 + 2 * 200 is 0x69256, the first byte past the blanked pointers. It belongs to a slot
    // that only a longer list fills.
    EXPECT_EQ(Image[0x69256], Firmware.At(0x69256));
    EXPECT_EQ(Image[0x692EA + 12 * 200 - 1], 0xFF);
    EXPECT_EQ(Image[0x692EA + 12 * 200], Firmware.At(0x692EA + 12 * 200));
}

class CoolboyTest : public SingleWindowBase {
protected:
    CoolboyTest() : SingleWindowBase(Coolboy) {}
};

TEST_F(CoolboyTest, FirstTwoHundredKilobytesAreZeroWhateverTheChunkHolds) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    EXPECT_TRUE(
        std::all_of(Image.begin(), Image.begin() + 0x32000, [](uint8_t b) { return b == 0; }));
    // Checks the edges: the first byte after the zeroed range and the last byte before the window
    // keep the firmware, and the window itself stays 0xFF without games.
    EXPECT_EQ(Image[0x32000], Firmware.At(0x32000));
    EXPECT_EQ(Image[0xFFFFF], Firmware.At(0xFFFFF));
    EXPECT_EQ(Image[0x100000], 0xFF);
}

TEST_F(CoolboyTest, GameDataFillsTheWindowExactlyAndNoFurther) {
    TRomloom Rom = Builder();
    // Sizes chosen to leave no gap. Five 512 KiB blocks reach 0x380000, G's two blocks 0x3E0000,
    // H's PRG 0x3F0000, and the 16 KiB blocks of H and I 0x3F8000. I's CHR then ends exactly at
    // 0x3FA000.
    for (int i = 0; i < 5; ++i)
        AddGame(Rom, "BIG" + std::to_string(i), {.PrgSize = 0x80000, .ChrSize = 0});
    AddGame(Rom, "G", {.PrgSize = 0x40000, .ChrSize = 0x20000, .Seed = 7});
    AddGame(Rom, "H", {.PrgSize = 0x10000, .ChrSize = 0x4000, .Seed = 8});
    const TNesSpec Last = {.PrgSize = 0x4000, .ChrSize = 0x2000, .Seed = 9};
    AddGame(Rom, "I", Last);
    auto Image = Build(Rom);
    EXPECT_EQ(Rom.RomSpaceUsed(), 100.0);
    EXPECT_EQ(Rom.Input().Games[7].ChrAddr, 0x3F8000u);
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x3F8000, Image.begin() + 0x3FA000),
              ChrOf(Last));
    // The firmware chunk right behind the window must come through whole.
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x3FA000, Image.end()),
              Firmware.Chunks().at("M07_003FA000"));

    AddGame(Rom, "J", {.PrgSize = 0x4000, .ChrSize = 0, .Seed = 10});
    // Make is called directly with a filled vector, to show that a failed build leaves the
    // caller's output as it was.
    std::vector<uint8_t> Output = {1, 2, 3};
    try {
        Rom.Make(Output, false);
        ADD_FAILURE() << "a block past 0x3FA000 was accepted";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "not enough room to store prg/chr data");
    }
    EXPECT_EQ(Output, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(CoolboyTest, NamesBeyondTheNameAreaAreRefused) {
    TRomloom Rom = Builder();
    const TNesSpec Spec = {.PrgSize = 0x4000, .ChrSize = 0x2000};
    // 67 names of 15 characters and their terminators need 1072 of the
    // 1077 bytes; the 68th does not fit.
    for (int i = 0; i < 67; ++i)
        AddGame(Rom, "COOLBOY GAME " + std::to_string(10 + i), Spec);
    // Nothing is compared here: an error thrown for 67 names would fail the test. With the 68th,
    // 1088 bytes would be needed.
    Build(Rom);
    AddGame(Rom, "COOLBOY GAME 77", Spec);
    try {
        Build(Rom);
        ADD_FAILURE() << "names past the name area were accepted";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "not enough room to store game name");
    }
}

} // namespace
