// The image under construction: sizing, windows and checked byte access.
#include "builder/ImageBuilder.h"

#include "base/Error.h"
#include "platform/Memory.h"

#include <algorithm>
#include <utility>

uint8_t* TImageBuilder::At(uint32_t Offset, uint64_t Count, const char* What) {
    return const_cast<uint8_t*>(std::as_const(*this).At(Offset, Count, What));
}

// Offset 0 is the first byte after the header. The sum is taken in 64 bits: 0xFFFFFFFF + 1 would
// wrap to 0 in 32 bits and pass the check.
const uint8_t* TImageBuilder::At(uint32_t Offset, uint64_t Count, const char* What) const {
    // A wrong offset must fail the build, never touch memory outside the image.
    if (uint64_t{FHeaderSize} + Offset + Count > FStream.size())
        Fail("%s at offset 0x%X (%s) lies outside the 0x%X-byte image", What, Offset,
             ByteCount(Count).c_str(), ImageSize());
    return FStream.data() + FHeaderSize + Offset;
}

uint32_t TImageBuilder::ImageSize() const {
    // Before CreateImage the stream can be shorter than the header; the subtraction would then
    // wrap.
    return FStream.size() > FHeaderSize ? uint32_t(FStream.size() - FHeaderSize) : 0;
}

void TImageBuilder::CreateImage(uint32_t RomSize) {
    // Swapping with an empty vector frees the old image before the new one is allocated, so both
    // are never held at once. Pointers from At end here.
    std::vector<uint8_t>().swap(FStream);
    FStream = LargeBuffer(size_t{FHeaderSize} + RomSize, 0xFF);
}

void TImageBuilder::WriteHeaderTemplate(const std::array<uint8_t, 16>& Header) {
    // Does nothing without a header or before CreateImage has sized the stream.
    if (FHeaderSize != 0 && FStream.size() >= Header.size())
        std::copy(Header.begin(), Header.end(), FStream.begin());
}

void TImageBuilder::SetWriteWindows(TWindow Window1, TWindow Window2, TWindow Window3) {
    FWriteAddr1 = Window1.Start;
    FMaxWriteAddr1 = Window1.End;
    FWriteAddr2 = Window2.Start;
    FMaxWriteAddr2 = Window2.End;
    FWriteAddr3 = Window3.Start;
    FMaxWriteAddr3 = Window3.End;
    // End is exclusive: 0x8000 to 0x20000 has room for 0x18000 bytes. A window that ends at or
    // before its start counts as 0.
    auto Room = [](TWindow Window) {
        return Window.End > Window.Start ? Window.End - Window.Start : 0;
    };
    FWindowRoom = uint64_t{Room(Window1)} + Room(Window2) + Room(Window3);
}

TImageBuilder::TWindow TImageBuilder::WriteWindow(int N) const {
    switch (N) {
    case 1:
        return {FWriteAddr1, FMaxWriteAddr1};
    case 2:
        return {FWriteAddr2, FMaxWriteAddr2};
    default:
        return {FWriteAddr3, FMaxWriteAddr3};
    }
}

uint8_t TImageBuilder::GetByte(uint32_t Offset) const {
    return *At(Offset, 1, "read");
}

void TImageBuilder::PutByte(uint32_t Offset, uint8_t Value) {
    *At(Offset, 1, "write") = Value;
}

void TImageBuilder::PutBytes(uint32_t Offset, std::span<const uint8_t> Bytes) {
    std::copy(Bytes.begin(), Bytes.end(), At(Offset, Bytes.size(), "write"));
}

void TImageBuilder::CopyRange(uint32_t From, uint32_t To, uint32_t Count) {
    const uint8_t* Source = At(From, Count, "copy source");
    std::copy_n(Source, Count, At(To, Count, "copy target"));
}

void TImageBuilder::FillRange(uint32_t Offset, int32_t Count, uint8_t Value) {
    // Must precede the cast, which would turn -1 into 0xFFFFFFFF.
    if (Count <= 0)
        return;
    std::fill_n(At(Offset, uint32_t(Count), "fill"), Count, Value);
}

// Low byte first: 0x1234 is stored as 34 12. Both bytes are checked together, so a failing word
// leaves no half behind.
void TImageBuilder::PutWord(uint32_t Offset, uint16_t Value) {
    uint8_t* Target = At(Offset, 2, "word");
    Target[0] = uint8_t(Value & 0xFF);
    Target[1] = uint8_t(Value >> 8);
}

void TImageBuilder::PutOptionByte(uint32_t Offset, int32_t Option) {
    // A negative option leaves the byte already in the image.
    if (Option >= 0)
        PutByte(Offset, uint8_t(Option & 0xFF));
}

// Moves only the starts; the ends and FWindowRoom stay as SetWriteWindows left them.
void TImageBuilder::SetWriteAddresses(const TWriteWindows& Windows) {
    FWriteAddr1 = Windows[0].Start;
    FWriteAddr2 = Windows[1].Start;
    FWriteAddr3 = Windows[2].Start;
}
