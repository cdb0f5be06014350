// SY-889 (300-in-1), machine 4, and Coolboy RS-18 (280-in-1), machine 6: one
// write window between two firmware chunks, a fixed code patch, no options.
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/ProfileTools.h"
#include "machines/Profiles.h"
#include "machines/Readers.h"
#include "machines/TwelveByteGlyphs.h"
#include "machines/TwelveByteRecords.h"

namespace {

struct TSingleWindow {
    TRomloom::TWindow Window;
    uint32_t MaxGameNameSize;
    uint32_t RomSize;
    const char* LowChunk; // loaded at 0
    const char* HighChunk;
    uint32_t HighChunkOffset;
    std::array<uint8_t, 16> Header;
    std::span<const TFill> Fills;
    uint32_t NameEntries;
    uint32_t TableBase; // base of names, pointers and records alike
    uint32_t FirstName;
    uint32_t PointerAddr;
    uint32_t RecordAddr;
    uint32_t GameCountWord;
    std::span<const TInstruction> CodePatch;
    uint32_t CharMap;
    uint32_t Patterns;
    std::span<const TGlyphRow> Glyphs;
};

constexpr TFill Sy889Fills[] = {
    {0x68343, 0x500, 0xFF}, // name entries
    {0x68847, 0x87F, 0xFF}, // name texts
    {0x690C6, 0x190, 0xFF}, // pointer table
    {0x692EA, 0x960, 0xFF}, // records
};
constexpr TFill CoolboyFills[] = {
    {0, 0x32000, 0x00},     // the first 200 KiB of the firmware
    {0x5044E, 0x460, 0xFF}, // name entries
    {0x508B2, 0x435, 0xFF}, // name texts
    {0x50CE7, 0xC8, 0xFF},  // pointer table
    {0x50DAF, 0x4B0, 0xFF}, // records
};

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
    .Window = {0x80000, 0x7FA000},
    .MaxGameNameSize = 0x87F,
    .RomSize = 0x800000,
    .LowChunk = "M05_00000000",
    .HighChunk = "M05_007FA000",
    .HighChunkOffset = 0x7FA000,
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
    .Window = {0x100000, 0x3FA000},
    .MaxGameNameSize = 0x435,
    .RomSize = 0x400000,
    .LowChunk = "M07_00000000",
    .HighChunk = "M07_003FA000",
    .HighChunkOffset = 0x3FA000,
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
    Rom.SetWriteWindows(M.Window, {0, 0}, {0, 0});
    Rom.SetMaxGameNameSize(M.MaxGameNameSize);
    BeginImage(Rom, M.RomSize, M.Header);
    Rom.LoadChunk(M.LowChunk, 0);
    Rom.LoadChunk(M.HighChunk, M.HighChunkOffset);
    FillRanges(Rom, M.Fills);
    Rom.StoreGameData();
    Rom.WriteNameTable(M.NameEntries, M.TableBase, M.FirstName);
    WriteGameRecords12(Rom, 0, int32_t(Rom.GameCount()), int32_t(M.TableBase),
                       int32_t(M.PointerAddr), int32_t(M.TableBase), int32_t(M.RecordAddr));
    Rom.PutWord(M.GameCountWord, uint16_t(Rom.GameCount()));
    WriteInstructions(Rom, M.CodePatch, PlainOpcode);
    InstallGlyphs(Rom, M.CharMap, M.Patterns, M.Glyphs, 3);
}

void ReadSingleWindow(const TImageView& Rom, TImageContents& Contents, const TSingleWindow& M) {
    uint32_t Count = ReadGameCount(Rom, Contents, M.GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, M.NameEntries, M.TableBase, M.FirstName,
                  M.MaxGameNameSize);
    ReadGameRecords12(Rom, Contents.Games, 0, Count, M.TableBase, M.PointerAddr, M.TableBase);
}

} // namespace

void MakeM05(TRomloom& Rom) {
    MakeSingleWindow(Rom, Sy889);
}

void MakeM07(TRomloom& Rom) {
    MakeSingleWindow(Rom, Coolboy);
}

TFirmwareLayout SingleWindowLayout(uint32_t Machine) {
    TFirmwareLayout Layout;
    AddPatchSites(Layout, "code patch", (Machine == 4 ? Sy889 : Coolboy).CodePatch);
    return Layout;
}

void ReadM05(const TImageView& Rom, TImageContents& Contents) {
    ReadSingleWindow(Rom, Contents, Sy889);
}

void ReadM07(const TImageView& Rom, TImageContents& Contents) {
    ReadSingleWindow(Rom, Contents, Coolboy);
}
