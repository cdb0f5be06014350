/*
 * Decides when the menu programs compiled into Romloom may stand in for a machine's firmware,
 * recognises such a menu in a flash image and handles its title. Chunk names and machine numbers
 * are looked up in the catalog, then compared with the built-in chunks. HasOpenMenu is the gate
 * for recognising a menu, finding its title block and handing out firmware chunks, so an
 * incomplete set is treated as no menu. Builds get the chunks through BuiltInChunks, while the
 * warning functions describe what the last Make did with the title.
 */
#include "machines/OpenMenu.h"

#include "base/Error.h"
#include "builder/ChunkSource.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"

#include <algorithm>
#include <string_view>

namespace {

// Of the menu's own bytes (neither 0x00 nor 0xFF, which blank and erased
// chips hold too), the share a flash must hold unchanged, and how many such
// bytes a menu has at least.
constexpr double OwnBytesKept = 0.9;
// Without this floor a menu with no such bytes would meet the share trivially, as 0 of 0.
constexpr uint64_t MinOwnBytes = 256;
// The flash offset of the CPU's reset vector $FFFC, two bytes long.
constexpr uint32_t ResetVector = 0x7FFFC;
// The column before which the menu's text stops: the frame and the screen's
// outer 8 pixels lie beyond.
constexpr uint8_t TitleEnd = 30;
// The HKB-502's menu also ends its title at a 0, which its No Title writes.
constexpr uint32_t TitleEndsAtZero = 13;

// Searches the firmware lists of the whole catalog and returns the first machine that names the
// chunk, or nullptr.
const TMachineInfo* MachineOfChunk(const std::string& Name) {
    for (const TMachineInfo& Machine : Machines())
        for (const TChunkSpec& Chunk : Machine.Firmware)
            if (Name == Chunk.Name)
                return &Machine;
    return nullptr;
}

} // namespace

// Two different nulls: no descriptor for the number, or a descriptor without a MAME driver, as for
// machine 1.
bool OpenMenuMachine(uint32_t Machine) {
    const TMameDriver* Driver = FindMameDriver(Machine);
    return Driver && Driver->Driver;
}

bool HasOpenMenu(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    // An empty firmware list must be refused here, because the loop below would find nothing wrong
    // with it.
    if (!Info || Info->Firmware.empty() || !OpenMenuMachine(Machine))
        return false;
    for (const TChunkSpec& Chunk : Info->Firmware)
        if (BuiltInChunk(Chunk.Name).size() != Chunk.Length)
            return false;
    return true;
}

bool IsFirmwareChunk(const std::string& Name) {
    return MachineOfChunk(Name) != nullptr;
}

bool IsOpenMenuChunk(const std::string& Name) {
    const TMachineInfo* Machine = MachineOfChunk(Name);
    return Machine && HasOpenMenu(Machine->Number);
}

bool HoldsOpenMenu(uint32_t Machine, std::span<const uint8_t> Flash) {
    if (!HasOpenMenu(Machine))
        return false;
    // Cannot be null here: HasOpenMenu has already found the machine.
    const TMachineInfo& Info = *FindMachine(Machine);
    uint64_t Own = 0, Kept = 0;
    bool ResetKept = false;
    for (const TChunkSpec& Chunk : Info.Firmware) {
        std::span<const uint8_t> Menu = BuiltInChunk(Chunk.Name);
        // Added in 64 bits so that a large offset cannot wrap and pass the check.
        if (uint64_t{Chunk.Offset} + Chunk.Length > Flash.size())
            return false;
        for (uint32_t i = 0; i < Chunk.Length; ++i) {
            uint8_t Byte = Menu[i];
            if (Byte != 0x00 && Byte != 0xFF) {
                ++Own;
                Kept += Flash[Chunk.Offset + i] == Byte;
            }
        }
        // Only a chunk that holds both vector bytes is asked. If none does, ResetKept stays false
        // and the flash is not recognised.
        if (Chunk.Offset <= ResetVector && ResetVector + 2 <= Chunk.Offset + Chunk.Length) {
            uint32_t At = ResetVector - Chunk.Offset;
            ResetKept = Flash[ResetVector] == Menu[At] && Flash[ResetVector + 1] == Menu[At + 1];
        }
    }
    // The vector must match exactly, while the rest may differ a little: of 1000 own bytes, 900
    // must be unchanged.
    return ResetKept && Own >= MinOwnBytes && double(Kept) >= OwnBytesKept * double(Own);
}

std::optional<uint32_t> OpenMenuTitleBlock(uint32_t Machine) {
    if (!HasOpenMenu(Machine))
        return std::nullopt;
    static const std::string Mark = std::string("ROMLOOM") + char(0xFF);
    std::optional<uint32_t> Found;
    for (const TChunkSpec& Chunk : FindMachine(Machine)->Firmware) {
        std::span<const uint8_t> Menu = BuiltInChunk(Chunk.Name);
        std::string_view Bytes(reinterpret_cast<const char*>(Menu.data()), Menu.size());
        // Starts at 2 because the row and column bytes stand before the text and must lie in the
        // same chunk. Found at index 0x102 of a chunk at 0x60000, the block is at 0x60100.
        for (size_t At = Bytes.find(Mark, 2); At != std::string_view::npos;
             At = Bytes.find(Mark, At + 1)) {
            if (Found)
                return std::nullopt; // two candidates: none is the block
            Found = Chunk.Offset + uint32_t(At) - 2;
        }
    }
    return Found;
}

