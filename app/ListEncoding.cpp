/*
 * Turns the bytes of a list file into UTF-8 text. DecodeText chooses the way by the byte order
 * mark: UTF-16 is rebuilt code point by code point, while unmarked text is cut into lines, each
 * kept if it is valid UTF-8 and otherwise read as Windows-1252. Both conversions write their
 * characters through AppendUtf8.
 */
#include "app/ListEncoding.h"

#include <algorithm>

// Does not check CodePoint, so callers replace lone surrogates first. Example: 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& Text, uint32_t CodePoint) {
    if (CodePoint < 0x80) {
        Text += char(CodePoint);
    } else if (CodePoint < 0x800) {
        Text += char(0xC0 | (CodePoint >> 6));
        Text += char(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Text += char(0xE0 | (CodePoint >> 12));
        Text += char(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += char(0x80 | (CodePoint & 0x3F));
    } else {
        Text += char(0xF0 | (CodePoint >> 18));
        Text += char(0x80 | ((CodePoint >> 12) & 0x3F));
        Text += char(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += char(0x80 | (CodePoint & 0x3F));
    }
}

namespace {

std::string DecodeUtf16(std::span<const uint8_t> Bytes, bool BigEndian) {
    std::string Text;
    auto Unit = [&](size_t i) -> uint32_t {
        return BigEndian ? (Bytes[i] << 8) | Bytes[i + 1] : Bytes[i] | (Bytes[i + 1] << 8);
    };
    // The bound leaves out an odd last byte, which is half a unit.
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2) {
        uint32_t Code = Unit(i);
        if (Code >= 0xD800 && Code < 0xDC00 && i + 3 < Bytes.size()) {
            uint32_t Low = Unit(i + 2);
            if (Low >= 0xDC00 && Low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
                i += 2;
            } else {
                // Only the high surrogate is replaced; i stays on it, so the unit after it is
                // decoded on its own next.
                Code = 0xFFFD;
            }
        } else if (Code >= 0xD800 && Code < 0xE000) {
            // Reached by a low surrogate without a high one before it, or a high one with no whole
            // unit left after it.
            Code = 0xFFFD;
        }
        AppendUtf8(Text, Code);
    }
    return Text;
}

// Windows-1252 characters 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string DecodeCp1252(std::span<const uint8_t> Bytes) {
    std::string Text;
    for (uint8_t b : Bytes)
        AppendUtf8(Text, b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : b);
    return Text;
}

} // namespace

bool IsValidUtf8(std::span<const uint8_t> Bytes) {
    for (size_t i = 0; i < Bytes.size();) {
        uint8_t b = Bytes[i];
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as a continuation byte.
        size_t Length = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        // Must come before the loop below, which reads up to Length bytes; a sequence cut off at
        // the end is invalid.
        if (Length == 0 || i + Length > Bytes.size())
            return false;
        for (size_t k = 1; k < Length; ++k)
            if ((Bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += Length;
    }
    return true;
}

std::string DecodePiece(std::span<const uint8_t> Bytes) {
    if (IsValidUtf8(Bytes))
        return std::string(Bytes.begin(), Bytes.end());
    return DecodeCp1252(Bytes);
}

namespace {

// 8-bit text decoded line by line: one line that is not UTF-8 leaves the
// others as they are.
std::string DecodeLines(std::span<const uint8_t> Bytes) {
    std::string Text;
    while (!Bytes.empty()) {
        // Stops at either break byte, so "\r\n" yields an empty piece between the two and both
        // bytes are kept.
        auto End = std::find_if(Bytes.begin(), Bytes.end(),
                                [](uint8_t b) { return b == '\r' || b == '\n'; });
        size_t Length = size_t(End - Bytes.begin());
        Text += DecodePiece(Bytes.first(Length));
        if (End != Bytes.end())
            Text += char(*End++), ++Length;
        Bytes = Bytes.subspan(Length);
    }
    return Text;
}

} // namespace

std::string DecodeText(std::span<const uint8_t> Bytes) {
    // The mark is dropped and the rest is returned as it stands, without the line by line
    // decoding.
    if (Bytes.size() >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF)
        return std::string(Bytes.begin() + 3, Bytes.end());
    if (Bytes.size() >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE)
        return DecodeUtf16(Bytes.subspan(2), false);
    if (Bytes.size() >= 2 && Bytes[0] == 0xFE && Bytes[1] == 0xFF)
        return DecodeUtf16(Bytes.subspan(2), true);
    // A zero byte ends 8-bit text, so what follows it cannot change how the
    // text before it is decoded.
    Bytes = Bytes.first(std::find(Bytes.begin(), Bytes.end(), 0) - Bytes.begin());
    return DecodeLines(Bytes);
}
