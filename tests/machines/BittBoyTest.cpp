// BittBoy (300-in-1): eleven-byte game records and the image built around them.
#include "machines/BittBoy.h"
#include "base/Error.h"
#include "support/Fixtures.h"
#include "machines/ImageReader.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tests work at two levels. RecordBuilder and WriteRecords drive the record writer alone on an
// image of 0xFF bytes, with game addresses set by hand, so each record byte can be checked without
// any placement of games. The BittBoy fixture instead writes synthetic firmware into a temporary
// folder, adds games and options to a builder, and compares the finished image with expected bytes
// or with the firmware itself. Both levels share the offsets below, which count from the start of
// an image without its 16-byte header.
constexpr uint32_t KiB = 1024;
constexpr uint32_t RomSize = 0x2000000;
// Each entry is four bytes: a little-endian text address, then the game's index. The address is
// the image offset less 0x58000, so Texts at 0x608FA is stored as 0x88FA. Room for 300 entries
// ends at 0x608F8, two bytes short of Texts.
constexpr uint32_t NameTable = 0x60448;
constexpr uint32_t Texts = 0x608FA;
// 300 two-byte pointers take 0x64000 to 0x64257, which leaves a gap of two bytes before Records.
constexpr uint32_t Pointers = 0x64000;
constexpr uint32_t Records = 0x6425A;
constexpr uint32_t CountWord = 0x60432;
constexpr uint32_t ListH = 0x60436;
constexpr uint32_t ListX = 0x60438;
constexpr uint32_t ListY = 0x60439;
constexpr uint32_t Background = 0x60056;
constexpr uint32_t CharMap = 0x7ED2D;

// Build puts these 16 bytes in front of the image when its second argument is true.
const std::vector<uint8_t> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0xE0, 0x0B,
                                     0x01, 0x08, 0x07, 0x00, 0x00, 0x08, 0x00, 0x00};
// 0xEA is the 6502's one-byte no-op, so three of them cover a three-byte instruction without
// moving the code after it.
const std::vector<uint8_t> Nops = {0xEA, 0xEA, 0xEA};

// --- WriteGameRecords11 on a bare image ---

struct TRecordCase {
    uint32_t PrgSize;
    uint32_t ChrSize;
    uint16_t Mapper;
    uint8_t Mirroring;
    // A record holds an address shifted right by 12 bits, low byte first: 0x1FE0000 becomes
    // 0x1FE0, stored as E0 1F in bytes 4 and 5. ChrAddr goes into bytes 6 and 7 the same way.
    uint32_t PrgAddr;
    uint32_t ChrAddr;
    // Left empty by the tests that look only at the pointers or at an error message.
    std::vector<uint8_t> Record;
};

TRomloom RecordBuilder(const std::vector<TRecordCase>& Games) {
    TRomloom Rom(BuildMachine(8));
    Rom.CreateImage(RomSize);
    for (const TRecordCase& G : Games) {
        std::vector<uint8_t> Data(G.PrgSize + G.ChrSize, 0x33);
        Rom.AddResourceGame(Data, "G", Rom.Input().Games.size(), true, G.PrgSize, G.ChrSize,
                            G.Mirroring, G.Mapper);
        // No build runs here to place the games, so the addresses the writer will read are filled
        // in directly.
        Rom.Input().Games[Rom.Input().Games.size() - 1].PrgAddr = G.PrgAddr;
        Rom.Input().Games[Rom.Input().Games.size() - 1].ChrAddr = G.ChrAddr;
    }
    return Rom;
}

// The arguments pair an image offset with addresses inside it: 0x5C000 + 0x8000 is Pointers and
// 0x5C000 + 0x825A is Records.
void WriteRecords(TRomloom& Rom) {
    WriteGameRecords11(Rom, 0x5C000, 0x8000, 0x5C000, 0x825A);
}

