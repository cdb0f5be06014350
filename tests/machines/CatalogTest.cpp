/*
 * Holds the machine catalog and the menu name limits to fixed expectations. A hand-written table
 * gives each machine's number, texts, game limit, flags, name width and character set, and the
 * first tests walk it beside Machines() and the builder made from BuildMachine. A parameterized
 * suite then covers how GameNameMaxLen reacts to list width, list position and game number. The
 * remaining tests check the firmware chunks, chunk names, test programs and ROM sizes. Each test
 * gets its own data, so they can run in any order.
 */
#include "machines/Catalog.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// The trailing space belongs to the set: menu names may contain blanks.
constexpr const char* Base = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr const char* TestMenu = "Hold A+B during power-on/reset to enter test menu.";
constexpr const char* Launch = "!\"#$%&'-.()";

// One expected machine. Prefix is "M" and Number plus one in two digits, so number 13 goes with
// "M14". Width is the name length when no game number is shown, and Extras holds the characters
// that follow Base, in the exact order the builder lists them.
struct TMachineRow {
    uint32_t Number;
    const char* Prefix;
    const char* Name;
    uint32_t MaxGames, Flags, Width;
    const char* Mappers;
    const char* Notes;
    const char* Extras;
};

// The machine list, in list order.
const TMachineRow Rows[] = {
    {0, "M01", "Mini/Micro Arcade Machine (240-in-1) [white]", 240, 0x7F, 22, "0 and 4", TestMenu,
     "'()-!."},
    {1, "M02", "Mini/Micro Arcade Machine (240-in-1) [black]", 240, 0x7F, 22, "0 and 4", TestMenu,
     "'()-!."},
    {2, "M03", "My Arcade Retro Machine (200-in-1) [v1]", 200, 0xFF, 24, "0 and 4", TestMenu,
     Launch},
    {11, "M12", "My Arcade Retro Machine (200-in-1) [v2]", 200, 0xFF, 24, "0 and 4", TestMenu,
     Launch},
    {3, "M04", "SY-888B (288-in-1)", 240, 0x7F, 30, "0 and 4", "none", "@'()-!."},
    {4, "M05", "SY-889 (300-in-1)", 274, 0x00, 22, "0 and 4", "none", "@'()-!."},
    {5, "M06", "Retro TV Games (200-in-1)", 200, 0xFF, 24, "0 and 4", TestMenu, Launch},
    {6, "M07", "Coolboy RS-18 (280-in-1)", 100, 0x00, 20, "0 and 4", "none", "@"},
    {7, "M08", "FC Pocket (600-in-1)", 600, 0xFF, 24, "0, 1, 2, 3 and 4", "none", "@'()-!."},
    {8, "M09", "BittBoy (300-in-1)", 300, 0x7F, 20, "0 and 4", TestMenu, "&'.()-!"},
    {9, "M10", "My Arcade Gamer V Portable Handheld (220-in-1)", 220, 0x7F, 20, "0 and 4", "none",
     "'."},
    {10, "M11", "Lexibook Cyber Arcade (200-in-1)", 200, 0xFF, 24, "0 and 4", TestMenu, Launch},
    {12, "M13", "RED5 Retro Mini Arcade (240-in-1)", 200, 0xFF, 24, "0 and 4", "none", Launch},
    // 227, not 268: the record area holds no more nine-byte records.
    {13, "M14", "HKB-502 (268-in-1)", 227, 0xFB, 16, "0 and 4",
     "Hold A+B+UP during power-on/reset to enter test menu.", "&'-"},
    {17, "M18", "Gaming Tech CT-885 (200-in-1)", 200, 0xFF, 24, "0 and 4", TestMenu, Launch},
};

