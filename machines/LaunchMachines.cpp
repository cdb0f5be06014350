// The six launch-record machines: My Arcade Retro Machine v1 and v2, Retro TV
// Games, Lexibook Cyber Arcade, RED5 Retro Mini Arcade and Gaming Tech CT-885.
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/LaunchRecords.h"
#include "machines/MenuTables.h"
#include "machines/OptionSites.h"
#include "machines/ProfileTools.h"

#include <algorithm>
#include <iterator>

// Declared ahead because the two sides refer to each other: the M03 to M18 rows bind references to
// these machines, and the definitions at the end take Read and Layout instances built on those
// rows. The extern also gives the constants external linkage.
extern const TMachine MachineM03, MachineM06, MachineM11, MachineM12, MachineM13, MachineM18;

using namespace MachineFacts;

namespace {

// Offset is an image offset, so MenuBase is not added to it. Length 0 stands for a machine without
// such an area.
struct TArea {
    uint32_t Offset;
    int32_t Length;
};

// Holds what differs between the machines; places they share are constants below. FirstName,
// PointerAddr and RecordAddr are 6502 addresses and need MenuBase added before they index the
// image.
struct TLaunchMachine {
    const TMachine& Machine;
    // Menu slot that names the test program. It stays fixed however many games there are: slot 200
    // has its entry at 0x7C13A + 800 = 0x7C45A.
    uint32_t TestNumber;
    int32_t NameTableLength; // from 0x7C13A
    uint32_t FirstName;      // 6502 address of the first name text
    // Equals the machine's NameRoom in every row. This length is blanked when building, while
    // NameRoom bounds the names when reading, so change both together.
    int32_t NameTextLength;
    TArea Further;        // the stock menu's own name texts, blanked
    uint32_t PointerAddr; // 6502 addresses of the two launch tables
    uint32_t RecordAddr;
    const TOptionSites& Sites;
};

// The first four bytes are the ones HasHeader looks for when the image is read back.
constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                            0x01, 0x02, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

// For example, the pointer table at $CCD0 lies at image offset 0x7CCD0.
constexpr uint32_t MenuBase = 0x70000; // the menu reads image offset MenuBase + a under $a
constexpr uint32_t Patterns = 0x7A000;
constexpr uint32_t Background = 0x7B00D;
constexpr uint32_t CharMap = 0x7C001;
constexpr uint32_t GameCountWord = 0x7C12A;
constexpr uint32_t ListH = 0x7C12E;
constexpr uint32_t ListX = 0x7C130;
constexpr uint32_t ListY = 0x7C131;
constexpr uint32_t NameTable = 0x7C13A;
constexpr uint32_t NoTitle = 0x7DCD9;
// The two lengths below follow from this: 201 pointers of 2 bytes make 402, and 201 records of 9
// bytes make 1809.
constexpr uint32_t TableEntries = 201; // 200 user games and the test program
constexpr int32_t PointerTableLength = 402;
constexpr int32_t RecordsLength = 1809;

constexpr uint8_t NoBackground[14] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// No Music returns at once from the music routine (RTS over its first
// instruction); Retro TV Games has its code four bytes further on.
constexpr TSite NoMusicA[] = {{TSiteKind::Opcode, 0x7E415, 0, 0x60}};
constexpr TSite NoMusicB[] = {{TSiteKind::Opcode, 0x7E419, 0, 0x60}};
constexpr TSite NoBackgroundSites[] = {
    {.Kind = TSiteKind::Bytes, .Offset = Background, .Bytes = NoBackground}};
constexpr TSite NoNumbersA[] = {NopSite(0x7E058), NopSite(0x7E2CC)};
constexpr TSite NoNumbersB[] = {NopSite(0x7E05C), NopSite(0x7E2D0)};
constexpr TSite NoTitleSites[] = {NopSite(NoTitle)};
constexpr uint32_t WidthA[] = {0x7E147};
constexpr uint32_t WidthB[] = {0x7E14B};
constexpr TOptionSites SitesA = {.NoMusic = NoMusicA,
                                 .NoBackground = NoBackgroundSites,
                                 .NoNumbers = NoNumbersA,
                                 .NoTitle = NoTitleSites,
                                 .ListX = ListX,
                                 .ListY = ListY,
                                 .ListH = ListH,
                                 .ListW = WidthA};
// Only the music, number and width sites move by four bytes. The title site and the list bytes are
// the same as in SitesA.
constexpr TOptionSites SitesB = {.NoMusic = NoMusicB,
                                 .NoBackground = NoBackgroundSites,
                                 .NoNumbers = NoNumbersB,
                                 .NoTitle = NoTitleSites,
                                 .ListX = ListX,
                                 .ListY = ListY,
                                 .ListH = ListH,
                                 .ListW = WidthB};

// clang-format off
// Machine, test slot, name table, first name, name texts, further area, pointer table, launch
// records, option sites.
constexpr TLaunchMachine M03 = {MachineM03, 200, 804, 0xC464, 2156, {0, 0},         0xCCD0, 0xCE62, SitesA};
// The name texts are four bytes longer here, which pushes both launch tables up by four. In each
// row the areas adjoin: 0xC464 + 2160 = 0xCCD4, and 0xCCD4 + 402 = 0xCE66.
constexpr TLaunchMachine M06 = {MachineM06, 200, 804, 0xC464, 2160, {0, 0},         0xCCD4, 0xCE66, SitesB};
constexpr TLaunchMachine M11 = {MachineM11, 200, 804, 0xC464, 2156, {0, 0},         0xCCD0, 0xCE62, SitesA};
constexpr TLaunchMachine M12 = {MachineM12, 200, 804, 0xC464, 2156, {0, 0},         0xCCD0, 0xCE62, SitesA};
// The name table has 241 entries (964 bytes), so the texts start later, at 0xC506. The pointer
// table stays at 0xCCD0, which leaves 1994 bytes for names.
constexpr TLaunchMachine M13 = {MachineM13, 240, 964, 0xC506, 1994, {0x7FC3F, 536}, 0xCCD0, 0xCE62, SitesA};
constexpr TLaunchMachine M18 = {MachineM18, 240, 966, 0xC506, 1994, {0x7F5BE, 551}, 0xCCD0, 0xCE62, SitesA};
// clang-format on

// "(" and ")", each drawn from an upper and a lower tile.
constexpr TGlyphRow Glyphs[] = {{4, 0xFC, 0x08}, {5, 0xFD, 0x88}, {6, 0xFE, 0x09}, {7, 0xFF, 0x89}};

// The sizes are 32 KiB of PRG and 8 KiB of CHR, a pair the launch records have a code for (0x64).
// A size outside that table would make WriteLaunchRecords fail on the test program itself.
void RegisterTestProgram(TRomloom& Rom, const TLaunchMachine& M) {
    Rom.AddResourceGame(Rom.ReadChunk(TestChunkName(M.Machine.Number)), "TEST", M.TestNumber, false,
                        0x8000, 0x2000, 1, 0);
}

// Must run after the firmware is loaded, or the stock tables would come back, and before the new
// tables are written, or it would erase them. Unused name entries then read as index 0xFFFF, which
// no game has.
void BlankMenuTables(TRomloom& Rom, const TLaunchMachine& M) {
    Rom.FillRange(NameTable, M.NameTableLength, 0xFF);
    Rom.FillRange(MenuBase + M.FirstName, M.NameTextLength, 0xFF);
    Rom.FillRange(M.Further.Offset, M.Further.Length, 0xFF);
    Rom.FillRange(MenuBase + M.PointerAddr, PointerTableLength, 0xFF);
    Rom.FillRange(MenuBase + M.RecordAddr, RecordsLength, 0xFF);
}

void MakeLaunchMachine(TRomloom& Rom, const TLaunchMachine& M) {
    BeginImage(Rom, M.Machine, Header);
    LoadFirmware(Rom, M.Machine);
    // Registered before the room check so that it is counted: 200 user games and the test program
    // fill the 201 entries exactly.
    RegisterTestProgram(Rom, M);
    RequireTableRoom(Rom, TableEntries);
    BlankMenuTables(Rom, M);
    // Comes before the launch records, because those hold the bank numbers of each game's PRG and
    // CHR data.
    Rom.StoreGameData();
    Rom.WriteNameTable(NameTable, MenuBase, M.FirstName);
    WriteLaunchRecords(Rom, MenuBase, M.PointerAddr, MenuBase, M.RecordAddr);
    // The test program is left out of the menu's count. With 50 user games, 51 are registered and
    // 50 is written; the reader relies on this, as it expects the test program at game index 50.
    Rom.PutWord(GameCountWord, uint16_t(Rom.Input().Games.size() - 1));
    InstallGlyphs(Rom, CharMap, Patterns, Glyphs, 1);
    // The option sites patch the loaded firmware, so they have to follow LoadFirmware.
    WriteOptionSites(Rom, M.Sites);
}

// Mirrors MakeLaunchMachine. The names are read first, then the launch records, which are found
// through each game's Index. Contents.GameCount stays at the user games even when the test program
// is appended, so Games can be one longer.
void ReadLaunchMachine(const TImageView& Rom, TImageContents& Contents, const TLaunchMachine& M) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameTable, MenuBase, M.FirstName, M.Machine.NameRoom);
    // The built-in program is the game behind the user's, named in a slot of
    // its own; an image without one lists only the user's games.
    if (Rom.Word(NameTable + 4 * M.TestNumber + 2, "name entry") == Count) {
        // ReadNameEntry takes Index from the entry, and the test above has shown it equals Count.
        // The test program therefore lands at Games[Count] and uses pointer Count. A blanked slot
        // holds 0xFFFF and cannot match, as Count is at most 200.
        TImageGame Test;
        ReadNameEntry(Rom, Test, M.TestNumber, NameTable, MenuBase, M.FirstName, M.Machine.NameRoom,
                      0xFF);
        Test.Visible = false;
        Contents.Games.push_back(Test);
    }
    // Runs after the push so that the test program gets its sizes and addresses too.
    for (TImageGame& Game : Contents.Games)
        ReadLaunchRecord(Rom, Game, MenuBase, M.PointerAddr, MenuBase);
}

