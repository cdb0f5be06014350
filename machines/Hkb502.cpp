// HKB-502 (268-in-1), machine 13.
#include "machines/Hkb502.h"

#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/FirmwareLayout.h"
#include "machines/MenuTables.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"

// Declared ahead because MakeM14 needs the descriptor, which in turn holds a pointer to MakeM14.
extern const TMachine MachineM14;

using namespace MachineFacts;

namespace {

// PRG size, its code, and how far the last-but-one 8 KiB bank lies from the first.
struct TPrgRow {
    uint32_t Size;
    uint8_t Code;
    uint8_t LastPair;
};

// LastPair is the number of 8 KiB banks minus two: 0x20000 bytes are 16 banks, so 14. A 0x4000
// game has just two banks, so its first and last pair are the same.
constexpr TPrgRow PrgRows[] = {
    {0x4000, 5, 0},   {0x8000, 4, 2},   {0x10000, 3, 6},
    {0x20000, 2, 14}, {0x40000, 1, 30}, {0x80000, 0, 62},
};

struct TChrRow {
    uint32_t Size;
    uint8_t Code;
};

// CHR RAM (size 0) has no code here and is refused.
constexpr TChrRow ChrRows[] = {
    {0x2000, 6}, {0x4000, 5}, {0x8000, 4}, {0x10000, 2}, {0x20000, 1}, {0x40000, 0},
};

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                            0x01, 0x01, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

// The name list runs from 0x7C010 for 3568 bytes, up to 0x7CE00.
constexpr uint32_t NameAreaSize = 3568;
constexpr uint32_t Records = 0x7B000;
constexpr uint32_t IndexTable = 0x7B800;
// 2048 / 9 rounds down to 227, which uses 2043 bytes and leaves 5 over.
constexpr uint32_t MaxRecords = (IndexTable - Records) / 9; // 227
constexpr uint32_t GameCountWord = 0x7C000;
constexpr uint32_t ListH = 0x7C009;
constexpr uint32_t ListX = 0x7C00C;
constexpr uint32_t ListY = 0x7C00D;
constexpr uint32_t NameList = 0x7C010;
constexpr uint32_t ListHDoubled = 0x7E492;
// The fixed patch's NOPs: three from the first, two from the second.
constexpr uint32_t FixedNops[] = {0x7D6B7, 0x7D6BD};

// Matches the size exactly, with no rounding up. The reference points into the constant table and
// stays valid.
const TPrgRow& PrgRow(uint32_t Size) {
    for (const TPrgRow& Row : PrgRows)
        if (Row.Size == Size)
            return Row;
    Fail("prg size %d not supported", int(Size));
}

uint8_t ChrCode(uint32_t Size) {
    for (const TChrRow& Row : ChrRows)
        if (Row.Size == Size)
            return Row.Code;
    Fail("chr size %d not supported", int(Size));
}

// The menu's own switches: a background byte, a numbers byte, and the
// title's text zeroed.
constexpr TSite NoMusic[] = {NopSite(0x7D7A4)};
constexpr TSite NoBackground[] = {{TSiteKind::Fill, 0x7E599, 1, 0xFF}};
constexpr TSite NoNumbers[] = {{TSiteKind::Fill, 0x7C00E, 1, 0x00}};
constexpr TSite NoTitle[] = {{TSiteKind::Fill, 0x785CA, 40, 0x00},
                             {TSiteKind::Fill, 0x787D8, 11, 0x00}};
constexpr TOptionSites Sites = {.NoMusic = NoMusic,
                                .NoBackground = NoBackground,
                                .NoNumbers = NoNumbers,
                                .NoTitle = NoTitle,
                                .ListX = ListX,
                                .ListY = ListY,
                                .ListH = ListH,
                                .HeightDoubled = ListHDoubled};

} // namespace

uint8_t PrgSizeCode9(uint32_t PrgSize) {
    return PrgRow(PrgSize).Code;
}

uint8_t ChrSizeCode9(uint32_t ChrSize) {
    return ChrCode(ChrSize);
}

