// Menu data primitives: run-length blanking and glyphs.
#include "base/Error.h"
#include "builder/ImageBuilder.h"

// Each character fills two neighbouring entries, its upper half at an even index and its lower
// half right after: "(" is at 4 and 5.
const std::array<TGlyph, 12> ExtraGlyphs = {{
    {0x00, 0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18}, // ! upper
    {0x18, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00}, // ! lower
    {0x00, 0x00, 0x18, 0x18, 0x10, 0x20, 0x00, 0x00}, // ' upper
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // ' lower
    {0x00, 0x00, 0x00, 0x0C, 0x18, 0x18, 0x30, 0x30}, // ( upper
    {0x30, 0x30, 0x18, 0x18, 0x0C, 0x00, 0x00, 0x00}, // ( lower
    {0x00, 0x00, 0x00, 0x30, 0x18, 0x18, 0x0C, 0x0C}, // ) upper
    {0x0C, 0x0C, 0x18, 0x18, 0x30, 0x00, 0x00, 0x00}, // ) lower
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E}, // - upper
    {0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // - lower
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // . upper
    {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00}, // . lower
}};

// Overwrites only the bytes that runs carry and leaves the control bytes, so the data keeps its
// length and structure: 83 a b c 05 d 00 becomes 83 FF FF FF 05 FF 00. A control byte of 0x80
// carries nothing and is just stepped over.
void TImageBuilder::BlankRleData(uint32_t Offset) {
    uint64_t q = Offset;
    auto Inside = [&](uint64_t Count) {
        if (uint64_t{FHeaderSize} + q + Count > FStream.size())
            Fail("run-length data at 0x%X runs past the end of the image", Offset);
    };
    for (;;) {
        // Checked before each control byte is read, so data without a closing 0 ends in a failure,
        // not in a read past the image.
        Inside(1);
        uint8_t c = FStream[FHeaderSize + q];
        if (c == 0)
            return;
        ++q;
        uint32_t Count = (c & 0x80) ? (c & 0x7F) : 1;
        Inside(Count);
        std::fill_n(FStream.begin() + static_cast<std::ptrdiff_t>(FHeaderSize + q), Count, 0xFF);
        q += Count;
    }
}

void TImageBuilder::InstallGlyph(uint32_t CharMap, uint32_t Patterns, uint8_t Char, uint8_t Tile,
                                 const TGlyph& Glyph, uint8_t Layout) {
    // The sum is made in 64 bits because a 32-bit one would wrap round to a low offset and pass
    // the check in PutByte.
    if (uint64_t{CharMap} + Char > 0xFFFFFFFF)
        Fail("character map entry 0x%X lies outside the image", Char);
    PutByte(CharMap + Char, Tile);
    static constexpr TGlyph Blank{};
    // Planes of the tile by layout: the glyph, or zero rows.
    const TGlyph* Planes[4][4] = {
        {&Glyph, &Glyph, &Glyph, &Glyph},
        {&Glyph, &Glyph, nullptr, nullptr},
        {&Blank, &Glyph, &Glyph, &Blank},
        {&Blank, &Blank, &Glyph, &Glyph},
    };
    // The map entry is already written here, so a layout above 3 changes the map and no pattern.
    if (Layout > 3)
        return;
    // Layout 1 has two planes of 8 bytes, the others four: with Patterns 0x1000, tile 5 starts at
    // 0x1050 in layout 1 and at 0x10A0 in the rest.
    uint32_t TileSize = Layout == 1 ? 16 : 32;
    uint64_t Start = uint64_t{Patterns} + uint64_t{TileSize} * Tile;
    if (Start > 0xFFFFFFFF)
        Fail("glyph tile 0x%X lies outside the image", Tile);
    for (int Plane = 0; Plane < 4 && Planes[Layout][Plane]; ++Plane)
        PutBytes(uint32_t(Start) + 8 * Plane, *Planes[Layout][Plane]);
}
