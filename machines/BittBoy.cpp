// BittBoy (300-in-1), machine 8.
#include "machines/BittBoy.h"

#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/MenuTables.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"
#include "machines/TwelveByteRecords.h"

// Declared ahead because MakeM09 uses the machine while the machine's definition needs MakeM09. It
// also lets the later constexpr definition be seen from other files.
extern const TMachine MachineM09;

using namespace MachineFacts;

namespace {

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0xE0, 0x0B,
                                            0x01, 0x08, 0x07, 0x00, 0x00, 0x08, 0x00, 0x00};

constexpr uint32_t NameTable = 0x60448;
constexpr uint32_t NameBase = 0x58000; // names are read under $8000 from 0x60000
constexpr uint32_t FirstName = 0x88FA;
// Runs from $88FA up to $A000, which is 0x608FA to 0x62000 in the image.
constexpr uint32_t NameAreaSize = 5894;
constexpr uint32_t TablesBase = 0x5C000; // both tables are read under $8000 from 0x64000
// The pointers are two bytes a game, so 300 of them end at $8258, just below the records at $825A.
constexpr uint32_t PointerAddr = 0x8000;
constexpr uint32_t RecordAddr = 0x825A;
constexpr uint32_t RecordSize = 11;
constexpr uint32_t GameCountWord = 0x60432;
constexpr uint32_t ListH = 0x60436;
constexpr uint32_t ListX = 0x60438;
constexpr uint32_t ListY = 0x60439;
constexpr uint32_t Background = 0x60056;
constexpr uint32_t CharMap = 0x7ED2D;
constexpr uint32_t Patterns = 0;
constexpr uint32_t FixedNops[] = {0x7C7CD, 0x7CB45}; // three NOPs from each, always

constexpr TGlyphRow Glyphs[] = {
    {0, 0xF8, 0x01}, {1, 0xF9, 0x41}, {4, 0xFA, 0x08}, {5, 0xFB, 0x48},
    {6, 0xFC, 0x09}, {7, 0xFD, 0x49}, {8, 0xFE, 0x0D}, {9, 0xFF, 0x4D},
};

// The lengths are those of a full list of 300 games: two pointer bytes each make 600, eleven
// record bytes each make 3300. They are written out here, so a change to MaxGames has to be
// carried over by hand.
void BlankMenuTables(TRomloom& Rom) {
    Rom.FillRange(NameTable, 1200, 0xFF);
    Rom.FillRange(NameBase + FirstName, 3474, 0xFF);
    Rom.FillRange(TablesBase + PointerAddr, 600, 0xFF);
    Rom.FillRange(TablesBase + RecordAddr, 3300, 0xFF);
}

// The list's two sprite columns follow X; the byte arithmetic wraps.
void PlaceCursor(TRomloom& Rom) {
    // A negative X leaves both bytes as the firmware has them. X = 2 gives 4 and 12; X = 1 gives
    // -4, stored as 252, and 4.
    if (int32_t X = Rom.Input().Options.ListX; X >= 0) {
        Rom.PutByte(0x7D501, uint8_t(8 * (X - 2) + 4));
        Rom.PutByte(0x7D509, uint8_t(8 * (X - 2) + 4 + 8));
    }
}

constexpr TSite NoMusic[] = {NopSite(0x7FCA0)};
constexpr TSite NoBackground[] = {{TSiteKind::RunLength, Background}};
constexpr TSite NoNumbers[] = {NopSite(0x7CC8A), NopSite(0x7CF4D)};
constexpr uint32_t ListWidth[] = {0x7CD79};
constexpr uint32_t WidthGap[] = {0x7C227};
// The one table behind blanking, writing and listing the option sites, and behind the machine's
// support flags, so a site added here reaches all four.
constexpr TOptionSites Sites = {.NoMusic = NoMusic,
                                .NoBackground = NoBackground,
                                .NoNumbers = NoNumbers,
                                .ListX = ListX,
                                .ListY = ListY,
                                .ListH = ListH,
                                .ListW = ListWidth,
                                .WidthGaps = WidthGap,
                                .After = PlaceCursor};

} // namespace

