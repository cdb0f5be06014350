/*
 * Pins down, byte by byte, the helpers that encode games into twelve-byte menu records and patch
 * the finished image. The first tests check the size and mapper codes on their own; the record
 * tests then place games at hand-picked addresses in a blank image, run the writer and read the
 * raw bytes back. The remaining tests cover the copied bank heads, the two opcode encoders and the
 * list's bottom line. Refusals are compared by their full message text, so rewording an error
 * means changing these tests too.
 */
#include "machines/TwelveByteRecords.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

// Returns a copy, so later writes to the image don't change it. The range is not checked: Offset +
// Count must stay within the image.
TBytes Bytes(const TRomloom& Rom, uint32_t Offset, uint32_t Count) {
    auto Begin = Rom.Stream().begin() + Offset;
    return TBytes(Begin, Begin + Count);
}

struct TCodeCase {
    uint32_t Value;
    int Code; // -1: refused
};

// The code counts how often 0x80000 is halved: 0x80000 >> 5 is 0x4000, hence code 5. The range
// ends there, so 0x2000 is refused although it would continue the series, and so are 0x100000 and
// 0.
TEST(RecordCodes, PrgSizeCodes) {
    for (const TCodeCase& Case :
         {TCodeCase{0x80000, 0}, TCodeCase{0x40000, 1}, TCodeCase{0x20000, 2},
          TCodeCase{0x10000, 3}, TCodeCase{0x8000, 4}, TCodeCase{0x4000, 5}, TCodeCase{0x6000, -1},
          TCodeCase{0x100000, -1}, TCodeCase{0x2000, -1}, TCodeCase{0, -1}}) {
        if (Case.Code >= 0)
            EXPECT_EQ(PrgSizeCode(Case.Value), Case.Code) << Case.Value;
        else
            EXPECT_EQ(MessageOf([&] { PrgSizeCode(Case.Value); }),
                      "prg size " + std::to_string(Case.Value) + " not supported");
    }
    // The loop computes its expected text from the value; these two spell it out, which fixes the
    // size as a decimal number in the message.
    EXPECT_EQ(MessageOf([] { PrgSizeCode(0x6000); }), "prg size 24576 not supported");
    EXPECT_EQ(MessageOf([] { PrgSizeCode(0x100000); }), "prg size 1048576 not supported");
}

// Unlike the PRG codes these skip a number: 0x10000 is 2 and 0x8000 is 4, so the code cannot be
// had by counting halvings. Size 0, a game with CHR RAM, is valid and gives 0xFF.
TEST(RecordCodes, ChrSizeCodes) {
    for (const TCodeCase& Case :
         {TCodeCase{0x40000, 0}, TCodeCase{0x20000, 1}, TCodeCase{0x10000, 2}, TCodeCase{0x8000, 4},
          TCodeCase{0x4000, 5}, TCodeCase{0x2000, 6}, TCodeCase{0, 0xFF}, TCodeCase{0x80000, -1},
          TCodeCase{0x1000, -1}, TCodeCase{0x6000, -1}}) {
        if (Case.Code >= 0)
            EXPECT_EQ(ChrSizeCode(Case.Value), Case.Code) << Case.Value;
        else
            EXPECT_EQ(MessageOf([&] { ChrSizeCode(Case.Value); }),
                      "chr size " + std::to_string(Case.Value) + " not supported");
    }
    EXPECT_EQ(MessageOf([] { ChrSizeCode(0x80000); }), "chr size 524288 not supported");
}

// Several mappers share a mode: 0, 4 and 64 all give 0. A mode therefore does not lead back to the
// mapper number.
TEST(RecordCodes, MapperModes) {
    for (const TCodeCase& Case :
         {TCodeCase{0, 0}, TCodeCase{1, 1}, TCodeCase{2, 6}, TCodeCase{3, 3}, TCodeCase{4, 0},
          TCodeCase{64, 0}, TCodeCase{5, -1}, TCodeCase{7, -1}, TCodeCase{66, -1},
          TCodeCase{255, -1}}) {
        if (Case.Code >= 0)
            EXPECT_EQ(MapperMode(uint8_t(Case.Value)), Case.Code) << Case.Value;
        else
            EXPECT_EQ(MessageOf([&] { MapperMode(uint8_t(Case.Value)); }),
                      "mapper " + std::to_string(Case.Value) + " not supported");
    }
    EXPECT_EQ(MessageOf([] { MapperMode(7); }), "mapper 7 not supported");
}

