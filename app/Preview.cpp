/*
 * Makes a picture of a machine's menu by running the built image in MAME. PreviewMenu builds the
 * image, writes it with a Lua script into a private temporary folder, runs MAME there and reads
 * the snapshot and name tables back into memory before the folder is removed. The script presses
 * the pad until the wanted page shows, waits for the screen to stay still, saves its results and
 * ends MAME. Both the page count and the presses rest on the list height that MenuPreview gives,
 * so they must be taken from the same build input.
 */
#include "app/Preview.h"

#include "app/Mame.h"
#include "app/MenuPreview.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Relative to the snapshot folder MAME is given, so the script's picture lands in snap/ under the
// preview's root.
constexpr const char* SnapshotName = "menu.png";

// The private folder of one preview: made at construction, removed with all
// it holds when dropped. The names it will hold are registered with the
// interruption clean-up, files before their folders, so that SIGINT, SIGTERM
// and SIGHUP remove them too.
class TPreviewFolder {
public:
    TPreviewFolder() : FRoot(CreateMameRomFolder()) { Register(FRoot); }
    ~TPreviewFolder() {
        // The slots are given back first, while the registered names still exist. The marker is
        // let go before the removal, since the folder cannot be removed while this program holds
        // it. A failed removal is ignored.
        for (int Slot : FSlots)
            UnregisterTemporary(Slot);
        ReleaseMameRomFolder(FRoot);
        std::error_code Ignored;
        fs::remove_all(FRoot, Ignored);
    }
    TPreviewFolder(const TPreviewFolder&) = delete;
    TPreviewFolder& operator=(const TPreviewFolder&) = delete;

    const fs::path& Root() const { return FRoot; }
    // Root / Relative, registered for the clean-up.
    const fs::path& Name(const fs::path& Relative) { return Register(FRoot / Relative); }

private:
    // Returns the stored path, so callers can keep the reference while they add more names.
    const fs::path& Register(fs::path Path) {
        // A deque never moves what it holds, so the names registered stay valid.
        const fs::path& Kept = FNames.emplace_back(std::move(Path));
        FSlots.push_back(RegisterTemporary(Kept));
        return Kept;
    }

    fs::path FRoot;
    std::deque<fs::path> FNames;
    std::vector<int> FSlots;
};

// Rounds up, and an empty list still has one page: 23 games at 10 lines give 3 pages. Lines must
// not be 0, which LinesPerPage sees to.
uint32_t PageCount(size_t Games, uint32_t Lines) {
    return uint32_t(std::max<size_t>((Games + Lines - 1) / Lines, 1));
}

uint32_t LinesPerPage(const TRomloom& Rom, const TBuildInput& Input) {
    std::vector<TPreviewGame> Games;
    for (const TBuildGame& Game : Input.Games)
        Games.push_back({Game.Name, Game.Chosen});
    TListPlace Own = OwnListPlace(Rom.Input().Machine.Number, Rom.ChunkSource());
    TMenuPreview Preview = MenuPreview(Rom, Own, Games);
    // The list's height H is used, not the number of preview lines, which also depends on the
    // games and the screen's bottom. At least 1, as PageCount divides by it.
    return uint32_t(std::max<int32_t>(Preview.Place.H, 1));
}

// Two digits make a byte: "3f20" gives 0x3F and 0x20. A single digit left at the end is dropped,
// and std::stoi throws on a pair it cannot read.
std::vector<uint8_t> HexBytes(const std::string& Hex) {
    std::vector<uint8_t> Bytes;
    for (size_t i = 0; i + 1 < Hex.size(); i += 2)
        Bytes.push_back(uint8_t(std::stoi(Hex.substr(i, 2), nullptr, 16)));
    return Bytes;
}

// Gives the last line that is not blank, or an empty string when the file is empty or cannot be
// opened.
std::string LastLine(const fs::path& File) {
    std::ifstream In(File);
    std::string Line, Last;
    while (std::getline(In, Line))
        if (Line.find_first_not_of(" \t\r") != std::string::npos)
            Last = Line;
    return Last;
}

std::vector<std::string> Arguments(const TMameDriver& Driver, TPreviewFolder& Folder,
                                   const TPreviewInput& Input, int Seconds) {
    std::string Size = Format("%ux%u", PreviewWidth * Input.Scale, PreviewHeight * Input.Scale);
    const fs::path& Roms = Folder.Name("roms");
    // MAME makes these folders itself under the work folder, so their names are registered before
    // it starts.
    for (const char* Made : {"cfg", "nvram", "snap"})
        Folder.Name(Made);
    std::vector<std::string> Arguments = HeadlessMameArguments(
        {Driver.Driver, Roms, Folder.Root(), Seconds, Folder.Root() / "preview.lua"});
    // The snapshot size is a whole multiple of the preview's size, and with smoothing off the
    // pixels keep hard edges.
    Arguments.insert(Arguments.end(), {"-nonvram_save", "-snapsize", Size, "-snapview", "native",
                                       "-nosnapbilinear"});
    return Arguments;
}

