#pragma once

// Launch records of machines 2, 5, 10, 11, 12 and 17: a JMP to the game's
// reset vector followed by its size-combination code, banks and mirroring.

#include "machines/ImageReader.h"

#include <cstdint>

class TRomloom;

// The code of a (PRG size, CHR size) pair; fails with "prg/chr size
// combination %d/%d not supported" for a pair not in the table.
uint8_t SizeCombinationCode(uint32_t PrgSize, uint32_t ChrSize);

// Fails with "mapper %d not supported" for the two mappers (251 and 255) the
// launch records cannot start.
void RequireLaunchMapper(uint16_t Mapper);

// Writes pointer i at TableBase + TableAddr + 2i and the 9-byte launch record
// i at RecordBase + RecordAddr + 9i for every registered game.
void WriteLaunchRecords(TRomloom& Rom, uint32_t TableBase, uint32_t TableAddr, uint32_t RecordBase,
                        uint32_t RecordAddr);

// Reads the launch record of game Game.Index through its pointer: sizes,
// banks and mirroring; the mapper follows from the sizes as for mode 0.
void ReadLaunchRecord(const TImageView& Rom, TImageGame& Game, uint32_t TableBase,
                      uint32_t TableAddr, uint32_t RecordBase);
