/*
 * Writes and reads the table through which the menu starts a game: a pointer per game leading to a
 * nine-byte record. Both directions share SizeCombinations, searched by sizes when writing and by
 * code when reading. The reader follows the stored pointer instead of computing the record's
 * place, and it checks the result against the image before returning.
 */
#include "machines/LaunchRecords.h"

#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/MenuTables.h"

namespace {

// Codes must stay unique, since reading goes from code to sizes. Zero is a real code (512 KiB PRG,
// 256 KiB CHR).
struct TSizeCombination {
    uint32_t PrgSize;
    uint32_t ChrSize;
    uint8_t Code;
};

// The whole rule: every pair not listed here is refused.
constexpr TSizeCombination SizeCombinations[] = {
    {0x8000, 0x2000, 0x64},   {0x80000, 0x40000, 0x00}, {0x20000, 0x20000, 0x12},
    {0x4000, 0x2000, 0x73},   {0x20000, 0x40000, 0x02}, {0x20000, 0x10000, 0x82},
    {0x40000, 0x20000, 0x11}, {0x40000, 0x40000, 0x01}, {0x8000, 0x8000, 0x99},
    {0x8000, 0x4000, 0xA9},   {0x4000, 0x4000, 0xAA},   {0x8000, 0x10000, 0x89},
    {0x10000, 0x10000, 0x88}, {0x20000, 0x8000, 0x92},  {0x10000, 0x8000, 0x98},
};

constexpr uint8_t JmpAbsolute = 0x4C;
constexpr uint32_t RecordSize = 9;

} // namespace

// Only exact pairs match, so CHR RAM (size 0) is refused.
uint8_t SizeCombinationCode(uint32_t PrgSize, uint32_t ChrSize) {
    for (const TSizeCombination& Pair : SizeCombinations)
        if (Pair.PrgSize == PrgSize && Pair.ChrSize == ChrSize)
            return Pair.Code;
    Fail("prg/chr size combination %d/%d not supported", int(PrgSize), int(ChrSize));
}

// Mapper 507 is refused too, as its low byte is 251.
void RequireLaunchMapper(uint16_t Mapper) {
    // The record holds the low 8 bits; the message names the file's number.
    if ((Mapper & 0xFF) == 251 || (Mapper & 0xFF) == 255)
        Fail("mapper %d not supported", int(Mapper));
}

void WriteLaunchRecords(TRomloom& Rom, uint32_t TableBase, uint32_t TableAddr, uint32_t RecordBase,
                        uint32_t RecordAddr) {
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        // With RecordAddr 0xCE62, pointer 2 holds 0xCE74.
        Rom.PutWord(EntryOffset(TableBase, TableAddr, 2, i), uint16_t(RecordAddr + RecordSize * i));
        uint32_t r = EntryOffset(RecordBase, RecordAddr, RecordSize, i);
        Rom.PutByte(r, JmpAbsolute);
        Rom.PutWord(r + 1, Game.ResetAddr);
        uint8_t Code = 0;
        ForGame(i, [&] {
            RequireLaunchMapper(Game.FileMapper);
            Code = SizeCombinationCode(Game.PrgSize, Game.ChrSize);
        });
        Rom.PutByte(r + 3, Code);
        // Banks count 16 KiB for PRG and 8 KiB for CHR, low byte first. PrgAddr 0x480000 gives
        // bank 0x120, stored as 0x20, 0x01. Lower address bits are dropped, so data must start on
        // a bank boundary.
        Rom.PutByte(r + 4, uint8_t(Game.PrgAddr >> 14));
        Rom.PutByte(r + 5, uint8_t(Game.PrgAddr >> 22));
        Rom.PutByte(r + 6, uint8_t(Game.ChrAddr >> 13));
        Rom.PutByte(r + 7, uint8_t(Game.ChrAddr >> 21));
        Rom.PutByte(r + 8, Game.Mirroring ? 0 : 1);
    }
}

void ReadLaunchRecord(const TImageView& Rom, TImageGame& Game, uint32_t TableBase,
                      uint32_t TableAddr, uint32_t RecordBase) {
    uint64_t Pointer = uint64_t{TableBase} + TableAddr + 2ull * Game.Index;
    uint16_t RecordAddr = Rom.Word(Pointer, "pointer table");
    uint64_t r = uint64_t{RecordBase} + RecordAddr;
    if (Rom.Byte(r, "launch record") != JmpAbsolute)
        Fail("game %u: its launch record at 0x%llX does not start with JMP (0x4C)", Game.Index + 1,
             static_cast<unsigned long long>(r));
    uint8_t Code = Rom.Byte(r + 3, "launch record");
    // A pointer marks "not found" because no code value is free to mean it.
    const TSizeCombination* Pair = nullptr;
    for (const TSizeCombination& Row : SizeCombinations)
        if (Row.Code == Code)
            Pair = &Row;
    if (!Pair)
        Fail("game %u: size-combination code 0x%02X is not one the menu knows", Game.Index + 1,
             Code);
    Game.PrgSize = Pair->PrgSize;
    Game.ChrSize = Pair->ChrSize;
    // Reverses the split above: 0x20, 0x01 reads as 0x120 and becomes 0x480000.
    Game.PrgAddr = uint32_t(Rom.Word(r + 4, "launch record")) << 14;
    Game.ChrAddr = uint32_t(Rom.Word(r + 6, "launch record")) << 13;
    Game.Mapper = MapperOfMode(0, Game.PrgSize, Game.ChrSize);
    Game.Mirroring = Rom.Byte(r + 8, "launch record") == 0;
    CheckGameData(Rom, Game);
}
