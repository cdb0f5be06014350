// Launch records: size-combination codes, bank bytes, pointers and refusals.
#include "machines/LaunchRecords.h"
#include "base/Error.h"
#include "support/Fixtures.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t KiB = 1024;
constexpr uint32_t Base = 0x70000;
constexpr uint32_t TableAddr = 0xCCD0;
constexpr uint32_t RecordAddr = 0xCE62;
// Absolute image offsets: 0x70000 + 0xCCD0 = 0x7CCD0 for the pointer table and 0x70000 + 0xCE62 =
// 0x7CE62 for the records. The tests hand base and address over separately, but read back through
// these sums.
constexpr uint32_t Pointers = Base + TableAddr;
constexpr uint32_t Records = Base + RecordAddr;

struct TProgram {
    uint32_t PrgSize = 0x8000;
    uint32_t ChrSize = 0x2000;
    uint16_t Mapper = 0;
    uint8_t Mirroring = 1;
    uint16_t Reset = 0x8000;
};

// Registers a headerless program whose reset vector is Reset.
void AddProgram(TRomloom& Rom, const TProgram& P) {
    std::vector<uint8_t> Data(P.PrgSize + P.ChrSize, 0x5A);
    Data[P.PrgSize - 4] = uint8_t(P.Reset);
    Data[P.PrgSize - 3] = uint8_t(P.Reset >> 8);
    Rom.AddResourceGame(Data, "G", Rom.Input().Games.size(), true, P.PrgSize, P.ChrSize,
                        P.Mirroring, P.Mapper);
}

// A builder with an 8 MiB image of 0xFF and no header.
TRomloom ImageBuilder() {
    TRomloom Rom(BuildMachine(2));
    Rom.CreateImage(0x800000);
    return Rom;
}

// Copies Count bytes out of the image. There is no bounds check, so Offset + Count must not exceed
// the stream size.
std::vector<uint8_t> Bytes(const TRomloom& Rom, uint32_t Offset, uint32_t Count) {
    const auto& S = Rom.Stream();
    return {S.begin() + Offset, S.begin() + Offset + Count};
}

struct TCombination {
    uint32_t Prg;
    uint32_t Chr;
    uint8_t Code;
};

// Outside the 8 KiB CHR rows the high digit follows the CHR size and the low digit the PRG size:
// 256 KiB is 0 and 1, 128 KiB is 1 and 2. The two 8 KiB CHR rows break this pattern, as 32 KiB PRG
// gives 4 instead of 9 and 16 KiB gives 3 instead of A, so a code can't be put together from two
// separate digits.
const TCombination Combinations[] = {
    {32 * KiB, 8 * KiB, 0x64},    {512 * KiB, 256 * KiB, 0x00}, {128 * KiB, 128 * KiB, 0x12},
    {16 * KiB, 8 * KiB, 0x73},    {128 * KiB, 256 * KiB, 0x02}, {128 * KiB, 64 * KiB, 0x82},
    {256 * KiB, 128 * KiB, 0x11}, {256 * KiB, 256 * KiB, 0x01}, {32 * KiB, 32 * KiB, 0x99},
    {32 * KiB, 16 * KiB, 0xA9},   {16 * KiB, 16 * KiB, 0xAA},   {32 * KiB, 64 * KiB, 0x89},
    {64 * KiB, 64 * KiB, 0x88},   {128 * KiB, 32 * KiB, 0x92},  {64 * KiB, 32 * KiB, 0x98},
};

TEST(SizeCombination, EveryPairOfTheTableHasItsCode) {
    for (const TCombination& C : Combinations)
        EXPECT_EQ(SizeCombinationCode(C.Prg, C.Chr), C.Code) << C.Prg << "/" << C.Chr;
}

TEST(SizeCombination, PairsOutsideTheTableAreRefused) {
    // A pair has to match as a whole. A lookup that judged PRG and CHR separately would let the
    // first rows through.
    const std::pair<uint32_t, uint32_t> Refused[] = {
        {512 * KiB, 128 * KiB}, // both sizes occur elsewhere in the table
        {64 * KiB, 16 * KiB},    {16 * KiB, 32 * KiB},
        {256 * KiB, 64 * KiB},   {512 * KiB, 512 * KiB},
        {1024 * KiB, 256 * KiB}, {2048 * KiB, 8 * KiB},
        {32 * KiB, 0},           {16 * KiB, 0},
        {128 * KiB, 0}, // CHR RAM
        {24 * KiB, 8 * KiB},     {0, 8 * KiB},
    };
    for (auto [Prg, Chr] : Refused) {
        // Sizes appear in the message as decimal byte counts, so the first row reads
        // 524288/131072.
        std::string Expected = "prg/chr size combination " + std::to_string(Prg) + "/" +
                               std::to_string(Chr) + " not supported";
        EXPECT_EQ(MessageOf([&] { SizeCombinationCode(Prg, Chr); }), Expected);
    }
}

