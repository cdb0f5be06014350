// The one writer, reader and layout of option sites, on a small image of
// their own with every kind of site.
#include "machines/OptionSites.h"

#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint8_t Xor(uint8_t Opcode) {
    return Opcode ^ 0xA1;
}

constexpr uint8_t Marks[] = {0x11, 0x22};
constexpr TSite Music[] = {NopSite(0x10), {TSiteKind::Opcode, 0x20, 0, 0x60}};
constexpr TSite Background[] = {
    {TSiteKind::RunLength, 0x40},
    {.Kind = TSiteKind::Copy, .Offset = 0x60, .Count = 2, .Source = 0x70}};
constexpr TSite Numbers[] = {{.Kind = TSiteKind::Bytes, .Offset = 0x80, .Bytes = Marks}};
constexpr TSite Title[] = {{TSiteKind::Fill, 0x90, 4, 0x00}};
constexpr uint32_t Widths[] = {0xA0, 0xA1};
constexpr uint32_t Gaps[] = {0xA2};

// Stands for a family's own step: copies the width byte, set or not.
void CopyWidth(TRomloom& Rom) {
    Rom.PutByte(0xB0, Rom.GetByte(0xA0));
}

constexpr TOptionSites Sites = {.Encode = Xor,
                                .NoMusic = Music,
                                .NoBackground = Background,
                                .NoNumbers = Numbers,
                                .NoTitle = Title,
                                .ListX = 0xC0,
                                .ListY = 0xC1,
                                .ListH = 0xC2,
                                .ListW = Widths,
                                .WidthGaps = Gaps,
                                .HeightDoubled = 0xC3,
                                .After = CopyWidth};

// A 256-byte image of 0x55 with run-length data at 0x40 (three data bytes)
// and two bytes to copy at 0x70.
TRomloom SmallImage() {
    TRomloom Rom;
    Rom.CreateImage(0x100);
    Rom.FillRange(0, 0x100, 0x55);
    const uint8_t Rle[] = {0x83, 1, 2, 3, 0x00};
    Rom.PutBytes(0x40, Rle);
    const uint8_t Source[] = {0xAB, 0xCD};
    Rom.PutBytes(0x70, Source);
    return Rom;
}

std::vector<uint8_t> Bytes(const TRomloom& Rom, uint32_t Offset, uint32_t Count) {
    return {Rom.Stream().begin() + Offset, Rom.Stream().begin() + Offset + Count};
}

using TBytes = std::vector<uint8_t>;

TEST(OptionSites, WriteNothingButTheHookWhenNoOptionIsSet) {
    TRomloom Rom = SmallImage();
    std::vector<uint8_t> Before = Rom.Stream();
    WriteOptionSites(Rom, Sites);
    Before[0xB0] = 0x55; // the hook copied the firmware's own width byte
    EXPECT_EQ(Rom.Stream(), Before);
    TImageOptions Read = ReadOptionSites(TImageView(Rom.Stream()), Sites);
    EXPECT_EQ(Read.NoMusic, false);
    EXPECT_EQ(Read.NoBackground, false);
    EXPECT_EQ(Read.NoNumbers, false);
    EXPECT_EQ(Read.NoTitle, false);
    EXPECT_EQ(Read.ListX, 0x55);
    EXPECT_EQ(Read.ListW, 0x55);
}