TEST(Catalog, MachinesInListOrderWithTheirTexts) {
    auto List = Machines();
    // Stops the test on a mismatch, because the loop runs to List.size() and a longer list would
    // index past the end of Rows.
    ASSERT_EQ(List.size(), std::size(Rows));
    for (size_t i = 0; i < List.size(); ++i) {
        const TMachineRow& Row = Rows[i];
        SCOPED_TRACE(Row.Prefix);
        EXPECT_EQ(List[i].Number, Row.Number);
        EXPECT_STREQ(List[i].Prefix, Row.Prefix);
        EXPECT_STREQ(List[i].DisplayName, Row.Name);
        EXPECT_STREQ(List[i].SupportedMappers, Row.Mappers);
        EXPECT_STREQ(List[i].Notes, Row.Notes);
        // Compares addresses, not contents: a lookup must return the very entry that Machines()
        // exposes, so the list has to refer to shared storage and not to a fresh copy.
        EXPECT_EQ(FindMachine(Row.Number), &List[i]);
        EXPECT_EQ(ChunkPrefix(Row.Number), Row.Prefix);
    }
}

TEST(Catalog, QueriesAnswerEveryMachinesLimitsFlagsAndCharacters) {
    for (const TMachineRow& Row : Rows) {
        SCOPED_TRACE(Row.Prefix);
        TRomloom Rom(BuildMachine(Row.Number));
        EXPECT_EQ(Rom.Input().Machine.MaxGames, Row.MaxGames);
        EXPECT_EQ(Rom.Input().Machine.SupportFlags, Row.Flags);
        EXPECT_EQ(Rom.Input().Machine.SupportFlags, Row.Flags);
        // An exact string comparison, so the order of the extra characters counts as well as their
        // presence.
        EXPECT_EQ(Rom.Input().Machine.NameChars, std::string(Base) + Row.Extras);
        // Without numbers nothing is taken off the line, so the next check sees the bare default
        // width.
        Rom.Input().Options.NoNumbers = true;
        EXPECT_EQ(GameNameMaxLen(Rom.Input(), 1), Row.Width) << "the default width";
    }
}

TEST(Catalog, UnknownMachinesAnswerNothing) {
    // 14 to 16 are the gap between the listed numbers 13 and 17, 18 lies just past the highest
    // one, and 0xFFFFFFFF is the largest value the type holds.
    for (uint32_t Number : {0xFFFFFFFFu, 14u, 15u, 16u, 18u}) {
        TRomloom Rom(BuildMachine(Number));
        EXPECT_EQ(FindMachine(Number), nullptr);
        EXPECT_EQ(Rom.Input().Machine.MaxGames, 0u);
        EXPECT_EQ(Rom.Input().Machine.SupportFlags, 0u);
        EXPECT_EQ(Rom.Input().Machine.NameChars, Base);
        // An unknown machine gets a width of 100, less two characters for game 1: its single digit
        // and one more.
        EXPECT_EQ(GameNameMaxLen(Rom.Input(), 1), 98u);
        // A list width of 10 has no effect on an unknown machine; with numbers off the full 100
        // remains.
        Rom.Input().Options.ListW = 10;
        Rom.Input().Options.NoNumbers = true;
        EXPECT_EQ(GameNameMaxLen(Rom.Input(), 1), 100u);
    }
}

