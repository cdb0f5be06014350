/*
 * Drives a menu image in MAME from a list of timed steps and turns the dumped memory back into
 * text. Press, Tap, Reset and Dump only record steps in FSteps; Run writes them out as a Lua
 * script, starts MAME and fills FScreens from the dump file, so Screen has something to return
 * only after Run. TMenuText then inverts the image's character map to read tiles as letters.
 */
#include "support/MenuScreen.h"

#include "app/Mame.h"
#include "machines/MameDrivers.h"
#include "support/MameRun.h"

#include <algorithm>
#include <fstream>

namespace {

TBytes HexBytes(const std::string& Hex) {
    TBytes Result;
    Result.reserve(Hex.size() / 2);
    // Two digits make a byte, so "0aff" gives 0x0A and 0xFF; an odd last digit is dropped.
    for (size_t i = 0; i + 1 < Hex.size(); i += 2)
        Result.push_back(uint8_t(std::stoi(Hex.substr(i, 2), nullptr, 16)));
    return Result;
}

} // namespace

std::string TScreen::Tiles(int Row, int Col, int Len, int Table) const {
    std::string Result;
    for (int i = 0; i < Len; ++i)
        Result += char(Tile(Row, Col + i, Table));
    return Result;
}

// Press(10, "A") writes a press at frame 10 and a release at 12. FLast keeps the latest frame of
// any step, so steps may be added in any order. Button is a field name of the IO0 port and goes
// into Lua quotes unescaped.
void TMenuRun::Press(int Frame, const std::string& Button, int Frames) {
    FSteps << "  {" << Frame << ", 'press', '" << Button << "'},\n";
    FSteps << "  {" << Frame + Frames << ", 'release', '" << Button << "'},\n";
    FLast = std::max(FLast, Frame + Frames);
}

// Tap(100, "A", 3) presses at 100, 104 and 108, releases at 102, 106 and 110, and returns 112,
// where a next tap would start. Every must exceed the 2 frames a press lasts, or the button is not
// let go between taps.
int TMenuRun::Tap(int Frame, const std::string& Button, int Count, int Every) {
    for (int i = 0; i < Count; ++i)
        Press(Frame + i * Every, Button);
    return Frame + Count * Every;
}

void TMenuRun::Reset(int Frame) {
    FSteps << "  {" << Frame << ", 'reset'},\n";
    FLast = std::max(FLast, Frame);
}

// Label must be one word, as ReadDumps splits at blanks, and not "end", which the script uses for
// its own last dump.
void TMenuRun::Dump(int Frame, const std::string& Label) {
    FSteps << "  {" << Frame << ", 'dump', '" << Label << "'},\n";
    FLast = std::max(FLast, Frame);
}

bool TMenuRun::Run(const std::filesystem::path& Dir, const TBytes& Image, std::string& Failure) {
    const TMameDriver* Driver = FindMameDriver(FMachine);
    if (!Driver || !Driver->Driver) {
        Failure = "no MAME driver for machine " + std::to_string(FMachine);
        return false;
    }
    std::filesystem::create_directories(Dir / "roms");
    WriteMameRomFolder(Dir / "roms", *Driver, Image, TChunkStore());
    std::filesystem::path Out = Dir / "dump.txt", Script = Dir / "run.lua";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before MAME starts.
    std::ofstream(Script) << LuaScript(Out);
    TMameRunOptions Options;
    Options.Driver = Driver->Driver;
    Options.RomFolder = Dir / "roms";
    Options.Work = Dir / "work";
    Options.Script = Script;
    // Counts 60 frames to a second: with FLast 300 the limit is 8 seconds, while the script stops
    // at frame 301, after about 5.
    Options.Seconds = FLast / 60 + 3; // the script ends the run before this
    Options.KillAfter = 120;
    TMameRunResult Result = RunMameHeadless(Options);
    // The "end" dump is the last step, so its presence shows that the script got through; earlier
    // dumps alone count as failure.
    if (!ReadDumps(Out) || !FScreens.count("end")) {
        Failure = "MAME exit " + std::to_string(Result.ExitCode) +
                  (Result.Killed ? " (killed)" : "") + ":\n" + Result.Stdout + Result.Stderr;
        return false;
    }
    return true;
}

