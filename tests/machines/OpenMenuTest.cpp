// Our own open menu for the BittBoy: its committed chunks, their place among
// the built-in chunks, and how the builder's writes land on it.
#include "machines/OpenMenu.h"
#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "machines/Catalog.h"
#include "platform/Process.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using TBytes = std::vector<uint8_t>;

const std::filesystem::path Source = ROMLOOM_SOURCE_DIR;
const std::filesystem::path Menu = Source / "data/openmenu";
constexpr uint32_t MenuEnd = 0x80000; // the first chunk covers flash 0x0-0x7FFFF

struct TMenuChunk {
    const char* Name;
    uint32_t Length;
};
const TMenuChunk MenuChunks[] = {{"M09_00000000", 0x80000}, {"M09_01FD8000", 0x8000}};

TBytes Committed(const char* Name) {
    return ReadBytes(Menu / (std::string(Name) + ".bin"));
}

TBytes BuiltIn(const std::string& Name) {
    auto Data = BuiltInChunk(Name);
    return TBytes(Data.begin(), Data.end());
}

#ifndef _WIN32
TEST(OpenMenu, CommittedChunksAreTheAssembledSource) {
    if (FindProgram({"ca65"}).empty() || FindProgram({"ld65"}).empty())
        GTEST_SKIP() << "ca65/ld65 (cc65) not on PATH";
    TTempDir Dir;
    // The script takes each machine's chunk names and sizes from this build's descriptors.
    setenv("ROMLOOM_CLI", ROMLOOM_CLI_PATH, 1);
    TChildResult Run =
        RunChild(Source / "scripts/build-openmenu", {(Dir / "out").string()}, Dir.Path());
    ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
    int Compared = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Menu)) {
        if (Entry.path().extension() != ".bin")
            continue;
        EXPECT_TRUE(ReadBytes(Dir / "out" / Entry.path().filename()) == ReadBytes(Entry.path()))
            << "data/openmenu/" << Entry.path().filename().string() << " differs from its source";
        ++Compared;
    }
    EXPECT_GE(Compared, 2);
}
#endif

TEST(OpenMenu, IsCompiledInUnderTheFirmwareNamesAtTheCatalogLengths) {
    for (const TMenuChunk& Chunk : MenuChunks) {
        EXPECT_EQ(CatalogChunkLength(Chunk.Name), Chunk.Length) << Chunk.Name;
        TBytes Data = BuiltIn(Chunk.Name);
        EXPECT_EQ(Data.size(), Chunk.Length) << Chunk.Name;
        EXPECT_TRUE(Data == Committed(Chunk.Name)) << Chunk.Name;
        EXPECT_TRUE(IsOpenMenuChunk(Chunk.Name));
    }
    EXPECT_TRUE(HasOpenMenu(8));
    EXPECT_FALSE(IsOpenMenuChunk("M09_IMAGE"));
    EXPECT_FALSE(IsOpenMenuChunk("M03_TEST"));
    EXPECT_FALSE(IsOpenMenuChunk("M02_00060000")); // machine 1 has no MAME driver
}

class OpenMenuBuild : public testing::Test {
protected:
    TRomloom Builder() { return MakeBuilder(8, Dir.Path()); }
    TTempDir Dir;
    TBytes Chunk = Committed("M09_00000000");
};

TEST_F(OpenMenuBuild, StandsInWhenNoFolderHoldsTheFirmware) {
    TRomloom Rom = Builder();
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    TBytes Image = Build(Rom);
    EXPECT_TRUE(Rom.UsedOpenMenu());
    EXPECT_EQ(Slice(Image, 0x7FFFA, 6), Slice(Chunk, 0x7FFFA, 6)); // our vectors
    EXPECT_EQ(Slice(Image, 0x1FD8000, 0x8000), Committed("M09_01FD8000"));
    EXPECT_EQ(FirmwareStatus(8, TChunkStore({Dir.Path()}))[0].Origin, OpenMenuOrigin);
}

// Folders the user named are used or refused: the open menu never stands in there.
TEST_F(OpenMenuBuild, NeverStandsInForNamedFolders) {
    TRomloom Rom = Builder();
    Rom.SetChunkSource(std::make_shared<TChunkStore>(TChunkStore({Dir.Path()}, true)));
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    EXPECT_EQ(MessageOf([&] { Build(Rom); }),
              "firmware chunk M09_00000000 not found in \"" + Dir.Path().string() + "\"");
    EXPECT_FALSE(Rom.UsedOpenMenu());
}

TEST_F(OpenMenuBuild, ImportedFirmwareWins) {
    TSyntheticFirmware Firmware(8);
    Firmware.SetRle(0x60056);
    Firmware.WriteTo(Dir.Path());
    TRomloom Rom = Builder();
    TBytes Image = Build(Rom);
    EXPECT_FALSE(Rom.UsedOpenMenu());
    EXPECT_EQ(Image[0x7FFFC], Firmware.At(0x7FFFC));
    EXPECT_EQ(Image[0x1FD8000], Firmware.At(0x1FD8000));
    auto Status = FirmwareStatus(8, TChunkStore({Dir.Path()}));
    EXPECT_EQ(Status[0].Origin, (Dir / "M09_00000000.bin").string());
}

