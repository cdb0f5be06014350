// HKB-502 (268-in-1): nine-byte records, index table, name list and the image.
#include "machines/Hkb502.h"
#include "base/Error.h"
#include "support/Fixtures.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks machine 13's menu tables byte by byte, at two levels. The first tests call
// WriteGameRecords9 and WriteNameList directly on a blank 4 MiB image from RecordBuilder, with
// game addresses set by hand, so each record can be compared with a worked value. The Hkb502
// fixture then runs whole builds over synthetic firmware, where the build picks the addresses, and
// checks the same tables plus the patches and options around them. Bytes a build must leave alone
// are compared with Firmware.At, so SetUp has to write that firmware to the folder before a
// builder is made.
constexpr uint32_t KiB = 1024;
constexpr uint32_t RomSize = 0x400000;
constexpr uint32_t Records = 0x7B000;
// The records have the 0x800 bytes up to here: 227 records of nine bytes take 2043 of them, while
// 228 would need 2052 and run into this table.
constexpr uint32_t IndexTable = 0x7B800;
constexpr uint32_t NameList = 0x7C010;
constexpr uint32_t CountWord = 0x7C000;
constexpr uint32_t ListH = 0x7C009;
constexpr uint32_t ListX = 0x7C00C;
constexpr uint32_t ListY = 0x7C00D;
constexpr uint32_t GameNumbers = 0x7C00E;

const std::vector<uint8_t> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                     0x01, 0x01, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

// --- WriteGameRecords9 and WriteNameList on a bare image ---

struct TRecordCase {
    uint32_t PrgSize;
    uint32_t ChrSize;
    uint32_t PrgAddr;
    uint32_t ChrAddr;
    uint8_t Mirroring;
    std::vector<uint8_t> Record;
    // Last and defaulted, so a case can leave it out of its braces.
    uint16_t Mapper = 0;
};

// Returns a builder whose image exists but holds no firmware: CreateImage leaves it filled with
// 0xFF, which the tests use to tell untouched bytes from written ones.
TRomloom RecordBuilder(const std::vector<TRecordCase>& Games) {
    TRomloom Rom(BuildMachine(13));
    Rom.CreateImage(RomSize);
    for (const TRecordCase& G : Games) {
        std::vector<uint8_t> Data(G.PrgSize + G.ChrSize, 0x33);
        Rom.AddResourceGame(Data, "G", Rom.Input().Games.size(), true, G.PrgSize, G.ChrSize,
                            G.Mirroring, G.Mapper);
        // The addresses are forced after registration, with no placement step, so a case can put a
        // game at any address it wants, even one that overlaps another game.
        Rom.Input().Games[Rom.Input().Games.size() - 1].PrgAddr = G.PrgAddr;
        Rom.Input().Games[Rom.Input().Games.size() - 1].ChrAddr = G.ChrAddr;
    }
    return Rom;
}