// The callback looks for steps of the current frame and runs them in the order they were added.
// Its frame count goes on through a soft reset, so later steps keep their absolute frames. Each
// dump is one flushed line and survives if MAME is killed afterwards.
std::string TMenuRun::LuaScript(const std::filesystem::path& Out) const {
    std::ostringstream Lua;
    // MAME runs the script again after a reset: the first run goes on alone.
    Lua << "if romloom_started then return end\nromloom_started = true\n"
        << "local steps = {\n"
        << FSteps.str() << "  {" << FLast + 1 << ", 'dump', 'end'},\n}\n"
        << "local last = " << FLast + 1 << "\n"
        << "local out = io.open([[" << Out.string() << "]], 'w')\n"
        << R"(local ppu = manager.machine.devices[':soc:ppu'].spaces['videoram']
local cpu = manager.machine.devices[':soc:maincpu'].spaces['program']
local pad = manager.machine.ioport.ports[':IO0'].fields
local frame = 0
local function hex(space, from, to)
  local t = {}
  for a = from, to do t[#t + 1] = string.format('%02x', space:read_u8(a)) end
  return table.concat(t)
end
emu.register_frame_done(function()
  frame = frame + 1
  for _, s in ipairs(steps) do
    if s[1] == frame then
      if s[2] == 'press' then pad[s[3]]:set_value(1)
      elseif s[2] == 'release' then pad[s[3]]:clear_value()
      elseif s[2] == 'reset' then
        for a = 0, 0x7ff do cpu:write_u8(a, 0) end
        manager.machine:soft_reset()
      else
        out:write(s[3], ' ', hex(ppu, 0x2000, 0x2fff), ' ', hex(cpu, 0x0000, 0x07ff), ' ',
                  hex(ppu, 0x0000, 0x1fff), '\n')
        out:flush()
      end
    end
  end
  if frame >= last then out:close() os.exit(0) end
end)
)";
    return Lua.str();
}

bool TMenuRun::ReadDumps(const std::filesystem::path& Out) {
    std::ifstream In(Out);
    std::string Label, Tables, Ram, Patterns;
    // A line that ends before its fourth field is left out, and a repeated label replaces the
    // earlier screen.
    while (In >> Label >> Tables >> Ram >> Patterns)
        FScreens[Label] = {HexBytes(Tables), HexBytes(Ram), HexBytes(Patterns)};
    return !FScreens.empty();
}

TMenuText::TMenuText(const TBytes& Image, uint32_t CharMap, uint32_t LowerOffset, bool Wide) {
    auto TileOf = [&](uint32_t Entry) {
        uint8_t Tile = Image.at(CharMap + Entry);
        return Wide ? uint8_t(Tile * 2 + 1) : Tile;
    };
    for (int Char = 0x20; Char < 0x60; ++Char) {
        // emplace leaves an existing entry alone, which is how the lowest character keeps a shared
        // tile. 'A' (0x41) is read from entry 0x21.
        FUpper.emplace(TileOf(uint32_t(Char - 0x20)), char(Char));
        FLower.emplace(TileOf(uint32_t(Char - 0x20) + LowerOffset), char(Char));
    }
}

std::string TMenuText::Text(const TScreen& Screen, int Row, int Col, int Len,
                            bool LowerHalf) const {
    std::string Result;
    for (int i = 0; i < Len && Col + i < 32; ++i) {
        uint8_t Tile = Screen.Tile(Row, Col + i);
        const auto& Map = LowerHalf ? FLower : FUpper;
        auto Found = Map.find(Tile);
        // The order matters: tile 0 is a blank whatever the map says, and a mapped tile below 0x10
        // reads as its character, not as '~'.
        Result += Tile == 0x00         ? ' '
                  : Found != Map.end() ? Found->second
                  : Tile < 0x10        ? '~'
                                       : '?';
    }
    return Result;
}

std::string TMenuText::Line(const TScreen& Screen, int Row, int Col, int Len) const {
    std::string Up = Text(Screen, Row, Col, Len), Low = Text(Screen, Row + 1, Col, Len, true);
    // Both readings are returned, so a failed comparison shows which half is wrong.
    if (Up != Low)
        return "upper '" + Up + "', lower '" + Low + "'";
    return Trimmed(Up);
}

std::string TMenuText::Trimmed(std::string Text) {
    while (!Text.empty() && Text.back() == ' ')
        Text.pop_back();
    return Text;
}