TEST(GameRecords11, WorkedExamples) {
    // Byte 0 codes the PRG size from 0 for 512 KiB up to 5 for 16 KiB. Byte 2 codes the CHR size:
    // 0 for 256 KiB, 1 for 128, 2 for 64, then 4 for 32, 5 for 16 and 6 for 8, skipping 3, with
    // 0xFF for none. Byte 9 depends on the mapper: 1, 2 and 3 give 1, 6 and 3, while 0, 4 and 64
    // give 0. Byte 10 is the mirroring inverted, so 1 is stored as 0.
    const TRecordCase Cases[] = {
        {128 * KiB,
         128 * KiB,
         4,
         1,
         0x080000,
         0x0A0000,
         {0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x00}},
        {32 * KiB,
         0,
         2,
         0,
         0,
         0,
         {0x04, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01}},
        {16 * KiB,
         64 * KiB,
         1,
         1,
         0x1FE0000,
         0x1FF0000,
         {0x05, 0x00, 0x02, 0x00, 0xE0, 0x1F, 0xF0, 0x1F, 0x00, 0x01, 0x00}},
        {512 * KiB,
         256 * KiB,
         64,
         0,
         0x100000,
         0x180000,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80, 0x01, 0x00, 0x00, 0x01}},
        {64 * KiB,
         32 * KiB,
         3,
         1,
         0x090000,
         0x098000,
         {0x03, 0x00, 0x04, 0x00, 0x90, 0x00, 0x98, 0x00, 0x00, 0x03, 0x00}},
        {256 * KiB,
         8 * KiB,
         0,
         1,
         0x0C0000,
         0x0B2000,
         {0x01, 0x00, 0x06, 0x00, 0xC0, 0x00, 0xB2, 0x00, 0x00, 0x00, 0x00}},
        {32 * KiB,
         16 * KiB,
         0,
         1,
         0x088000,
         0x084000,
         {0x04, 0x00, 0x05, 0x00, 0x88, 0x00, 0x84, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const TRecordCase& Case : Cases) {
        TRomloom Rom = RecordBuilder({Case});
        WriteRecords(Rom);
        EXPECT_EQ(Slice(Rom.Stream(), Records, 11), Case.Record) << Case.PrgSize;
    }
}

TEST(GameRecords11, PointersStepByElevenBytes) {
    TRomloom Rom = RecordBuilder({{32 * KiB, 8 * KiB, 0, 1, 0, 0, {}},
                                  {32 * KiB, 8 * KiB, 0, 1, 0, 0, {}},
                                  {32 * KiB, 8 * KiB, 0, 1, 0, 0, {}}});
    WriteRecords(Rom);
    // The pointers are 0x825A, 0x8265 and 0x8270, low byte first. The seventh byte shows that
    // nothing follows the last one.
    EXPECT_EQ(Slice(Rom.Stream(), Pointers, 7),
              (std::vector<uint8_t>{0x5A, 0x82, 0x65, 0x82, 0x70, 0x82, 0xFF}));
    // Three records take 33 bytes; the next byte still has the fill value of the new image.
    EXPECT_EQ(Rom.Stream()[Records + 33], 0xFF);
}

TEST(GameRecords11, NoGameWritesNothing) {
    TRomloom Rom = RecordBuilder({});
    WriteRecords(Rom);
    EXPECT_TRUE(AllOf(Rom.Stream(), 0, RomSize, 0xFF));
}

TEST(GameRecords11, Refusals) {
    struct TRefusal {
        TRecordCase Game;
        const char* Message;
    };
    // Cases with two faults fix the order of the checks: PRG size is refused before mapper 7, and
    // so is CHR size, so the message names the first fault met.
    const TRefusal Refusals[] = {
        {{1024 * KiB, 8 * KiB, 0, 1, 0, 0, {}}, "prg size 1048576 not supported"},
        {{24 * KiB, 8 * KiB, 7, 1, 0, 0, {}}, "prg size 24576 not supported"},
        {{32 * KiB, 24 * KiB, 7, 1, 0, 0, {}}, "chr size 24576 not supported"},
        {{32 * KiB, 512 * KiB, 0, 1, 0, 0, {}}, "chr size 524288 not supported"},
        {{32 * KiB, 8 * KiB, 7, 1, 0, 0, {}}, "mapper 7 not supported"},
        {{32 * KiB, 8 * KiB, 255, 1, 0, 0, {}}, "mapper 255 not supported"},
    };
    for (const TRefusal& R : Refusals) {
        TRomloom Rom = RecordBuilder({R.Game});
        EXPECT_EQ(MessageOf([&] { WriteRecords(Rom); }), R.Message);
    }
}

// --- MakeM09 ---

class BittBoy : public testing::Test {
protected:
    void SetUp() override {
        // The background must hold run-length data that can be decoded, since NoBackground
        // rewrites it. This has to come before WriteTo, which puts the firmware into the folder
        // the builder reads.
        Firmware.SetRle(Background);
        Firmware.WriteTo(Dir.Path());
    }

    TRomloom Builder() { return MakeBuilder(8, Dir.Path()); }

    // Game files share the temporary folder with the firmware, and a name used again in one test
    // replaces the earlier file.
    std::filesystem::path Game(const std::string& File, const TNesSpec& Spec = {}) {
        return WriteNesFile(Dir.Path(), File, Spec);
    }

    // The pair covers both shapes of record: one game with CHR data and default mirroring, one
    // with no CHR and the other mirroring.
    void AddTwoGames(TRomloom& Rom) {
        Rom.AddGame(Game("a.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4}), "AB");
        Rom.AddGame(Game("c.nes", {.ChrSize = 0, .Mapper = 2, .Vertical = false}), "C");
    }

    TTempDir Dir;
    TSyntheticFirmware Firmware{8};
};

TEST_F(BittBoy, HeaderOnAndOff) {
    TRomloom Rom = Builder();
    AddTwoGames(Rom);
    auto Plain = Build(Rom);
    // Without this the second build would hold four games and could not match the first.
    Rom.Clear();
    AddTwoGames(Rom);
    auto WithHeader = Build(Rom, true);
    ASSERT_EQ(Plain.size(), 33554432u);
    ASSERT_EQ(WithHeader.size(), 33554432u + 16);
    EXPECT_EQ(Slice(WithHeader, 0, 16), Header);
    EXPECT_TRUE(std::equal(Plain.begin(), Plain.end(), WithHeader.begin() + 16));
}

TEST_F(BittBoy, TwoStretchesOfTheFirstChunkAreZeroed) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    EXPECT_TRUE(AllOf(Image, 0x2000, 0x40000, 0x00));
    EXPECT_TRUE(AllOf(Image, 0x42000, 0x4F000, 0x00));
    // These are the bytes just outside each zeroed stretch, so a stretch one byte too long at
    // either end fails here.
    for (uint32_t Edge : {0x1FFFu, 0x40000u, 0x41FFFu, 0x4F000u})
        EXPECT_EQ(Image[Edge], Firmware.At(Edge)) << std::hex << Edge;
    EXPECT_EQ(Image[0x1FD8000], Firmware.At(0x1FD8000));
    EXPECT_EQ(Image[0x1FDFFFF], Firmware.At(0x1FDFFFF));
}

TEST_F(BittBoy, GamesGoIntoTheTwoWindows) {
    TRomloom Rom = Builder();
    AddTwoGames(Rom);
    Build(Rom);
    // Games are packed in order: 128 KiB of PRG at 0x080000, 128 KiB of CHR right behind it at
    // 0x0A0000, then the second game at 0x0C0000.
    EXPECT_EQ(Rom.Input().Games[0].PrgAddr, 0x080000u);
    EXPECT_EQ(Rom.Input().Games[0].ChrAddr, 0x0A0000u);
    EXPECT_EQ(Rom.Input().Games[1].PrgAddr, 0x0C0000u);
}

TEST_F(BittBoy, NameTableRecordsAndCount) {
    TRomloom Rom = Builder();
    AddTwoGames(Rom);
    auto Image = Build(Rom);
    // "AB" and its 0xFF end mark take three bytes, so the second name starts at 0x88FD.
    EXPECT_EQ(Slice(Image, NameTable, 8),
              (std::vector<uint8_t>{0xFA, 0x88, 0x00, 0x00, 0xFD, 0x88, 0x01, 0x00}));
    // Unused entries are blanked up to the full 300, that is 1200 bytes, so no firmware entry is
    // left behind the last game.
    EXPECT_TRUE(AllOf(Image, NameTable + 8, NameTable + 1200, 0xFF));
    EXPECT_EQ(Slice(Image, Texts, 5), (std::vector<uint8_t>{'A', 'B', 0xFF, 'C', 0xFF}));
    EXPECT_TRUE(AllOf(Image, Texts + 5, Texts + 3474, 0xFF));
    EXPECT_EQ(Image[Texts + 3474], Firmware.At(Texts + 3474));
    EXPECT_EQ(Slice(Image, Pointers, 4), (std::vector<uint8_t>{0x5A, 0x82, 0x65, 0x82}));
    EXPECT_TRUE(AllOf(Image, Pointers + 4, Pointers + 600, 0xFF));
    EXPECT_EQ(Slice(Image, Records, 11), (std::vector<uint8_t>{0x02, 0x00, 0x01, 0x00, 0x80, 0x00,
                                                               0xA0, 0x00, 0x00, 0x00, 0x00}));
    // 0x04 is 32 KiB of PRG, 0xFF no CHR, 0xC0 the address 0x0C0000, 0x06 mapper 2 and the last
    // 0x01 the mirroring.
    EXPECT_EQ(
        Slice(Image, Records + 11, 11),
        (std::vector<uint8_t>{0x04, 0x00, 0xFF, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01}));
    EXPECT_TRUE(AllOf(Image, Records + 22, Records + 3300, 0xFF));
    EXPECT_EQ(Slice(Image, CountWord, 2), (std::vector<uint8_t>{0x02, 0x00}));
}

TEST_F(BittBoy, FixedPatchAndEightGlyphs) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, 0x7C7CD, 3), Nops);
    EXPECT_EQ(Slice(Image, 0x7CB45, 3), Nops);
    EXPECT_EQ(Image[0x7C7D0], Firmware.At(0x7C7D0));
    EXPECT_EQ(Image[0x7CB48], Firmware.At(0x7CB48));
    struct TRow {
        uint8_t Char, Tile, Entry;
    };
    // Entry is an index into ExtraGlyphs, where 2 and 3 are not used by this machine's rows.
    const TRow Rows[] = {{0x01, 0xF8, 0}, {0x41, 0xF9, 1}, {0x08, 0xFA, 4}, {0x48, 0xFB, 5},
                         {0x09, 0xFC, 6}, {0x49, 0xFD, 7}, {0x0D, 0xFE, 8}, {0x4D, 0xFF, 9}};
    for (const TRow& Row : Rows) {
        EXPECT_EQ(Image[CharMap + Row.Char], Row.Tile);
        const TGlyph& Glyph = ExtraGlyphs[Row.Entry];
        std::vector<uint8_t> Tile(Glyph.begin(), Glyph.end());
        // An NES tile is two 8-byte bit planes. Writing the glyph to both gives every set pixel
        // colour 3.
        Tile.insert(Tile.end(), Glyph.begin(), Glyph.end());
        EXPECT_EQ(Slice(Image, 16 * Row.Tile, 16), Tile) << int(Row.Tile);
    }
}

