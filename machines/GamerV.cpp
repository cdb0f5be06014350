// My Arcade Gamer V Portable Handheld (220-in-1), machine 9: a 32 MiB image
// with one write window. Its CPU reads opcodes XORed with 0xA1.
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"
#include "machines/TwelveByteRecords.h"

// Declared ahead because MakeM10 and the descriptor at the end of the file refer to each other.
extern const TMachine MachineM10;

using namespace MachineFacts;

namespace {

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x80, 0x2B,
                                            0x01, 0x08, 0x07, 0x00, 0x00, 0x09, 0x00, 0x00};

constexpr uint32_t GameCountWord = 0x7022D;
constexpr uint32_t ListH = 0x70231;
constexpr uint32_t ListX = 0x70233;
constexpr uint32_t ListY = 0x70234;
constexpr uint32_t NameEntries = 0x702D8;
// Names, pointers and records share this base, so a CPU address plus 0x68000 is the image offset:
// the first name at 0x8680 lies at 0x70680.
constexpr uint32_t TablesBase = 0x68000; // names, pointers and records
constexpr uint32_t FirstName = 0x8680;
constexpr uint32_t NameTexts = TablesBase + FirstName;
// The three areas follow each other without a gap: 0x8680 + 0xAC5 = 0x9145 for the pointers, and
// 0x9145 + 0x1F0 = 0x9335 for the records. A larger name area would run into the pointer table.
constexpr uint32_t NameAreaSize = 0xAC5;
constexpr uint32_t PointerAddr = 0x9145;
constexpr uint32_t RecordAddr = 0x9335;
constexpr uint32_t Pointers = TablesBase + PointerAddr;
constexpr uint32_t Records = TablesBase + RecordAddr;
constexpr uint32_t Background = 0x74082;
constexpr uint32_t BottomLine = 0x74000;
constexpr uint32_t ListWidth = 0x7E27C;
constexpr uint32_t DrawnWidth = 0x7DFF9;             // the width again
constexpr uint32_t WidthGap = 0x7E6A2;               // 0x20 minus the width
constexpr uint32_t FixedNops[] = {0x7D780, 0x7DEA0}; // three NOPs from each, always

// The two places the list width is used follow the width byte, set or not.
void CopyListWidth(TRomloom& Rom) {
    // Reads the width back from the image instead of from the options, so the firmware's own value
    // is copied when no width was set. A width byte of 0x14 gives a gap of 0x0C.
    uint8_t Width = Rom.GetByte(ListWidth);
    Rom.PutByte(DrawnWidth, Width);
    Rom.PutByte(WidthGap, uint8_t(0x20 - Width));
}

constexpr TSite NoMusic[] = {NopSite(0x7D756)};
constexpr TSite NoBackground[] = {{TSiteKind::RunLength, Background}};
constexpr TSite NoNumbers[] = {NopSite(0x7DF23), NopSite(0x7E1E2)};
constexpr uint32_t Widths[] = {ListWidth, DrawnWidth};
constexpr uint32_t WidthGaps[] = {WidthGap};
constexpr TOptionSites Sites = {.Encode = XorOpcode,
                                .NoMusic = NoMusic,
                                .NoBackground = NoBackground,
                                .NoNumbers = NoNumbers,
                                .ListX = ListX,
                                .ListY = ListY,
                                .ListH = ListH,
                                .ListW = Widths,
                                .WidthGaps = WidthGaps,
                                .After = CopyListWidth};

