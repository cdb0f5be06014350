#pragma once

// The eleven-byte game records of the BittBoy (300-in-1).

#include "machines/ImageReader.h"

#include <cstdint>

class TRomloom;

// Writes pointer i at TableBase + TableAddr + 2i and the 11-byte record i at
// RecordBase + RecordAddr + 11i for every registered game. Fails with the
// size and mapper messages of the twelve-byte records.
void WriteGameRecords11(TRomloom& Rom, uint32_t TableBase, uint32_t TableAddr, uint32_t RecordBase,
                        uint32_t RecordAddr);

// Reads the 11-byte record of game Game.Index through its pointer word.
void ReadGameRecord11(const TImageView& Rom, TImageGame& Game, uint32_t TableBase,
                      uint32_t TableAddr, uint32_t RecordBase);