TEST(GameRecords9, WorkedExamples) {
    // Bytes 4 to 7 are 8 KiB bank numbers: the game's first two, then its last two. PRG at
    // 0x088000 is bank 0x44, so 32 KiB gives 44 45 46 47; a 16 KiB game repeats its pair. Byte 2
    // joins CHR address bits 13 to 17, shifted left by three, with a CHR size code: 0x090000 gives
    // 8, hence 0x40, and code 6 for 8 KiB makes 0x46. Address bits 18 to 20 go to the high half of
    // byte 1. Byte 8 is the mirroring flag inverted.
    const TRecordCase Cases[] = {
        {32 * KiB,
         8 * KiB,
         0x088000,
         0x090000,
         1,
         {0x00, 0x20, 0x46, 0x04, 0x44, 0x45, 0x46, 0x47, 0x00}},
        {16 * KiB,
         8 * KiB,
         0x094000,
         0x0A0000,
         0,
         {0x00, 0x20, 0x86, 0x05, 0x4A, 0x4B, 0x4A, 0x4B, 0x01}},
        {512 * KiB,
         256 * KiB,
         0x200000,
         0x280000,
         1,
         {0x11, 0x20, 0x00, 0x00, 0x00, 0x01, 0x3E, 0x3F, 0x00}},
        {64 * KiB,
         64 * KiB,
         0x0B0000,
         0x0C0000,
         1,
         {0x00, 0x30, 0x02, 0x03, 0x58, 0x59, 0x5E, 0x5F, 0x00}},
        {128 * KiB,
         128 * KiB,
         0x3E0000,
         0x3C0000,
         1,
         {0x11, 0x70, 0x01, 0x02, 0xF0, 0xF1, 0xFE, 0xFF, 0x00}},
        // The bank sums are taken modulo 256.
        {256 * KiB,
         32 * KiB,
         0x1E0000,
         0x0A8000,
         1,
         {0x00, 0x20, 0xA4, 0x01, 0xF0, 0xF1, 0x0E, 0x0F, 0x00}},
        {16 * KiB,
         16 * KiB,
         0x1FE000,
         0x004000,
         1,
         {0x00, 0x00, 0x15, 0x05, 0xFF, 0x00, 0xFF, 0x00, 0x00}},
        // CHR at an address with bit 13 set: byte 2 keeps address bits 13 to 17.
        {32 * KiB,
         8 * KiB,
         0x088000,
         0x01A000,
         1,
         {0x00, 0x00, 0x6E, 0x04, 0x44, 0x45, 0x46, 0x47, 0x00}},
    };
    for (const TRecordCase& Case : Cases) {
        TRomloom Rom = RecordBuilder({Case});
        WriteGameRecords9(Rom, Records, IndexTable);
        EXPECT_EQ(Slice(Rom.Stream(), Records, 9), Case.Record) << std::hex << Case.PrgAddr;
        // The sole game has index 0, so its four-byte index entry is all zero, which still differs
        // from the 0xFF of an unwritten entry.
        EXPECT_EQ(Slice(Rom.Stream(), IndexTable, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    }
}

TEST(GameRecords9, AnyMapperPassesAndIsNotWritten) {
    for (uint16_t Mapper : {0, 1, 7, 64, 251, 255}) {
        // Everything but the mapper equals the first worked example, so the same nine bytes must
        // come out whichever number is set.
        TRomloom Rom = RecordBuilder({{32 * KiB, 8 * KiB, 0x088000, 0x090000, 1, {}, Mapper}});
        WriteGameRecords9(Rom, Records, IndexTable);
        EXPECT_EQ(Slice(Rom.Stream(), Records, 9),
                  (std::vector<uint8_t>{0x00, 0x20, 0x46, 0x04, 0x44, 0x45, 0x46, 0x47, 0x00}))
            << Mapper;
    }
}

TEST(GameRecords9, Refusals) {
    struct TRefusal {
        uint32_t PrgSize, ChrSize;
        const char* Message;
    };
    // Sizes are printed in decimal bytes, so 24 KiB appears as 24576. The last case has a bad PRG
    // and a bad CHR size, and its message shows which of them is reported.
    const TRefusal Refusals[] = {
        {32 * KiB, 0, "chr size 0 not supported"},
        {32 * KiB, 24 * KiB, "chr size 24576 not supported"},
        {32 * KiB, 512 * KiB, "chr size 524288 not supported"},
        {24 * KiB, 8 * KiB, "prg size 24576 not supported"},
        {1024 * KiB, 0, "prg size 1048576 not supported"}, // PRG is checked first
    };
    for (const TRefusal& R : Refusals) {
        TRomloom Rom = RecordBuilder({{R.PrgSize, R.ChrSize, 0, 0, 1, {}}});
        EXPECT_EQ(MessageOf([&] { WriteGameRecords9(Rom, Records, IndexTable); }), R.Message);
    }
}

TEST(GameRecords9, NoGameWritesNothing) {
    TRomloom Rom = RecordBuilder({});
    WriteGameRecords9(Rom, Records, IndexTable);
    WriteNameList(Rom, NameList);
    EXPECT_TRUE(AllOf(Rom.Stream(), 0, RomSize, 0xFF));
}

// Records and index entries of n games, as 200 and 227 games leave them.
TEST(GameRecords9, RecordsAndIndexTableNeverOverlap) {
    for (uint32_t Count : {200u, 227u}) {
        std::vector<TRecordCase> Games(Count, {16 * KiB, 8 * KiB, 0x080000, 0x0A0000, 1, {}});
        TRomloom Rom = RecordBuilder(Games);
        WriteGameRecords9(Rom, Records, IndexTable);
        const auto& Image = Rom.Stream();
        uint32_t RecordsEnd = Records + 9 * Count; // 0x7B708 for 200, 0x7B7FB for 227
        // Byte 3 of the last record is the PRG size code, 5 for 16 KiB. Finding it proves that the
        // last record was written, so the blank gap checked next really begins where the records
        // end.
        EXPECT_EQ(Image[RecordsEnd - 9 + 3], 0x05) << Count;
        EXPECT_TRUE(AllOf(Image, RecordsEnd, IndexTable, 0xFF)) << Count;
        for (uint32_t i = 0; i < Count; ++i)
            ASSERT_EQ(Slice(Image, IndexTable + 4 * i, 4),
                      (std::vector<uint8_t>{uint8_t(i), uint8_t(i >> 8), 0, 0}))
                << Count << " " << i;
        // The byte after the last entry is still 0xFF, so the index table gets no terminator.
        EXPECT_EQ(Image[IndexTable + 4 * Count], 0xFF);
    }
}

TEST(NameList, NamesAreZeroTerminated) {
    TRomloom Rom =
        RecordBuilder({{32 * KiB, 8 * KiB, 0, 0, 1, {}}, {32 * KiB, 8 * KiB, 0, 0, 1, {}}});
    Rom.Input().Games[0].Name = "AB";
    Rom.Input().Games[1].Name = "C";
    // The limit covers the whole list, terminators included, not one name: "AB" and "C" with their
    // zeros take 2 + 1 + 1 + 1 = 5 bytes, so 5 is just enough and 4 fails.
    Rom.SetMaxGameNameSize(5);
    WriteNameList(Rom, NameList);
    EXPECT_EQ(Slice(Rom.Stream(), NameList, 6),
              (std::vector<uint8_t>{0x41, 0x42, 0x00, 0x43, 0x00, 0xFF}));
    Rom.SetMaxGameNameSize(4);
    EXPECT_EQ(MessageOf([&] { WriteNameList(Rom, NameList); }),
              "not enough room to store game name");
}

TEST(NameList, ListOutsideTheImageFailsTheBuild) {
    TRomloom Rom = RecordBuilder({{32 * KiB, 8 * KiB, 0, 0, 1, {}}});
    Rom.Input().Games[0].Name = "ABCDEFGHIJKLMNOPQRST";
    Rom.SetMaxGameNameSize(100);
    // The 20 letters and their zero make 21 bytes, and 0xFFFFFFF0 + 21 wraps to 5 in 32 bits. The
    // range check must not be fooled into taking that end for one inside the image.
    EXPECT_EQ(MessageOf([&] { WriteNameList(Rom, 0xFFFFFFF0); }),
              "name list lies outside the image");
    // Here the list starts inside the image and the image write itself refuses. The 20 bytes in
    // the message are the letters without their zero.
    EXPECT_EQ(MessageOf([&] { WriteNameList(Rom, RomSize - 4); }),
              "write at offset 0x3FFFFC (20 bytes) lies outside the 0x400000-byte image");
}

// --- MakeM14 ---

class Hkb502 : public testing::Test {
protected:
    // Builder loads the firmware from this folder, so the files have to be there before a test
    // body runs.
    void SetUp() override { Firmware.WriteTo(Dir.Path()); }

    TRomloom Builder() { return MakeBuilder(13, Dir.Path()); }

    std::filesystem::path Game(const std::string& File, const TNesSpec& Spec = {}) {
        return WriteNesFile(Dir.Path(), File, Spec);
    }

    // The two games differ in size, mapper and mirroring, so swapped or shared record fields show
    // up. C keeps the default sizes of 32 KiB PRG and 8 KiB CHR.
    void AddTwoGames(TRomloom& Rom) {
        Rom.AddGame(Game("a.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4}), "AB");
        Rom.AddGame(Game("c.nes", {.Mapper = 7, .Vertical = false}), "C");
    }

    TTempDir Dir;
    TSyntheticFirmware Firmware{13};
};

TEST_F(Hkb502, HeaderOnAndOff) {
    TRomloom Rom = Builder();
    AddTwoGames(Rom);
    auto Plain = Build(Rom);
    // The same builder is used again, so this also checks that Clear leaves nothing of the first
    // build that would change the second.
    Rom.Clear();
    AddTwoGames(Rom);
    auto WithHeader = Build(Rom, true);
    ASSERT_EQ(Plain.size(), 0x400000u);
    ASSERT_EQ(WithHeader.size(), 0x400010u);
    EXPECT_EQ(Slice(WithHeader, 0, 16), Header);
    EXPECT_TRUE(std::equal(Plain.begin(), Plain.end(), WithHeader.begin() + 16));
}

TEST_F(Hkb502, RecordsNamesAndCount) {
    TRomloom Rom = Builder();
    AddTwoGames(Rom);
    auto Image = Build(Rom);
    // Placement: AB's PRG at 0, its CHR at 0x20000, C's PRG at 0x40000, CHR at 0x48000.
    EXPECT_EQ(Slice(Image, Records, 18),
              (std::vector<uint8_t>{0x00, 0x00, 0x81, 0x02, 0x00, 0x01, 0x0E, 0x0F, 0x00, 0x00,
                                    0x10, 0x26, 0x04, 0x20, 0x21, 0x22, 0x23, 0x01}));
    // The unused rest of the 2048-byte record area is blanked to 0xFF, right up to the index
    // table, so no firmware records remain behind the new ones.
    EXPECT_TRUE(AllOf(Image, Records + 18, Records + 2048, 0xFF));
    EXPECT_EQ(Slice(Image, IndexTable, 8), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Image[IndexTable + 8], Firmware.At(IndexTable + 8)); // not blanked
    EXPECT_EQ(Slice(Image, NameList, 5), (std::vector<uint8_t>{0x41, 0x42, 0x00, 0x43, 0x00}));
    EXPECT_TRUE(AllOf(Image, NameList + 5, NameList + 3568, 0xFF));
    EXPECT_EQ(Image[NameList + 3568], Firmware.At(NameList + 3568));
    EXPECT_EQ(Slice(Image, CountWord, 2), (std::vector<uint8_t>{0x02, 0x00}));
}

TEST_F(Hkb502, FixedPatchLeavesTheThreeBytesBetween) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    EXPECT_EQ(Image[0x7D676], 0x01);
    EXPECT_EQ(Slice(Image, 0x7D6B7, 3), (std::vector<uint8_t>{0xEA, 0xEA, 0xEA}));
    EXPECT_EQ(Slice(Image, 0x7D6BD, 2), (std::vector<uint8_t>{0xEA, 0xEA}));
    // These are the three bytes between the two patched runs and the direct neighbours on either
    // side, which catch a run that is one byte too long or starts one too early.
    for (uint32_t Kept : {0x7D6BAu, 0x7D6BBu, 0x7D6BCu, 0x7D6BFu, 0x7D6B6u})
        EXPECT_EQ(Image[Kept], Firmware.At(Kept)) << std::hex << Kept;
}

TEST_F(Hkb502, FirmwareStaysOutsideTheWrittenPlaces) {
    TRomloom Rom = Builder();
    AddTwoGames(Rom);
    auto Image = Build(Rom);
    // The two blanked areas count in full, but the index table counts as 8 bytes, four for each of
    // the two games added above. Another game in AddTwoGames would need four more here.
    std::vector<std::pair<uint32_t, uint32_t>> Written = {
        {NameList, 3568}, {Records, 2048}, {IndexTable, 8}, {CountWord, 2},
        {0x7D676, 1},     {0x7D6B7, 3},    {0x7D6BD, 2},
    };
    std::vector<bool> Touched(RomSize, false);
    for (auto [From, Count] : Written)
        for (uint32_t i = From; i < From + Count; ++i)
            Touched[i] = true;
    uint32_t Changed = 0;
    for (uint32_t i = 0x73000; i < 0x80000; ++i)
        if (!Touched[i] && Image[i] != Firmware.At(i))
            ++Changed;
    EXPECT_EQ(Changed, 0u);
}

TEST_F(Hkb502, OptionsLeftAtTheirDefaultsKeepTheFirmware) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    for (uint32_t Place :
         {0x7D7A4u, 0x7E599u, GameNumbers, ListX, ListY, ListH, 0x7E492u, 0x785CAu, 0x787D8u})
        EXPECT_EQ(Image[Place], Firmware.At(Place)) << std::hex << Place;
}

TEST_F(Hkb502, EveryOptionAtItsPlace) {
    TRomloom Rom = Builder();
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.NoBackground = true;
    Rom.Input().Options.NoNumbers = true;
    Rom.Input().Options.ListX = 4;
    // Zero is a real setting, not "unset": it has to reach the image as 0x00.
    Rom.Input().Options.ListY = 0;
    Rom.Input().Options.ListH = 7;
    Rom.Input().Options.NoTitle = true;
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, 0x7D7A4, 3), (std::vector<uint8_t>{0xEA, 0xEA, 0xEA}));
    EXPECT_EQ(Image[0x7E599], 0xFF);
    EXPECT_EQ(Image[GameNumbers], 0x00);
    EXPECT_EQ(Image[ListX], 0x04);
    EXPECT_EQ(Image[ListY], 0x00);
    EXPECT_EQ(Image[ListH], 0x07);
    // A second place holds twice the list height: 7 gives 0x0E.
    EXPECT_EQ(Image[0x7E492], 0x0E);
    EXPECT_TRUE(AllOf(Image, 0x785CA, 0x785CA + 40, 0x00));
    EXPECT_TRUE(AllOf(Image, 0x787D8, 0x787D8 + 11, 0x00));
    // The bytes just before and after the two cleared title runs: 0x785CA + 40 is 0x785F2 and
    // 0x787D8 + 11 is 0x787E3, the first bytes that must survive.
    for (uint32_t Kept : {0x785C9u, 0x785F2u, 0x787D7u, 0x787E3u})
        EXPECT_EQ(Image[Kept], Firmware.At(Kept)) << std::hex << Kept;
}