TEST_F(BittBoy, OptionsLeftAtTheirDefaultsKeepTheFirmware) {
    TRomloom Rom = Builder();
    auto Image = Build(Rom);
    // Background itself is a control byte of the run-length data, so the byte after it is the one
    // to watch for blanking.
    for (uint32_t Place : {0x7FCA0u, Background + 1, 0x7CC8Au, 0x7CF4Du, ListX, ListY, ListH,
                           0x7CD79u, 0x7C227u, 0x7D501u, 0x7D509u})
        EXPECT_EQ(Image[Place], Firmware.At(Place)) << std::hex << Place;
}

TEST_F(BittBoy, EveryOptionAtItsPlace) {
    TRomloom Rom = Builder();
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.NoBackground = true;
    Rom.Input().Options.NoNumbers = true;
    Rom.Input().Options.ListX = 10;
    Rom.Input().Options.ListY = 3;
    Rom.Input().Options.ListH = 9;
    Rom.Input().Options.ListW = 24;
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, 0x7FCA0, 3), Nops);
    EXPECT_EQ(Slice(Image, Background, uint32_t(SampleRleBlanked.size())), SampleRleBlanked);
    EXPECT_EQ(Slice(Image, 0x7CC8A, 3), Nops);
    EXPECT_EQ(Slice(Image, 0x7CF4D, 3), Nops);
    EXPECT_EQ(Image[ListX], 0x0A);
    EXPECT_EQ(Image[ListY], 0x03);
    EXPECT_EQ(Image[ListH], 0x09);
    // The width is stored as it is, 24 as 0x18, and 0x7C227 gets 32 less the width, here 8.
    EXPECT_EQ(Image[0x7CD79], 0x18);
    EXPECT_EQ(Image[0x7C227], 0x08);
    // The two bytes follow from ListX in pixels: 8 * 10 - 12 = 68 (0x44) and 8 * 10 - 4 = 76
    // (0x4C).
    EXPECT_EQ(Image[0x7D501], 0x44);
    EXPECT_EQ(Image[0x7D509], 0x4C);
}