// The pointer word holds the address the menu sees, not an image offset. For game 2 of this
// machine it is 0x825A + 22 = 0x8270, stored at 0x64004, and the record itself lies at 0x5C000 +
// 0x8270 = 0x64270.
void WriteGameRecords11(TRomloom& Rom, uint32_t TableBase, uint32_t TableAddr, uint32_t RecordBase,
                        uint32_t RecordAddr) {
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        Rom.PutWord(EntryOffset(TableBase, TableAddr, 2, i), uint16_t(RecordAddr + RecordSize * i));
        uint32_t r = EntryOffset(RecordBase, RecordAddr, RecordSize, i);
        uint8_t PrgCode = 0, ChrCode = 0, Mode = 0;
        // A size or mapper that has no code fails here, before a byte of this record is put,
        // though pointer i and the earlier records are already written.
        ForGame(i, [&] {
            PrgCode = PrgSizeCode(Game.PrgSize);
            ChrCode = ChrSizeCode(Game.ChrSize);
            Mode = MapperMode(Game.FileMapper);
        });
        Rom.PutWord(r, PrgCode);
        Rom.PutWord(r + 2, ChrCode);
        // Addresses are kept in units of 4 KB, low byte first: 0x1234000 becomes 0x34, 0x12. The
        // lower twelve bits are dropped, so game data has to start on a 0x1000 boundary to be
        // found again.
        Rom.PutByte(r + 4, uint8_t(Game.PrgAddr >> 12));
        Rom.PutByte(r + 5, uint8_t(Game.PrgAddr >> 20));
        Rom.PutByte(r + 6, uint8_t(Game.ChrAddr >> 12));
        Rom.PutByte(r + 7, uint8_t(Game.ChrAddr >> 20));
        Rom.PutByte(r + 8, 0x00);
        Rom.PutByte(r + 9, Mode);
        // The flag is stored inverted, and ReadGameRecord11 turns it back by comparing with 0.
        Rom.PutByte(r + 10, Game.Mirroring ? 0 : 1);
    }
}

namespace {

// The order matters: the first firmware chunk covers the menu tables, so loading it after the
// blanking or the table writes would bring the old contents back. Each table is blanked before it
// is filled, which leaves 0xFF in the blanked entries no game uses.
void MakeM09(TRomloom& Rom) {
    BeginImage(Rom, MachineM09, Header);
    LoadFirmware(Rom, MachineM09);
    RequireTableRoom(Rom, MachineM09.MaxGames);
    // Clears 0x2000 to 0x40000, and the next call 0x42000 to 0x4F000. The first 0x2000 bytes stay,
    // and the glyph patterns are based there.
    Rom.FillRange(0x002000, 0x3E000, 0x00);
    Rom.FillRange(0x042000, 0xD000, 0x00);
    BlankMenuTables(Rom);
    BlankBackground(Rom, Sites);
    Rom.StoreGameData();
    Rom.WriteNameTable(NameTable, NameBase, FirstName);
    WriteGameRecords11(Rom, TablesBase, PointerAddr, TablesBase, RecordAddr);
    Rom.PutWord(GameCountWord, uint16_t(Rom.Input().Games.size()));
    for (uint32_t At : FixedNops)
        WriteNops(Rom, At, 3, PlainOpcode);
    InstallGlyphs(Rom, CharMap, Patterns, Glyphs, 1);
    WriteOptionSites(Rom, Sites);
}

TFirmwareLayout BittBoyLayout() {
    TFirmwareLayout Layout;
    // Uses the same offsets and length of three as MakeM09, so the layout names the bytes that are
    // really patched.
    for (uint32_t At : FixedNops)
        AddNopSite(Layout, "code patch", At, 3);
    AddOptionSites(Layout, Sites);
    return Layout;
}

} // namespace

