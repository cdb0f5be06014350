// Our own sample games: the committed files are their assembled sources, the
// builder loads them as the boards they claim, and each runs on its own in
// MAME's NES driver with the RAM markers and tiles it promises.
#include "app/Mame.h"
#include "builder/MenuName.h"
#include "builder/NesGame.h"
#include "platform/Process.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const std::filesystem::path Source = ROMLOOM_SOURCE_DIR;
const std::filesystem::path Samples = Source / "data/samples";

struct TSample {
    const char* File;
    uint8_t Id;
    uint16_t Mapper;
    uint32_t PrgSize;
    uint32_t ChrSize;
    uint8_t Mirroring; // header bit: 1 = vertical
    uint16_t ResetLow; // the reset vector lies in [ResetLow, $FFFA)
    uint8_t PatternFirst;
    uint8_t PatternCount; // row 8 from column 4: PatternFirst + i % PatternCount
    int8_t Drift;         // sprite 0 moves by this many pixels a frame with no button held
    const char* Button;   // a button that changes its course
    int8_t Steered;       // ... to this many pixels a frame
};

const TSample AllSamples[] = {
    {"Loom Runner.nes", 1, 0, 0x4000, 0, 0, 0xC000, 1, 8, 1, "P1 Left", -1},
    {"Pixel Garden.nes", 2, 0, 0x8000, 0x2000, 1, 0x8000, 1, 8, 0, "P1 Right", 1},
    {"Star Weaver.nes", 3, 4, 0x20000, 0x20000, 1, 0xE000, 0x80, 16, 0, "P1 Left", -1},
    {"Bobbin Reel.nes", 4, 2, 0x20000, 0, 1, 0xC000, 1, 8, 0, "P1 Right", 1},
    {"Shuttle Dash.nes", 5, 3, 0x8000, 0x8000, 0, 0x8000, 1, 8, 2, "P1 Left", -2},
};

// Where the UxROM game keeps the pattern memory it copies into CHR RAM:
// bank 6, from $8010.
constexpr size_t UxromChrCopy = 16 + 6 * 0x4000 + 0x10;

void PrintTo(const TSample& Sample, std::ostream* Out) {
    *Out << Sample.File;
}