// Loads the firmware, clears the old tables, stores the game data and then writes the tables that
// describe it. The option sites come near the end, as their After step and the bottom line both
// work on the finished list bytes.
void MakeM10(TRomloom& Rom) {
    BeginImage(Rom, MachineM10, Header);
    LoadFirmware(Rom, MachineM10);
    // The two zeroed ranges touch no firmware chunk: this one stops at 0x6C000, where the first
    // chunk starts, and the next starts at 0x80000, where that chunk ends. Both also lie below the
    // write window.
    Rom.FillRange(0, 0x6C000, 0x00);
    Rom.FillRange(0x80000, 0x1C000, 0x00);
    Rom.FillRange(NameEntries, 0x388, 0xFF);
    Rom.FillRange(NameTexts, NameAreaSize, 0xFF);
    // 0x1F0 bytes are 248 pointer words, and the 0xBA0 bytes below are 248 records of 12 bytes,
    // which leaves room above the 220-game limit.
    Rom.FillRange(Pointers, 0x1F0, 0xFF);
    Rom.FillRange(Records, 0xBA0, 0xFF);
    BlankBackground(Rom, Sites);
    Rom.StoreGameData();
    Rom.WriteNameTable(NameEntries, TablesBase, FirstName);
    WriteGameRecords12(Rom, 0, int32_t(Rom.Input().Games.size()), TablesBase, PointerAddr,
                       TablesBase, RecordAddr);
    Rom.PutWord(GameCountWord, uint16_t(Rom.Input().Games.size()));
    // These are written whatever options are set. GamerVLayout walks the same array, so an added
    // address reaches both the build and the dump check.
    for (uint32_t At : FixedNops)
        WriteNops(Rom, At, 3, XorOpcode);
    WriteOptionSites(Rom, Sites);
    // Needs the final Y and height bytes of the list, hence after the option sites.
    ApplyListBottomLine(Rom, ListY, ListH, BottomLine);
}

// The menu code's opcodes are XORed; the code run at reset is plain.
TFirmwareLayout GamerVLayout() {
    TFirmwareLayout Layout;
    // Has to come before the loop: AddNopSite encodes as it appends, and with the default encoder
    // it would expect 0xEA where the build writes 0x4B.
    Layout.Encode = XorOpcode;
    for (uint32_t At : FixedNops)
        AddNopSite(Layout, "code patch", At, 3);
    AddOptionSites(Layout, Sites);
    return Layout;
}

// Reads back what MakeM10 writes. One call covers all the records, as this machine has a single
// group behind a single pointer table.
void ReadM10(const TImageView& Rom, TImageContents& Contents) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameEntries, TablesBase, FirstName, NameAreaSize);
    ReadGameRecords12(Rom, Contents.Games, 0, Count, TablesBase, PointerAddr, TablesBase);
}

// The first chunk holds the menu tables and code that MakeM10 patches. The third starts at
// 0x1880000, which is also the end of the write window, so game data stops just before it.
constexpr TChunkSpec Chunks[] = {{"M10_0006C000", 0x14000, 0x6C000},
                                 {"M10_000EC000", 0x4000, 0xEC000},
                                 {"M10_01880000", 0xD0000, 0x1880000},
                                 {"M10_01FFA000", 0x6000, 0x1FFA000}};
constexpr TMameDriver Mame = {
    "dgun2573", "myarcadegamerportable_s29gl256p10tfi01_0001227e.bin", 32 * MiB, {}, "good"};
// MAME knows a second set of this machine.
constexpr TStockDumpFile Dumps[] = {
    DriverDump(Mame, 0x8f8c8da7, "76a18458922e39abe1982f05f184babb5e65acf2"),
    {"dgun2573a", "myarcadegamerportabledreamgear_s29gl256p10tfi01_0001227e.bin", 33554432,
     0x928c41ad, "c0119a13a47a5b784d0b834d1451973ff0b4a84f"}};

} // namespace

// The extern gives the constant external linkage, which the catalog's list relies on.
extern constexpr TMachine MachineM10 = {
    .Number = 9,
    .Prefix = "M10",
    .DisplayName = "My Arcade Gamer V Portable Handheld (220-in-1)",
    .MaxGames = 220,
    .SupportFlags = SupportOf(Sites),
    .DefaultWidth = 20,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = "none",
    .ExtraChars = "'.",
    .RomSize = 32 * MiB,
    .Firmware = Chunks,
    .HasTestProgram = false,
    .Windows = {{{0x100000, 0x1880000}, {0, 0}, {0, 0}}},
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM10,
    .Read = ReadM10,
    .Layout = GamerVLayout,
    .OptionSites = &Sites,
    .Mame = Mame,
    .Flash = {"S29GL256P", TFlashBus::Parallel, 32 * MiB},
    .StockDumps = Dumps,
};