TEST(SizeCombination, ChrRamGameIsRefusedWithItsSizes) {
    TRomloom Rom = ImageBuilder();
    AddProgram(Rom, {.PrgSize = 32 * KiB, .ChrSize = 0});
    EXPECT_EQ(MessageOf([&] { WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr); }),
              "prg/chr size combination 32768/0 not supported");
}

struct TBankCase {
    uint32_t PrgAddr;
    uint32_t ChrAddr;
    std::vector<uint8_t> Banks; // record bytes 4 to 7
};

TEST(LaunchRecord, BankBytesOfPlacedData) {
    const TBankCase Cases[] = {
        {0x0A4000, 0x0A8000, {0x29, 0x00, 0x54, 0x00}},
        {0x7FC000, 0x600000, {0xFF, 0x01, 0x00, 0x03}},
        {0x000000, 0x002000, {0x00, 0x00, 0x01, 0x00}},
        {0x1FE0000, 0x1FFE000, {0xF8, 0x07, 0xFF, 0x0F}},
    };
    for (const TBankCase& Case : Cases) {
        TRomloom Rom = ImageBuilder();
        AddProgram(Rom, {});
        Rom.Input().Games[0].PrgAddr = Case.PrgAddr;
        Rom.Input().Games[0].ChrAddr = Case.ChrAddr;
        WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr);
        EXPECT_EQ(Bytes(Rom, Records + 4, 4), Case.Banks) << std::hex << Case.PrgAddr;
    }
}

TEST(LaunchRecord, JumpCodeAndMirroringOfEachGame) {
    TRomloom Rom = ImageBuilder();
    AddProgram(Rom, {.Mirroring = 1, .Reset = 0xC123});
    AddProgram(Rom, {.PrgSize = 16 * KiB, .Mirroring = 0, .Reset = 0x8ABC});
    AddProgram(Rom, {.PrgSize = 512 * KiB, .ChrSize = 256 * KiB, .Reset = 0xFFF0});
    WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr);
    // A record takes 9 bytes: the 6502 JMP opcode 0x4C, the reset address low byte first, the size
    // code, two bank words and a mirroring byte. That last byte is the inverse of the game's
    // value: Mirroring 1 is stored as 0, and the next game's 0 as 1.
    EXPECT_EQ(Bytes(Rom, Records, 9),
              (std::vector<uint8_t>{0x4C, 0x23, 0xC1, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(Rom, Records + 9, 9),
              (std::vector<uint8_t>{0x4C, 0xBC, 0x8A, 0x73, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(Bytes(Rom, Records + 18, 4), (std::vector<uint8_t>{0x4C, 0xF0, 0xFF, 0x00}));
}

TEST(LaunchRecord, PointerIHoldsTheAddressOfRecordI) {
    TRomloom Rom = ImageBuilder();
    for (int i = 0; i < 3; ++i)
        AddProgram(Rom, {});
    WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr);
    // Records lie 9 bytes apart, so the pointers are 0xCE62, 0xCE6B and 0xCE74.
    EXPECT_EQ(Bytes(Rom, Pointers, 6), (std::vector<uint8_t>{0x62, 0xCE, 0x6B, 0xCE, 0x74, 0xCE}));
    // Neither table gets a terminator: the byte after three 2-byte pointers and the one after 3 *
    // 9 = 27 record bytes keep the image's fill value.
    EXPECT_EQ(Rom.GetByte(Pointers + 6), 0xFF);
    EXPECT_EQ(Rom.GetByte(Records + 27), 0xFF);
}

TEST(LaunchRecord, PointerKeepsTheLowSixteenBitsOnly) {
    TRomloom Rom = ImageBuilder();
    AddProgram(Rom, {});
    AddProgram(Rom, {});
    // The second record's address is 0xFFFC + 9 = 0x10005, which a pointer can hold only as
    // 0x0005. The record itself does not wrap: it goes to image offset 0x60000 + 0x10005 =
    // 0x70005, where its jump opcode is looked up below.
    WriteLaunchRecords(Rom, 0x60000, 0x8000, 0x60000, 0xFFFC);
    EXPECT_EQ(Bytes(Rom, 0x68000, 4), (std::vector<uint8_t>{0xFC, 0xFF, 0x05, 0x00}));
    EXPECT_EQ(Rom.GetByte(0x60000 + 0xFFFC + 9), 0x4C);
}

TEST(LaunchRecord, WritesNothingOutsideTheTwoTables) {
    TRomloom Rom = ImageBuilder();
    AddProgram(Rom, {});
    AddProgram(Rom, {.PrgSize = 128 * KiB, .ChrSize = 128 * KiB});
    Rom.Input().Games[1].PrgAddr = 0x100000;
    WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr);
    const auto& S = Rom.Stream();
    for (uint32_t i = 0; i < S.size(); ++i) {
        bool InPointers = i >= Pointers && i < Pointers + 4;
        bool InRecords = i >= Records && i < Records + 18;
        if (!InPointers && !InRecords) {
            ASSERT_EQ(S[i], 0xFF) << std::hex << i;
        }
    }
}

TEST(LaunchRecord, NoGameWritesNothing) {
    TRomloom Rom = ImageBuilder();
    WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr);
    EXPECT_EQ(Rom.Stream(), std::vector<uint8_t>(0x800000, 0xFF));
}

TEST(LaunchRecord, MappersOtherThan251And255Pass) {
    for (uint16_t Mapper : {0, 1, 4, 64, 250, 252, 253, 254}) {
        TRomloom Rom = ImageBuilder();
        AddProgram(Rom, {.PrgSize = 128 * KiB, .ChrSize = 128 * KiB, .Mapper = Mapper});
        WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr);
        EXPECT_EQ(Rom.GetByte(Records + 3), 0x12) << Mapper;
    }
}

