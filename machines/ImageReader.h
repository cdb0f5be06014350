#pragma once

// Reads a built image back through its machine's menu tables: the games the
// menu lists, where their data lies, and the menu options its bytes show.

#include "machines/ImageView.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One game as the menu tables describe it.
struct TImageGame {
    uint32_t Index = 0;  // position in the game table (the record it uses)
    uint32_t Number = 0; // menu slot of its name
    std::string Name;    // the name bytes as stored, terminator left off
    uint32_t PrgSize = 0;
    uint32_t ChrSize = 0; // 0 = CHR RAM
    uint32_t PrgAddr = 0; // image offsets, header not counted
    uint32_t ChrAddr = 0;
    std::optional<uint8_t> Mode; // the record's mapper mode, where it has one
    uint8_t Mapper = 0;          // the mapper number the mode and sizes map back to
    bool Mirroring = false;      // vertical
    bool Visible = true;         // false for the machine's built-in program
};

struct TImageContents {
    uint32_t Machine = 0;
    uint32_t RomSize = 0; // without header
    bool Header = false;
    uint32_t GameCount = 0;        // the menu's own count (built-in programs not counted)
    std::vector<TImageGame> Games; // table order; a built-in program comes last
    TImageOptions Options;
};

// Reads an image of Machine, flat or with the 16-byte header in front. Fails
// with a message that says what was found when its tables do not parse.
TImageContents ReadImage(uint32_t Machine, std::span<const uint8_t> Image);

// The image without its header, as ReadImage took it.
std::span<const uint8_t> RomBytes(const TImageContents& Contents, std::span<const uint8_t> Image);

// The mapper a game of this record mode and these sizes runs with: mode 0 is
// mapper 4 beyond 32 KiB of PRG or 8 KiB of CHR, else mapper 0; the other
// modes map back one to one.
uint8_t MapperOfMode(uint8_t Mode, uint32_t PrgSize, uint32_t ChrSize);

// The name of a record's game mode: "NROM/MMC3" for mode 0 (which runs
// mapper 0, 4 and 64 games alike), "MMC1", "CNROM", "UxROM"; "mode N" for
// any other value.
std::string ModeName(uint8_t Mode);

// The mapper the record itself settles: modes 1, 3 and 6 each mean one
// mapper; mode 0 and records without a mode leave it open (nothing).
std::optional<uint8_t> RecordedMapper(const TImageGame& Game);

// --- Pieces the machine readers share ---

// The name of menu slot Slot from a name table (4-byte entries of name
// address and game index), its text read until Terminator within the name
// area [NameBase + FirstName, + AreaSize). Sets Number, Name and Index.
void ReadNameEntry(const TImageView& Rom, TImageGame& Game, uint32_t Slot, uint32_t TableOffset,
                   uint32_t NameBase, uint32_t FirstName, uint32_t AreaSize, uint8_t Terminator);

// Sizes Games to Count games, numbered in table order.
void StartGames(TImageContents& Contents, uint32_t Count);

// Reads the name entries of menu slots 0 to Count - 1 into the games they
// name, Games[Index] (Games holds Count games); an entry that names a game
// beyond them fails.
void ReadNameTable(const TImageView& Rom, std::vector<TImageGame>& Games, uint32_t Count,
                   uint32_t TableOffset, uint32_t NameBase, uint32_t FirstName, uint32_t AreaSize);

// Reads the menu's 16-bit game count at Offset; fails beyond the machine's
// game limit.
uint32_t ReadGameCount(const TImageView& Rom, const TImageContents& Contents, uint32_t Offset);

// Fails unless the game's PRG and CHR data lie inside the image.
void CheckGameData(const TImageView& Rom, const TImageGame& Game);