TEST_F(BittBoy, ListXAndWArithmeticWrapsAround) {
    struct TWrap {
        int32_t X, W;
        uint8_t At7D501, At7D509, At7C227;
    };
    // Results keep only their low byte. X = 0 gives -12, stored as 0xF4; X = 255 gives 2028,
    // stored as 0xEC; W = 33 gives 32 - 33 = -1, stored as 0xFF.
    const TWrap Cases[] = {
        {0, 32, 0xF4, 0xFC, 0x00},
        {1, 33, 0xFC, 0x04, 0xFF},
        {2, 255, 0x04, 0x0C, 0x21},
        {255, 40, 0xEC, 0xF4, 0xF8},
    };
    for (const TWrap& Case : Cases) {
        TRomloom Rom = Builder();
        Rom.Input().Options.ListX = Case.X;
        Rom.Input().Options.ListW = Case.W;
        auto Image = Build(Rom);
        EXPECT_EQ(Image[ListX], uint8_t(Case.X));
        EXPECT_EQ(Image[0x7D501], Case.At7D501) << Case.X;
        EXPECT_EQ(Image[0x7D509], Case.At7D509) << Case.X;
        EXPECT_EQ(Image[0x7CD79], uint8_t(Case.W));
        EXPECT_EQ(Image[0x7C227], Case.At7C227) << Case.W;
    }
}

