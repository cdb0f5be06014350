// Mini/Micro Arcade Machine (240-in-1), white (machine 0) and black (machine 1).
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"
#include "machines/TwelveByteRecords.h"

// Declared ahead of their definitions because White and Black below bind references to them, while
// the definitions at the end need the Make and Layout functions, which in turn use White and
// Black.
extern const TMachine MachineM01, MachineM02;

using namespace MachineFacts;

namespace {

// What differs between the two machines. One build and one layout function serve both and take
// every difference from here, while the table offsets below are common to them.
struct TMiniArcade {
    const TMachine& Machine;
    uint32_t CharMap;
    std::span<const TGlyphRow> Glyphs;
    const TOptionSites& Sites; // and how the menu code holds its opcodes
    bool CodePatch;
};

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                            0xF1, 0x02, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

// Four bytes for each of 240 games: 0x3C0 bytes are cleared here before the names are written.
constexpr uint32_t NameEntries = 0x682AE;
constexpr uint32_t NameBase = 0x60000;
constexpr uint32_t FirstName = 0x867E;
constexpr uint32_t NameTexts = NameBase + FirstName;
// 2518 bytes, end bytes included, so a full list of 240 games has about ten bytes a name.
constexpr uint32_t NameAreaSize = 0x9D6;
// The base is added to the two addresses below: 0x64000 + 0x8000 is PointerTable (0x6C000) and
// 0x64000 + 0x81E0 is Records (0x6C1E0). Change either form and the other must follow, since the
// build clears by the one and writes by the other.
constexpr uint32_t TablesBase = 0x64000; // pointers and records
constexpr uint32_t PointerAddr = 0x8000;
constexpr uint32_t RecordAddr = 0x81E0;
constexpr uint32_t GameCountWord = 0x681C7;
constexpr uint32_t ListH = 0x681CB;
constexpr uint32_t ListX = 0x681CD;
constexpr uint32_t ListY = 0x681CE;
constexpr uint32_t PointerTable = 0x6C000;
// Starts right where the pointers end: 240 pointers of 2 bytes take 0x1E0 bytes.
constexpr uint32_t Records = 0x6C1E0;
constexpr uint32_t Patterns = 0x60000;
constexpr uint32_t Background = 0x6E105;
constexpr uint32_t BottomLine = 0x6E083;
constexpr uint32_t ListWidth[] = {0x7E78D, 0x7E555};
constexpr uint32_t ListWidthGap[] = {0x7EB2A}; // 0x20 minus the width

constexpr TGlyphRow CommonGlyphs[] = {
    {4, 0xF6, 0x08}, {5, 0xF7, 0x48}, {6, 0xF8, 0x09}, {7, 0xF9, 0x49},  {8, 0xFA, 0x0D},
    {9, 0xFB, 0x4D}, {0, 0xFC, 0x01}, {1, 0xFD, 0x41}, {10, 0xFE, 0x0E}, {11, 0xFF, 0x4E},
};
// The rows of CommonGlyphs plus two more in front, for 2 and 3.
constexpr TGlyphRow BlackGlyphs[] = {
    {2, 0xF4, 0x07}, {3, 0xF5, 0x47}, {4, 0xF6, 0x08},  {5, 0xF7, 0x48},
    {6, 0xF8, 0x09}, {7, 0xF9, 0x49}, {8, 0xFA, 0x0D},  {9, 0xFB, 0x4D},
    {0, 0xFC, 0x01}, {1, 0xFD, 0x41}, {10, 0xFE, 0x0E}, {11, 0xFF, 0x4E},
};

// Machine 0's routine at $F43B, called from $F0D8.
constexpr TInstruction WhiteCodePatch[] = {
    {0x7F0D8, 3, {0x20, 0x3B, 0xF4}}, // JSR $F43B
    {0x7F43B, 2, {0xA5, 0x0E}},       // LDA $0E
    {0x7F43D, 2, {0x29, 0xC0}},       // AND #$C0
    {0x7F43F, 2, {0xC9, 0x80}},       // CMP #$80
    {0x7F441, 2, {0xD0, 0x0A}},       // BNE $F44D
    {0x7F443, 2, {0xA9, 0x7F}},       // LDA #$7F
    {0x7F445, 3, {0x8D, 0x41, 0x20}}, // STA $2041
    {0x7F448, 2, {0xA9, 0x33}},       // LDA #$33
    {0x7F44A, 3, {0x8D, 0x47, 0x20}}, // STA $2047
    {0x7F44D, 3, {0x4C, 0xA8, 0xD9}}, // JMP $D9A8
};

// The two differ in where No Music's NOPs go and how the opcodes are held.
constexpr TSite NoMusicWhite[] = {NopSite(0x7F0EC)};
constexpr TSite NoMusicBlack[] = {NopSite(0x7F0E6)};
constexpr TSite NoBackground[] = {{TSiteKind::RunLength, Background}};
constexpr TSite NoNumbers[] = {NopSite(0x7E47F), NopSite(0x7E6F3)};
constexpr TOptionSites SitesWhite = {.Encode = SwapOpcodeBits,
                                     .NoMusic = NoMusicWhite,
                                     .NoBackground = NoBackground,
                                     .NoNumbers = NoNumbers,
                                     .ListX = ListX,
                                     .ListY = ListY,
                                     .ListH = ListH,
                                     .ListW = ListWidth,
                                     .WidthGaps = ListWidthGap};
constexpr TOptionSites SitesBlack = {.Encode = PlainOpcode,
                                     .NoMusic = NoMusicBlack,
                                     .NoBackground = NoBackground,
                                     .NoNumbers = NoNumbers,
                                     .ListX = ListX,
                                     .ListY = ListY,
                                     .ListH = ListH,
                                     .ListW = ListWidth,
                                     .WidthGaps = ListWidthGap};

// The last member decides whether WhiteCodePatch is written; it holds addresses of machine 0's
// code, so the black machine must keep it false.
constexpr TMiniArcade White = {MachineM01, 0x6EDD3, CommonGlyphs, SitesWhite, true};
constexpr TMiniArcade Black = {MachineM02, 0x6EDE3, BlackGlyphs, SitesBlack, false};

// The firmware goes in first because all the tables, option sites and patches lie inside its chunk
// at 0x60000 to 0x80000; loaded later, it would overwrite them.
void MakeMiniArcade(TRomloom& Rom, const TMiniArcade& M) {
    BeginImage(Rom, M.Machine, Header);
    LoadFirmware(Rom, M.Machine);
    // The four fills cover full tables of 240 games (4, 2 and 12 bytes an entry) and the whole
    // name area, so whatever the firmware held there is gone and slots past the last game read
    // 0xFF.
    Rom.FillRange(NameEntries, 0x3C0, 0xFF);
    Rom.FillRange(NameTexts, NameAreaSize, 0xFF);
    Rom.FillRange(PointerTable, 0x1E0, 0xFF);
    Rom.FillRange(Records, 0xB40, 0xFF);
    BlankBackground(Rom, M.Sites);
    Rom.StoreGameData();
    Rom.WriteNameTable(NameEntries, NameBase, FirstName);
    // Covers all games from index 0 in one call. Pointers and records share one base here, hence
    // TablesBase twice.
    WriteGameRecords12(Rom, 0, int32_t(Rom.Input().Games.size()), TablesBase, PointerAddr,
                       TablesBase, RecordAddr);
    CopyBankHeads(Rom, 0x70000, 0xEF9A);
    Rom.PutWord(GameCountWord, uint16_t(Rom.Input().Games.size()));
    InstallGlyphs(Rom, M.CharMap, Patterns, M.Glyphs, 0);
    WriteOptionSites(Rom, M.Sites);
    // The routine keeps the top two bits of $0E and stores to $2041 and $2047 only when they are
    // 10: 0x85 gives 0x80 and stores, 0xC5 gives 0xC0 and branches past both stores. The opcodes
    // pass through the same encoder as the option sites, because the surrounding code is held that
    // way.
    if (M.CodePatch)
        WriteInstructions(Rom, WhiteCodePatch, M.Sites.Encode);
    // Gets the offsets of the list's row and height, not their values. Both are option sites too,
    // so keep this call behind WriteOptionSites.
    ApplyListBottomLine(Rom, ListY, ListH, BottomLine);
}

// Reads back what MakeMiniArcade wrote, for either machine, as the tables lie at the same offsets
// in both. The count comes first because it sizes the game list that the names and records then
// fill. The records are reached through the pointer table, so RecordAddr is not needed.
void ReadMiniArcade(const TImageView& Rom, TImageContents& Contents) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameEntries, NameBase, FirstName, NameAreaSize);
    ReadGameRecords12(Rom, Contents.Games, 0, Count, TablesBase, PointerAddr, TablesBase);
}

