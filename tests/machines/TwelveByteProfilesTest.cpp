// Checks every twelve-byte-record machine of the SY-888B, SY-889, Coolboy,
// FC Pocket and Gamer V profiles gets: header, chunks, options it ignores,
// refused games, the name area, the space used and the bottom line rule.
#include "TwelveByteFixture.h"

#include "base/Error.h"

#include <array>

namespace {

// What each machine's build fixes besides its menu tables.
struct TBuildMachine {
    uint32_t Machine;
    std::array<uint8_t, 16> Header;
    // The missing-chunk test deletes this chunk's .bin file, so the string has to match the file
    // name without its extension.
    const char* LastChunk;
    // The message as it reads without the folder; the test inserts the folder after "not found" at
    // run time, because the temporary path differs from run to run.
    const char* MissingChunkMessage;
    // Image offset of the first letter of the first name. It counts from the image start without
    // the 16 header bytes.
    uint32_t NameTexts;
    // Size in bytes, including the 0xFF that follows a name, so the longest single name has
    // NameAreaSize - 1 letters.
    uint32_t NameAreaSize;
    double EmptySpaceUsed; // percent: everything outside the windows
};

// One entry per machine. ValuesIn runs each TEST_P of the suite once for each of them, so a new
// entry needs no new test code.
const TBuildMachine Facts[] = {
    {3,
     {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x01, 0x07, 0x00, 0x00, 0x0A, 0x00,
      0x00},
     "M04_003FA000",
     "firmware chunk M04_003FA000 not found",
     0x6C91A,
     2495,
     6.8359375},
    {4,
     {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x02, 0x07, 0x00, 0x00, 0x0A, 0x00,
      0x00},
     "M05_007FA000",
     "firmware chunk M05_007FA000 not found",
     0x68847,
     2175,
     6.54296875},
    {6,
     {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x01, 0x07, 0x00, 0x00, 0x0A, 0x00,
      0x00},
     "M07_003FA000",
     "firmware chunk M07_003FA000 not found",
     0x508B2,
     1077,
     25.5859375},
    {7,
     {0x4E, 0x45, 0x53, 0x1A, 0x68, 0x00, 0x80, 0x2B, 0x01, 0x0F, 0x07, 0x00, 0x00, 0x09, 0x00,
      0x00},
     "M08_00080000",
     "firmware chunk M08_00080000 not found",
     0x6E000,
     8192,
     1.3671875},
    {9,
     {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x80, 0x2B, 0x01, 0x08, 0x07, 0x00, 0x00, 0x09, 0x00,
      0x00},
     "M10_01FFA000",
     "firmware chunk M10_01FFA000 not found",
     0x70680,
     2757,
     26.5625},
};

// googletest finds this overload through the argument's namespace and prints the machine number in
// failure messages instead of a dump of the struct's bytes.
void PrintTo(const TBuildMachine& Facts, std::ostream* Out) {
    *Out << "machine " << Facts.Machine;
}

// Writes the machine's firmware set in the constructor, so a test body starts with a complete
// folder and may damage it. GetParam() is static, which is why it can already feed the first base
// class before the parameter interface is constructed.
class TwelveByteMachine : public TTwelveByteTest,
                          public testing::WithParamInterface<TBuildMachine> {
protected:
    TwelveByteMachine() : TTwelveByteTest(GetParam().Machine), M(GetParam()) { WriteFirmware(); }
    const TBuildMachine& M;
};

// Builds the same list twice with separate builders, first without and then with the header, so
// nothing left over from one build can hide a difference in the other.
TEST_P(TwelveByteMachine, HeaderIsTheTemplateAndTheRestIsUnchanged) {
    TRomloom Plain = Builder();
    AddGames(Plain, SmallList);
    auto Without = Build(Plain, false);
    TRomloom Headed = Builder();
    AddGames(Headed, SmallList);
    auto With = Build(Headed, true);
    // Has to stop the test on failure: the comparison below walks Without for as many bytes as
    // With holds after its header, and would run past the end if the sizes differed.
    ASSERT_EQ(With.size(), Without.size() + 16);
    EXPECT_TRUE(std::equal(M.Header.begin(), M.Header.end(), With.begin()));
    EXPECT_TRUE(std::equal(With.begin() + 16, With.end(), Without.begin()));
}

TEST_P(TwelveByteMachine, MissingChunkNamesItselfAndTheMachine) {
    std::filesystem::remove(Dir / "firmware" / (std::string(M.LastChunk) + ".bin"));
    TRomloom Rom = Builder();
    try {
        Build(Rom);
        ADD_FAILURE() << "built without " << M.LastChunk;
    } catch (const TRomloomError& Error) {
        // The rest of the set is there, so the folder is named after the chunk.
        std::string Expected = M.MissingChunkMessage;
        // " not found" is 10 characters long, so the folder goes in right behind it: firmware
        // chunk M04_003FA000 not found in "<folder>".
        Expected.insert(Expected.find(" not found") + 10,
                        " in \"" + (Dir / "firmware").string() + "\"");
        EXPECT_EQ(Error.what(), Expected);
        // The exception also carries the machine number, so a caller can tell whose firmware is
        // missing without parsing the text.
        EXPECT_EQ(Error.MissingFirmwareOf(), M.Machine);
    }
}

// Each case breaks one property and keeps the other two acceptable, so the message can come from
// one check only. 0xC000 and 0x6000 are multiples of the usual bank sizes but not powers of two,
// and the size codes have no value for them.
TEST_P(TwelveByteMachine, RefusesGamesTheRecordsCannotDescribe) {
    const struct {
        TNesSpec Spec;
        const char* Message;
    } Cases[] = {
        {{.PrgSize = 0xC000, .ChrSize = 0x2000}, "prg size 49152 not supported"},
        {{.PrgSize = 0x8000, .ChrSize = 0x6000}, "chr size 24576 not supported"},
        {{.PrgSize = 0x8000, .ChrSize = 0x2000, .Mapper = 7}, "mapper 7 not supported"},
    };
    TRomloom Rom = Builder();
    Build(Rom);
    // The figure of a successful build with an empty list, kept as the reference for the failed
    // builds below.
    const double Used = Rom.RomSpaceUsed();
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        // Clear drops the refused game of the previous case. The bad game is then added behind
        // valid ones, so the failure comes when the list already holds usable games.
        Rom.Clear();
        AddGames(Rom, SmallList);
        AddGame(Rom, "BAD", Case.Spec);
        // A marker byte: a Make that throws must leave the caller's buffer as it was, neither
        // emptied nor partly filled.
        std::vector<uint8_t> Output = {0x42};
        try {
            Rom.Make(Output, false);
            ADD_FAILURE() << "the game was accepted";
        } catch (const TRomloomError& Error) {
            EXPECT_STREQ(Error.what(), Case.Message);
        }
        EXPECT_EQ(Output, std::vector<uint8_t>{0x42});
        // Still the value of the last successful build, although the list was cleared and refilled
        // since and a build was attempted.
        EXPECT_EQ(Rom.RomSpaceUsed(), Used);
    }
}

