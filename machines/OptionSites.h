#pragma once

// Where a machine's menu options live in its firmware, as data: one writer
// applies them, one reader reads them back from an image, and the firmware
// layout lists them for the dump checks. A family states its sites once.

#include "machines/ImageView.h"
#include "machines/Machine.h"
#include "machines/ProfileTools.h"

#include <cstdint>
#include <span>

struct TFirmwareLayout;

// What a switch option writes at one place when it is on.
enum class TSiteKind {
    Nops,      // Count NOPs, encoded as the menu code holds its opcodes
    Opcode,    // one one-byte instruction, Value, encoded (a return over a routine's start)
    Bytes,     // the bytes of Bytes, as they stand
    Fill,      // Count bytes of Value
    RunLength, // the run-length data at Offset, its data bytes blanked to 0xFF
    Copy,      // Count bytes copied from Source to Offset (not read back)
};

struct TSite {
    TSiteKind Kind;
    uint32_t Offset;
    uint32_t Count = 0;
    uint8_t Value = 0;
    std::span<const uint8_t> Bytes = {};
    uint32_t Source = 0;
};

constexpr TSite NopSite(uint32_t Offset, uint32_t Count = 3) {
    return {TSiteKind::Nops, Offset, Count};
}

// The menu options of one machine. A list byte of offset 0 is an option the
// machine lacks; an empty switch likewise.
struct TOptionSites {
    TOpcodeEncoder Encode = PlainOpcode;
    std::span<const TSite> NoMusic = {};
    std::span<const TSite> NoBackground = {};
    std::span<const TSite> NoNumbers = {};
    std::span<const TSite> NoTitle = {};
    uint32_t ListX = 0, ListY = 0, ListH = 0;
    std::span<const uint32_t> ListW = {};     // hold W; the first is read back
    std::span<const uint32_t> WidthGaps = {}; // hold 0x20 - W
    uint32_t HeightDoubled = 0;               // holds 2 * H
    // A family's own step after the options (the BittBoy's cursor X, the
    // Gamer V's width copied from its width byte); nullptr for none.
    void (*After)(TRomloom& Rom) = nullptr;
};

// The support flags these sites give (SupportListX ... SupportNoTitle).
constexpr uint32_t SupportOf(const TOptionSites& Sites) {
    auto Flag = [](bool Has, uint32_t Bit) { return Has ? Bit : 0u; };
    return Flag(Sites.ListX, SupportListX) | Flag(Sites.ListY, SupportListY) |
           Flag(!Sites.ListW.empty(), SupportListW) | Flag(Sites.ListH, SupportListH) |
           Flag(!Sites.NoMusic.empty(), SupportNoMusic) |
           Flag(!Sites.NoBackground.empty(), SupportNoBackground) |
           Flag(!Sites.NoNumbers.empty(), SupportNoGameNumbers) |
           Flag(!Sites.NoTitle.empty(), SupportNoTitle);
}

// Blanks the firmware's run-length background data when No Background is
// asked. Profiles call it before they write games and tables, so that data
// running on past its screen can never wipe what the build wrote.
void BlankBackground(TRomloom& Rom, const TOptionSites& Sites);

// Writes the options the builder was asked for at their sites, then After
// (all but the background, which BlankBackground has blanked).
void WriteOptionSites(TRomloom& Rom, const TOptionSites& Sites);

// The options as the image's bytes show them.
TImageOptions ReadOptionSites(const TImageView& Rom, const TOptionSites& Sites);

// Adds the sites' code, run-length data and list bytes to a firmware layout
// (whose Encode must be the sites').
void AddOptionSites(TFirmwareLayout& Layout, const TOptionSites& Sites);