// Binding the row as a template argument yields a plain function of two parameters, which can be
// stored in TMachine::Read.
template <const TLaunchMachine& M> void Read(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M);
}

template <const TLaunchMachine& M> TFirmwareLayout Layout() {
    TFirmwareLayout Layout;
    AddOptionSites(Layout, M.Sites);
    return Layout;
}

// The Make functions serve the same end as the Read template: TMachine::Make receives only the
// TRomloom, so each one supplies its row.
void MakeM03(TRomloom& Rom) {
    MakeLaunchMachine(Rom, M03);
}
void MakeM06(TRomloom& Rom) {
    MakeLaunchMachine(Rom, M06);
}
void MakeM11(TRomloom& Rom) {
    MakeLaunchMachine(Rom, M11);
}
void MakeM12(TRomloom& Rom) {
    MakeLaunchMachine(Rom, M12);
}
void MakeM13(TRomloom& Rom) {
    MakeLaunchMachine(Rom, M13);
}
void MakeM18(TRomloom& Rom) {
    MakeLaunchMachine(Rom, M18);
}

// Common values that each machine copies and then adjusts. Number, the names, Firmware, NameRoom,
// Make, Read, Layout, Mame and StockDumps are placeholders here and must be set by each copy. The
// windows leave out 0x60000 to 0x7FFFF, where the firmware chunks go. MaxGames of 200 plus the
// test program matches TableEntries.
constexpr TMachine Launch = {
    .Number = NoMachine,
    .Prefix = "",
    .DisplayName = "",
    .MaxGames = 200,
    .SupportFlags = SupportOf(SitesA),
    .DefaultWidth = 24,
    .MinDigits = 1,
    .SupportedMappers = Mappers04,
    .Notes = TestMenu,
    .ExtraChars = LaunchChars,
    .RomSize = 8 * MiB,
    .Firmware = {},
    .HasTestProgram = true,
    .Windows = {{{0, 0x60000}, {0x80000, 0x800000}, {0, 0}}},
    .NameRoom = 0,
    .Records = TRecordFamily::Launch,
    .SharedLineHalf = 0,
    .ChrRam = true,
    .TestPatch = {},
    .Make = nullptr,
    .Read = nullptr,
    .Layout = nullptr,
    .OptionSites = &SitesA,
    .Mame = {},
    .Flash = {"", TFlashBus::Spi, 8 * MiB},
    .StockDumps = {},
};

