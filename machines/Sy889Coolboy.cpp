// SY-889 (300-in-1), machine 4, and Coolboy RS-18 (280-in-1), machine 6: one
// write window between two firmware chunks, a fixed code patch, no options.
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/ProfileTools.h"
#include "machines/TwelveByteGlyphs.h"
#include "machines/TwelveByteRecords.h"

extern const TMachine MachineM05, MachineM07;

using namespace MachineFacts;

namespace {

struct TSingleWindow {
    const TMachine& Machine;
    std::array<uint8_t, 16> Header;
    std::span<const TFill> Fills;
    uint32_t NameEntries;
    uint32_t TableBase; // base of names, pointers and records alike
    // This and the next two are relative to TableBase, while NameEntries and GameCountWord are
    // plain image offsets.
    uint32_t FirstName;
    uint32_t PointerAddr;
    uint32_t RecordAddr;
    uint32_t GameCountWord;
    std::span<const TInstruction> CodePatch;
    uint32_t CharMap;
    uint32_t Patterns;
    std::span<const TGlyphRow> Glyphs;
};

// The last three offsets repeat TableBase plus an address from Sy889, for example 0x60000 + 0x8847
// = 0x68847, so both places have to change together.
constexpr TFill Sy889Fills[] = {
    {0x68343, 0x500, 0xFF}, // name entries
    {0x68847, 0x87F, 0xFF}, // name texts
    {0x690C6, 0x190, 0xFF}, // pointer table
    {0x692EA, 0x960, 0xFF}, // records
};
// The pointer fill of 0xC8 bytes covers 100 words and the record fill of 0x4B0 bytes covers 100
// records of twelve. The pointer area ends at 0x50DAF, exactly where the records start.
constexpr TFill CoolboyFills[] = {
    {0, 0x32000, 0x00},     // the first 200 KiB of the firmware
    {0x5044E, 0x460, 0xFF}, // name entries
    {0x508B2, 0x435, 0xFF}, // name texts
    {0x50CE7, 0xC8, 0xFF},  // pointer table
    {0x50DAF, 0x4B0, 0xFF}, // records
};

// Offsets and operands differ from CoolboyPatch, but the shape is the same: three NOPs, then one
// jump.
constexpr TInstruction Sy889Patch[] = {
    {0x7D908, 1, {0xEA}},             // NOP
    {0x7D909, 1, {0xEA}},             // NOP
    {0x7D90A, 1, {0xEA}},             // NOP
    {0x7D956, 3, {0x4C, 0xA0, 0xD9}}, // JMP $D9A0
};
constexpr TInstruction CoolboyPatch[] = {
    {0x7D8F8, 1, {0xEA}},             // NOP
    {0x7D8F9, 1, {0xEA}},             // NOP
    {0x7D8FA, 1, {0xEA}},             // NOP
    {0x7D92B, 3, {0x4C, 0x75, 0xD9}}, // JMP $D975
};

constexpr TSingleWindow Sy889 = {
    .Machine = MachineM05,
    .Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x02, 0x07, 0x00, 0x00, 0x0A,
               0x00, 0x00},
    .Fills = Sy889Fills,
    .NameEntries = 0x68343,
    .TableBase = 0x60000,
    .FirstName = 0x8847,
    .PointerAddr = 0x90C6,
    .RecordAddr = 0x92EA,
    .GameCountWord = 0x68279,
    .CodePatch = Sy889Patch,
    .CharMap = 0x6E470,
    .Patterns = 0x48000,
    .Glyphs = ExtraGlyphsOnF4,
};

constexpr TSingleWindow Coolboy = {
    .Machine = MachineM07,
    .Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x01, 0x07, 0x00, 0x00, 0x0A,
               0x00, 0x00},
    .Fills = CoolboyFills,
    .NameEntries = 0x5044E,
    .TableBase = 0x48000,
    .FirstName = 0x88B2,
    .PointerAddr = 0x8CE7,
    .RecordAddr = 0x8DAF,
    .GameCountWord = 0x50384,
    .CodePatch = CoolboyPatch,
    .CharMap = 0,
    .Patterns = 0,
    .Glyphs = {}, // the Coolboy font needs no extra glyphs
};