// The descriptor's Make takes only the image, so this wrapper and the next one supply the variant.
void MakeM01(TRomloom& Rom) {
    MakeMiniArcade(Rom, White);
}

void MakeM02(TRomloom& Rom) {
    MakeMiniArcade(Rom, Black);
}

// Only the call of machine 0's routine replaces code; the routine itself
// goes into room the firmware leaves free.
TFirmwareLayout MiniArcadeLayout(const TMiniArcade& M) {
    TFirmwareLayout Layout;
    // Both encoders are the one the build writes with, so a site compared with the layout is
    // encoded alike in either place.
    Layout.Encode = M.Sites.Encode;
    Layout.ResetEncode = M.Sites.Encode;
    AddOptionSites(Layout, M.Sites);
    if (M.CodePatch)
        AddPatchSites(Layout, "code patch", std::span(WhiteCodePatch).first(1));
    return Layout;
}

TFirmwareLayout LayoutM01() {
    return MiniArcadeLayout(White);
}

TFirmwareLayout LayoutM02() {
    return MiniArcadeLayout(Black);
}

// The two chunks take 0x60000 to 0x80000 and 0x7FA000 to 0x800000, the end of the 8 MiB image.
constexpr TChunkSpec ChunksM01[] = {{"M01_00060000", 0x20000, 0x60000},
                                    {"M01_007FA000", 0x6000, 0x7FA000}};