std::optional<std::string> ReadOpenMenuTitle(uint32_t Machine, std::span<const uint8_t> Flash) {
    std::optional<uint32_t> Block = OpenMenuTitleBlock(Machine);
    if (!Block || !HoldsOpenMenu(Machine, Flash) || uint64_t{*Block} + 2 > Flash.size())
        return std::nullopt;
    // The menu draws nothing from row 30 or column TitleEnd on, and stops
    // before column TitleEnd; a code it has no glyph for shows as a blank.
    std::string Title;
    uint8_t Row = Flash[*Block], Column = Flash[*Block + 1];
    // An empty title, not nullopt: the menu is there but draws none.
    if (Row >= 30 || Column >= TitleEnd)
        return Title;
    // At column 2 at most 28 characters fit before column 30, or fewer if OpenMenuTitleMax is
    // smaller.
    size_t Shown = std::min<size_t>(OpenMenuTitleMax, TitleEnd - Column);
    for (uint32_t At = *Block + 2; At < Flash.size() && Flash[At] != 0xFF && Title.size() < Shown;
         ++At) {
        if (Flash[At] == 0 && Machine == TitleEndsAtZero)
            break;
        // Lower-case letters lie above 0x5F and so come out as blanks.
        Title += Flash[At] >= 0x20 && Flash[At] <= 0x5F ? char(Flash[At]) : ' ';
    }
    return Title;
}

std::string TitleIgnoredReason(const TRomloom& Rom) {
    if (!Rom.TitleIgnored())
        return {};
    const TMachineInfo* Info = FindMachine(Rom.Input().Machine.Number);
    return std::string("the image carries the firmware of ") +
           (Info ? Info->DisplayName : "the machine") + ", whose menu shows its own title";
}

// Silent when there is no title, when the build ignored it, or when the options hide it; a warning
// about its characters would mean nothing then.
std::string MenuTitleWarning(const TRomloom& Rom) {
    if (Rom.Input().Options.Title.empty() || Rom.TitleIgnored() ||
        TitleHidden(Rom.Input().Options, Rom.Input().Machine))
        return {};
    TMenuTitle Title = OpenMenuTitle(Rom.Input().Options.Title, Rom.Input().Machine.NameChars);
    return Title.LeftOut.empty() ? std::string() : LeftOutWarning(Title.LeftOut, "title");
}

std::string MenuTitleCutWarning(const TRomloom& Rom) {
    if (Rom.Input().Options.Title.empty() || Rom.TitleIgnored() ||
        TitleHidden(Rom.Input().Options, Rom.Input().Machine))
        return {};
    TMenuTitle Title = OpenMenuTitle(Rom.Input().Options.Title, Rom.Input().Machine.NameChars);
    // Length counts the whole title and Text holds what is shown, so equal sizes mean nothing was
    // cut.
    if (Title.Length <= Title.Text.size())
        return {};
    return Format("the menu shows %zu of the title's %zu characters: \"%s\"", Title.Text.size(),
                  Title.Length, Title.Text.c_str());
}

std::string OpenMenuNotice(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    return std::string("no firmware of ") + (Info ? Info->DisplayName : "this machine") +
           " was found, so the image carries Romloom's own open menu; importing the "
           "machine's firmware brings its stock menu back";
}

namespace {
// Every machine with a test program runs the same one, built in once.
constexpr const char* TestProgramChunk = "TESTPROG";

// Each machine has its own name for the test chunk; Locate maps them all to the single built-in
// one.
bool IsTestProgramChunk(const std::string& Name) {
    for (const TMachineInfo& Machine : Machines())
        if (Machine.HasTestProgram && Name == TestChunkName(Machine.Number))
            return true;
    return false;
}

class TBuiltInChunks : public TChunkSource {
public:
    std::optional<TChunkLocation> Locate(const std::string& Name) const override {
        std::span<const uint8_t> Data =
            BuiltInChunk(IsTestProgramChunk(Name) ? std::string(TestProgramChunk) : Name);
        // Nothing is built in under the name, or it is a firmware chunk whose machine lacks a
        // whole menu. Handing out part of a set could mix it with stock firmware.
        if (Data.empty() || (IsFirmwareChunk(Name) && !IsOpenMenuChunk(Name)))
            return std::nullopt;
        TChunkLocation Location;
        Location.BuiltIn = Data;
        Location.Size = Data.size();
        return Location;
    }
    const std::vector<std::filesystem::path>& Folders() const override { return FNone; }

private:
    // Stays empty; it exists because Folders returns a reference, which needs an object that
    // outlives the call.
    std::vector<std::filesystem::path> FNone;
};
} // namespace

const TChunkSource& BuiltInChunks() {
    // Created on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TBuiltInChunks Chunks;
    return Chunks;
}