void MakeSingleWindow(TRomloom& Rom, const TSingleWindow& M) {
    BeginImage(Rom, M.Machine, M.Header);
    LoadFirmware(Rom, M.Machine);
    FillRanges(Rom, M.Fills);
    Rom.StoreGameData();
    Rom.WriteNameTable(M.NameEntries, M.TableBase, M.FirstName);
    WriteGameRecords12(Rom, 0, int32_t(Rom.Input().Games.size()), int32_t(M.TableBase),
                       int32_t(M.PointerAddr), int32_t(M.TableBase), int32_t(M.RecordAddr));
    Rom.PutWord(M.GameCountWord, uint16_t(Rom.Input().Games.size()));
    WriteInstructions(Rom, M.CodePatch, PlainOpcode);
    InstallGlyphs(Rom, M.CharMap, M.Patterns, M.Glyphs, 3);
}

void ReadSingleWindow(const TImageView& Rom, TImageContents& Contents, const TSingleWindow& M) {
    uint32_t Count = ReadGameCount(Rom, Contents, M.GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, M.NameEntries, M.TableBase, M.FirstName,
                  M.Machine.NameRoom);
    ReadGameRecords12(Rom, Contents.Games, 0, Count, M.TableBase, M.PointerAddr, M.TableBase);
}

void MakeM05(TRomloom& Rom) {
    MakeSingleWindow(Rom, Sy889);
}

void MakeM07(TRomloom& Rom) {
    MakeSingleWindow(Rom, Coolboy);
}

TFirmwareLayout SingleWindowLayout(const TSingleWindow& M) {
    TFirmwareLayout Layout;
    AddPatchSites(Layout, "code patch", M.CodePatch);
    return Layout;
}

TFirmwareLayout LayoutM05() {
    return SingleWindowLayout(Sy889);
}

TFirmwareLayout LayoutM07() {
    return SingleWindowLayout(Coolboy);
}

void ReadM05(const TImageView& Rom, TImageContents& Contents) {
    ReadSingleWindow(Rom, Contents, Sy889);
}

void ReadM07(const TImageView& Rom, TImageContents& Contents) {
    ReadSingleWindow(Rom, Contents, Coolboy);
}

constexpr TChunkSpec ChunksM05[] = {{"M05_00000000", 0x80000, 0x0},
                                    {"M05_007FA000", 0x6000, 0x7FA000}};
constexpr TChunkSpec ChunksM07[] = {{"M07_00000000", 0x100000, 0x0},
                                    {"M07_003FA000", 0x6000, 0x3FA000}};
constexpr TMameDriver MameM05 = {"sy889", "sy889_w25q64.bin", 8 * MiB, {}, "good"};
constexpr TMameDriver MameM07 = {"mc_cb280", "w25q32.u5", 4 * MiB, {}, "good"};
constexpr TStockDumpFile DumpsM05[] = {
    DriverDump(MameM05, 0xfcdaa6fc, "0493747facf2172b8af22010851668bb18cbb3e4")};
constexpr TStockDumpFile DumpsM07[] = {
    DriverDump(MameM07, 0xc9541bdf, "f0ce46f18658ca5dbed881e5a80460e59820bbd0")};

} // namespace

extern constexpr TMachine MachineM05 = {
    .Number = 4,
    .Prefix = "M05",
    .DisplayName = "SY-889 (300-in-1)",
    .MaxGames = 274,
    .SupportFlags = 0x00,
    .DefaultWidth = 22,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = "none",
    .ExtraChars = "@'()-!.",
    .RomSize = 8 * MiB,
    .Firmware = ChunksM05,
    .HasTestProgram = false,
    .Windows = {{{0x80000, 0x7FA000}, {0, 0}, {0, 0}}},
    .NameRoom = 0x87F,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM05,
    .Read = ReadM05,
    .Layout = LayoutM05,
    .OptionSites = nullptr, // no menu options
    .Mame = MameM05,
    .Flash = {"W25Q64", TFlashBus::Spi, 8 * MiB},
    .StockDumps = DumpsM05,
};

extern constexpr TMachine MachineM07 = {
    .Number = 6,
    .Prefix = "M07",
    .DisplayName = "Coolboy RS-18 (280-in-1)",
    .MaxGames = 100,
    .SupportFlags = 0x00,
    .DefaultWidth = 20,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = "none",
    .ExtraChars = "@",
    .RomSize = 4 * MiB,
    .Firmware = ChunksM07,
    .HasTestProgram = false,
    .Windows = {{{0x100000, 0x3FA000}, {0, 0}, {0, 0}}},
    .NameRoom = 0x435,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM07,
    .Read = ReadM07,
    .Layout = LayoutM07,
    .OptionSites = nullptr,
    .Mame = MameM07,
    .Flash = {"W25Q32", TFlashBus::Spi, 4 * MiB},
    .StockDumps = DumpsM07,
};