// Writes one nine-byte record and one index entry per game. PRG is addressed in 8 KiB banks: bits
// 13 to 20 of its address go into byte 4 and bits 21 to 23 into byte 0. ReadGameRecord9 takes the
// fields apart again, so the two have to change together.
void WriteGameRecords9(TRomloom& Rom, uint32_t RecordOffset, uint32_t IndexOffset) {
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        uint32_t r = EntryOffset(RecordOffset, 0, 9, i);
        // The cast drops the bits above 20 on purpose; byte 0 carries them. PrgAddr 0x280000 is
        // bank 0x140, so c is 0x40 and byte 0 gets 0x10.
        uint8_t c = uint8_t(Game.PrgAddr >> 13);
        const TPrgRow* Prg = nullptr;
        uint8_t Chr = 0;
        // Both lookups come before the first byte of the record is put, so a size without a code
        // stops the build before this record is begun.
        ForGame(i, [&] {
            Prg = &PrgRow(Game.PrgSize);
            Chr = ChrCode(Game.ChrSize);
        });
        Rom.PutByte(r + 3, Prg->Code);
        // The first two and the last two banks of the game: with c = 0x40 and 0x20000 bytes of
        // PRG, bytes 4 to 7 are 0x40, 0x41, 0x4E and 0x4F.
        Rom.PutByte(r + 4, c);
        Rom.PutByte(r + 5, uint8_t(c + 1));
        Rom.PutByte(r + 6, uint8_t(c + Prg->LastPair));
        Rom.PutByte(r + 7, uint8_t(c + Prg->LastPair + 1));
        // ChrAddr is spread over three bytes: bits 21 to 23 here, bits 18 to 20 in byte 1 and bits
        // 13 to 17 in byte 2 above the size code. For 0x3A6000 with 8 KiB of CHR (code 6) the CHR
        // parts are 0x01, 0x60 and 0x98 | 6 = 0x9E.
        Rom.PutByte(r, uint8_t(((Game.PrgAddr >> 17) & 0x70) | ((Game.ChrAddr >> 21) & 0x07)));
        Rom.PutByte(r + 1, uint8_t((Game.ChrAddr >> 14) & 0x70));
        Rom.PutByte(r + 2, uint8_t(Chr | ((Game.ChrAddr >> 10) & 0xF8)));
        Rom.PutByte(r + 8, Game.Mirroring ? 0 : 1);
        // The entry for game i is i itself, low byte first: game 200 gives C8 00 00 00. The list
        // order is therefore the record order.
        const uint8_t Index[] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), uint8_t(i >> 24)};
        Rom.PutBytes(EntryOffset(IndexOffset, 0, 4, i), Index);
    }
}

// Packs the names one after another, each closed by a zero byte, with no pointer table. A name is
// found by counting the zeros before it, so the order has to match the records.
void WriteNameList(TRomloom& Rom, uint32_t ListOffset) {
    uint64_t Used = 0;
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const std::string& Name = Rom.Input().Games[i].Name;
        // The limit covers all names together, end bytes included: names of 15 characters use 16
        // bytes each, so 3568 bytes hold 223 of them.
        if (Used + Name.size() + 1 > Rom.MaxGameNameSize())
            ForGame(i, [] { Fail("not enough room to store game name"); });
        // The sum is taken in 64 bits, so it is checked before At narrows it to 32.
        if (uint64_t{ListOffset} + Used + Name.size() + 1 > 0xFFFFFFFF)
            Fail("name list lies outside the image");
        uint32_t At = uint32_t(ListOffset + Used);
        Rom.PutBytes(At, std::span(reinterpret_cast<const uint8_t*>(Name.data()), Name.size()));
        Rom.PutByte(At + uint32_t(Name.size()), 0x00);
        Used += Name.size() + 1;
    }
}

namespace {

// Loads the firmware, checks the game count, clears the name and record areas, and then stores the
// data and the tables. The options come last.
void MakeM14(TRomloom& Rom) {
    BeginImage(Rom, MachineM14, Header);
    LoadFirmware(Rom, MachineM14);
    // Record 228 would occupy bytes 2043 to 2051 of the record area and so overwrite the first
    // four bytes of the index table.
    RequireTableRoom(Rom, MaxRecords);
    Rom.FillRange(NameList, int32_t(NameAreaSize), 0xFF);
    Rom.FillRange(Records, 2048, 0xFF);
    Rom.StoreGameData();
    WriteNameList(Rom, NameList);
    WriteGameRecords9(Rom, Records, IndexTable);
    Rom.PutWord(GameCountWord, uint16_t(Rom.Input().Games.size()));
    Rom.PutByte(0x7D676, 0x01);
    WriteNops(Rom, FixedNops[0], 3, PlainOpcode); // 0x7D6BA to 0x7D6BC stay as they are
    WriteNops(Rom, FixedNops[1], 2, PlainOpcode);
    WriteOptionSites(Rom, Sites);
}

// The patched byte at 0x7D676 and the option bytes outside the list block
// are no instructions and have no shape of their own to check.
TFirmwareLayout Hkb502Layout() {
    TFirmwareLayout Layout;
    // The layout keeps its default plain encoder, matching the PlainOpcode passed to WriteNops in
    // MakeM14.
    AddNopSite(Layout, "code patch", FixedNops[0], 3);
    AddNopSite(Layout, "code patch", FixedNops[1], 2);
    AddOptionSites(Layout, Sites);
    return Layout;
}

} // namespace

