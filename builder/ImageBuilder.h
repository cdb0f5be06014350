#pragma once

#include "builder/Placement.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One of the eight extra-character glyphs: 8 rows, bit 7 = leftmost pixel.
using TGlyph = std::array<uint8_t, 8>;
extern const std::array<TGlyph, 12> ExtraGlyphs;

// The image under construction and all a machine profile writes it with:
// its three write windows and the checked primitives. Every offset counts
// from the first byte after the optional header. Each access is checked
// against the image; one outside it fails the build.
class TImageBuilder {
public:
    using TWindow = TWriteWindow;
    void SetWriteWindows(TWindow Window1, TWindow Window2, TWindow Window3);
    TWindow WriteWindow(int N) const;                   // N = 1, 2, 3: the room still free
    uint64_t WindowRoom() const { return FWindowRoom; } // all three, as last set
    void SetMaxGameNameSize(uint32_t Value) { FMaxGameNameSize = Value; }
    uint32_t MaxGameNameSize() const { return FMaxGameNameSize; }
    uint32_t HeaderSize() const { return FHeaderSize; }

    // Sizes the image to the header plus RomSize and fills it all with 0xFF.
    void CreateImage(uint32_t RomSize);
    // Writes the 16-byte header template at stream position 0 when a header
    // was asked for.
    void WriteHeaderTemplate(const std::array<uint8_t, 16>& Header);
    uint32_t ImageSize() const; // ROM bytes, header not counted

    uint8_t GetByte(uint32_t Offset) const;
    void PutByte(uint32_t Offset, uint8_t Value);
    void PutBytes(uint32_t Offset, std::span<const uint8_t> Bytes);
    void CopyRange(uint32_t From, uint32_t To, uint32_t Count);
    void FillRange(uint32_t Offset, int32_t Count, uint8_t Value);
    void PutWord(uint32_t Offset, uint16_t Value);
    // Writes the low 8 bits of a list option when it is 0 or greater.
    void PutOptionByte(uint32_t Offset, int32_t Option);

    void BlankRleData(uint32_t Offset);
    void InstallGlyph(uint32_t CharMap, uint32_t Patterns, uint8_t Char, uint8_t Tile,
                      const TGlyph& Glyph, uint8_t Layout);

    // The raw image, header included (tests and the test-image patch).
    const std::vector<uint8_t>& Stream() const { return FStream; }

protected:
    uint8_t* At(uint32_t Offset, uint64_t Count, const char* What);
    const uint8_t* At(uint32_t Offset, uint64_t Count, const char* What) const;
    void SetWriteAddresses(const TWriteWindows& Windows); // the windows' next free offsets

    uint32_t FWriteAddr1 = 0, FMaxWriteAddr1 = 0;
    uint32_t FWriteAddr2 = 0, FMaxWriteAddr2 = 0;
    uint32_t FWriteAddr3 = 0, FMaxWriteAddr3 = 0;
    uint32_t FMaxGameNameSize = 0;
    std::vector<uint8_t> FStream;
    uint32_t FHeaderSize = 0;
    uint64_t FWindowRoom = 0;
};
