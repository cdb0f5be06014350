#pragma once

// Shared fixture of the twelve-byte-record machine tests: synthetic firmware
// in a temporary folder, builders with options and games, and expected images
// that the tests assemble from literal offsets and bytes.

#include "base/Error.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// The menu options of one build; the defaults leave every option off.
struct TOptions {
    bool NoMusic = false;
    bool NoBackground = false;
    bool NoNumbers = false;
    bool NoTitle = false;
    int32_t X = -1;
    int32_t Y = -1;
    int32_t H = -1;
    int32_t W = -1;
};

// Every option set at once.
TOptions AllOptions();

void SetOptions(TRomloom& Rom, const TOptions& Options);

// The image a build should give, put together by a test step by step.
class TExpectedImage {
public:
    // 0xFF everywhere, with every chunk of Firmware at its image offset.
    TExpectedImage(const TSyntheticFirmware& Firmware, uint32_t Machine);

    void Fill(uint32_t Offset, uint32_t Count, uint8_t Value);
    void Put(uint32_t Offset, const std::vector<uint8_t>& Values);
    void PutWord(uint32_t Offset, uint16_t Value);
    void Copy(uint32_t From, uint32_t To, uint32_t Count);
    // The character map byte and the 32-byte tile of one glyph in layout 2
    // (the glyph in planes 1 and 2) or layout 3 (planes 2 and 3).
    void Glyph(uint32_t CharMap, uint32_t Patterns, uint8_t Char, uint8_t Tile, uint8_t Entry,
               int Layout);
    // Lowers the bottom line byte to (Y + 2H) * 8 - 1 unless it already lies below.
    void BottomLine(uint32_t ListY, uint32_t ListH, uint32_t Line);
    uint8_t At(uint32_t Offset) const { return FBytes.at(Offset); }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }

private:
    std::vector<uint8_t> FBytes;
};

// Empty when Image equals Expected; otherwise says where they first differ.
std::string Difference(const std::vector<uint8_t>& Image, const std::vector<uint8_t>& Expected);

// One row of a glyph table: ExtraGlyphs entry, tile, character map index.
struct TGlyphExpect {
    uint8_t Entry;
    uint8_t Tile;
    uint8_t Char;
};
// The twelve glyphs machines 3, 4 and 7 add: entries 0 to 11 on tiles 0xF4 to 0xFF.
extern const TGlyphExpect GlyphsOnF4[12];

// A game of a test list: its menu name and its iNES file.
struct TListGame {
    const char* Name;
    TNesSpec Spec;
};

// Three games: PRG 32, 128 and 16 KiB; CHR 8 KiB, 128 KiB and CHR RAM;
// mappers 0, 4 and 1; vertical, horizontal and vertical mirroring.
extern const TListGame SmallList[3];

// The PRG and CHR bytes a game file of Spec carries.
std::vector<uint8_t> PrgOf(const TNesSpec& Spec);
std::vector<uint8_t> ChrOf(const TNesSpec& Spec);

// The twelve record bytes of a game, from its codes and block offsets.
std::vector<uint8_t> Record(uint8_t PrgCode, uint8_t ChrCode, uint32_t PrgAddr, uint32_t ChrAddr,
                            uint8_t Mode, bool Vertical);

// Synthetic firmware for one machine in a temporary folder, and builders on it.
class TTwelveByteTest : public testing::Test {
protected:
    explicit TTwelveByteTest(uint32_t Machine) : Machine(Machine), Firmware(Machine) {}

    // Writes the firmware; call after placing known bytes with Firmware.Set.
    void WriteFirmware() { Firmware.WriteTo(Dir / "firmware"); }
    TRomloom Builder(const TOptions& Options = {}) const;
    // Writes a game file once per file name and adds it to Rom.
    void AddGame(TRomloom& Rom, const std::string& Name, const TNesSpec& Spec);
    void AddGames(TRomloom& Rom, std::span<const TListGame> Games);
    // Adds Count games of the given specs in turn, named G1, G2, ...
    void AddNumberedGames(TRomloom& Rom, uint32_t Count, std::span<const TNesSpec> Specs);
    TExpectedImage FirmwareOnly() const { return TExpectedImage(Firmware, Machine); }

    uint32_t Machine;
    TTempDir Dir;
    TSyntheticFirmware Firmware;
};

// Where one machine keeps the tables of a small list, and where its
// placement puts the blocks of SmallList.
struct TSmallListPlaces {
    uint32_t NameEntries;
    uint32_t NameTexts;
    uint16_t FirstName; // 6502 address of the first name
    uint32_t Pointers;
    uint32_t Records;
    uint16_t RecordAddr; // 6502 address of the first record
    uint32_t CountWord;
    struct {
        uint32_t Prg;
        uint32_t Chr;
    } Blocks[3];
};

// Writes into Expected what a build of SmallList adds: the games' blocks, the
// name table, pointers, records and the count.
void PutSmallList(TExpectedImage& Expected, const TSmallListPlaces& Layout);
