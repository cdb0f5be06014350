// My Arcade Gamer V Portable Handheld (220-in-1), machine 9: 32 MiB, one
// write window, XOR-encoded opcodes.
#include "TwelveByteFixture.h"

#include <algorithm>

namespace {

constexpr uint32_t Background = 0x74082;
constexpr uint32_t ListH = 0x70231;
constexpr uint32_t ListX = 0x70233;
constexpr uint32_t ListY = 0x70234;
constexpr uint32_t BottomLine = 0x74000;
constexpr uint32_t ListWidth = 0x7E27C;
constexpr uint32_t DrawnWidth = 0x7DFF9;
constexpr uint32_t WidthGap = 0x7E6A2;
const std::vector<uint8_t> Nops = {0x4B, 0x4B, 0x4B}; // 0xEA XOR 0xA1

// Seeds the synthetic firmware with known menu bytes, then models in Expected() what a build
// should make of them. Tests compare the two images whole, so a stray write anywhere shows up as a
// difference.
class GamerV : public TTwelveByteTest {
protected:
    GamerV() : TTwelveByteTest(9) {
        Firmware.SetRle(Background);
        Firmware.Set(ListH, {10});
        Firmware.Set(ListX, {0x11});
        Firmware.Set(ListY, {3});
        Firmware.Set(BottomLine, {200});
        // Width bytes that disagree, so the width step shows.
        Firmware.Set(ListWidth, {20});
        // With a list width of 20 the build should leave 20 here and 0x20 - 20 = 12 in WidthGap.
        // Neither seed may equal its result, or a skipped width step would go unnoticed.
        Firmware.Set(DrawnWidth, {0x33});
        Firmware.Set(WidthGap, {0x44});
        WriteFirmware();
    }

    // Starts from the firmware alone and applies the fills, the fixed patch, the options and last
    // the bytes derived from them. The order matters, because the width and bottom line steps work
    // on places the options may have changed.
    TExpectedImage Expected(const TOptions& O = {}) const {
        TExpectedImage E = FirmwareOnly();
        E.Fill(0, 0x6C000, 0x00);
        E.Fill(0x80000, 0x1C000, 0x00);
        // The second, third and fourth table areas adjoin: 0x70680 + 0xAC5 is 0x71145, and 0x71145
        // + 0x1F0 is 0x71335. The first ends at 0x70660, so the 0x20 bytes before 0x70680 keep
        // their firmware content.
        E.Fill(0x702D8, 0x388, 0xFF);
        E.Fill(0x70680, 0xAC5, 0xFF);
        E.Fill(0x71145, 0x1F0, 0xFF);
        E.Fill(0x71335, 0xBA0, 0xFF);
        // This is the count word of SmallListFillsTheTables, zero here for a list without games.
        E.PutWord(0x7022D, 0);
        E.Put(0x7D780, Nops);
        E.Put(0x7DEA0, Nops);
        if (O.NoMusic)
            E.Put(0x7D756, Nops);
        if (O.NoBackground)
            E.Put(Background, SampleRleBlanked);
        if (O.NoNumbers) {
            E.Put(0x7DF23, Nops);
            E.Put(0x7E1E2, Nops);
        }
        // A negative value means the option was not given. Zero is a real setting and is written.
        if (O.X >= 0)
            E.Put(ListX, {uint8_t(O.X)});
        if (O.Y >= 0)
            E.Put(ListY, {uint8_t(O.Y)});
        if (O.H >= 0)
            E.Put(ListH, {uint8_t(O.H)});
        if (O.W >= 0)
            E.Put(ListWidth, {uint8_t(O.W)});
        // Read after the options, so it is either the width asked for or the firmware's own 20.
        uint8_t Width = E.At(ListWidth);
        E.Put(DrawnWidth, {Width});
        E.Put(WidthGap, {uint8_t(0x20 - Width)});
        E.BottomLine(ListY, ListH, BottomLine);
        return E;
    }
};

TEST_F(GamerV, EmptyListGivesFirmwareWithFillsAndPatch) {
    TRomloom Rom = Builder();
    EXPECT_EQ(Difference(Build(Rom), Expected().Bytes()), "");
}

TEST_F(GamerV, EmptyImageFollowsTheLayoutTable) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    // Both helpers take To as the last offset inside the range, hence the + 1 for the end
    // iterator.
    auto All = [&](uint32_t From, uint32_t To, uint8_t Value) {
        return std::all_of(Image.begin() + From, Image.begin() + To + 1,
                           [&](uint8_t b) { return b == Value; });
    };
    auto Chunk = [&](uint32_t From, uint32_t To, const char* Name) {
        return std::vector<uint8_t>(Image.begin() + From, Image.begin() + To + 1) ==
               Firmware.Chunks().at(Name);
    };
    EXPECT_TRUE(All(0, 0x6BFFF, 0x00));
    EXPECT_EQ(Image[0x6C000], Firmware.At(0x6C000));
    EXPECT_EQ(Image[0x7FFFF], Firmware.At(0x7FFFF));
    EXPECT_TRUE(All(0x80000, 0x9BFFF, 0x00));
    EXPECT_TRUE(All(0x9C000, 0xEBFFF, 0xFF));
    EXPECT_TRUE(Chunk(0xEC000, 0xEFFFF, "M10_000EC000"));
    EXPECT_TRUE(All(0xF0000, 0xFFFFF, 0xFF));
    EXPECT_TRUE(All(0x100000, 0x187FFFF, 0xFF));
    EXPECT_TRUE(Chunk(0x1880000, 0x194FFFF, "M10_01880000"));
    EXPECT_TRUE(All(0x1950000, 0x1FF9FFF, 0xFF));
    EXPECT_TRUE(Chunk(0x1FFA000, 0x1FFFFFF, "M10_01FFA000"));
}