TEST_F(BittBoy, NoTitleIsNotAppliedOnThisMachine) {
    TRomloom Rom = Builder();
    auto Plain = Build(Rom);
    Rom.Input().Options.NoTitle = true;
    // The builder is not cleared, so the option is the only difference between the two builds.
    EXPECT_EQ(Build(Rom), Plain);
}

TEST_F(BittBoy, ThreeHundredGamesFillTheTablesToTheirEnds) {
    auto File = Game("g.nes", {.PrgSize = 0x4000, .ChrSize = 0});
    TRomloom Rom = Builder();
    for (int i = 0; i < 300; ++i)
        Rom.AddGame(File, Format("G%d", i));
    // The refused game is not kept: the count word below still reads 0x012C, which is 300.
    EXPECT_EQ(MessageOf([&] { Rom.AddGame(File, "X"); }), "maximum game count reached");
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, CountWord, 2), (std::vector<uint8_t>{0x2C, 0x01}));
    EXPECT_EQ(WordAt(Image, 0x64256), 0x825A + 11 * 299); // last pointer ends at 0x64257
    EXPECT_EQ(Image[0x64258], Firmware.At(0x64258));
    EXPECT_EQ(Image[0x64F33], 0x05); // record 299, bytes 0x64F33 to 0x64F3D
    EXPECT_EQ(Image[0x64F3D], 0x00);
    EXPECT_EQ(Image[0x64F3E], Firmware.At(0x64F3E));
    // The index in the last name entry counts from zero, so it is 299, or 0x012B.
    EXPECT_EQ(Slice(Image, NameTable + 4 * 299 + 2, 2), (std::vector<uint8_t>{0x2B, 0x01}));
    // A game registered past the limit would run the pointers into the records.
    Rom.AddResourceGame(std::vector<uint8_t>(0x4000, 0x11), "Y", 300, true, 0x4000, 0, 1, 0);
    // AddResourceGame accepts the extra game, so the build has to check the count itself.
    EXPECT_EQ(MessageOf([&] { Build(Rom); }),
              "301 games do not fit the menu tables, which hold 300");
}