constexpr TChunkSpec ChunksM02[] = {{"M02_00060000", 0x20000, 0x60000},
                                    {"M02_007FA000", 0x6000, 0x7FA000}};
// Exactly the room the two chunks leave free; the third window is empty. Moving a chunk means
// moving these bounds too, or game data could land on firmware.
constexpr std::array<TWindowRange, 3> Windows = {{{0, 0x60000}, {0x80000, 0x7FA000}, {0, 0}}};
constexpr TMameDriver MameM01 = {"tup240", "mini_arcade240.bin", 8 * MiB, InternalRom,
                                 "preliminary"};
constexpr TStockDumpFile DumpsM01[] = {
    DriverDump(MameM01, 0xd4b4bf6c, "9cf4557e27bc8659079c62abdd22a311e1843047")};

} // namespace

// A constexpr object at namespace scope has internal linkage by default; extern lets other source
// files refer to this one. SupportFlags is computed from the option sites, so adding or dropping a
// site changes the flags with it.
extern constexpr TMachine MachineM01 = {
    .Number = 0,
    .Prefix = "M01",
    .DisplayName = "Mini/Micro Arcade Machine (240-in-1) [white]",
    .MaxGames = 240,
    .SupportFlags = SupportOf(SitesWhite),
    .DefaultWidth = 22,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = TestMenu,
    .ExtraChars = "'()-!.",
    .RomSize = 8 * MiB,
    .Firmware = ChunksM01,
    .HasTestProgram = false,
    .Windows = Windows,
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM01,
    .Read = ReadMiniArcade,
    .Layout = LayoutM01,
    .OptionSites = &SitesWhite,
    .Mame = MameM01,
    .Flash = {"", TFlashBus::Spi, 8 * MiB},
    .StockDumps = DumpsM01,
};

// MAME has no driver for the black machine.
extern constexpr TMachine MachineM02 = {
    .Number = 1,
    .Prefix = "M02",
    .DisplayName = "Mini/Micro Arcade Machine (240-in-1) [black]",
    .MaxGames = 240,
    .SupportFlags = SupportOf(SitesBlack),
    .DefaultWidth = 22,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = TestMenu,
    .ExtraChars = "'()-!.",
    .RomSize = 8 * MiB,
    .Firmware = ChunksM02,
    .HasTestProgram = false,
    .Windows = Windows,
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::TwelveByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM02,
    .Read = ReadMiniArcade,
    .Layout = LayoutM02,
    .OptionSites = &SitesBlack,
    .Mame = {nullptr, nullptr, 0, {}, nullptr},
    .Flash = {"", TFlashBus::Spi, 8 * MiB},
    .StockDumps = {},
};