TEST(OptionSites, WriteEveryKindOfSiteAndReadItBack) {
    TRomloom Rom = SmallImage();
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.NoBackground = true;
    Rom.Input().Options.NoNumbers = true;
    Rom.Input().Options.NoTitle = true;
    Rom.Input().Options.ListX = 4;
    Rom.Input().Options.ListY = 5;
    Rom.Input().Options.ListW = 18;
    Rom.Input().Options.ListH = 7;
    BlankBackground(Rom, Sites);
    WriteOptionSites(Rom, Sites);
    EXPECT_EQ(Bytes(Rom, 0x10, 4), (TBytes{0x4B, 0x4B, 0x4B, 0x55})); // NOPs, encoded
    EXPECT_EQ(Bytes(Rom, 0x20, 1), (TBytes{0xC1}));                   // RTS, encoded
    EXPECT_EQ(Bytes(Rom, 0x40, 5), (TBytes{0x83, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(Bytes(Rom, 0x60, 2), (TBytes{0xAB, 0xCD}));
    EXPECT_EQ(Bytes(Rom, 0x80, 2), (TBytes{0x11, 0x22}));
    EXPECT_EQ(Bytes(Rom, 0x90, 5), (TBytes{0, 0, 0, 0, 0x55}));
    EXPECT_EQ(Bytes(Rom, 0xA0, 3), (TBytes{18, 18, 0x20 - 18}));
    EXPECT_EQ(Bytes(Rom, 0xB0, 1), (TBytes{18}));
    EXPECT_EQ(Bytes(Rom, 0xC0, 4), (TBytes{4, 5, 7, 14}));

    TImageOptions Read = ReadOptionSites(TImageView(Rom.Stream()), Sites);
    EXPECT_EQ(Read.NoMusic, true);
    EXPECT_EQ(Read.NoBackground, true);
    EXPECT_EQ(Read.NoNumbers, true);
    EXPECT_EQ(Read.NoTitle, true);
    EXPECT_EQ(Read.ListX, 4);
    EXPECT_EQ(Read.ListY, 5);
    EXPECT_EQ(Read.ListW, 18);
    EXPECT_EQ(Read.ListH, 7);
}

// A switch is on only when all of its sites show it.
TEST(OptionSites, ASwitchWithOneSiteLeftAsItWasReadsOff) {
    TRomloom Rom = SmallImage();
    Rom.Input().Options.NoMusic = true;
    WriteOptionSites(Rom, Sites);
    Rom.PutByte(0x20, 0x55);
    EXPECT_EQ(ReadOptionSites(TImageView(Rom.Stream()), Sites).NoMusic, false);
}

TEST(OptionSites, AMachineWithoutASiteHasNoSuchOption) {
    constexpr TOptionSites None{};
    TRomloom Rom = SmallImage();
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.ListX = 4;
    std::vector<uint8_t> Before = Rom.Stream();
    WriteOptionSites(Rom, None);
    EXPECT_EQ(Rom.Stream(), Before);
    TImageOptions Read = ReadOptionSites(TImageView(Rom.Stream()), None);
    EXPECT_FALSE(Read.NoMusic.has_value());
    EXPECT_FALSE(Read.ListX.has_value());
    EXPECT_EQ(SupportOf(None), 0u);
    EXPECT_EQ(SupportOf(Sites), 0xFFu);
    EXPECT_EQ(SupportOf({.ListX = 1, .ListY = 2, .ListH = 3}),
              SupportListX | SupportListY | SupportListH);
}

// The dump checks see the code the options replace, the run-length data and
// the list bytes; plain bytes, fills and copies are no code to check.
TEST(OptionSites, ListTheirCodeAndListBytesInTheFirmwareLayout) {
    TFirmwareLayout Layout;
    Layout.Encode = Xor;
    AddOptionSites(Layout, Sites);
    ASSERT_EQ(Layout.Code.size(), 2u);
    EXPECT_EQ(Layout.Code[0].What, "no music code");
    EXPECT_EQ(Layout.Code[0].Offset, 0x10u);
    EXPECT_EQ(Layout.Code[0].Length, 3u);
    EXPECT_EQ(Layout.Code[0].Written, (TBytes{0x4B, 0x4B, 0x4B}));
    EXPECT_EQ(Layout.Code[1].Offset, 0x20u);
    EXPECT_EQ(Layout.Code[1].Length, 0u); // a routine's first instruction, of any length
    EXPECT_EQ(Layout.Code[1].Written, (TBytes{0xC1}));
    ASSERT_EQ(Layout.RunLength.size(), 1u);
    EXPECT_EQ(Layout.RunLength[0].Offset, 0x40u);
    EXPECT_EQ(Layout.List.X, 0xC0u);
    EXPECT_EQ(Layout.List.Y, 0xC1u);
    EXPECT_EQ(Layout.List.W, 0xA0u);
    EXPECT_EQ(Layout.List.H, 0xC2u);
    EXPECT_EQ(Layout.List.WidthCopies, (std::vector<uint32_t>{0xA1}));
    EXPECT_EQ(Layout.List.WidthGaps, (std::vector<uint32_t>{0xA2}));
    EXPECT_EQ(Layout.List.HeightDoubled, 0xC3u);
}

} // namespace
