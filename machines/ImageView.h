#pragma once

// An image's bytes as the readers see them: checked reads, the menu options
// as the bytes show them, and the byte patterns an option leaves behind.

#include <cstdint>
#include <optional>
#include <span>

// The menu options as the image's bytes show them. A list byte is absent
// where the machine has no such option; a switch is absent where the machine
// has none or its bytes cannot tell.
struct TImageOptions {
    std::optional<int32_t> ListX, ListY, ListW, ListH;
    std::optional<bool> NoMusic, NoBackground, NoNumbers, NoTitle;
};

// Checked reads from an image without header; a read outside it fails with
// "WHAT at 0xOFFSET lies outside the image".
class TImageView {
public:
    explicit TImageView(std::span<const uint8_t> Rom) : FRom(Rom) {}
    uint32_t Size() const { return uint32_t(FRom.size()); }
    uint8_t Byte(uint64_t Offset, const char* What) const;
    uint16_t Word(uint64_t Offset, const char* What) const;
    std::span<const uint8_t> Bytes(uint64_t Offset, uint64_t Count, const char* What) const;
    bool Holds(uint64_t Offset, uint64_t Count) const { return Offset + Count <= FRom.size(); }

private:
    std::span<const uint8_t> FRom;
};

// True when the run-length data at Offset is well formed, holds data bytes
// and all of them are 0xFF (the No Background option); nothing when it runs
// past the image.
std::optional<bool> RleBlanked(const TImageView& Rom, uint32_t Offset);

// True when Count bytes from Offset are the encoded NOP.
bool NopsAt(const TImageView& Rom, uint32_t Offset, uint32_t Count, uint8_t EncodedNop);
// The same at each of Offsets.
bool NopsAt(const TImageView& Rom, std::span<const uint32_t> Offsets, uint32_t Count,
            uint8_t EncodedNop);