TEST_F(Hkb502, ListHIsDoubledModulo256) {
    // 127 is the largest height whose double fits a byte, 0xFE. For 200 the double is 0x190, of
    // which 0x90 is stored, while ListH itself keeps the full 200.
    for (auto [H, Doubled] : {std::pair{0, 0x00}, std::pair{127, 0xFE}, std::pair{200, 0x90}}) {
        TRomloom Rom = Builder();
        Rom.Input().Options.ListH = H;
        auto Image = Build(Rom);
        EXPECT_EQ(Image[ListH], uint8_t(H));
        EXPECT_EQ(Image[0x7E492], Doubled) << H;
    }
}

TEST_F(Hkb502, ListWidthIsNotAppliedOnThisMachine) {
    TRomloom Rom = Builder();
    auto Plain = Build(Rom);
    Rom.Input().Options.ListW = 20;
    // The builder is not cleared in between, so equality also needs a repeated build to give the
    // same bytes.
    EXPECT_EQ(Build(Rom), Plain);
}

TEST_F(Hkb502, ChrRamGamesAreRefused) {
    TRomloom Rom = Builder();
    // AddGame accepts the game; the refusal comes from Build, when the record is written.
    Rom.AddGame(Game("a.nes", {.ChrSize = 0}), "A");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "chr size 0 not supported");
}

