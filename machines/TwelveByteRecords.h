#pragma once

// The twelve-byte game records shared by machines 0, 1, 3, 4, 6, 7 and 9.

#include "machines/ImageReader.h"

#include <cstdint>
#include <vector>

class TRomloom;

// Writes Count pointer words and records for games FirstGame on.
void WriteGameRecords12(TRomloom& Rom, int32_t FirstGame, int32_t Count, int32_t TableBase,
                        int32_t TableAddr, int32_t RecordBase, int32_t RecordAddr);

// Writes the first two bytes of each 512 KiB bank of an 8 MiB image.
void CopyBankHeads(TRomloom& Rom, int32_t HeadsBase, int32_t HeadsAddr);

// Record codes; each fails with its message for a value not in its table.
uint8_t PrgSizeCode(uint32_t PrgSize);
uint8_t ChrSizeCode(uint32_t ChrSize);
uint8_t MapperMode(uint16_t Mapper);

// The sizes of the record codes and the mapper modes a record may hold; each
// fails with what it found for a code not in its table. Game is 0-based.
uint32_t PrgSizeOfCode(uint16_t Code, uint32_t Game);
uint32_t ChrSizeOfCode(uint16_t Code, uint32_t Game);
void CheckMapperMode(uint8_t Mode, uint32_t Game);

// Reads Count records of games FirstGame on through their pointer words into
// Games (sized by the caller): sizes, offsets, mode and mirroring.
void ReadGameRecords12(const TImageView& Rom, std::vector<TImageGame>& Games, uint32_t FirstGame,
                       uint32_t Count, uint32_t TableBase, uint32_t TableAddr, uint32_t RecordBase);

// Opcode encoders of machines 0 (bits 5 and 6 swapped) and 7 and 9 (XOR 0xA1).
uint8_t SwapOpcodeBits(uint8_t b);
uint8_t XorOpcode(uint8_t b);

// Lowers the list's bottom line to the last pixel line of a list that starts
// at tile row Y and shows H two-row entries; it never moves up.
void ApplyListBottomLine(TRomloom& Rom, uint32_t ListY, uint32_t ListH, uint32_t BottomLine);