// Checks both sides of the limit with a single name. For machine 3 the area has 2495 bytes from
// 0x6C91A: 2494 letters end at 0x6D2D7 and 0xFF takes the last byte, 0x6D2D8. With 2495 letters no
// byte is left for it and the build is refused.
TEST_P(TwelveByteMachine, NameTextFillsItsAreaToTheLastByteAndNoFurther) {
    const TNesSpec Spec = {.PrgSize = 0x4000, .ChrSize = 0x2000};
    TRomloom Rom = Builder();
    AddGame(Rom, std::string(M.NameAreaSize - 1, 'A'), Spec);
    auto Image = Build(Rom);
    EXPECT_EQ(Image[M.NameTexts], 'A');
    EXPECT_EQ(Image[M.NameTexts + M.NameAreaSize - 2], 'A');
    EXPECT_EQ(Image[M.NameTexts + M.NameAreaSize - 1], 0xFF);

    // Without this the long name would be added behind the first one, and the build would fail for
    // the sum of both names rather than for one byte too many.
    Rom.Clear();
    AddGame(Rom, std::string(M.NameAreaSize, 'A'), Spec);
    try {
        Build(Rom);
        ADD_FAILURE() << "a name one byte too long was accepted";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "not enough room to store game name");
    }
}

TEST_P(TwelveByteMachine, EmptyListUsesEverythingOutsideTheWindows) {
    TRomloom Rom = Builder();
    Build(Rom);
    // The expected percentages are exact binary fractions, 6.8359375 being 875/128 for example, so
    // the comparison needs no wider tolerance.
    EXPECT_DOUBLE_EQ(Rom.RomSpaceUsed(), M.EmptySpaceUsed);
}

