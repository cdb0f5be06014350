// FC Pocket (600-in-1), machine 7: a 64 MiB image whose menu reads the
// records of games 0 to 298 from one bank and the rest from the next, through
// one pointer table. Its CPU reads opcodes XORed with 0xA1.
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"
#include "machines/TwelveByteGlyphs.h"
#include "machines/TwelveByteRecords.h"

#include <algorithm>

// Declared ahead because MakeM08 reads the descriptor while the descriptor at the end of the file
// points back to MakeM08.
extern const TMachine MachineM08;

using namespace MachineFacts;

namespace {

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x68, 0x00, 0x80, 0x2B,
                                            0x01, 0x0F, 0x07, 0x00, 0x00, 0x09, 0x00, 0x00};

constexpr uint32_t GameCountWord = 0x6A29D;
constexpr uint32_t ListH = 0x6A2A1;
constexpr uint32_t ListX = 0x6A2A3;
constexpr uint32_t ListY = 0x6A2A4;
constexpr uint32_t ListWidth = 0x7E5C2;
constexpr uint32_t NameEntries = 0x6A2CC;
// A base plus a CPU address gives an offset in the image: the first name at 0x8000 lands at
// 0x66000 + 0x8000 = 0x6E000. The pointer and record bases below work the same way.
constexpr uint32_t NameBase = 0x66000;
constexpr uint32_t FirstName = 0x8000;
constexpr uint32_t NameTexts = NameBase + FirstName;
constexpr uint32_t NameAreaSize = 0x2000;
constexpr uint32_t PointerBase = 0x62000; // and the records of the first group
constexpr uint32_t FirstPointerAddr = 0x8C2E;
constexpr uint32_t FirstRecordAddr = 0x90DE;
// 0x8C2E + 299 * 2 = 0x8E84, so this address depends on FirstGroupSize and has to change with it.
constexpr uint32_t SecondPointerAddr = 0x8E84; // directly after word 298
constexpr uint32_t SecondRecordBase = 0x64000;
constexpr uint32_t SecondRecordAddr = 0x8C8F;
// PointerBase + FirstPointerAddr. The 600 words take 0x4B0 bytes and end at 0x6B0DE, exactly where
// FirstRecords begins.
constexpr uint32_t Pointers = 0x6AC2E; // 600 words for both record groups
constexpr uint32_t FirstRecords = 0x6B0DE;
// SecondRecordBase + SecondRecordAddr, that is 0x64000 + 0x8C8F.
constexpr uint32_t SecondRecords = 0x6CC8F;
constexpr uint32_t Patterns = 0x60000;
constexpr uint32_t CharMap = 0x718EA;
constexpr uint32_t Background = 0x70AC9;
constexpr uint32_t BottomLine = 0x70A47;
constexpr int32_t FirstGroupSize = 299;

// Bytes are given plain and encoded when written: with the XOR, NOP 0xEA becomes 0x4B and JMP 0x4C
// becomes 0xED, while the operand bytes keep their values. The three adjacent NOPs count as one
// three-byte site in the layout.
constexpr TInstruction CodePatch[] = {
    {0x7DA8B, 1, {0xEA}},             // NOP
    {0x7DA8C, 1, {0xEA}},             // NOP
    {0x7DA8D, 1, {0xEA}},             // NOP
    {0x7DAC4, 3, {0x4C, 0x11, 0xDB}}, // JMP $DB11
};

// No Music also returns at once from a routine (RTS over its first
// instruction); No Background also copies 16 bytes over the list's frame.
constexpr TSite NoMusic[] = {
    NopSite(0x7D600), NopSite(0x7D6C3), {TSiteKind::Opcode, 0x7E93F, 0, 0x60}};
constexpr TSite NoBackground[] = {
    {TSiteKind::RunLength, Background},
    {.Kind = TSiteKind::Copy, .Offset = 0x70A49, .Count = 16, .Source = 0x70A79}};
constexpr TSite NoNumbers[] = {NopSite(0x7E262), NopSite(0x7E521)};
constexpr TSite NoTitle[] = {NopSite(0x7D6ED)};
constexpr uint32_t Widths[] = {ListWidth};
constexpr TOptionSites Sites = {.Encode = XorOpcode,
                                .NoMusic = NoMusic,
                                .NoBackground = NoBackground,
                                .NoNumbers = NoNumbers,
                                .NoTitle = NoTitle,
                                .ListX = ListX,
                                .ListY = ListY,
                                .ListH = ListH,
                                .ListW = Widths};