// Half an imported set is a missing chunk, never a mix with our menu.
TEST_F(OpenMenuBuild, NeverFillsInForOneMissingChunkOfImportedFirmware) {
    TSyntheticFirmware Firmware(8);
    for (const TMenuChunk& Present : MenuChunks) {
        TTempDir Folder;
        WriteBytes(Folder / (std::string(Present.Name) + ".bin"),
                   Firmware.Chunks().at(Present.Name));
        std::string Missing =
            Present.Name == std::string("M09_00000000") ? "M09_01FD8000" : "M09_00000000";
        TRomloom Rom = MakeBuilder(8, Folder.Path());
        EXPECT_EQ(MessageOf([&] { Build(Rom); }),
                  "firmware chunk " + Missing + " not found in \"" + Folder.Path().string() + "\"");
        // Firmware status says the same.
        for (const TChunkStatus& Chunk : FirmwareStatus(8, TChunkStore({Folder.Path()}))) {
            EXPECT_EQ(Chunk.Present, Chunk.Name != Missing) << Chunk.Name;
            EXPECT_NE(Chunk.Origin, OpenMenuOrigin) << Chunk.Name;
        }
    }
}

// With no option set, everything the builder always writes into the menu's
// code and data (the fixed NOPs, the character map entries of the four extra
// characters) is what our menu holds there already: only the tables, the
// zeroed stretches and the redrawn glyph tiles differ from the chunk.
TEST_F(OpenMenuBuild, FixedWritesLandOnWhatTheMenuHoldsThere) {
    TRomloom Rom = Builder();
    TBytes Image = Build(Rom);
    struct TRange {
        uint32_t From, To;
    };
    const TRange Rewritten[] = {
        {0xF80, 0x1000},    // glyph tiles $F8-$FF
        {0x2000, 0x40000},  // zeroed
        {0x42000, 0x4F000}, // zeroed
        {0x60432, 0x60434}, // game count
        {0x60448, 0x62000}, // name table and texts
        {0x64000, 0x64F3E}, // pointers and records
    };
    for (uint32_t At = 0; At < MenuEnd; ++At) {
        bool Expected = true;
        for (const TRange& Range : Rewritten)
            if (At >= Range.From && At < Range.To)
                Expected = false;
        if (Expected && Image[At] != Chunk[At]) {
            ADD_FAILURE() << "the builder changed our menu at 0x" << std::hex << At;
            break;
        }
    }
    EXPECT_EQ(Slice(Image, 0x7C7CD, 3), (TBytes{0xEA, 0xEA, 0xEA}));
    EXPECT_EQ(Slice(Image, 0x7CB45, 3), (TBytes{0xEA, 0xEA, 0xEA}));
}

// The list options at the menu's own values leave the image as it is, so the
// chunk holds each option byte exactly as the builder would write it.
TEST_F(OpenMenuBuild, OwnListValuesAreWhatTheOptionsWrite) {
    TRomloom Plain = Builder();
    TBytes Default = Build(Plain);
    TRomloom Rom = Builder();
    Rom.Input().Options.ListX = Default[0x60438];
    Rom.Input().Options.ListY = Default[0x60439];
    Rom.Input().Options.ListH = Default[0x60436];
    Rom.Input().Options.ListW = Default[0x7CD79];
    EXPECT_TRUE(Build(Rom) == Default);
    EXPECT_EQ(Default[0x7CD79], 20); // the machine's default list width
}

// Each site an option writes NOPs over holds something else in the chunk, so
// every option is off until the builder writes it; the list's width and the
// cursor's columns are bytes the menu reads.
TEST_F(OpenMenuBuild, OptionSitesAreOffInTheChunk) {
    for (uint32_t Site : {0x7FCA0u, 0x7CC8Au, 0x7CF4Du})
        EXPECT_NE(Chunk[Site], 0xEA) << std::hex << Site;
    for (uint32_t Fixed : {0x7C7CDu, 0x7CB45u})
        EXPECT_EQ(Slice(Chunk, Fixed, 3), (TBytes{0xEA, 0xEA, 0xEA}));
    EXPECT_EQ(Chunk[0x7CD79], 20);         // W
    EXPECT_EQ(Chunk[0x7C227], 0x20 - 20);  // 0x20 - W
    EXPECT_EQ(Chunk[0x7D501], 8 * 6 - 12); // the cursor beside column X = 6
    EXPECT_EQ(Chunk[0x7D509], 8 * 6 - 4);
}

// The background block is well formed: its runs fill the name table and its
// attributes (1024 bytes) and end with a 0 inside the menu bank, so No
// Background blanks only its data bytes.
TEST_F(OpenMenuBuild, BackgroundIsOneRunLengthScreen) {
    uint32_t At = 0x60056, Decoded = 0;
    while (Chunk.at(At) != 0) {
        uint8_t Control = Chunk[At++];
        uint32_t Data = Control & 0x80 ? Control & 0x7F : 1;
        Decoded += Control & 0x80 ? Data : Control;
        At += Data;
    }
    EXPECT_EQ(Decoded, 1024u);
    EXPECT_LT(At, 0x60432u);
    TRomloom Rom = Builder();
    Rom.Input().Options.NoBackground = true;
    TBytes Image = Build(Rom);
    EXPECT_EQ(Image[0x60056], Chunk[0x60056]);
    EXPECT_EQ(Image[0x60057], 0xFF);
    EXPECT_EQ(Image[At], 0);
}

} // namespace