TEST(LaunchRecord, Mappers251And255AreRefused) {
    // 0x1FF is 511, whose low 8 bits are 255, so it is refused along with 255 itself.
    for (uint16_t Mapper : {251, 255, 0x1FF}) {
        TRomloom Rom = ImageBuilder();
        AddProgram(Rom, {.PrgSize = 128 * KiB, .ChrSize = 128 * KiB, .Mapper = Mapper});
        // The message names the number the file holds, not its low 8 bits.
        std::string Expected = "mapper " + std::to_string(Mapper) + " not supported";
        EXPECT_EQ(MessageOf([&] { WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr); }),
                  Expected);
    }
}

TEST(LaunchRecord, MapperIsCheckedBeforeTheSizes) {
    TRomloom Rom = ImageBuilder();
    // This game breaks both rules, since 32 KiB with no CHR has no size code either. The mapper
    // message must win.
    AddProgram(Rom, {.PrgSize = 32 * KiB, .ChrSize = 0, .Mapper = 255});
    EXPECT_EQ(MessageOf([&] { WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr); }),
              "mapper 255 not supported");
}

TEST(LaunchRecord, FirstOffendingGameNamesTheMessage) {
    TRomloom Rom = ImageBuilder();
    AddProgram(Rom, {});
    // Games 1 and 2 both have unsupported sizes; the message must carry those of game 1, the
    // earlier in the list.
    AddProgram(Rom, {.PrgSize = 64 * KiB, .ChrSize = 16 * KiB});
    AddProgram(Rom, {.PrgSize = 16 * KiB, .ChrSize = 0});
    EXPECT_EQ(MessageOf([&] { WriteLaunchRecords(Rom, Base, TableAddr, Base, RecordAddr); }),
              "prg/chr size combination 65536/16384 not supported");
}

TEST(LaunchRecord, TableOutsideTheImageFailsTheBuild) {
    TRomloom Rom = ImageBuilder();
    AddProgram(Rom, {});
    // One byte remains at 0x7FFFFF, but a pointer needs two.
    EXPECT_EQ(MessageOf([&] { WriteLaunchRecords(Rom, 0x7FFFFF, 0, Base, RecordAddr); }),
              "word at offset 0x7FFFFF (2 bytes) lies outside the 0x800000-byte image");
    // In 32 bits 0xFFFFFFF0 + 0x10 wraps to 0. The entry must be refused, not written over the
    // start of the image.
    EXPECT_EQ(MessageOf([&] { WriteLaunchRecords(Rom, Base, TableAddr, 0xFFFFFFF0, 0x10); }),
              "menu table entry 0 lies outside the image");
}

} // namespace
