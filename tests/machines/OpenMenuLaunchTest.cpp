// The open menus of the launch-record machines and the HKB-502 as chunks:
// compiled in under the firmware names, standing in only when no firmware is
// found, and laid out so that what the builder always writes changes nothing
// of the menu but its tables.
#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "machines/OpenMenu.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

const std::filesystem::path Menu = std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/openmenu";

struct TRange {
    uint32_t From, To;
};

// Each machine's chunk and the ranges its profile rewrites with no option set
// (tables and glyph tiles); every other byte of the chunk reaches the image.
struct TMenuChunk {
    uint32_t Machine;
    const char* Name;
    uint32_t Offset;
    std::vector<TRange> Rewritten;
    std::vector<uint32_t> OptionSites; // each off in the chunk
};

std::vector<TRange> LaunchTables(uint32_t FirstName, uint32_t Shift, TRange Further) {
    return {{0x7AFC0, 0x7B000},                             // glyph tiles $FC-$FF
            {0x7C12A, 0x7C12C},                             // game count
            {0x7C13A, 0x70000 + FirstName},                 // name table
            {0x70000 + FirstName, 0x7CE62 + Shift + 1809}, // texts, pointers, records
            Further};
}

const TMenuChunk Chunks[] = {
    {2, "M03_00060000", 0x60000, LaunchTables(0xC464, 0, {0, 0}), {0x7E058, 0x7E415, 0x7DCD9}},
    {5, "M06_00060000", 0x60000, LaunchTables(0xC464, 4, {0, 0}), {0x7E05C, 0x7E419, 0x7DCD9}},
    {10, "M11_00060000", 0x60000, LaunchTables(0xC464, 0, {0, 0}), {0x7E058, 0x7E415, 0x7DCD9}},
    {11, "M12_00060000", 0x60000, LaunchTables(0xC464, 0, {0, 0}), {0x7E058, 0x7E415, 0x7DCD9}},
    {12, "M13_00060000", 0x60000, LaunchTables(0xC506, 0, {0x7FC3F, 0x7FE57}),
     {0x7E058, 0x7E415, 0x7DCD9}},
    {17, "M18_00070000", 0x70000, LaunchTables(0xC506, 0, {0x7F5BE, 0x7F7E5}),
     {0x7E058, 0x7E415, 0x7DCD9}},
    {13, "M14_00073000", 0x73000, {{0x7B000, 0x7B800}, {0x7C000, 0x7C002}, {0x7C010, 0x7CE00}},
     {0x7D7A4}},
};

void PrintTo(const TMenuChunk& Chunk, std::ostream* Out) {
    *Out << Chunk.Name;
}

TBytes Committed(const TMenuChunk& Chunk) {
    return ReadBytes(Menu / (std::string(Chunk.Name) + ".bin"));
}

class LaunchMenuChunk : public testing::TestWithParam<TMenuChunk> {
protected:
    TTempDir Dir;
};

TEST_P(LaunchMenuChunk, IsCompiledInUnderItsFirmwareName) {
    const TMenuChunk& Chunk = GetParam();
    auto Data = BuiltInChunk(Chunk.Name);
    EXPECT_EQ(Data.size(), CatalogChunkLength(Chunk.Name));
    EXPECT_TRUE(TBytes(Data.begin(), Data.end()) == Committed(Chunk));
    EXPECT_TRUE(IsOpenMenuChunk(Chunk.Name));
    EXPECT_TRUE(HasOpenMenu(Chunk.Machine));
    EXPECT_EQ(FirmwareStatus(Chunk.Machine, TChunkStore({Dir.Path()}))[0].Origin,
              OpenMenuOrigin);
}

TEST_P(LaunchMenuChunk, StandsInOnlyWithoutFirmware) {
    const TMenuChunk& Chunk = GetParam();
    TRomloom Own = MakeBuilder(Chunk.Machine, Dir / "none");
    TBytes Image = Build(Own);
    EXPECT_TRUE(Own.UsedOpenMenu());
    EXPECT_EQ(Slice(Image, 0x7FFFA, 6), Slice(Committed(Chunk), 0x7FFFA - Chunk.Offset, 6));

    TSyntheticFirmware Firmware(Chunk.Machine);
    Firmware.WriteTo(Dir / "fw");
    TRomloom Stock = MakeBuilder(Chunk.Machine, Dir / "fw");
    Image = Build(Stock);
    EXPECT_FALSE(Stock.UsedOpenMenu());
    EXPECT_EQ(Image[0x7FFFC], Firmware.At(0x7FFFC));
}

// With no option set, what the profile always writes into the chunk (fixed
// patches, character-map entries, the blanked stretches) is what the chunk
// holds there already: only its tables and the redrawn glyph tiles differ.
TEST_P(LaunchMenuChunk, FixedWritesLandOnWhatTheMenuHoldsThere) {
    const TMenuChunk& Chunk = GetParam();
    TRomloom Rom = MakeBuilder(Chunk.Machine, Dir / "none");
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    TBytes Image = Build(Rom);
    TBytes Menu = Committed(Chunk);
    for (uint32_t i = 0; i < Menu.size(); ++i) {
        uint32_t At = Chunk.Offset + i;
        bool Rewritten = false;
        for (const TRange& Range : Chunk.Rewritten)
            Rewritten = Rewritten || (At >= Range.From && At < Range.To);
        if (!Rewritten && Image[At] != Menu[i]) {
            ADD_FAILURE() << "the builder changed our menu at 0x" << std::hex << At;
            break;
        }
    }
}

// Every option site holds something other than what its option writes, so
// each option is off until the builder writes it.
TEST_P(LaunchMenuChunk, OptionSitesAreOffInTheChunk) {
    const TMenuChunk& Chunk = GetParam();
    TBytes Menu = Committed(Chunk);
    for (uint32_t Site : Chunk.OptionSites) {
        EXPECT_NE(Menu[Site - Chunk.Offset], 0xEA) << std::hex << Site;
        EXPECT_NE(Menu[Site - Chunk.Offset], 0x60) << std::hex << Site;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, LaunchMenuChunk, testing::ValuesIn(Chunks),
                         [](const testing::TestParamInfo<TMenuChunk>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
