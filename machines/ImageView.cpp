/*
 * Gives the readers bounds-checked access to an image and recognises the patterns that menu
 * options leave. Byte and Word both go through Bytes, so one check guards them all. The pattern
 * tests ask Holds first, which turns data beyond the image into an answer instead of a failure.
 */
#include "machines/ImageView.h"

#include "base/Error.h"

uint8_t TImageView::Byte(uint64_t Offset, const char* What) const {
    return Bytes(Offset, 1, What)[0];
}

// Low byte first, as the 6502 stores words: 0x34 0x12 gives 0x1234.
uint16_t TImageView::Word(uint64_t Offset, const char* What) const {
    auto Two = Bytes(Offset, 2, What);
    return uint16_t(Two[0] | (Two[1] << 8));
}

std::span<const uint8_t> TImageView::Bytes(uint64_t Offset, uint64_t Count,
                                           const char* What) const {
    if (!Holds(Offset, Count))
        Fail("%s at 0x%llX lies outside the image", What, static_cast<unsigned long long>(Offset));
    return FRom.subspan(size_t(Offset), size_t(Count));
}

// A zero byte ends the data. A control byte with its top bit set is followed by that many literal
// bytes, otherwise by one repeated value: 0x83 takes three, 0x1F one.
std::optional<bool> RleBlanked(const TImageView& Rom, uint32_t Offset) {
    uint64_t q = Offset;
    bool Any = false;
    for (;;) {
        if (!Rom.Holds(q, 1))
            return std::nullopt;
        uint8_t c = Rom.Byte(q++, "run-length data");
        if (c == 0)
            return Any;
        uint32_t Count = (c & 0x80) ? (c & 0x7F) : 1;
        if (!Rom.Holds(q, Count))
            return std::nullopt;
        for (uint8_t b : Rom.Bytes(q, Count, "run-length data"))
            if (b != 0xFF)
                return false;
        Any = Any || Count > 0;
        q += Count;
    }
}

bool NopsAt(const TImageView& Rom, uint32_t Offset, uint32_t Count, uint8_t EncodedNop) {
    if (!Rom.Holds(Offset, Count))
        return false;
    for (uint8_t b : Rom.Bytes(Offset, Count, "code"))
        if (b != EncodedNop)
            return false;
    return true;
}

bool NopsAt(const TImageView& Rom, std::span<const uint32_t> Offsets, uint32_t Count,
            uint8_t EncodedNop) {
    for (uint32_t Offset : Offsets)
        if (!NopsAt(Rom, Offset, Count, EncodedNop))
            return false;
    return true;
}
