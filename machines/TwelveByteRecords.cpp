/*
 * Translates game sizes, mappers and mirroring to and from the coded fields of twelve-byte
 * records. The writer turns the builder's input into one pointer word and one record per game; the
 * reader follows each pointer word back to its record and looks the codes up in the same tables,
 * so a changed row affects both directions. A value without a row ends in Fail. The functions at
 * the end stand apart from the records: they work on bank starts, opcode bytes and a list limit in
 * the image.
 */
#include "machines/TwelveByteRecords.h"

#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/ImageReader.h"

namespace {

struct TSizeCode {
    uint32_t Size;
    uint8_t Code;
};

// The code counts halvings of 512 KiB: 0x80000 >> 5 is 0x4000, code 5.
constexpr TSizeCode PrgSizeCodes[] = {
    {0x80000, 0}, {0x40000, 1}, {0x20000, 2}, {0x10000, 3}, {0x8000, 4}, {0x4000, 5},
};

// No CHR length has code 3; CHR RAM (length 0) is 0xFF.
constexpr TSizeCode ChrSizeCodes[] = {
    {0x40000, 0}, {0x20000, 1}, {0x10000, 2}, {0x8000, 4}, {0x4000, 5}, {0x2000, 6}, {0, 0xFF},
};

struct TMapperMode {
    uint8_t Mapper;
    uint8_t Mode;
};

// Mappers 4 and 64 share mode 0 with mapper 0.
constexpr TMapperMode MapperModes[] = {{0, 0}, {1, 1}, {2, 6}, {3, 3}, {4, 0}, {64, 0}};

constexpr uint32_t RecordSize = 12;

template <size_t N> const TSizeCode* FindSize(const TSizeCode (&Codes)[N], uint32_t Size) {
    for (const TSizeCode& Row : Codes)
        if (Row.Size == Size)
            return &Row;
    return nullptr;
}

// Code keeps all 16 bits of the record's word, so a nonzero byte beside the code matches no row:
// 0x0105 is not taken for 5.
template <size_t N> const TSizeCode* FindCode(const TSizeCode (&Codes)[N], uint16_t Code) {
    for (const TSizeCode& Row : Codes)
        if (Row.Code == Code)
            return &Row;
    return nullptr;
}

} // namespace

uint8_t PrgSizeCode(uint32_t PrgSize) {
    if (const TSizeCode* Row = FindSize(PrgSizeCodes, PrgSize))
        return Row->Code;
    Fail("prg size %d not supported", int(PrgSize));
}

uint8_t ChrSizeCode(uint32_t ChrSize) {
    if (const TSizeCode* Row = FindSize(ChrSizeCodes, ChrSize))
        return Row->Code;
    Fail("chr size %d not supported", int(ChrSize));
}

uint8_t MapperMode(uint16_t Mapper) {
    // The record holds the low 8 bits; the message names the file's number.
    for (const TMapperMode& Row : MapperModes)
        if (Row.Mapper == (Mapper & 0xFF))
            return Row.Mode;
    Fail("mapper %d not supported", int(Mapper));
}

uint32_t PrgSizeOfCode(uint16_t Code, uint32_t Game) {
    if (const TSizeCode* Row = FindCode(PrgSizeCodes, Code))
        return Row->Size;
    Fail("game %u: PRG size code 0x%02X is not one the menu knows", Game + 1, Code);
}

uint32_t ChrSizeOfCode(uint16_t Code, uint32_t Game) {
    if (const TSizeCode* Row = FindCode(ChrSizeCodes, Code))
        return Row->Size;
    Fail("game %u: CHR size code 0x%02X is not one the menu knows", Game + 1, Code);
}

// Mode 0 stands in several rows, so a valid mode alone does not name a mapper; the reader passes
// the sizes to MapperOfMode as well.
void CheckMapperMode(uint8_t Mode, uint32_t Game) {
    for (const TMapperMode& Row : MapperModes)
        if (Row.Mode == Mode)
            return;
    Fail("game %u: mapper mode %u is not one the menu knows", Game + 1, Mode);
}