// The fields the record writer reads, in the order the test tables list them. Mirroring 1 ends up
// as 0 in the record's last byte and 0 ends up as 1.
struct TRecordGame {
    uint32_t Prg, Chr;
    uint16_t Mapper;
    uint8_t Mirroring;
    uint32_t PrgAddr, ChrAddr;
};

// A builder with a zeroed 64 KiB image and the given games, addresses set as
// placement would have set them.
TRomloom RecordBuilder(const std::vector<TRecordGame>& Games) {
    TRomloom Rom;
    Rom.CreateImage(0x10000);
    // A new image is filled with 0xFF, which is also the code for CHR RAM; zeroes make stray
    // writes and that code stand out.
    Rom.FillRange(0, 0x10000, 0x00);
    for (const TRecordGame& Game : Games) {
        Rom.AddResourceGame({}, "G", Rom.Input().Games.size(), true, 0, 0, Game.Mirroring,
                            Game.Mapper);
        // Looked up anew for each game and used only until the next one is added, since growing
        // the list may move its elements. The game is added without data, so its sizes and
        // addresses are filled in by hand.
        TGameInfo& Info = Rom.Input().Games[Rom.Input().Games.size() - 1];
        Info.PrgSize = Game.Prg;
        Info.ChrSize = Game.Chr;
        Info.PrgAddr = Game.PrgAddr;
        Info.ChrAddr = Game.ChrAddr;
    }
    return Rom;
}

TEST(GameRecords12, WritesPointersAndRecords) {
    TRomloom Rom = RecordBuilder({{0x8000, 0x2000, 0, 1, 0x340000, 0x52000},
                                  {0x20000, 0, 4, 0, 0x1000000, 0},
                                  {0x4000, 0x8000, 64, 1, 0x0, 0x7F8000}});
    // The pointers go to 0x1000 + 0x8000 = 0x9000 and the records to 0x1000 + 0x81E0 = 0x91E0. A
    // pointer holds the second number without the base: 0x81E0, then 12 more for each game.
    WriteGameRecords12(Rom, 0, 3, 0x1000, 0x8000, 0x1000, 0x81E0);
    EXPECT_EQ(Bytes(Rom, 0x9000, 8), (TBytes{0xE0, 0x81, 0xEC, 0x81, 0xF8, 0x81, 0, 0}));
    // Bytes 0 and 2 hold the PRG and CHR codes, bytes 4-5 and 6-7 the two addresses divided by
    // 0x1000, low byte first: 0x340000 becomes 0x340, stored as 40 03. Byte 11 is the mirroring.
    EXPECT_EQ(Bytes(Rom, 0x91E0, 36),
              (TBytes{4, 0, 6,    0, 0x40, 0x03, 0x52, 0x00, 0, 0, 0, 0, // vertical
                      2, 0, 0xFF, 0, 0x00, 0x10, 0x00, 0x00, 0, 0, 0, 1, // CHR RAM, horizontal
                      5, 0, 4,    0, 0x00, 0x00, 0xF8, 0x07, 0, 0, 0, 0}));
}

// Starting at game 1, its pointer still goes into the first slot of the table and its record to
// the start of the record area.
TEST(GameRecords12, FirstGameAndCountSelectTheGames) {
    TRomloom Rom = RecordBuilder(
        {{0x8000, 0x2000, 0, 1, 0x10000, 0x20000}, {0x4000, 0x2000, 1, 0, 0x30000, 0x40000}});
    WriteGameRecords12(Rom, 1, 1, 0x100, 0x0, 0x200, 0x10);
    EXPECT_EQ(Bytes(Rom, 0x100, 4), (TBytes{0x10, 0x00, 0x00, 0x00}));
    // Mapper 1 shows where the mode is stored, byte 10. The thirteenth byte read lies behind the
    // record and must still be zero.
    EXPECT_EQ(Bytes(Rom, 0x210, 13), (TBytes{5, 0, 6, 0, 0x30, 0, 0x40, 0, 0, 0, 1, 1, 0}));

    // The list holds a game, so an unchanged image is due to the count alone: zero and negative
    // counts write nothing.
    TRomloom Empty = RecordBuilder({{0x8000, 0x2000, 0, 1, 0, 0}});
    WriteGameRecords12(Empty, 0, 0, 0x100, 0, 0x200, 0);
    WriteGameRecords12(Empty, 0, -3, 0x100, 0, 0x200, 0);
    EXPECT_EQ(Empty.Stream(), TBytes(0x10000, 0x00));
}

