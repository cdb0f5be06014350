// SY-888B (288-in-1), machine 3: a 4 MiB image with three write windows.
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"
#include "machines/TwelveByteGlyphs.h"
#include "machines/TwelveByteRecords.h"

extern const TMachine MachineM04;

using namespace MachineFacts;

namespace {

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                            0x01, 0x01, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

constexpr uint32_t GameCountWord = 0x6C26C;
constexpr uint32_t ListH = 0x6C270;
constexpr uint32_t ListX = 0x6C272;
constexpr uint32_t ListY = 0x6C273;
constexpr uint32_t ListWidth = 0x7DC1C;
constexpr uint32_t NameEntries = 0x6C336;
constexpr uint32_t TablesBase = 0x64000; // names, pointers and records
constexpr uint32_t FirstName = 0x891A;
constexpr uint32_t NameTexts = TablesBase + FirstName;
constexpr uint32_t NameAreaSize = 0x9BF;
constexpr uint32_t PointerAddr = 0x92D9;
constexpr uint32_t RecordAddr = 0x94B9;
constexpr uint32_t Patterns = 0x28000;
constexpr uint32_t CharMap = 0x720DC;
constexpr uint32_t Background = 0x72081;

constexpr TInstruction CodePatch[] = {
    {0x7D0F7, 1, {0xEA}},             // NOP
    {0x7D0F8, 1, {0xEA}},             // NOP
    {0x7D0F9, 1, {0xEA}},             // NOP
    {0x7D147, 3, {0x4C, 0x91, 0xD1}}, // JMP $D191
};

constexpr TSite NoMusic[] = {NopSite(0x7F313)};
constexpr TSite NoBackground[] = {{TSiteKind::RunLength, Background}};
constexpr TSite NoNumbers[] = {NopSite(0x7D8C3), NopSite(0x7DB82)};
constexpr uint32_t Widths[] = {ListWidth};
constexpr TOptionSites Sites = {.NoMusic = NoMusic,
                                .NoBackground = NoBackground,
                                .NoNumbers = NoNumbers,
                                .ListX = ListX,
                                .ListY = ListY,
                                .ListH = ListH,
                                .ListW = Widths};

void MakeM04(TRomloom& Rom) {
    BeginImage(Rom, MachineM04, Header);
    LoadFirmware(Rom, MachineM04);
    Rom.FillRange(NameEntries, 0x5E0, 0xFF);
    Rom.FillRange(NameTexts, NameAreaSize, 0xFF);
    Rom.FillRange(0x6D2D9, 0x198, 0xFF); // with the next fill: the firmware's
    Rom.FillRange(0x6D471, 0x9EB, 0xFF); // own pointers and records
    BlankBackground(Rom, Sites);
    Rom.StoreGameData();
    Rom.WriteNameTable(NameEntries, TablesBase, FirstName);
    WriteGameRecords12(Rom, 0, int32_t(Rom.Input().Games.size()), TablesBase, PointerAddr,
                       TablesBase, RecordAddr);
    Rom.PutWord(GameCountWord, uint16_t(Rom.Input().Games.size()));
    WriteInstructions(Rom, CodePatch, PlainOpcode);
    InstallGlyphs(Rom, CharMap, Patterns, ExtraGlyphsOnF4, 2);
    WriteOptionSites(Rom, Sites);
}

TFirmwareLayout Sy888bLayout() {
    TFirmwareLayout Layout;
    AddPatchSites(Layout, "code patch", CodePatch);
    AddOptionSites(Layout, Sites);
    return Layout;
}

void ReadM04(const TImageView& Rom, TImageContents& Contents) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameEntries, TablesBase, FirstName, NameAreaSize);
    ReadGameRecords12(Rom, Contents.Games, 0, Count, TablesBase, PointerAddr, TablesBase);
}

constexpr TChunkSpec Chunks[] = {{"M04_00000000", 0x30000, 0x0},
                                 {"M04_0006C000", 0x8000, 0x6C000},
                                 {"M04_00078000", 0x8000, 0x78000},
                                 {"M04_003FA000", 0x6000, 0x3FA000}};
constexpr TMameDriver Mame = {"sy888b", "sy888b_f25q32.bin", 4 * MiB, {}, "good"};
constexpr TStockDumpFile Dumps[] = {
    DriverDump(Mame, 0xa8298c33, "7112dd13d5fb5f9f9d496816758defd22773ec6e")};

} // namespace

extern constexpr TMachine MachineM04 = {
    .Number = 3,
    .Prefix = "M04",
    .DisplayName = "SY-888B (288-in-1)",
    .MaxGames = 240,
    .SupportFlags = SupportOf(Sites),
    .DefaultWidth = 30,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = "none",
    .ExtraChars = "@'()-!.",
    .RomSize = 4 * MiB,
    .Firmware = Chunks,
    .HasTestProgram = false,
    .Windows = {{{0x30000, 0x6C000}, {0x74000, 0x78000}, {0x80000, 0x3FA000}}},
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM04,
    .Read = ReadM04,
    .Layout = Sy888bLayout,
    .OptionSites = &Sites,
    .Mame = Mame,
    .Flash = {"F25Q32", TFlashBus::Spi, 4 * MiB},
    .StockDumps = Dumps,
};