// The Addr values are what the pointer words count from, and the Base values turn them into image
// offsets. For k = 2 the word at TableBase + TableAddr + 4 holds RecordAddr + 24, and the record
// lies at RecordBase + RecordAddr + 24.
void WriteGameRecords12(TRomloom& Rom, int32_t FirstGame, int32_t Count, int32_t TableBase,
                        int32_t TableAddr, int32_t RecordBase, int32_t RecordAddr) {
    for (int32_t k = 0; k < Count; ++k) {
        const TGameInfo& Game = Rom.Input().Games[uint32_t(FirstGame + k)];
        Rom.PutWord(uint32_t(TableBase + TableAddr + 2 * k), uint16_t(RecordAddr + RecordSize * k));
        uint32_t r = uint32_t(RecordBase + RecordAddr + RecordSize * k);
        uint8_t PrgCode = 0, ChrCode = 0, Mode = 0;
        // The lookups that can fail come before the record's first byte is put.
        ForGame(uint32_t(FirstGame + k), [&] {
            PrgCode = PrgSizeCode(Game.PrgSize);
            ChrCode = ChrSizeCode(Game.ChrSize);
            Mode = MapperMode(Game.FileMapper);
        });
        Rom.PutByte(r, PrgCode);
        Rom.PutByte(r + 1, 0);
        Rom.PutByte(r + 2, ChrCode);
        Rom.PutByte(r + 3, 0);
        // Addresses are stored in 4 KiB units, so they must be multiples of 0x1000: 0x123000
        // becomes 0x123.
        Rom.PutWord(r + 4, uint16_t(Game.PrgAddr >> 12));
        Rom.PutWord(r + 6, uint16_t(Game.ChrAddr >> 12));
        Rom.PutByte(r + 8, 0);
        Rom.PutByte(r + 9, 0);
        Rom.PutByte(r + 10, Mode);
        // The flag is stored inverted; the reader takes 0 as true and other values as false.
        Rom.PutByte(r + 11, Game.Mirroring ? 0 : 1);
    }
}

void ReadGameRecords12(const TImageView& Rom, std::vector<TImageGame>& Games, uint32_t FirstGame,
                       uint32_t Count, uint32_t TableBase, uint32_t TableAddr,
                       uint32_t RecordBase) {
    for (uint32_t k = 0; k < Count; ++k) {
        TImageGame& Game = Games.at(FirstGame + k);
        // Summed in 64 bits, so large bases cannot wrap round to a small offset.
        uint64_t Pointer = uint64_t{TableBase} + TableAddr + 2 * k;
        uint16_t RecordAddr = Rom.Word(Pointer, "pointer table");
        uint64_t r = uint64_t{RecordBase} + RecordAddr;
        Game.PrgSize = PrgSizeOfCode(Rom.Word(r, "record"), FirstGame + k);
        Game.ChrSize = ChrSizeOfCode(Rom.Word(r + 2, "record"), FirstGame + k);
        Game.PrgAddr = uint32_t(Rom.Word(r + 4, "record")) << 12;
        Game.ChrAddr = uint32_t(Rom.Word(r + 6, "record")) << 12;
        uint8_t Mode = Rom.Byte(r + 10, "record");
        // Checked before MapperOfMode, so an unknown mode fails with the game's number.
        CheckMapperMode(Mode, FirstGame + k);
        Game.Mode = Mode;
        Game.Mapper = MapperOfMode(Mode, Game.PrgSize, Game.ChrSize);
        Game.Mirroring = Rom.Byte(r + 11, "record") == 0;
        CheckGameData(Rom, Game);
    }
}

// Copies what the bank starts hold now, so they must be final before the call. Bank 15 starts at
// 0x780000 and fills Table + 30 and + 31.
void CopyBankHeads(TRomloom& Rom, int32_t HeadsBase, int32_t HeadsAddr) {
    uint32_t Table = uint32_t(HeadsBase + HeadsAddr);
    for (uint32_t i = 0; i < 16; ++i) {
        Rom.PutByte(Table + 2 * i, Rom.GetByte(i * 0x80000));
        Rom.PutByte(Table + 2 * i + 1, Rom.GetByte(i * 0x80000 + 1));
    }
}

// Its own inverse: 0x4C becomes 0x2C, and 0x2C becomes 0x4C again.
uint8_t SwapOpcodeBits(uint8_t b) {
    return uint8_t((b & 0x9F) | ((b >> 1) & 0x20) | ((b << 1) & 0x40));
}

uint8_t XorOpcode(uint8_t b) {
    return b ^ 0xA1;
}

void ApplyListBottomLine(TRomloom& Rom, uint32_t ListY, uint32_t ListH, uint32_t BottomLine) {
    int32_t Y = Rom.GetByte(ListY);
    int32_t H = Rom.GetByte(ListH);
    // The first three parameters after Rom are offsets of bytes, not values. With Y = 4 and H = 10
    // the list ends at (4 + 20) * 8 - 1 = 191.
    uint32_t v = uint32_t((Y + 2 * H) * 8 - 1);
    if (v >= Rom.GetByte(BottomLine))
        Rom.PutByte(BottomLine, uint8_t(v & 0xFF));
}