// The record base may be negative: -0xFFF8 + 0xFFF8 puts the records at offset 0. The second
// pointer would be 0x10004 and is stored as 0x0004.
TEST(GameRecords12, PointerWordKeepsTheLow16Bits) {
    TRomloom Rom = RecordBuilder({{0x8000, 0, 0, 0, 0, 0}, {0x8000, 0, 0, 0, 0, 0}});
    WriteGameRecords12(Rom, 0, 2, 0, 0x100, -0xFFF8, 0xFFF8);
    EXPECT_EQ(Bytes(Rom, 0x100, 4), (TBytes{0xF8, 0xFF, 0x04, 0x00}));
}

// The first case is wrong in all three fields, the second in CHR and mapper, the third in the
// mapper only, so each message shows which check comes first.
TEST(GameRecords12, ChecksPrgThenChrThenMapper) {
    struct TCase {
        TRecordGame Game;
        const char* Message;
    };
    for (const TCase& Case : {TCase{{0x6000, 0x1000, 7, 0, 0, 0}, "prg size 24576 not supported"},
                              TCase{{0x8000, 0x1000, 7, 0, 0, 0}, "chr size 4096 not supported"},
                              TCase{{0x8000, 0x2000, 7, 0, 0, 0}, "mapper 7 not supported"}}) {
        TRomloom Rom = RecordBuilder({{0x8000, 0x2000, 0, 0, 0, 0}, Case.Game});
        EXPECT_EQ(MessageOf([&] { WriteGameRecords12(Rom, 0, 2, 0, 0x100, 0, 0x200); }),
                  Case.Message);
        // A failed call does not undo its work: the second pointer, 0x200 + 12 = 0x20C, is in the
        // table although its game was refused.
        EXPECT_EQ(Bytes(Rom, 0x102, 2), (TBytes{0x0C, 0x02})) << "the failing pointer is written";
    }
}

// The record starts 8 bytes before the end of the image, so its ninth byte is the first one
// outside, at 0x10000.
TEST(GameRecords12, RecordsOutsideTheImageFail) {
    TRomloom Rom = RecordBuilder({{0x8000, 0x2000, 0, 0, 0, 0}});
    EXPECT_EQ(MessageOf([&] { WriteGameRecords12(Rom, 0, 1, 0, 0x100, 0, 0xFFF8); }),
              "write at offset 0x10000 (1 byte) lies outside the 0x10000-byte image");
}

// There are 16 banks of 0x80000 bytes, and their heads go one after another to 0x70000 + 0xEF9A.
// Bank 5 is left blank to show that its bytes are copied as they are and keep their place in the
// row.
TEST(BankHeads, CopiesTheFirstTwoBytesOfEachBank) {
    TRomloom Rom;
    Rom.CreateImage(0x800000);
    TBytes Expected;
    for (uint32_t i = 0; i < 16; ++i) {
        if (i == 5)
            continue; // bank 5 keeps 0xFF 0xFF
        Rom.PutBytes(i * 0x80000, TBytes{uint8_t(0x10 + i), uint8_t(0xA0 + i)});
    }
    for (uint32_t i = 0; i < 16; ++i) {
        Expected.push_back(i == 5 ? 0xFF : uint8_t(0x10 + i));
        Expected.push_back(i == 5 ? 0xFF : uint8_t(0xA0 + i));
    }
    CopyBankHeads(Rom, 0x70000, 0xEF9A);
    EXPECT_EQ(Bytes(Rom, 0x7EF9A, 32), Expected);
    // The copy ends after 16 * 2 = 32 bytes; the next byte keeps the fill value.
    EXPECT_EQ(Rom.GetByte(0x7EF9A + 32), 0xFF);
}