INSTANTIATE_TEST_SUITE_P(Profiles, TwelveByteMachine, testing::ValuesIn(Facts),
                         [](const auto& Info) {
                             // googletest accepts only letters, digits and underscores in a
                             // parameter name and wants each to be unique, so the machine number
                             // has to stay distinct within the table.
                             return "Machine" + std::to_string(Info.param.Machine);
                         });

// A stretch of a chunk that no step of the profile rewrites.
struct TChunkStretch {
    uint32_t Machine;
    const char* Chunk;
    // Image offset at which the chunk's first byte lands.
    uint32_t ChunkOffset;
    // Also an image offset, not one inside the chunk: From 0x73000 in a chunk at 0x6C000 starts at
    // chunk byte 0x7000.
    uint32_t From;
    uint32_t Count;
};

TEST(TwelveByteChunks, ChunksLandAtTheirOffsets) {
    const TChunkStretch Stretches[] = {
        {3, "M04_00000000", 0, 0, 0x28000},
        {3, "M04_0006C000", 0x6C000, 0x6C000, 0x26C},
        {3, "M04_0006C000", 0x6C000, 0x73000, 0x1000},
        {3, "M04_00078000", 0x78000, 0x78000, 0x5000},
        {3, "M04_003FA000", 0x3FA000, 0x3FA000, 0x6000},
        {4, "M05_00000000", 0, 0, 0x48000},
        {4, "M05_00000000", 0, 0x7E000, 0x2000},
        {4, "M05_007FA000", 0x7FA000, 0x7FA000, 0x6000},
        {6, "M07_00000000", 0, 0x32000, 0x1E000},
        {6, "M07_00000000", 0, 0x7E000, 0x82000},
        {6, "M07_003FA000", 0x3FA000, 0x3FA000, 0x6000},
        {7, "M08_00000000", 0, 0, 0x40000},
        {7, "M08_00060000", 0x60000, 0x62000, 0x8000},
        {7, "M08_00060000", 0x60000, 0x7F000, 0x1000},
        {7, "M08_00080000", 0x80000, 0x80000, 0x80000},
        {9, "M10_0006C000", 0x6C000, 0x6C000, 0x4000},
        {9, "M10_0006C000", 0x6C000, 0x7F000, 0x1000},
        {9, "M10_000EC000", 0xEC000, 0xEC000, 0x4000},
        {9, "M10_01880000", 0x1880000, 0x1880000, 0xD0000},
        {9, "M10_01FFA000", 0x1FFA000, 0x1FFA000, 0x6000},
    };
    // Must list each machine that has a stretch above. A stretch whose machine is absent here is
    // skipped without any failure.
    for (uint32_t Machine : {3u, 4u, 6u, 7u, 9u}) {
        TTempDir Dir;
        TSyntheticFirmware Firmware(Machine);
        Firmware.WriteTo(Dir.Path());
        TRomloom Rom = MakeBuilder(Machine, Dir.Path());
        auto Image = Build(Rom);
        for (const TChunkStretch& S : Stretches) {
            if (S.Machine != Machine)
                continue;
            SCOPED_TRACE(testing::Message() << S.Chunk << " from 0x" << std::hex << S.From);
            const auto& Chunk = Firmware.Chunks().at(S.Chunk);
            EXPECT_TRUE(std::equal(Image.begin() + S.From, Image.begin() + S.From + S.Count,
                                   Chunk.begin() + (S.From - S.ChunkOffset)));
        }
    }
}