TEST_F(GamerV, FixedPatchIsEncodedNops) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x7D780, Image.begin() + 0x7D783), Nops);
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x7DEA0, Image.begin() + 0x7DEA3), Nops);
}

TEST_F(GamerV, SmallListFillsTheTables) {
    TRomloom Rom = Builder();
    AddGames(Rom, SmallList);
    TExpectedImage E = Expected();
    // FirstName and RecordAddr are the offsets of NameTexts and Records less 0x68000: 0x70680
    // gives 0x8680 and 0x71335 gives 0x9335. If a table moves, its address has to move with it.
    PutSmallList(E, {.NameEntries = 0x702D8,
                     .NameTexts = 0x70680,
                     .FirstName = 0x8680,
                     .Pointers = 0x71145,
                     .Records = 0x71335,
                     .RecordAddr = 0x9335,
                     .CountWord = 0x7022D,
                     .Blocks = {{0x140000, 0x14C000}, {0x100000, 0x120000}, {0x148000, 0}}});
    EXPECT_EQ(Difference(Build(Rom), E.Bytes()), "");
}

TEST_F(GamerV, EachOptionWritesOnlyItsBytes) {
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
        {"list w", {.W = 24}},
        {"all at once", AllOptions()},
    };
    // The same options go to the builder and to the model, so a byte changed beyond those the
    // option owns fails its case.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRomloom Rom = Builder(Case.Options);
        EXPECT_EQ(Difference(Build(Rom), Expected(Case.Options).Bytes()), "");
    }
}

// The gap is 0x20 less the width, kept in one byte. Without the option the firmware's 20 gives 12,
// a width of 24 gives 8, and 0x21 goes below zero and wraps to 0xFF.
TEST_F(GamerV, WidthStepRunsWithAndWithoutTheWidthOption) {
    const struct {
        int32_t W;
        uint8_t Width;
        uint8_t Gap;
    } Cases[] = {{-1, 20, 12}, {24, 24, 8}, {0x21, 0x21, 0xFF}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.W);
        TRomloom Rom = Builder({.W = Case.W});
        auto Image = Build(Rom);
        EXPECT_EQ(Image[ListWidth], Case.Width);
        EXPECT_EQ(Image[DrawnWidth], Case.Width);
        EXPECT_EQ(Image[WidthGap], Case.Gap);
    }
}

TEST_F(GamerV, GameDataFillsTheWindowUpTo0x1880000AndNoFurther) {
    TRomloom Rom = Builder();
    const TNesSpec Big = {.PrgSize = 0x80000, .ChrSize = 0, .Seed = 13};
    for (int i = 0; i < 47; ++i)
        AddGame(Rom, Format("G%d", i + 1), Big);
    auto Image = Build(Rom);
    EXPECT_EQ(Rom.Input().Games[46].PrgAddr, 0x1800000u);
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x1800000, Image.begin() + 0x1880000),
              PrgOf(Big));
    EXPECT_EQ(std::vector<uint8_t>(Image.begin() + 0x1880000, Image.begin() + 0x1950000),
              Firmware.Chunks().at("M10_01880000"));
    EXPECT_EQ(Rom.WriteWindow(1).Start, 0x1880000u);

    // 0x1950000 to 0x1FF9FFF is free but belongs to no window.
    AddGame(Rom, "G48", {.PrgSize = 0x4000, .ChrSize = 0, .Seed = 14});
    std::vector<uint8_t> Output = {9};
    try {
        Rom.Make(Output, true);
        ADD_FAILURE() << "a block past 0x1880000 was accepted";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "not enough room to store prg/chr data");
    }
    EXPECT_EQ(Output, std::vector<uint8_t>{9});
}

} // namespace
