#pragma once

// How list files are encoded: UTF-8, UTF-16 behind its byte order mark, or
// 8-bit text that is UTF-8 or Windows-1252 line by line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

void AppendUtf8(std::string& Text, uint32_t CodePoint);
bool IsValidUtf8(std::span<const uint8_t> Bytes);
// A piece of 8-bit text: as it is when it is valid UTF-8, else as Windows-1252.
std::string DecodePiece(std::span<const uint8_t> Bytes);
// A whole list file's bytes as UTF-8: by its byte order mark; without one,
// up to its first zero byte, each line as DecodePiece decodes it.
std::string DecodeText(std::span<const uint8_t> Bytes);

// Decodes UTF-16 as DecodeUtf16 does, piece by piece as the bytes come: a
// unit or a surrogate pair split between two pieces waits for the next.
class TUtf16Decoder {
public:
    explicit TUtf16Decoder(bool BigEndian) : FBigEndian(BigEndian) {}

    void Feed(std::span<const uint8_t> Bytes, std::string& Text) {
        for (uint8_t Byte : Bytes) {
            if (!FHaveFirst) {
                FFirst = Byte;
                FHaveFirst = true;
                continue;
            }
            FHaveFirst = false;
            Take(FBigEndian ? (uint32_t{FFirst} << 8) | Byte : FFirst | (uint32_t{Byte} << 8),
                 Text);
        }
    }

    // A high surrogate at the end has no pair; an odd last byte is dropped.
    void Finish(std::string& Text) {
        if (FHigh != 0)
            AppendUtf8(Text, 0xFFFD);
        FHigh = 0;
    }

private:
    void Take(uint32_t Unit, std::string& Text) {
        if (FHigh != 0) {
            uint32_t High = FHigh;
            FHigh = 0;
            if (Unit >= 0xDC00 && Unit < 0xE000)
                return AppendUtf8(Text, 0x10000 + ((High - 0xD800) << 10) + (Unit - 0xDC00));
            AppendUtf8(Text, 0xFFFD);
        }
        if (Unit >= 0xD800 && Unit < 0xDC00)
            FHigh = Unit;
        else
            AppendUtf8(Text, Unit >= 0xDC00 && Unit < 0xE000 ? 0xFFFD : Unit);
    }

    bool FBigEndian;
    bool FHaveFirst = false;
    uint8_t FFirst = 0;
    uint32_t FHigh = 0;
};