// Options a machine does not support leave its image as it is.
TEST(TwelveByteOptions, UnsupportedOptionsChangeNothing) {
    // Machines 3 and 9 are tried with NoTitle alone, 4 and 6 with AllOptions(). Machine 9 does
    // react to other options, as the bottom line test below shows.
    TOptions NoTitle;
    NoTitle.NoTitle = true;
    const struct {
        uint32_t Machine;
        TOptions Options;
    } Cases[] = {{3, NoTitle}, {4, AllOptions()}, {6, AllOptions()}, {9, NoTitle}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Machine);
        TTempDir Dir;
        TSyntheticFirmware(Case.Machine).WriteTo(Dir.Path());
        // Both builders read this one game file and the same firmware folder, so the options are
        // the only thing that can make the two images differ.
        auto Game = WriteNesFile(Dir.Path(), "a.nes", {});
        TRomloom Plain = MakeBuilder(Case.Machine, Dir.Path());
        Plain.AddGame(Game, "A");
        TRomloom Hacked = MakeBuilder(Case.Machine, Dir.Path());
        SetOptions(Hacked, Case.Options);
        Hacked.AddGame(Game, "A");
        EXPECT_EQ(Difference(Build(Hacked), Build(Plain)), "");
    }
}

// The list bottom line of machines 7 and 9 only ever moves down.
TEST(TwelveByteOptions, BottomLineFollowsTheListButNeverMovesUp) {
    // Image offsets of the three bytes involved: the list's Y, its H and the bottom line derived
    // from them.
    const struct {
        uint32_t Machine;
        uint32_t ListY;
        uint32_t ListH;
        uint32_t Line;
    } Machines[] = {{7, 0x6A2A4, 0x6A2A1, 0x70A47}, {9, 0x70234, 0x70231, 0x74000}};
    const struct {
        // -1 keeps the value stored in the firmware, so the first case works with Y 3 and H 10.
        int32_t Y;
        int32_t H;
        // Expected byte: (Y + 2 * H) * 8 - 1, cut to 8 bits, if that is larger than 200, otherwise
        // 200. Y 31 and H 15 give 487, stored as 0xE7; Y 0 and H 0 give -1, stored as 0xFF; Y 25
        // and H 0 give 199, so 200 stays.
        uint8_t Line;
    } Cases[] = {
        {-1, -1, 200}, // (3 + 20) * 8 - 1 = 183 lies above the line at 200
        {4, 12, 223},  {31, 15, 0xE7}, {0, 0, 0xFF}, {0, 12, 200}, {25, 0, 200},
    };
    for (const auto& M : Machines) {
        TTempDir Dir;
        TSyntheticFirmware Firmware(M.Machine);
        // The three bytes are set before WriteTo, because the builders read the chunks from the
        // folder and not from this object.
        Firmware.Set(M.ListY, {3});
        Firmware.Set(M.ListH, {10});
        Firmware.Set(M.Line, {200});
        Firmware.WriteTo(Dir.Path());
        for (const auto& Case : Cases) {
            SCOPED_TRACE(testing::Message()
                         << "machine " << M.Machine << " Y " << Case.Y << " H " << Case.H);
            TRomloom Rom = MakeBuilder(M.Machine, Dir.Path());
            Rom.Input().Options.ListY = Case.Y;
            Rom.Input().Options.ListH = Case.H;
            auto Image = Build(Rom);
            EXPECT_EQ(Image[M.Line], Case.Line);
        }
    }
}

} // namespace
