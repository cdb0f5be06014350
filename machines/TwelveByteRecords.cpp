#include "machines/TwelveByteRecords.h"

#include "core/Error.h"
#include "core/Romloom.h"

uint8_t PrgSizeCode(uint32_t PrgSize) {
    switch (PrgSize) {
    case 0x80000:
        return 0;
    case 0x40000:
        return 1;
    case 0x20000:
        return 2;
    case 0x10000:
        return 3;
    case 0x8000:
        return 4;
    case 0x4000:
        return 5;
    }
    Fail("prg size %d not supported", int(PrgSize));
}

uint8_t ChrSizeCode(uint32_t ChrSize) {
    switch (ChrSize) {
    case 0x40000:
        return 0;
    case 0x20000:
        return 1;
    case 0x10000:
        return 2;
    case 0x8000:
        return 4;
    case 0x4000:
        return 5;
    case 0x2000:
        return 6;
    case 0:
        return 0xFF;
    }
    Fail("chr size %d not supported", int(ChrSize));
}

uint8_t MapperMode(uint8_t Mapper) {
    switch (Mapper) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 6;
    case 3:
        return 3;
    case 4:
        return 0;
    case 64:
        return 0;
    }
    Fail("mapper %d not supported", int(Mapper));
}

void WriteGameRecords12(TRomloom& Rom, int32_t FirstGame, int32_t Count, int32_t TableBase,
                        int32_t TableAddr, int32_t RecordBase, int32_t RecordAddr) {
    for (int32_t k = 0; k < Count; ++k) {
        const TGameInfo& Game = Rom.GameInfo(uint32_t(FirstGame + k));
        Rom.PutWord(uint32_t(TableBase + TableAddr + 2 * k), uint16_t(RecordAddr + 12 * k));
        uint32_t r = uint32_t(RecordBase + RecordAddr + 12 * k);
        uint8_t PrgCode = 0, ChrCode = 0, Mode = 0;
        ForGame(uint32_t(FirstGame + k), [&] {
            PrgCode = PrgSizeCode(Game.PrgSize);
            ChrCode = ChrSizeCode(Game.ChrSize);
            Mode = MapperMode(Game.Mapper);
        });
        Rom.PutByte(r, PrgCode);
        Rom.PutByte(r + 1, 0);
        Rom.PutByte(r + 2, ChrCode);
        Rom.PutByte(r + 3, 0);
        Rom.PutWord(r + 4, uint16_t(Game.PrgAddr >> 12));
        Rom.PutWord(r + 6, uint16_t(Game.ChrAddr >> 12));
        Rom.PutByte(r + 8, 0);
        Rom.PutByte(r + 9, 0);
        Rom.PutByte(r + 10, Mode);
        Rom.PutByte(r + 11, Game.Mirroring ? 0 : 1);
    }
}

void CopyBankHeads(TRomloom& Rom, int32_t HeadsBase, int32_t HeadsAddr) {
    uint32_t Table = uint32_t(HeadsBase + HeadsAddr);
    for (uint32_t i = 0; i < 16; ++i) {
        Rom.PutByte(Table + 2 * i, Rom.GetByte(i * 0x80000));
        Rom.PutByte(Table + 2 * i + 1, Rom.GetByte(i * 0x80000 + 1));
    }
}

uint8_t SwapOpcodeBits(uint8_t b) {
    return uint8_t((b & 0x9F) | ((b >> 1) & 0x20) | ((b << 1) & 0x40));
}

uint8_t XorOpcode(uint8_t b) {
    return b ^ 0xA1;
}

void ApplyListBottomLine(TRomloom& Rom, uint32_t ListY, uint32_t ListH, uint32_t BottomLine) {
    int32_t Y = Rom.GetByte(ListY);
    int32_t H = Rom.GetByte(ListH);
    uint32_t v = uint32_t((Y + 2 * H) * 8 - 1);
    if (v >= Rom.GetByte(BottomLine))
        Rom.PutByte(BottomLine, uint8_t(v & 0xFF));
}