// Follows the stored pointer instead of computing 11 * Index, so records may stand in any order.
// The word already includes the $8000-based address, which is why only RecordBase is added: 0x8265
// leads to 0x64265. Sums are 64 bits wide, so they cannot wrap.
void ReadGameRecord11(const TImageView& Rom, TImageGame& Game, uint32_t TableBase,
                      uint32_t TableAddr, uint32_t RecordBase) {
    uint64_t Pointer = uint64_t{TableBase} + TableAddr + 2ull * Game.Index;
    uint16_t Addr = Rom.Word(Pointer, "pointer table");
    uint64_t r = uint64_t{RecordBase} + Addr;
    Game.PrgSize = PrgSizeOfCode(Rom.Word(r, "record"), Game.Index);
    Game.ChrSize = ChrSizeOfCode(Rom.Word(r + 2, "record"), Game.Index);
    // The largest word gives 0xFFFF000, which fits 32 bits but can lie beyond a 32 MB image, so
    // the address means nothing until CheckGameData has run.
    Game.PrgAddr = uint32_t(Rom.Word(r + 4, "record")) << 12;
    Game.ChrAddr = uint32_t(Rom.Word(r + 6, "record")) << 12;
    uint8_t Mode = Rom.Byte(r + 9, "record");
    CheckMapperMode(Mode, Game.Index);
    Game.Mode = Mode;
    // The mode alone does not settle the mapper; both sizes go into it, so they must be read
    // first.
    Game.Mapper = MapperOfMode(Mode, Game.PrgSize, Game.ChrSize);
    Game.Mirroring = Rom.Byte(r + 10, "record") == 0;
    // Comes last because it needs the sizes and addresses set above.
    CheckGameData(Rom, Game);
}

namespace {

// The count comes first, since it sets how many games and names are read. Each record is then
// found through its game's Index.
void ReadM09(const TImageView& Rom, TImageContents& Contents) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameTable, NameBase, FirstName, NameAreaSize);
    for (TImageGame& Game : Contents.Games)
        ReadGameRecord11(Rom, Game, TablesBase, PointerAddr, TablesBase);
}

// The first chunk holds every menu offset named above. The second fills 0x1FD8000 to 0x1FE0000,
// exactly the gap between the two windows of the machine below.
constexpr TChunkSpec Chunks[] = {{"M09_00000000", 0x80000, 0x0},
                                 {"M09_01FD8000", 0x8000, 0x1FD8000}};
constexpr TMameDriver Mame = {
    "bittboy", "bittboy_flash_read_s29gl256n-tf-v2.bin", 32 * MiB, {}, "good"};
constexpr TStockDumpFile Dumps[] = {
    DriverDump(Mame, 0x24c802d7, "c1300ff799b93b9b53060b94d3985db4389c5d3a")};

} // namespace

extern constexpr TMachine MachineM09 = {
    .Number = 8,
    .Prefix = "M09",
    .DisplayName = "BittBoy (300-in-1)",
    .MaxGames = 300,
    .SupportFlags = SupportOf(Sites),
    .DefaultWidth = 20,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = TestMenu,
    .ExtraChars = "&'.()-!",
    .RomSize = 32 * MiB,
    .Firmware = Chunks,
    .HasTestProgram = false,
    .Windows = {{{0x80000, 0x1FD8000}, {0x1FE0000, 0x2000000}, {0, 0}}},
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::ElevenByte,
    .SharedLineHalf = 0x1000000, // line A24 ($412C bit 2)
    // The VT09-class chip lacks the $411D register that maps CHR RAM in on later chips.
    .ChrRam = false,
    .TestPatch = {},
    .Make = MakeM09,
    .Read = ReadM09,
    .Layout = BittBoyLayout,
    .OptionSites = &Sites,
    .Mame = Mame,
    .Flash = {"S29GL256N", TFlashBus::Parallel, 32 * MiB},
    .StockDumps = Dumps,
};