// Loads the firmware first, because its second chunk covers the tables that are then cleared and
// rewritten. Game data is stored before the records, which have to name where each game lies.
void MakeM08(TRomloom& Rom) {
    BeginImage(Rom, MachineM08, Header);
    LoadFirmware(Rom, MachineM08);
    // The cleared sizes match the 600-game limit: 0x960 is 600 entries of 4 bytes, and further
    // down 0xE04 and 0xE1C are 299 and 301 records of 12 bytes. Entries past the last game keep
    // 0xFF.
    Rom.FillRange(NameEntries, 0x960, 0xFF);
    Rom.FillRange(NameTexts, NameAreaSize, 0xFF);
    Rom.FillRange(Pointers, 0x4B0, 0xFF);
    Rom.FillRange(FirstRecords, 0xE04, 0xFF);
    Rom.FillRange(SecondRecords, 0xE1C, 0xFF);
    BlankBackground(Rom, Sites);
    Rom.StoreGameData();
    Rom.WriteNameTable(NameEntries, NameBase, FirstName);
    int32_t Count = int32_t(Rom.Input().Games.size());
    // With 400 games this writes games 0 to 298, and the call below writes the remaining 101
    // through the same pointer table but into the other record bank.
    WriteGameRecords12(Rom, 0, std::min(Count, FirstGroupSize), PointerBase, FirstPointerAddr,
                       PointerBase, FirstRecordAddr);
    if (Count > FirstGroupSize)
        WriteGameRecords12(Rom, FirstGroupSize, Count - FirstGroupSize, PointerBase,
                           SecondPointerAddr, SecondRecordBase, SecondRecordAddr);
    Rom.PutWord(GameCountWord, uint16_t(Count));
    WriteInstructions(Rom, CodePatch, XorOpcode);
    InstallGlyphs(Rom, CharMap, Patterns, ExtraGlyphsOnF4, 3);
    WriteOptionSites(Rom, Sites);
    // Works from the list's Y and height bytes in the image, so it follows WriteOptionSites, which
    // may change them.
    ApplyListBottomLine(Rom, ListY, ListH, BottomLine);
}

// The menu code's opcodes are XORed; the code run at reset is plain.
TFirmwareLayout FcPocketLayout() {
    TFirmwareLayout Layout;
    // Set before any site is added, since AddPatchSites encodes the expected bytes at once with
    // whatever encoder the layout holds.
    Layout.Encode = XorOpcode;
    AddPatchSites(Layout, "code patch", CodePatch);
    AddOptionSites(Layout, Sites);
    return Layout;
}

// Undoes MakeM08 table by table. The count comes first because it sizes the game list that the
// name and record readers fill.
void ReadM08(const TImageView& Rom, TImageContents& Contents) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameEntries, NameBase, FirstName, NameAreaSize);
    // Splits as the writer does: a count of 400 gives 299 and 101, a count of 100 gives 100 and 0.
    // First never exceeds Count, so the unsigned subtraction below cannot wrap.
    uint32_t First = std::min(Count, uint32_t(FirstGroupSize));
    ReadGameRecords12(Rom, Contents.Games, 0, First, PointerBase, FirstPointerAddr, PointerBase);
    ReadGameRecords12(Rom, Contents.Games, First, Count - First, PointerBase, SecondPointerAddr,
                      SecondRecordBase);
}

// The gap between the first two chunks, 0x40000 to 0x60000, is the first write window, and the
// second window starts at 0x100000, where the last chunk ends. Moving a chunk means checking the
// windows too.
constexpr TChunkSpec Chunks[] = {{"M08_00000000", 0x40000, 0x0},
                                 {"M08_00060000", 0x20000, 0x60000},
                                 {"M08_00080000", 0x80000, 0x80000}};
// The 64 MiB image goes into the driver's 128 MiB flash file, zero-padded.
constexpr TMameDriver Mame = {"fcpocket", "s29gl01gp.bin", 128 * MiB, {}, "good"};
constexpr TStockDumpFile Dumps[] = {
    DriverDump(Mame, 0x8703b18a, "07943443294e80ca93f83181c8bdbf950b87c52f")};

} // namespace

// A constexpr object would have internal linkage by itself; extern lets the catalog refer to it by
// name.
extern constexpr TMachine MachineM08 = {
    .Number = 7,
    .Prefix = "M08",
    .DisplayName = "FC Pocket (600-in-1)",
    .MaxGames = 600,
    .SupportFlags = SupportOf(Sites),
    .DefaultWidth = 24,
    .MinDigits = 1,
    .SupportedMappers = "0, 1, 2, 3 and 4",
    .Notes = "none",
    .ExtraChars = "@'()-!.",
    .RomSize = 64 * MiB,
    .Firmware = Chunks,
    .HasTestProgram = false,
    .Windows = {{{0x40000, 0x60000}, {0x100000, 0x4000000}, {0, 0}}},
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0x2000000, // line A25
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM08,
    .Read = ReadM08,
    .Layout = FcPocketLayout,
    .OptionSites = &Sites,
    .Mame = Mame,
    .Flash = {"S29GL01GP", TFlashBus::Parallel, 128 * MiB},
    .StockDumps = Dumps,
};