// Runs MAME until it ends, the limit passes or Cancel is set; true when it
// ended by itself.
bool RunToEnd(TProcess& Mame, const TPreviewInput& Input, TProcessEnd& End) {
    // A steady clock, so that a change of the system's time neither shortens nor stretches the
    // limit.
    auto Deadline = std::chrono::steady_clock::now() + Input.Limit;
    for (;;) {
        // Each wait is short so that Cancel and the deadline are looked at about every 50 ms. A
        // MAME that has already ended counts as ended even when Cancel is set.
        End = Mame.Wait(std::chrono::milliseconds(50));
        if (End.Kind != TProcessEnd::TKind::Running)
            return true;
        if ((Input.Cancel && Input.Cancel->load()) ||
            std::chrono::steady_clock::now() >= Deadline) {
            End = Mame.End();
            return false;
        }
    }
}

void WriteText(const fs::path& File, const std::string& Text) {
    WriteFileAtomic(File, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

} // namespace

uint32_t PreviewPages(const TBuildInput& Input) {
    return PageCount(Input.Games.size(), LinesPerPage(*BuilderFor(Input), Input));
}

// The same test PreviewMenu makes before it builds: a table entry alone is not enough, it must
// also name a driver.
bool PreviewPossible(uint32_t Machine) {
    const TMameDriver* Driver = FindMameDriver(Machine);
    return Driver && Driver->Driver;
}

std::string NoMameText() {
    return "MAME is not installed: install MAME to see the machine's own menu";
}

std::string NoPreviewDriverText(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    return Format("MAME has no driver for %s: there is no picture of its menu",
                  Info ? Info->DisplayName : "this machine");
}

std::string StockMenuText() {
    return "The machine's own menu, from the firmware you imported, with your games in it";
}

// Page counts from 1; 0 would wrap in the subtraction below.
std::string PreviewScript(uint32_t Page, uint32_t Lines, size_t Games, const std::string& Snapshot,
                          const fs::path& NameTableFile) {
    // Down to the page's last game (the list scrolls a line at a time on
    // some menus, a page at a time on others), then Up to its first.
    size_t First = size_t(Page - 1) * Lines;
    size_t Last = std::min(size_t(Page) * Lines, Games);
    // With 23 games and 10 lines, page 2 takes 19 Downs to game 20 and 9 Ups to game 11; page 3
    // takes 22 Downs to game 23 and 2 Ups to game 21. Page 1 needs no presses.
    size_t Downs = Page > 1 && Last > 0 ? Last - 1 : 0;
    size_t Ups = Page > 1 && Last > First ? Last - 1 - First : 0;
    std::ostringstream Lua;
    // The path stands in Lua's long brackets, where backslashes are not escapes. Each press takes
    // six frames, held from step 1 to step 4, so that the menu sees separate presses. A stage is
    // over after 20 unchanged frames, or at its upper bound when the screen keeps moving. The
    // tables are written as 8192 hex digits, and only when the PPU device is found.
    Lua << "local downs, ups = " << Downs << ", " << Ups << "\n"
        << "local snapshot = '" << Snapshot << "'\n"
        << "local tables = [[" << Utf8FromPath(NameTableFile) << "]]\n"
        << R"(local screen
for _, s in pairs(manager.machine.screens) do screen = s break end
local pad = manager.machine.ioport.ports[':IO0'].fields
local ppu = manager.machine.devices[':soc:ppu']
local frame, still, previous, since = 0, 0, nil, 0
-- booting, then pressing, then waiting for the screen to stay still
local stage, taps = 'boot', 0
local function settled(least, most)
  return (since >= least and still >= 20) or since >= most
end
emu.register_frame_done(function()
  frame = frame + 1
  since = since + 1
  local now = screen:pixels()
  if now == previous then still = still + 1 else still = 0 end
  previous = now
  if stage == 'boot' then
    if settled(60, 900) then stage, since = 'press', 0 end
  elseif stage == 'press' then
    local step = since % 6
    if taps < downs + ups then
      local button = taps < downs and 'P1 Down' or 'P1 Up'
      if step == 1 then pad[button]:set_value(1) end
      if step == 4 then pad[button]:clear_value() taps = taps + 1 end
    elseif step == 0 then
      stage, since, still = 'settle', 0, 0
    end
  elseif settled(10, 600) then
    if ppu then
      local space = ppu.spaces['videoram']
      local out = io.open(tables, 'w')
      for a = 0x2000, 0x2fff do out:write(string.format('%02x', space:read_u8(a))) end
      out:close()
    end
    screen:snapshot(snapshot)
    os.exit(0)
  end
end)
)";
    return Lua.str();
}

