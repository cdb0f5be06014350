#pragma once

// The nine-byte game records, index table and name list of the HKB-502.

#include <cstdint>

class TRomloom;

// Writes record i (the chip's bank settings) at RecordOffset + 9i and index
// entry i at IndexOffset + 4i for every registered game. Fails with "prg size
// %d not supported" or "chr size %d not supported" (CHR RAM included).
void WriteGameRecords9(TRomloom& Rom, uint32_t RecordOffset, uint32_t IndexOffset);

// The record's PRG and CHR size codes; each fails with its message for a
// size the records cannot describe.
uint8_t PrgSizeCode9(uint32_t PrgSize);
uint8_t ChrSizeCode9(uint32_t ChrSize);

// Writes every name, each followed by 0x00, back to back from ListOffset;
// fails with "not enough room to store game name" beyond the name-area size.
void WriteNameList(TRomloom& Rom, uint32_t ListOffset);
