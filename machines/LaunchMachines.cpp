// The six launch-record machines: My Arcade Retro Machine v1 and v2, Retro TV
// Games, Lexibook Cyber Arcade, RED5 Retro Mini Arcade and Gaming Tech CT-885.
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/LaunchRecords.h"
#include "machines/MenuTables.h"
#include "machines/ProfileTools.h"
#include "machines/Profiles.h"
#include "machines/Readers.h"

#include <algorithm>

#include <algorithm>
#include <iterator>

namespace {

struct TArea {
    uint32_t Offset;
    int32_t Length;
};

struct TLaunchMachine {
    uint32_t Machine;
    const char* Firmware;
    uint32_t FirmwareOffset;
    uint32_t MaxGameNameSize;
    uint32_t TestNumber;
    int32_t NameTableLength; // from 0x7C13A
    uint32_t FirstName;      // 6502 address of the first name text
    int32_t NameTextLength;
    TArea Further;        // the stock menu's own name texts, blanked
    uint32_t PointerAddr; // 6502 addresses of the two launch tables
    uint32_t RecordAddr;
    uint32_t NoMusic;          // RTS here
    uint32_t NoGameNumbers[2]; // three NOPs from each
    uint32_t ListW;
};

// clang-format off
// Machine, firmware chunk and its offset, name size, test slot, name table, first name, name
// texts, further area, pointer table, launch records, No Music, No Game Numbers, list W.
constexpr TLaunchMachine M03 = {2,  "M03_00060000", 0x60000, 2156, 200, 804, 0xC464, 2156, {0, 0},         0xCCD0, 0xCE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147};
constexpr TLaunchMachine M06 = {5,  "M06_00060000", 0x60000, 2160, 200, 804, 0xC464, 2160, {0, 0},         0xCCD4, 0xCE66, 0x7E419, {0x7E05C, 0x7E2D0}, 0x7E14B};
constexpr TLaunchMachine M11 = {10, "M11_00060000", 0x60000, 2156, 200, 804, 0xC464, 2156, {0, 0},         0xCCD0, 0xCE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147};
constexpr TLaunchMachine M12 = {11, "M12_00060000", 0x60000, 2156, 200, 804, 0xC464, 2156, {0, 0},         0xCCD0, 0xCE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147};
constexpr TLaunchMachine M13 = {12, "M13_00060000", 0x60000, 1994, 240, 964, 0xC506, 1994, {0x7FC3F, 536}, 0xCCD0, 0xCE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147};
constexpr TLaunchMachine M18 = {17, "M18_00070000", 0x70000, 1994, 240, 966, 0xC506, 1994, {0x7F5BE, 551}, 0xCCD0, 0xCE62, 0x7E415, {0x7E058, 0x7E2CC}, 0x7E147};
// clang-format on

constexpr std::array<uint8_t, 16> Header = {0x4E, 0x45, 0x53, 0x1A, 0x00, 0x00, 0x00, 0x0B,
                                            0x01, 0x02, 0x07, 0x00, 0x00, 0x0A, 0x00, 0x00};

constexpr uint32_t RomSize = 0x800000;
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
constexpr uint32_t TableEntries = 201; // 200 user games and the test program
constexpr int32_t PointerTableLength = 402;
constexpr int32_t RecordsLength = 1809;

constexpr uint8_t NoBackground[14] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// "(" and ")", each drawn from an upper and a lower tile.
constexpr TGlyphRow Glyphs[] = {{4, 0xFC, 0x08}, {5, 0xFD, 0x88}, {6, 0xFE, 0x09}, {7, 0xFF, 0x89}};

void RegisterTestProgram(TRomloom& Rom, const TLaunchMachine& M) {
    Rom.AddResourceGame(Rom.ReadChunk(TestChunkName(M.Machine)), "TEST", M.TestNumber, false,
                        0x8000, 0x2000, 1, 0);
}

void BlankMenuTables(TRomloom& Rom, const TLaunchMachine& M) {
    Rom.FillRange(NameTable, M.NameTableLength, 0xFF);
    Rom.FillRange(MenuBase + M.FirstName, M.NameTextLength, 0xFF);
    Rom.FillRange(M.Further.Offset, M.Further.Length, 0xFF);
    Rom.FillRange(MenuBase + M.PointerAddr, PointerTableLength, 0xFF);
    Rom.FillRange(MenuBase + M.RecordAddr, RecordsLength, 0xFF);
}

void ApplyHacks(TRomloom& Rom, const TLaunchMachine& M) {
    if (Rom.HackNoMenuMusic())
        Rom.PutByte(M.NoMusic, 0x60);
    if (Rom.HackNoMenuBackground())
        Rom.PutBytes(Background, NoBackground);
    if (Rom.HackNoMenuGameNumbers()) {
        WriteNops(Rom, M.NoGameNumbers[0], 3, PlainOpcode);
        WriteNops(Rom, M.NoGameNumbers[1], 3, PlainOpcode);
    }
    Rom.PutOptionByte(ListX, Rom.HackMenuGameListX());
    Rom.PutOptionByte(ListY, Rom.HackMenuGameListY());
    Rom.PutOptionByte(ListH, Rom.HackMenuGameListH());
    Rom.PutOptionByte(M.ListW, Rom.HackMenuGameListW());
    if (Rom.HackNoMenuTitle())
        WriteNops(Rom, NoTitle, 3, PlainOpcode);
}

void MakeLaunchMachine(TRomloom& Rom, const TLaunchMachine& M) {
    Rom.SetWriteWindows({0, 0x60000}, {0x80000, 0x800000}, {0, 0});
    Rom.SetMaxGameNameSize(M.MaxGameNameSize);
    BeginImage(Rom, RomSize, Header);
    Rom.LoadChunk(M.Firmware, M.FirmwareOffset);
    RegisterTestProgram(Rom, M);
    RequireTableRoom(Rom, TableEntries);
    BlankMenuTables(Rom, M);
    Rom.StoreGameData();
    Rom.WriteNameTable(NameTable, MenuBase, M.FirstName);
    WriteLaunchRecords(Rom, MenuBase, M.PointerAddr, MenuBase, M.RecordAddr);
    Rom.PutWord(GameCountWord, uint16_t(Rom.GameCount() - 1));
    InstallGlyphs(Rom, CharMap, Patterns, Glyphs, 1);
    ApplyHacks(Rom, M);
}

void ReadLaunchMachine(const TImageView& Rom, TImageContents& Contents, const TLaunchMachine& M) {
    uint32_t Count = ReadGameCount(Rom, Contents, GameCountWord);
    StartGames(Contents, Count);
    ReadNameTable(Rom, Contents.Games, Count, NameTable, MenuBase, M.FirstName, M.MaxGameNameSize);
    // The built-in program is the game behind the user's, named in a slot of
    // its own; an image without one lists only the user's games.
    if (Rom.Word(NameTable + 4 * M.TestNumber + 2, "name entry") == Count) {
        TImageGame Test;
        ReadNameEntry(Rom, Test, M.TestNumber, NameTable, MenuBase, M.FirstName, M.MaxGameNameSize,
                      0xFF);
        Test.Visible = false;
        Contents.Games.push_back(Test);
    }
    for (TImageGame& Game : Contents.Games)
        ReadLaunchRecord(Rom, Game, MenuBase, M.PointerAddr, MenuBase);
    TImageOptions& Options = Contents.Options;
    Options.NoMusic = Rom.Byte(M.NoMusic, "code") == 0x60;
    auto Blank = Rom.Bytes(Background, sizeof NoBackground, "background");
    Options.NoBackground = std::equal(Blank.begin(), Blank.end(), std::begin(NoBackground));
    Options.NoNumbers = NopsAt(Rom, M.NoGameNumbers, 3, 0xEA);
    Options.ListX = Rom.Byte(ListX, "list X");
    Options.ListY = Rom.Byte(ListY, "list Y");
    Options.ListH = Rom.Byte(ListH, "list H");
    Options.ListW = Rom.Byte(M.ListW, "list width");
    Options.NoTitle = NopsAt(Rom, NoTitle, 3, 0xEA);
}

} // namespace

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

TFirmwareLayout LaunchMachineLayout(uint32_t Machine) {
    const TLaunchMachine* Machines[] = {&M03, &M06, &M11, &M12, &M13, &M18};
    const TLaunchMachine& M = **std::find_if(std::begin(Machines), std::end(Machines),
                                             [&](auto* Each) { return Each->Machine == Machine; });
    TFirmwareLayout Layout;
    Layout.Code.push_back({"no music code", M.NoMusic, 0, {0x60}}); // a routine's first instruction
    for (uint32_t At : M.NoGameNumbers)
        AddNopSite(Layout, "no game numbers code", At, 3);
    AddNopSite(Layout, "no title code", NoTitle, 3);
    Layout.List = ListBytes(ListX, ListY, M.ListW, ListH);
    return Layout;
}

void ReadM03(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M03);
}
void ReadM06(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M06);
}
void ReadM11(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M11);
}
void ReadM12(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M12);
}
void ReadM13(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M13);
}
void ReadM18(const TImageView& Rom, TImageContents& Contents) {
    ReadLaunchMachine(Rom, Contents, M18);
}