// Rebuilds sizes and addresses from the record at the game's own index, without consulting the
// index table. Bytes 5 to 7 are not read, as they follow from the first bank and the PRG size.
void ReadGameRecord9(const TImageView& Rom, TImageGame& Game, uint32_t RecordOffset) {
    uint64_t r = uint64_t{RecordOffset} + 9ull * Game.Index;
    auto Record = Rom.Bytes(r, 9, "record");
    const TPrgRow* Prg = nullptr;
    // The loop has no break because the codes in the table are distinct, so at most one row
    // matches.
    for (const TPrgRow& Row : PrgRows)
        if (Row.Code == Record[3])
            Prg = &Row;
    if (!Prg)
        Fail("game %u: PRG size code 0x%02X is not one the menu knows", Game.Index + 1, Record[3]);
    const TChrRow* Chr = nullptr;
    // The mask leaves 0 to 7, of which 3 and 7 have no row and are refused below.
    for (const TChrRow& Row : ChrRows)
        if (Row.Code == (Record[2] & 0x07))
            Chr = &Row;
    if (!Chr)
        Fail("game %u: CHR size code 0x%02X is not one the menu knows", Game.Index + 1,
             Record[2] & 0x07);
    Game.PrgSize = Prg->Size;
    Game.ChrSize = Chr->Size;
    // Joins the two parts again: 0x40 << 13 is 0x80000 and 0x10 << 17 is 0x200000, together
    // 0x280000.
    Game.PrgAddr = (uint32_t(Record[4]) << 13) | (uint32_t(Record[0] & 0x70) << 17);
    Game.ChrAddr = (uint32_t(Record[0] & 0x07) << 21) | (uint32_t(Record[1] & 0x70) << 14) |
                   (uint32_t(Record[2] & 0xF8) << 10);
    // The record has no mapper field, so the mapper is worked out from the two sizes.
    Game.Mapper = MapperOfMode(0, Game.PrgSize, Game.ChrSize);
    Game.Mirroring = Record[8] == 0;
    // Comes last, when the addresses and sizes above are filled in.
    CheckGameData(Rom, Game);
}

void ReadNameList(const TImageView& Rom, std::vector<TImageGame>& Games, uint32_t ListOffset,
                  uint32_t AreaSize) {
    // At is carried from one game to the next, since nothing else tells where a name starts.
    uint64_t At = ListOffset, End = uint64_t{ListOffset} + AreaSize;
    for (TImageGame& Game : Games) {
        Game.Name.clear();
        for (;; ++At) {
            // Tested before each byte, the closing zero included, so a list without an end byte
            // fails here instead of reading on into the code behind it.
            if (At >= End)
                Fail("name of game %u runs past the end of the name list", Game.Index + 1);
            uint8_t c = Rom.Byte(At, "name list");
            if (c == 0x00)
                break;
            Game.Name += char(c);
        }
        // Steps over the zero byte. An empty name is just that byte and leaves Name empty.
        ++At;
    }
}

namespace {

void ReadM14(const TImageView& Rom, TImageContents& Contents) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    // Creates the entries that the name and record readers then walk through; both use each
    // entry's Index.
    StartGames(Contents, Count);
    ReadNameList(Rom, Contents.Games, NameList, NameAreaSize);
    for (TImageGame& Game : Contents.Games)
        ReadGameRecord9(Rom, Game, Records);
}

// The chunk covers 0x73000 to 0x80000, precisely the gap between the two write windows, so game
// data cannot land on the menu.
constexpr TChunkSpec Chunks[] = {{"M14_00073000", 0xD000, 0x73000}};
constexpr TMameDriver Mame = {"hkb502", "red console.bin", 4 * MiB, InternalRom, "preliminary"};
// MAME knows a second set of this machine.
constexpr TStockDumpFile Dumps[] = {
    DriverDump(Mame, 0xe4766383, "64b0c20592f38928b3a639fa42b468ff09664808"),
    {"hkb502a", "hkb-502.bin", 4194304, 0x970f54d2, "b45df00d85a2e29fe9418563927584a048db94b3"}};

} // namespace

// It takes 227 games: its 2,048-byte record area in front of the index table
// holds no more nine-byte records.
extern constexpr TMachine MachineM14 = {
    .Number = 13,
    .Prefix = "M14",
    .DisplayName = "HKB-502 (268-in-1)",
    .MaxGames = MaxRecords,
    .SupportFlags = SupportOf(Sites),
    .DefaultWidth = 16,
    .MinDigits = 2,
    .SupportedMappers = Mappers04,
    .Notes = "Hold A+B+UP during power-on/reset to enter test menu.",
    .ExtraChars = "&'-",
    .RomSize = 4 * MiB,
    .Firmware = Chunks,
    .HasTestProgram = false,
    .Windows = {{{0, 0x73000}, {0x80000, 0x400000}, {0, 0}}},
    .NameRoom = NameAreaSize,
    .Records = TRecordFamily::NineByte,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = MakeM14,
    .Read = ReadM14,
    .Layout = Hkb502Layout,
    .OptionSites = &Sites,
    .Mame = Mame,
    .Flash = {"", TFlashBus::Spi, 4 * MiB},
    .StockDumps = Dumps,
};