TPreviewResult PreviewMenu(const TPreviewInput& Input) {
    uint32_t Machine = Input.Build.Machine;
    const TMameDriver* Driver = FindMameDriver(Machine);
    if (!Driver || !Driver->Driver)
        Fail("%s", NoPreviewDriverText(Machine).c_str());
    if (Input.Mame.empty())
        Fail("%s", NoMameText().c_str());
    TBuildInput Build = Input.Build;
    // The MAME folder takes the flat image, so the header is left off whatever the caller asked
    // for.
    Build.Header = false;
    Build.TestPatch = false;
    TPreviewResult Result;
    Result.Build = BuildGames(Build);
    const TRomloom& Rom = *Result.Build.Builder;
    Result.StockMenu = !Rom.UsedOpenMenu();
    uint32_t Lines = LinesPerPage(Rom, Build);
    size_t Count = Build.Games.size();
    Result.Pages = PageCount(Count, Lines);
    // Checked only now because the page count needs the builder. PreviewScript relies on this
    // range.
    if (Input.Page < 1 || Input.Page > Result.Pages)
        Fail("page %u is past the list's last page, %u", Input.Page, Result.Pages);
    if (Input.Scale < 1 || Input.Scale > PreviewScaleMax)
        Fail("the scale %u is not 1 to %u", Input.Scale, PreviewScaleMax);

    // Names are registered before anything is written under them, so an interruption halfway finds
    // them. Folder is declared before the process and thus outlives it.
    TPreviewFolder Folder;
    const fs::path& Roms = Folder.Name("roms");
    Folder.Name(fs::path("roms") / Driver->Driver);
    Folder.Name(fs::path("roms") / Driver->Driver / PathFromUtf8(Driver->RomFile));
    for (const TMameExtraFile& Extra : Driver->Extras)
        Folder.Name(fs::path("roms") / Driver->Driver / PathFromUtf8(Extra.Name));
    Result.Warnings = WriteMameRomFolder(Roms, *Driver, Result.Build.Image, Rom.ChunkSource());
    const fs::path& Tables = Folder.Name("tables.txt");
    // Must be the name that Arguments passes to MAME as its script.
    const fs::path& Script = Folder.Name("preview.lua");
    const fs::path& Snapshot = Folder.Name(fs::path("snap") / SnapshotName);
    const fs::path& Output = Folder.Name("mame.txt");
    Folder.Name(fs::path("snap") / Driver->Driver); // where MAME names snapshots by default
    Folder.Name(fs::path(".romloom-mame"));
    WriteText(Script, PreviewScript(Input.Page, Lines, Count, SnapshotName, Tables));

    // Emulated time for booting, every press and settling, with room to spare.
    int Seconds = 30 + int((Count / 10) + 1) * int(Input.Page);
    TProcess Mame(Input.Mame, Arguments(*Driver, Folder, Input, Seconds), Output);
    TProcessEnd End;
    bool Ended = RunToEnd(Mame, Input, End);
    // Cancelling wins over whatever the run left: the result carries only the Cancelled flag, even
    // if a picture was drawn.
    if (Input.Cancel && Input.Cancel->load()) {
        TPreviewResult Cancelled;
        Cancelled.Cancelled = true;
        return Cancelled;
    }
    std::error_code Error;
    // The snapshot decides, not how MAME ended: a run stopped at the limit still succeeds if its
    // picture is there.
    if (!fs::is_regular_file(Snapshot, Error)) {
        if (!Ended)
            Fail("MAME did not draw the menu (it ran past %lld seconds)",
                 static_cast<long long>(Input.Limit.count()));
        std::string Line = LastLine(Output);
        Fail("MAME did not draw the menu (%s%s%s)", Describe(End).c_str(), Line.empty() ? "" : ": ",
             Line.c_str());
    }
    Result.Png = ReadWholeFile(Snapshot);
    std::ifstream In(Tables);
    std::string Hex;
    // Without a tables file the read fails and NameTables stays empty; the picture is still
    // returned.
    if (In >> Hex)
        Result.NameTables = HexBytes(Hex);
    return Result;
}