// A 4 MiB image holds banks 0 to 7, so reading fails at the head of bank 8, 8 * 0x80000 =
// 0x400000.
TEST(BankHeads, ImageSmallerThan8MiBFails) {
    TRomloom Rom;
    Rom.CreateImage(0x400000);
    EXPECT_EQ(MessageOf([&] { CopyBankHeads(Rom, 0x70000, 0xEF9A); }),
              "read at offset 0x400000 (1 byte) lies outside the 0x400000-byte image");
}

// Only opcodes in which bits 5 and 6 differ change: 0x4C has bit 6 set and becomes 0x2C, while
// 0xEA has both set and 0x8D neither, so they stay.
TEST(OpcodeEncoders, SwapOpcodeBitsExchangesBits5And6) {
    struct TCase {
        uint8_t Plain, Encoded;
    };
    for (const TCase& Case : {TCase{0x20, 0x40}, TCase{0x4C, 0x2C}, TCase{0xA9, 0xC9},
                              TCase{0xEA, 0xEA}, TCase{0x60, 0x60}, TCase{0x00, 0x00},
                              TCase{0x9F, 0x9F}, TCase{0xA5, 0xC5}, TCase{0x8D, 0x8D}})
        EXPECT_EQ(SwapOpcodeBits(Case.Plain), Case.Encoded) << int(Case.Plain);
}

TEST(OpcodeEncoders, XorOpcodeFlipsA1) {
    struct TCase {
        uint8_t Plain, Encoded;
    };
    for (const TCase& Case : {TCase{0xEA, 0x4B}, TCase{0x4C, 0xED}, TCase{0x60, 0xC1},
                              TCase{0x00, 0xA1}, TCase{0xA1, 0x00}})
        EXPECT_EQ(XorOpcode(Case.Plain), Case.Encoded) << int(Case.Plain);
}

TEST(OpcodeEncoders, BothAreTheirOwnInverse) {
    // An int counter, because a uint8_t would wrap from 255 to 0 and the loop would never end.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(SwapOpcodeBits(SwapOpcodeBits(uint8_t(b))), b);
        EXPECT_EQ(XorOpcode(XorOpcode(uint8_t(b))), b);
        EXPECT_EQ(SwapOpcodeBits(uint8_t(b)) & 0x9F, b & 0x9F) << "other bits stay";
    }
}

struct TBottomCase {
    uint8_t Y, H, Stored, Expected;
};

// The line for the list end is (Y + 2 * H) * 8 - 1, kept to 8 bits: Y 3 and H 10 give 183, which
// replaces 100 but leaves 184 and 200 alone. Y 0 and H 0 give 0xFF, which counts as the lowest
// line and replaces 0x10.
TEST(ListBottomLine, OnlyLowersTheLineToTheListEnd) {
    for (const TBottomCase& Case :
         {TBottomCase{3, 10, 200, 200}, TBottomCase{3, 10, 100, 183}, TBottomCase{3, 10, 183, 183},
          TBottomCase{3, 10, 184, 184}, TBottomCase{0, 0, 0x10, 0xFF},
          TBottomCase{0, 0, 0xFF, 0xFF}, TBottomCase{31, 15, 0x00, 0xE7},
          TBottomCase{4, 12, 0, 223}, TBottomCase{4, 12, 224, 224}}) {
        TRomloom Rom;
        Rom.CreateImage(0x10);
        Rom.PutByte(1, Case.Y);
        Rom.PutByte(2, Case.H);
        Rom.PutByte(3, Case.Stored);
        ApplyListBottomLine(Rom, 1, 2, 3);
        EXPECT_EQ(Rom.GetByte(3), Case.Expected)
            << "Y " << int(Case.Y) << " H " << int(Case.H) << " stored " << int(Case.Stored);
        // Y and H are only read; the list itself must not move when its line does.
        EXPECT_EQ(Rom.GetByte(1), Case.Y);
        EXPECT_EQ(Rom.GetByte(2), Case.H);
    }
}

} // namespace