struct TLengthCase {
    // Also becomes the generated test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* Name;
    uint32_t Machine;
    // -1 leaves the machine's default width in place, while 0 is a real width that leaves no room
    // for a name.
    int32_t ListW;
    bool NoNumbers;
    uint32_t GameNumber, Expected;
    int32_t OpenMenuX = -1; // the input's OpenMenuX: our open menu's own list X
    // Replaces OpenMenuX as the start column when set, but counts only while OpenMenuX is set too:
    // M3StockListX8 keeps the full 28.
    int32_t ListX = -1;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TLengthCase; failures then show the case name instead of raw bytes.
void PrintTo(const TLengthCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class NameLength : public testing::TestWithParam<TLengthCase> {};

TEST_P(NameLength, FitsTheMenuLine) {
    const TLengthCase& Case = GetParam();
    TRomloom Rom(BuildMachine(Case.Machine));
    Rom.Input().Options.ListW = Case.ListW;
    Rom.Input().Options.NoNumbers = Case.NoNumbers;
    Rom.Input().Options.ListX = Case.ListX;
    Rom.Input().OpenMenuX = Case.OpenMenuX;
    EXPECT_EQ(GameNameMaxLen(Rom.Input(), Case.GameNumber), Case.Expected);
}

// The number takes its digits plus one character: machine 0 has width 22, so game 9 leaves 20 and
// game 100 leaves 18. Widths above 30 count as 30, and results stop at 0. An open menu also limits
// the line to 30 less its start column: machine 3 at column 8 has 22, and game 10 leaves 19.
// Machine 13 reserves at least two digits, so games 5 and 10 both get 16 - 3 = 13. Machines 4, 6
// and 13 ignore ListW.
INSTANTIATE_TEST_SUITE_P(Cases, NameLength,
                         testing::Values(TLengthCase{"M0Game9", 0, -1, false, 9, 20},
                                         TLengthCase{"M0Game10", 0, -1, false, 10, 19},
                                         TLengthCase{"M0Game100", 0, -1, false, 100, 18},
                                         TLengthCase{"M0WidthCappedAt30", 0, 32, false, 5, 28},
                                         TLengthCase{"M0Width0", 0, 0, false, 5, 0},
                                         TLengthCase{"M3Default30", 3, -1, false, 1, 28},
                                         TLengthCase{"M3Width12", 3, 12, false, 1, 10},
                                         // Our open menu ends its lines before column 30.
                                         TLengthCase{"M3OpenMenuX4", 3, -1, false, 1, 24, 4},
                                         TLengthCase{"M3OpenNoNumbers", 3, -1, true, 1, 26, 4},
                                         TLengthCase{"M3OpenListX8", 3, -1, false, 10, 19, 4, 8},
                                         TLengthCase{"M3OpenMenuWidth12", 3, 12, false, 1, 10, 4},
                                         TLengthCase{"M3OpenListX30", 3, -1, true, 1, 0, 4, 30},
                                         TLengthCase{"M3StockListX8", 3, -1, false, 1, 28, -1, 8},
                                         TLengthCase{"M8OpenMenuFits", 8, -1, false, 1, 18, 6},
                                         TLengthCase{"M8OpenListX14", 8, -1, false, 1, 14, 6, 14},
                                         TLengthCase{"M4IgnoresListX", 4, -1, true, 1, 22, 4, 20},
                                         TLengthCase{"M13Game5", 13, -1, false, 5, 13},
                                         TLengthCase{"M13Game10", 13, -1, false, 10, 13},
                                         TLengthCase{"M13Game150", 13, -1, false, 150, 12},
                                         TLengthCase{"M13NoNumbers", 13, -1, true, 5, 16},
                                         TLengthCase{"M13NoNumbersGame150", 13, -1, true, 150, 16},
                                         TLengthCase{"M13IgnoresWidth", 13, 10, false, 5, 13},
                                         TLengthCase{"M4NoNumbersGame1", 4, -1, true, 1, 22},
                                         TLengthCase{"M4NoNumbersGame274", 4, -1, true, 274, 22},
                                         TLengthCase{"M4IgnoresWidth", 4, 5, false, 1, 20},
                                         TLengthCase{"M6IgnoresWidth", 6, 5, false, 1, 18},
                                         TLengthCase{"M2Width1", 2, 1, false, 1, 0},
                                         TLengthCase{"M2Width1Game10", 2, 1, false, 10, 0},
                                         TLengthCase{"M2Width1NoNumbers", 2, 1, true, 1, 1},
                                         TLengthCase{"M8Game300", 8, -1, false, 300, 16},
                                         TLengthCase{"M17Game1000", 17, -1, false, 1000, 19}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Catalog, BittBoyCharactersEndWithItsExtras) {
    std::string Chars = BuildMachine(8).NameChars;
    // 7 is the length of the expected tail, so the two must change together.
    EXPECT_EQ(Chars.substr(Chars.size() - 7), "&'.()-!");
}

TEST(Catalog, NoCharacterSetHasLowerCaseLetters) {
    for (const TMachineInfo& Machine : Machines())
        for (char c : BuildMachine(Machine.Number).NameChars)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << Machine.Prefix;
}

// A firmware chunk's name spells its ROM offset; chunks lie inside the ROM and
// never overlap.
TEST(Catalog, FirmwareChunksAreNamedByTheirOffsetAndFitTheRom) {
    // Names are the four-character prefix part plus eight hex digits, such as "M01_007FA000",
    // which makes the twelve characters checked below.
    for (const TMachineInfo& Machine : Machines()) {
        SCOPED_TRACE(Machine.Prefix);
        EXPECT_FALSE(Machine.Firmware.empty());
        std::set<std::pair<uint32_t, uint32_t>> Ranges;
        for (const TChunkSpec& Chunk : Machine.Firmware) {
            std::string Name = Chunk.Name;
            ASSERT_EQ(Name.size(), 12u);
            EXPECT_EQ(Name.substr(0, 4), ChunkPrefix(Machine.Number) + "_");
            EXPECT_EQ(std::strtoul(Name.substr(4).c_str(), nullptr, 16), Chunk.Offset);
            // The sum is widened to 64 bits so that it cannot wrap. Ending exactly at the ROM size
            // is allowed: 0x7FA000 + 0x6000 is 0x800000, the whole 8 MiB of machine 0.
            EXPECT_LE(uint64_t{Chunk.Offset} + Chunk.Length, Machine.RomSize);
            EXPECT_EQ(CatalogChunkLength(Name), Chunk.Length);
            // Ranges holds the machine's earlier chunks as half-open intervals, so chunks that
            // merely touch pass.
            for (auto [Start, End] : Ranges)
                EXPECT_TRUE(Chunk.Offset >= End || Chunk.Offset + Chunk.Length <= Start) << Name;
            // Inserted only after the comparison, or the chunk would be found to overlap itself.
            Ranges.insert({Chunk.Offset, Chunk.Offset + Chunk.Length});
        }
    }
}

// Names without a catalog length answer 0: a test program on a machine that has none, a picture
// chunk, or a prefix no machine uses. A test program's 40960 bytes are 0x8000 plus 0x2000.
TEST(Catalog, ChunkLengthsAndNames) {
    struct TCase {
        const char* Name;
        uint32_t Length;
    };
    for (const TCase& Case :
         {TCase{"M01_00060000", 0x20000}, TCase{"M01_007FA000", 0x6000},
          TCase{"M10_01880000", 0xD0000}, TCase{"M14_00073000", 0xD000},
          TCase{"M18_00070000", 0x10000}, TCase{"M03_TEST", 40960}, TCase{"M18_TEST", 40960},
          TCase{"M01_TEST", 0}, TCase{"M01_IMAGE", 0}, TCase{"M15_00000000", 0}, TCase{"", 0}})
        EXPECT_EQ(CatalogChunkLength(Case.Name), Case.Length) << Case.Name;
    // These helpers take the machine number, not the number in the prefix, hence 17 gives "M18".
    EXPECT_EQ(PictureChunkName(17), "M18_IMAGE");
    EXPECT_EQ(TestChunkName(2), "M03_TEST");
    EXPECT_EQ(ChunkPrefix(8), "M09");
}

TEST(Catalog, TestProgramsBelongToTheLaunchRecordMachines) {
    // A set, since the catalog lists machine 11 before 3 and only membership matters here.
    std::set<uint32_t> WithTest;
    for (const TMachineInfo& Machine : Machines())
        if (Machine.HasTestProgram)
            WithTest.insert(Machine.Number);
    EXPECT_EQ(WithTest, (std::set<uint32_t>{2, 5, 10, 11, 12, 17}));
}

TEST(Catalog, RomSizes) {
    struct TCase {
        uint32_t Machine, Size;
    };
    constexpr uint32_t MiB = 0x100000;
    // Each number here must be in the catalog, because the lookup result is dereferenced directly.
    for (const TCase& Case :
         {TCase{0, 8 * MiB}, TCase{1, 8 * MiB}, TCase{3, 4 * MiB}, TCase{4, 8 * MiB},
          TCase{6, 4 * MiB}, TCase{7, 64 * MiB}, TCase{8, 32 * MiB}, TCase{9, 32 * MiB},
          TCase{12, 8 * MiB}, TCase{13, 4 * MiB}, TCase{17, 8 * MiB}})
        EXPECT_EQ(FindMachine(Case.Machine)->RomSize, Case.Size) << Case.Machine;
}

} // namespace