std::string NameOf(const ::testing::TestParamInfo<TSample>& Info) {
    std::string Name;
    for (const char* c = Info.param.File; *c && *c != '.'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            Name += *c;
    return Name;
}

#ifndef _WIN32
// The name the game shows: its file's base name in capitals.
std::string ShownName(const TSample& Sample) {
    std::string Name = BaseName(Sample.File);
    for (char& c : Name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return Name;
}

#endif

class SampleGames : public ::testing::TestWithParam<TSample> {};

INSTANTIATE_TEST_SUITE_P(Each, SampleGames, ::testing::ValuesIn(AllSamples), NameOf);

TEST_P(SampleGames, LoadsAsItsBoard) {
    const TSample& Sample = GetParam();
    TNesGame Game;
    Game.LoadFromFile(Samples / Sample.File);
    EXPECT_EQ(Game.Mapper(), Sample.Mapper);
    EXPECT_EQ(Game.PrgSize(), Sample.PrgSize);
    EXPECT_EQ(Game.ChrSize(), Sample.ChrSize);
    EXPECT_EQ(Game.Mirroring(), Sample.Mirroring);
    EXPECT_TRUE(Game.HoldsAnnouncedData());
    EXPECT_EQ(std::filesystem::file_size(Samples / Sample.File),
              16u + Sample.PrgSize + Sample.ChrSize);
    EXPECT_GE(Game.ResetAddr(), Sample.ResetLow);
    EXPECT_LT(Game.ResetAddr(), 0xFFFA);
}

#ifndef _WIN32
TEST(SampleGamesBuild, CommittedFilesAreTheAssembledSources) {
    if (FindProgram({"ca65"}).empty() || FindProgram({"ld65"}).empty())
        GTEST_SKIP() << "ca65/ld65 (cc65) not on PATH";
    TTempDir Dir;
    TChildResult Result =
        RunChild(Source / "scripts/build-samples", {Dir.Path().string()}, Dir.Path());
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    for (const TSample& Sample : AllSamples) {
        auto Rebuilt = ReadBytes(Dir / Sample.File);
        auto Committed = ReadBytes(Samples / Sample.File);
        EXPECT_TRUE(Rebuilt == Committed)
            << "data/samples/" << Sample.File << " differs from its source";
    }
}

// What a MAME run saw of one game: the markers $F0-$F4 and sprite 0's X
// ($0203) at frame 100 and at frame 120 (two seconds) after its start, then
// CPU RAM $07FF, name table $2000 and the pattern tables as the PPU sees them.
struct TMameView {
    std::vector<uint8_t> Early, Markers, LastRam, NameTable, Patterns;
    uint8_t Tile(int Row, int Column) const { return NameTable.at(Row * 32 + Column); }
};

constexpr uint32_t MarkerCount = 6, NameTableSize = 0x400, PatternSize = 0x2000;

class TMame {
public:
    TMame() {
        FProgram = FindProgram({"mame"}, std::vector<std::filesystem::path>{"/usr/games/mame"});
        FTimeout = FindProgram({"timeout"});
    }
    bool Present() const { return !SanitizedBuild() && !FProgram.empty() && !FTimeout.empty(); }
    static std::string Missing() {
        return SanitizedBuild() ? MameMissing()
                                : "mame (and timeout) not found; the MAME run is skipped";
    }

    // Runs Cart headless in the nes driver and returns what the script read;
    // fails the test when MAME did not write it. With Restart, the script
    // lets the game run for a second, then fills CPU RAM with noise, points
    // the MMC3 registers anywhere, arms its IRQ and jumps to the reset
    // vector with rendering and NMI on, as a menu might leave them; the
    // frames are then counted from that jump. Hold names a pad 1 button
    // held from frame 80 on.
    TMameView Run(const std::filesystem::path& Cart, const TTempDir& Dir, bool Restart = false,
                  const std::string& Hold = "") const {
        std::filesystem::path Out = Dir / "view.bin";
        std::string OutText = Out.string();
        EXPECT_EQ(OutText.find("]==]"), std::string::npos);
        std::ofstream(Dir / "read.lua") << R"(local out_path = [==[)" << OutText << R"(]==]
local start = )" << (Restart ? 60 : 0) << R"(
local hold = ")" << Hold << R"("
local frames, early, seed = 0, nil, 12345
local function noise()
  seed = (seed * 1103515245 + 12345) % 2147483648
  return (seed >> 16) & 0xFF
end
local function markers(cpu)
  local t = {}
  for a = 0xF0, 0xF4 do t[#t + 1] = string.char(cpu:read_u8(a)) end
  t[#t + 1] = string.char(cpu:read_u8(0x0203))
  return table.concat(t)
end
emu.register_frame_done(function()
  frames = frames + 1
  local maincpu = manager.machine.devices[":maincpu"]
  local cpu = maincpu.spaces["program"]
  if start > 0 and frames == start then
    for a = 0x0000, 0x07FF do cpu:write_u8(a, noise() | 1) end
    for r = 0, 7 do
      cpu:write_u8(0x8000, r)
      cpu:write_u8(0x8001, noise())
    end
    cpu:write_u8(0xC000, 3)
    cpu:write_u8(0xC001, 0)
    cpu:write_u8(0xE001, 0)
    maincpu.state["PC"].value = cpu:read_u8(0xFFFC) | (cpu:read_u8(0xFFFD) << 8)
  end
  if hold ~= "" and frames == start + 80 then
    manager.machine.ioport.ports[":ctrl1:joypad:JOYPAD"].fields[hold]:set_value(1)
  end
  if frames == start + 100 then early = markers(cpu) end
  if frames == start + 120 then
    local ppu = manager.machine.devices[":ppu"].spaces["videoram"]
    local parts = {early, markers(cpu), string.char(cpu:read_u8(0x07FF))}
    for a = 0x2000, 0x23FF do parts[#parts + 1] = string.char(ppu:read_u8(a)) end
    for a = 0x0000, 0x1FFF do parts[#parts + 1] = string.char(ppu:read_u8(a)) end
    local f = io.open(out_path, "wb")
    f:write(table.concat(parts))
    f:close()
    os.exit(0)
  end
end)
)";
        std::vector<std::string> Arguments = {"-k", "5", "120", FProgram.string()};
        for (std::string& Argument :
             HeadlessMameArguments({"nes", Dir / "roms", Dir.Path(), 30, Dir / "read.lua"}))
            Arguments.push_back(std::move(Argument));
        Arguments.insert(Arguments.end(), {"-cart", Cart.string()});
        TChildResult Result = RunChild(FTimeout, Arguments, Dir.Path());
        TMameView View;
        if (!std::filesystem::exists(Out)) {
            ADD_FAILURE() << "MAME wrote nothing (exit " << Result.ExitCode
                          << "): " << Result.Stderr;
            return View;
        }
        auto Bytes = ReadBytes(Out);
        if (Bytes.size() != 2 * MarkerCount + 1 + NameTableSize + PatternSize) {
            ADD_FAILURE() << "MAME wrote " << Bytes.size() << " bytes";
            return View;
        }
        auto At = Bytes.begin();
        for (auto* Part :
             {&View.Early, &View.Markers, &View.LastRam, &View.NameTable, &View.Patterns}) {
            size_t Size = Part == &View.NameTable  ? NameTableSize
                          : Part == &View.Patterns ? PatternSize
                          : Part == &View.LastRam  ? 1
                                                   : MarkerCount;
            Part->assign(At, At + Size);
            At += Size;
        }
        return View;
    }

private:
    std::filesystem::path FProgram, FTimeout;
};

std::vector<uint8_t> ChrOf(const TSample& Sample) {
    auto Bytes = ReadBytes(Samples / Sample.File);
    return std::vector<uint8_t>(Bytes.begin() + 16 + Sample.PrgSize, Bytes.end());
}

// The markers, the name, the check's result and the pattern row a running
// sample shows.
void ExpectRunning(const TSample& Sample, const TMameView& View) {
    EXPECT_EQ(View.Markers[0], 0x52);
    EXPECT_EQ(View.Markers[1], Sample.Id);
    EXPECT_EQ(uint8_t(View.Markers[2] - View.Early[2]), 20) << "one NMI per frame";
    EXPECT_EQ(View.Markers[3], 0x01) << "the game's own check";
    if (Sample.Mapper == 4) {
        EXPECT_EQ(uint8_t(View.Markers[4] - View.Early[4]), 20) << "one scanline IRQ per frame";
    }
    EXPECT_EQ(View.LastRam[0], 0) << "RAM cleared";
    EXPECT_EQ(uint8_t(View.Markers[5] - View.Early[5]), uint8_t(20 * Sample.Drift))
        << "sprite course";

    std::string Name = ShownName(Sample);
    for (size_t i = 0; i < Name.size(); ++i)
        EXPECT_EQ(View.Tile(4, 4 + int(i)), uint8_t(Name[i])) << "name column " << 4 + i;
    EXPECT_EQ(View.Tile(4, 4 + int(Name.size())), ' ');
    const char Ok[] = "OK ";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(View.Tile(10, 17 + i), uint8_t(Ok[i])) << "result column " << 17 + i;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(View.Tile(8, 4 + i), Sample.PatternFirst + i % Sample.PatternCount)
            << "pattern column " << 4 + i;
}

TEST_P(SampleGames, RunsInMameWithItsMarkersAndTiles) {
    TMame Mame;
    if (!Mame.Present())
        GTEST_SKIP() << TMame::Missing();
    const TSample& Sample = GetParam();
    TTempDir Dir;
    TMameView View = Mame.Run(Samples / Sample.File, Dir);
    if (View.Markers.empty())
        return;
    ExpectRunning(Sample, View);

    // The pattern tables as the PPU reads them through the cartridge.
    if (Sample.Mapper == 4) {
        auto Chr = ChrOf(Sample);
        EXPECT_EQ(Slice(View.Patterns, 0, 0x800), Slice(Chr, 0, 0x800)) << "bank 0 at $0000";
        const uint32_t Banks[] = {64, 80, 96, 127};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Slice(View.Patterns, 0x1000 + i * 0x400, 0x400),
                      Slice(Chr, Banks[i] * 0x400, 0x400))
                << "1 KiB bank " << Banks[i];
    } else if (Sample.Mapper == 3) {
        auto Chr = ChrOf(Sample);
        EXPECT_EQ(View.Patterns, Slice(Chr, 3 * 0x2000, 0x2000)) << "the last CHR bank";
        EXPECT_EQ(View.Tile(12, 14), 0x10) << "the bank's label tile";
    } else if (Sample.ChrSize != 0) {
        EXPECT_TRUE(View.Patterns == ChrOf(Sample)) << "CHR ROM as the PPU sees it";
    } else if (Sample.Mapper == 2) {
        auto File = ReadBytes(Samples / Sample.File);
        EXPECT_EQ(View.Patterns, Slice(File, UxromChrCopy, 0x2000)) << "CHR RAM as copied";
    } else {
        // CHR RAM: the pattern tiles and the font the game drew equal the CHR
        // ROM of its NROM-256 sibling, which the assembler made from the
        // same tile sources; everything else it left zero.
        auto Sibling = ChrOf(AllSamples[1]);
        EXPECT_EQ(Slice(View.Patterns, 0, 0x90), Slice(Sibling, 0, 0x90)) << "pattern tiles";
        EXPECT_EQ(Slice(View.Patterns, 0x200, 0x400), Slice(Sibling, 0x200, 0x400)) << "font";
        EXPECT_TRUE(AllOf(View.Patterns, 0x90, 0x200, 0));
        EXPECT_TRUE(AllOf(View.Patterns, 0x600, 0x1010, 0));
        EXPECT_TRUE(AllOf(View.Patterns, 0x1030, 0x2000, 0));
    }
}

// Started again through its reset vector over noise in RAM (the noise is
// never 0, so a cleared $07FF shows that the game cleared RAM after the jump).
TEST_P(SampleGames, StartsAgainThroughItsResetVectorFromAnyState) {
    TMame Mame;
    if (!Mame.Present())
        GTEST_SKIP() << TMame::Missing();
    const TSample& Sample = GetParam();
    TTempDir Dir;
    TMameView View = Mame.Run(Samples / Sample.File, Dir, true);
    if (View.Markers.empty())
        return;
    ExpectRunning(Sample, View);
}

// The pad steers the game's sprite.
TEST_P(SampleGames, PadSteersItsSprite) {
    TMame Mame;
    if (!Mame.Present())
        GTEST_SKIP() << TMame::Missing();
    const TSample& Sample = GetParam();
    TTempDir Dir;
    TMameView View = Mame.Run(Samples / Sample.File, Dir, false, Sample.Button);
    if (View.Markers.empty())
        return;
    EXPECT_EQ(View.Markers[3], 0x01);
    EXPECT_EQ(uint8_t(View.Markers[5] - View.Early[5]), uint8_t(20 * Sample.Steered))
        << Sample.Button;
}

// A copy with one fault the game's own check must notice.
struct TBroken {
    const char* Label;
    size_t Sample;
    std::function<void(std::vector<uint8_t>&)> Break;
};

void PrintTo(const TBroken& Case, std::ostream* Out) {
    *Out << Case.Label;
}

const TBroken BrokenCopies[] = {
    // 8 KiB of CHR ROM announced and appended: the CHR RAM the game draws into is gone.
    {"nrom128 without CHR RAM", 0,
     [](std::vector<uint8_t>& File) {
         File[5] = 1;
         File.resize(File.size() + 0x2000, 0);
     }},
    {"nrom256 signature at $FFF0", 1,
     [](std::vector<uint8_t>& File) { File[16 + 0x7FF0] ^= 1; }},
    {"nrom256 signature at $BFF0", 1,
     [](std::vector<uint8_t>& File) { File[16 + 0x3FF9] ^= 1; }},
    {"mmc3 last byte of bank 9", 2,
     [](std::vector<uint8_t>& File) { File[16 + 10 * 0x2000 - 1] ^= 1; }},
    {"mmc3 number of bank 13", 2,
     [](std::vector<uint8_t>& File) { File[16 + 13 * 0x2000 + 4] ^= 1; }},
    {"uxrom last byte of bank 3", 3,
     [](std::vector<uint8_t>& File) { File[16 + 4 * 0x4000 - 1] ^= 1; }},
    // CHR RAM that drops writes: 8 KiB of CHR ROM announced and appended.
    {"uxrom without CHR RAM", 3,
     [](std::vector<uint8_t>& File) {
         File[5] = 1;
         File.resize(File.size() + 0x2000, 0);
     }},
    {"cnrom signature of CHR bank 2", 4,
     [](std::vector<uint8_t>& File) { File[16 + 0x8000 + 2 * 0x2000 + 0xFF8] ^= 1; }},
    // Two CHR banks announced: bank 2 and 3 fall back onto 0 and 1.
    {"cnrom with half its CHR", 4,
     [](std::vector<uint8_t>& File) {
         File[5] = 2;
         File.resize(File.size() - 0x4000);
     }},
};

class SampleGamesBroken : public ::testing::TestWithParam<TBroken> {};

std::string BrokenName(const ::testing::TestParamInfo<TBroken>& Info) {
    std::string Name;
    for (const char* c = Info.param.Label; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            Name += *c;
    return Name;
}

INSTANTIATE_TEST_SUITE_P(Each, SampleGamesBroken, ::testing::ValuesIn(BrokenCopies), BrokenName);

TEST_P(SampleGamesBroken, OwnCheckReportsAFault) {
    TMame Mame;
    if (!Mame.Present())
        GTEST_SKIP() << TMame::Missing();
    const TBroken& Case = GetParam();
    TTempDir Dir;
    auto File = ReadBytes(Samples / AllSamples[Case.Sample].File);
    Case.Break(File);
    WriteBytes(Dir / "broken.nes", File);
    TMameView View = Mame.Run(Dir / "broken.nes", Dir);
    if (View.Markers.empty())
        return;
    EXPECT_EQ(View.Markers[0], 0x52) << Case.Label;
    EXPECT_EQ(View.Markers[3], 0xFF) << Case.Label;
    const char Failed[] = "FAILED";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(View.Tile(10, 17 + i), uint8_t(Failed[i])) << Case.Label;
}
#endif

} // namespace