TEST_F(BittBoy, NamesMayRunBeyondTheBlankedTextsUpTo0x62000) {
    TRomloom Rom = Builder();
    // From 0x608FA, 5893 letters end at 0x61FFE and leave 0x61FFF for the end mark. One letter
    // more would push the mark to 0x62000, which still belongs to the firmware.
    Rom.AddGame(Game("a.nes"), std::string(5893, 'N'));
    auto Image = Build(Rom);
    EXPECT_EQ(Image[0x61FFE], 'N');
    EXPECT_EQ(Image[0x61FFF], 0xFF);
    EXPECT_EQ(Image[0x62000], Firmware.At(0x62000));
    Rom.Clear();
    Rom.AddGame(Game("a.nes"), std::string(5894, 'N'));
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "not enough room to store game name");
}

TEST_F(BittBoy, UnsupportedGamesFailTheBuild) {
    TRomloom Rom = Builder();
    // Adding the game succeeds; the mapper and sizes are refused only when the build writes its
    // record.
    Rom.AddGame(Game("a.nes", {.Mapper = 7}), "A");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "mapper 7 not supported");
    Rom.Clear();
    Rom.AddGame(Game("b.nes", {.PrgSize = 0x100000}), "B");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }), "prg size 1048576 not supported");
}

} // namespace

// Firmware whose background data runs on through the menu's tables (noise
// imported with --force) must not wipe what the build wrote there.
TEST_F(BittBoy, NoBackgroundNeverWipesTheTablesTheBuildWrote) {
    // Runs of 127 literal bytes (control 0xFF) from the background to past the
    // records, then the end mark where the next control byte stands.
    std::vector<uint8_t> Long(128 * ((Records + 0x1000 - Background) / 128) + 1, 0xFF);
    // The length comes to 128 * 164 + 1, so this last byte lies at 0x65256, beyond the end of the
    // record table at 0x64F3E.
    Long.back() = 0x00;
    Firmware.Set(Background, Long);
    // SetUp has already written the firmware, so the changed bytes must be written again to reach
    // the build.
    Firmware.WriteTo(Dir.Path());
    TRomloom Rom = Builder();
    Rom.Input().Options.NoBackground = true;
    AddTwoGames(Rom);
    auto Image = Build(Rom);
    EXPECT_EQ(Slice(Image, CountWord, 2), (std::vector<uint8_t>{0x02, 0x00}));
    // Reading the games back follows the tables as a whole, so damage to the names, pointers or
    // records can show up here too.
    TImageContents Read = ReadImage(8, Image);
    ASSERT_EQ(Read.Games.size(), 2u);
    EXPECT_EQ(Read.Games[0].Name, "AB");
    EXPECT_EQ(Read.Games[1].Name, "C");
}
