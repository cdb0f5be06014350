#pragma once

// Small table types the machine profiles share: code patches and glyph rows.

#include "builder/Romloom.h"
#include "machines/Machine.h"

#include <cstdint>
#include <span>

// Turns a plain 6502 opcode into the form a machine's CPU reads.
using TOpcodeEncoder = uint8_t (*)(uint8_t);
inline uint8_t PlainOpcode(uint8_t Opcode) {
    return Opcode;
}

// One 6502 instruction of a code patch: opcode first, then up to two operand
// bytes, which are never encoded.
struct TInstruction {
    uint32_t Offset;
    uint8_t Length;
    uint8_t Bytes[3];
};

inline void WriteInstructions(TRomloom& Rom, std::span<const TInstruction> Code,
                              TOpcodeEncoder Encode) {
    for (const TInstruction& Op : Code) {
        Rom.PutByte(Op.Offset, Encode(Op.Bytes[0]));
        for (uint8_t i = 1; i < Op.Length; ++i)
            Rom.PutByte(Op.Offset + i, Op.Bytes[i]);
    }
}

// Count NOPs (0xEA) in a row from Offset, each its own instruction.
inline void WriteNops(TRomloom& Rom, uint32_t Offset, uint32_t Count, TOpcodeEncoder Encode) {
    for (uint32_t i = 0; i < Count; ++i)
        Rom.PutByte(Offset + i, Encode(0xEA));
}

// One FillRange step of a profile.
struct TFill {
    uint32_t Offset;
    int32_t Count;
    uint8_t Value;
};

inline void FillRanges(TRomloom& Rom, std::span<const TFill> Fills) {
    for (const TFill& Fill : Fills)
        Rom.FillRange(Fill.Offset, Fill.Count, Fill.Value);
}

// One glyph installed into the menu font: ExtraGlyphs entry, tile, map index.
struct TGlyphRow {
    uint8_t Entry;
    uint8_t Tile;
    uint8_t Char;
};

inline void InstallGlyphs(TRomloom& Rom, uint32_t CharMap, uint32_t Patterns,
                          std::span<const TGlyphRow> Rows, uint8_t Layout) {
    for (const TGlyphRow& Row : Rows)
        Rom.InstallGlyph(CharMap, Patterns, Row.Char, Row.Tile, ExtraGlyphs.at(Row.Entry), Layout);
}

// Sets the machine's write windows and name room, sizes and fills the image
// and writes the header template when one is asked for.
inline void BeginImage(TRomloom& Rom, const TMachine& Machine,
                       const std::array<uint8_t, 16>& Header) {
    auto Window = [&](size_t N) {
        return TRomloom::TWindow{Machine.Windows[N].Start, Machine.Windows[N].End};
    };
    Rom.SetWriteWindows(Window(0), Window(1), Window(2));
    Rom.SetMaxGameNameSize(Machine.NameRoom);
    Rom.CreateImage(Machine.RomSize);
    Rom.WriteHeaderTemplate(Header);
}

// Loads every firmware chunk of the machine at its offset, in the catalog's order.
inline void LoadFirmware(TRomloom& Rom, const TMachine& Machine) {
    for (const TChunkSpec& Chunk : Machine.Firmware)
        Rom.LoadChunk(Chunk.Name, Chunk.Offset);
}