TEST_F(Hkb502, NameListBeyondItsAreaIsRefused) {
    TRomloom Rom = Builder();
    // 3567 letters and the zero fill the 3568-byte area exactly, with the zero on its last byte.
    // One more letter pushes the zero out, and the build must fail.
    Rom.AddGame(Game("a.nes"), std::string(3567, 'N'));
    auto Image = Build(Rom);
    EXPECT_EQ(Image[NameList + 3567], 0x00);
    Rom.Clear();
    Rom.AddGame(Game("a.nes"), std::string(3568, 'N'));
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "not enough room to store game name");
}

TEST_F(Hkb502, AtMost227Games) {
    auto File = Game("g.nes", {.PrgSize = 0x4000});
    TRomloom Rom = Builder();
    for (int i = 0; i < 227; ++i)
        Rom.AddGame(File, "G");
    EXPECT_EQ(Rom.Input().Games.size(), 227u);
    // The refused game must not stay in the list, which is why the size is checked again
    // afterwards.
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(File, "G"); }), "maximum game count reached");
    EXPECT_EQ(Rom.Input().Games.size(), 227u);
    // A game registered past the limit would run the records into the index table.
    Rom.AddResourceGame(std::vector<uint8_t>(0x6000, 0x11), "Y", 227, true, 0x4000, 0x2000, 1, 0);
    // AddResourceGame lets a game past the limit, so Build has to count for itself. 228 games of
    // 24 KiB would not fit in 4 MiB either; the message shows that the count is judged first.
    EXPECT_EQ(MessageOf([&] { Build(Rom); }),
              "228 games do not fit the menu tables, which hold 227");
}

} // namespace
