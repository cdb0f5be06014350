/*
 * Computes SHA-1 over a buffer held whole in memory. Sha1Hex runs Compress on each full 64-byte
 * block in place, then on a padded copy of what is left, and prints the five state words as hex.
 * The state passes from block to block in H, so blocks must go in data order.
 */
#include "base/Sha1.h"

#include <array>
#include <cstring>

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; the calls here pass 1, 5 and 30.
uint32_t Rotate(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

void Compress(std::array<uint32_t, 5>& H, const uint8_t* Block) {
    uint32_t W[80];
    for (int t = 0; t < 16; ++t)
        W[t] = uint32_t(Block[4 * t]) << 24 | uint32_t(Block[4 * t + 1]) << 16 |
               uint32_t(Block[4 * t + 2]) << 8 | Block[4 * t + 3];
    for (int t = 16; t < 80; ++t)
        W[t] = Rotate(W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16], 1);
    uint32_t a = H[0], b = H[1], c = H[2], d = H[3], e = H[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t Next = Rotate(a, 5) + f + e + k + W[t];
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = Next;
    }
    H[0] += a;
    H[1] += b;
    H[2] += c;
    H[3] += d;
    H[4] += e;
}

} // namespace

std::string Sha1Hex(std::span<const uint8_t> Data) {
    std::array<uint32_t, 5> H = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    size_t Whole = Data.size() / 64 * 64;
    for (size_t i = 0; i < Whole; i += 64)
        Compress(H, Data.data() + i);
    // The rest, the 0x80 marker, zeros and the length in bits fill one or two blocks.
    uint8_t Tail[128] = {};
    size_t Rest = Data.size() - Whole;
    if (Rest)
        std::memcpy(Tail, Data.data() + Whole, Rest);
    Tail[Rest] = 0x80;
    // The marker and the 8 length bytes need 9 bytes: a rest of 55 still fits one block, 56 takes
    // a second.
    size_t TailSize = Rest < 56 ? 64 : 128;
    uint64_t Bits = uint64_t(Data.size()) * 8;
    // The length is stored big-endian, its lowest byte last in the final block.
    for (int i = 0; i < 8; ++i)
        Tail[TailSize - 1 - i] = uint8_t(Bits >> (8 * i));
    for (size_t i = 0; i < TailSize; i += 64)
        Compress(H, Tail + i);
    static const char Digits[] = "0123456789abcdef";
    std::string Hex;
    // The highest four bits come first, and leading zeros are kept, so each word gives 8 digits.
    for (uint32_t Word : H)
        for (int Shift = 28; Shift >= 0; Shift -= 4)
            Hex += Digits[(Word >> Shift) & 0xF];
    return Hex;
}
