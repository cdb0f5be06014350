#pragma once

// The nine-byte game records, index table and name list of the HKB-502.

#include "machines/ImageReader.h"

#include <cstdint>
#include <vector>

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

// Reads record Game.Index from RecordOffset: sizes, offsets and mirroring;
// the mapper follows from the sizes as for mode 0.
void ReadGameRecord9(const TImageView& Rom, TImageGame& Game, uint32_t RecordOffset);

// Reads the names of Games, in order, from the name list at ListOffset,
// within AreaSize bytes.
void ReadNameList(const TImageView& Rom, std::vector<TImageGame>& Games, uint32_t ListOffset,
                  uint32_t AreaSize);