constexpr TChunkSpec ChunksM03[] = {{"M03_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec ChunksM06[] = {{"M06_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec ChunksM11[] = {{"M11_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec ChunksM12[] = {{"M12_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec ChunksM13[] = {{"M13_00060000", 0x20000, 0x60000}};
// This chunk is half the size of the others and starts at 0x70000, yet it ends at 0x80000 like
// them and covers all the menu offsets used above. The windows still leave 0x60000 to 0x6FFFF out.
constexpr TChunkSpec ChunksM18[] = {{"M18_00070000", 0x10000, 0x70000}};

// Machines 2 and 11 both run MAME's dgun2577 dump.
constexpr TMameDriver MameDgun2577 = {
    "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8 * MiB, {}, "preliminary"};
constexpr TMameDriver MameM06 = {"mc_tv200", "s29gl064n90.bin", 8 * MiB, {}, "good"};
constexpr TMameDriver MameM11 = {
    "lxcyber", "lexibook_dump_correct.bin", 8 * MiB, {}, "preliminary"};
constexpr TMameExtraFile Red5Chip[] = {{"mystery chip.bin", 256, false}};
constexpr TMameDriver MameM13 = {"rd5_240", "red5.bin", 8 * MiB, Red5Chip,
                                 "preliminary, protected"};
constexpr TMameExtraFile Ct885Chip[] = {{"mystery chip.bin", 256, true}};
constexpr TMameDriver MameM18 = {"gtct885", "ct-885 g25q64c.bin", 8 * MiB, Ct885Chip,
                                 "preliminary, protected"};

constexpr TStockDumpFile DumpsDgun2577[] = {
    DriverDump(MameDgun2577, 0x9b95b912, "573c938a0f1acca8f3b75900fd0185bfe28d4fa5")};
constexpr TStockDumpFile DumpsM06[] = {
    DriverDump(MameM06, 0xae1905d2, "11582055713ba937c1ad32c4ada8683eebc1c83c")};
constexpr TStockDumpFile DumpsM11[] = {
    DriverDump(MameM11, 0x74b71846, "e7dcfa7c53cc7d30678763c6e60f7a3250768849")};
constexpr TStockDumpFile DumpsM13[] = {
    DriverDump(MameM13, 0x0e564e73, "c29a927c830ab3876e9b63e2d41bef962c05518f")};
constexpr TStockDumpFile DumpsM18[] = {
    DriverDump(MameM18, 0xa5b2b568, "79de79364fa731e421627ec68e3bfa9d311aa7fc")};

// The test image of these two writes STA $2001 over these places.
constexpr uint32_t TestPatchM13[] = {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F04D};
// Only the last place differs from the list for M13.
constexpr uint32_t TestPatchM18[] = {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F527};

} // namespace

// The lambda runs at compile time, so the finished machine is a constant that needs no start-up
// code. Number is what machines are looked up by, and it is one less than the figure in Prefix for
// each machine here.
extern constexpr TMachine MachineM03 = [] {
    TMachine M = Launch;
    M.Number = 2;
    M.Prefix = "M03";
    M.DisplayName = "My Arcade Retro Machine (200-in-1) [v1]";
    M.Firmware = ChunksM03;
    M.NameRoom = 2156;
    M.Make = MakeM03;
    M.Read = Read<M03>;
    M.Layout = Layout<M03>;
    M.Mame = MameDgun2577;
    M.StockDumps = DumpsDgun2577;
    return M;
}();

// The table positions equal those of M03; the firmware chunk is what sets this image apart.
extern constexpr TMachine MachineM12 = [] {
    TMachine M = Launch;
    M.Number = 11;
    M.Prefix = "M12";
    M.DisplayName = "My Arcade Retro Machine (200-in-1) [v2]";
    M.Firmware = ChunksM12;
    M.NameRoom = 2156;
    M.Make = MakeM12;
    M.Read = Read<M12>;
    M.Layout = Layout<M12>;
    M.Mame = MameDgun2577;
    M.StockDumps = DumpsDgun2577;
    return M;
}();

// The M06 row names SitesB for writing and OptionSites names it for reading. Both must agree, or
// the options would be looked for four bytes off. SitesB fills the same fields as SitesA, in line
// with the inherited SupportFlags.
extern constexpr TMachine MachineM06 = [] {
    TMachine M = Launch;
    M.Number = 5;
    M.Prefix = "M06";
    M.DisplayName = "Retro TV Games (200-in-1)";
    M.Firmware = ChunksM06;
    M.NameRoom = 2160;
    M.Make = MakeM06;
    M.Read = Read<M06>;
    M.Layout = Layout<M06>;
    M.OptionSites = &SitesB;
    M.Mame = MameM06;
    M.Flash = {"S29GL064N", TFlashBus::Parallel, 8 * MiB};
    M.StockDumps = DumpsM06;
    return M;
}();

extern constexpr TMachine MachineM11 = [] {
    TMachine M = Launch;
    M.Number = 10;
    M.Prefix = "M11";
    M.DisplayName = "Lexibook Cyber Arcade (200-in-1)";
    M.Firmware = ChunksM11;
    M.NameRoom = 2156;
    M.Make = MakeM11;
    M.Read = Read<M11>;
    M.Layout = Layout<M11>;
    M.Mame = MameM11;
    M.StockDumps = DumpsM11;
    return M;
}();

// MaxGames stays at the inherited 200 despite the 240 in the name, because the launch tables have
// 201 entries. Only the name table reaches slot 240, which names the test program.
extern constexpr TMachine MachineM13 = [] {
    TMachine M = Launch;
    M.Number = 12;
    M.Prefix = "M13";
    M.DisplayName = "RED5 Retro Mini Arcade (240-in-1)";
    M.Notes = "none";
    M.Firmware = ChunksM13;
    M.NameRoom = 1994;
    M.TestPatch = TestPatchM13;
    M.Make = MakeM13;
    M.Read = Read<M13>;
    M.Layout = Layout<M13>;
    M.Mame = MameM13;
    M.StockDumps = DumpsM13;
    return M;
}();

// Like M13 it keeps the test program's name in slot 240, so the name area has the same 1994 bytes.
extern constexpr TMachine MachineM18 = [] {
    TMachine M = Launch;
    M.Number = 17;
    M.Prefix = "M18";
    M.DisplayName = "Gaming Tech CT-885 (200-in-1)";
    M.Firmware = ChunksM18;
    M.NameRoom = 1994;
    M.TestPatch = TestPatchM18;
    M.Make = MakeM18;
    M.Read = Read<M18>;
    M.Layout = Layout<M18>;
    M.Mame = MameM18;
    M.Flash = {"G25Q64C", TFlashBus::Spi, 8 * MiB};
    M.StockDumps = DumpsM18;
    return M;
}();
