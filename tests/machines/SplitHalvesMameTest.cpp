// The FC Pocket's shared address line (A25, $412C bit 0) in MAME, on our open
// menu: a game whose PRG lies in the lower 32 MiB and whose CHR in the upper
// starts with the wrong tiles; the same list built with --same-half starts it
// with its own (pinned to MAME 0.251).
#include "firmware/ChunkStore.h"
#include "app/Mame.h"
#include "machines/OpenMenu.h"
#include "builder/SplitHalves.h"
#include "machines/MameDrivers.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using TBytes = std::vector<uint8_t>;

constexpr uint32_t FcPocket = 7;
constexpr uint32_t Half = 0x2000000;
const std::filesystem::path PixelGarden =
    std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples/Pixel Garden.nes";

// What the run saw once the game had started: CPU RAM $00F0-$00F3 and the
// pattern tables $0000-$1FFF as the PPU reads them.
struct TSeen {
    TBytes Markers, Patterns;
};

// Runs Image on the fcpocket driver, presses A on the menu's first game and
// reads what the game shows; empty when MAME wrote nothing.
TSeen RunGame(const TBytes& Image, const std::filesystem::path& Dir) {
    const TMameDriver& Driver = *FindMameDriver(FcPocket);
    std::filesystem::create_directories(Dir / "roms");
    WriteMameRomFolder(Dir / "roms", Driver, Image, TChunkStore());
    std::filesystem::path Out = Dir / "seen.txt";
    std::ofstream(Dir / "run.lua") << "local out_path = [[" << Out.string() << "]]\n" << R"(
local cpu = manager.machine.devices[':soc:maincpu'].spaces['program']
local ppu = manager.machine.devices[':soc:ppu'].spaces['videoram']
local pad = manager.machine.ioport.ports[':IO0'].fields
local frame = 0
local function hex(space, from, to)
  local t = {}
  for a = from, to do t[#t + 1] = string.format('%02x', space:read_u8(a)) end
  return table.concat(t)
end
emu.register_frame_done(function()
  frame = frame + 1
  if frame == 90 then pad['A']:set_value(1) end
  if frame == 93 then pad['A']:clear_value() end
  if frame == 220 then
    local out = io.open(out_path, 'w')
    out:write(hex(cpu, 0xF0, 0xF3), ' ', hex(ppu, 0x0000, 0x1FFF), '\n')
    out:close()
    os.exit(0)
  end
end)
)";
    TMameRunOptions Options;
    Options.Driver = Driver.Driver;
    Options.RomFolder = Dir / "roms";
    Options.Work = Dir / "work";
    Options.Script = Dir / "run.lua";
    Options.Seconds = 8;
    Options.KillAfter = 120;
    TMameRunResult Result = RunMameHeadless(Options);
    TSeen Seen;
    std::ifstream In(Out);
    std::string Markers, Patterns;
    if (!(In >> Markers >> Patterns)) {
        ADD_FAILURE() << "MAME wrote nothing (exit " << Result.ExitCode << "): " << Result.Stderr;
        return Seen;
    }
    for (auto [Hex, Bytes] : {std::pair{&Markers, &Seen.Markers}, {&Patterns, &Seen.Patterns}})
        for (size_t i = 0; i + 1 < Hex->size(); i += 2)
            Bytes->push_back(uint8_t(std::stoi(Hex->substr(i, 2), nullptr, 16)));
    return Seen;
}

class SplitHalvesMame : public testing::Test {
protected:
    void SetUp() override {
        if (TestMame().empty())
            GTEST_SKIP() << MameMissing();
        if (!HasOpenMenu(FcPocket))
            GTEST_SKIP() << "this build carries no open menu for the FC Pocket";
#ifndef _WIN32
        setenv("XDG_DATA_HOME", (Dir / "xdg").c_str(), 1);
#endif
    }

    // Pixel Garden first in the list, then fillers (PRG only, never started)
    // that fill the small window and all but 32 KiB of the big window's lower
    // half once Pixel Garden's 32 KiB PRG is in: its PRG ends below the line,
    // its 8 KiB CHR starts on it.
    TBytes BuildList(bool SameHalf, TRomloom& Rom) {
        Rom.Input().Options.SameHalf = SameHalf;
        Rom.AddGame(PixelGarden, "PIXEL GARDEN");
        auto Filler = [&](uint32_t Size) {
            return WriteNesFile(Dir.Path(), "fill" + std::to_string(Size) + ".nes",
                                {.PrgSize = Size, .ChrSize = 0});
        };
        for (int i = 0; i < 61; ++i)
            Rom.AddGame(Filler(0x80000), "FILLER");
        for (uint32_t Size : {0x40000u, 0x20000u, 0x20000u, 0x10000u, 0x8000u})
            Rom.AddGame(Filler(Size), "FILLER");
        return Build(Rom);
    }

    TTempDir Dir;
};

TEST_F(SplitHalvesMame, SplitGameStartsWithTheWrongTilesAndSameHalfMendsIt) {
    for (bool SameHalf : {false, true}) {
        SCOPED_TRACE(SameHalf ? "--same-half" : "default placement");
        TRomloom Rom = MakeBuilder(FcPocket, Dir / "no-firmware");
        TBytes Image = BuildList(SameHalf, Rom);
        const TGameInfo& Game = Rom.Input().Games[0];
        EXPECT_EQ(SplitHalfGames(Rom.Input()).empty(), SameHalf);
        EXPECT_EQ(Game.PrgAddr / Half == Game.ChrAddr / Half, SameHalf);

        TSeen Seen = RunGame(Image, Dir / (SameHalf ? "same" : "split"));
        if (Seen.Markers.empty())
            continue;
        EXPECT_EQ(Seen.Markers[0], 0x52) << "the game runs from its PRG";
        EXPECT_EQ(Seen.Markers[1], 2);
        TBytes Own = Slice(Image, Game.ChrAddr, 0x2000);
        if (SameHalf) {
            EXPECT_EQ(Seen.Patterns, Own);
        } else {
            // The line set for the PRG's half moves the CHR reads there too:
            // the PPU reads our menu's own tiles at flash 0x0.
            EXPECT_NE(Seen.Patterns, Own);
            EXPECT_EQ(Seen.Patterns, Slice(Image, Game.ChrAddr - Half, 0x2000));
        }
    }
}

} // namespace
