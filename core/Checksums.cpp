// Small checksum routines of our own: the core depends on the standard
// library only, so it borrows neither zlib (which only the window's Qt brings)
// nor a crypto library for two well-known digests.
#include "core/Checksums.h"

namespace {

// Precomputes the effect of eight CRC steps for each byte value, so Crc32 needs one lookup per
// byte. The table is built at compile time.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> Table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Bits leave at the low end, and the reversed polynomial is mixed in whenever a 1 drops
        // out. For n = 128, seven plain shifts give 1 and the eighth step gives 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        Table[n] = c;
    }
    return Table;
}
constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

// The SHA-256 constants, one per round and indexed by round number in Compress; their order
// matters as much as their values.
constexpr uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right. n must lie between 1 and 31, as 0 would shift left by 32, which is undefined; the
// callers here use 2 to 25.
constexpr uint32_t Rotate(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// One 64-byte block into the state.
void Compress(std::array<uint32_t, 8>& State, const uint8_t* Block) {
    uint32_t w[64];
    // SHA-256 reads words big-endian, so they are assembled byte by byte and come out the same on
    // any host. The casts keep a high first byte from being shifted into the sign of an int.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(Block[4 * i]) << 24 | uint32_t(Block[4 * i + 1]) << 16 |
               uint32_t(Block[4 * i + 2]) << 8 | Block[4 * i + 3];
    // Expands the 16 message words to 64. Each new word reaches back 16 places, so the order must
    // be ascending.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    uint32_t e = State[4], f = State[5], g = State[6], h = State[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) +
                      RoundConstants[i] + w[i];
        uint32_t t2 =
            (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Both t1 and t2 are computed from the old values before this shift. It runs from h to a
        // so that each variable is copied before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The rounds work on copies; their result is added to the previous state, which chains one
    // block to the next.
    const uint32_t Add[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        State[i] += Add[i];
}

} // namespace

// Inverting on entry undoes the inversion on exit, so a checksum can be continued: passing the
// result for one part as Crc with the next part gives the checksum of both joined. Empty data
// returns Crc unchanged.
uint32_t Crc32(std::span<const uint8_t> Data, uint32_t Crc) {
    uint32_t c = ~Crc;
    for (uint8_t b : Data)
        c = CrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> Data) {
    std::array<uint32_t, 8> State = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Full blocks are hashed in place without copying: of 130 bytes, 128 go here and 2 remain for
    // the tail.
    size_t Whole = Data.size() / 64 * 64;
    for (size_t i = 0; i < Whole; i += 64)
        Compress(State, Data.data() + i);
    // The rest, the 0x80 marker, zeros and the bit length fill one or two blocks.
    uint8_t Tail[128] = {};
    size_t Rest = Data.size() - Whole;
    for (size_t i = 0; i < Rest; ++i)
        Tail[i] = Data[Whole + i];
    Tail[Rest] = 0x80;
    // The marker takes 1 byte and the length 8. A rest of 55 just fits one block (55 + 9 = 64); a
    // rest of 56 needs two.
    size_t TailLength = Rest + 9 <= 64 ? 64 : 128;
    // Widened before multiplying, so the bit count does not overflow where size_t has 32 bits.
    uint64_t Bits = uint64_t(Data.size()) * 8;
    // The length is stored big-endian in the last eight bytes of the final block, lowest byte
    // last.
    for (int i = 0; i < 8; ++i)
        Tail[TailLength - 1 - i] = uint8_t(Bits >> (8 * i));
    for (size_t i = 0; i < TailLength; i += 64)
        Compress(State, Tail + i);
    std::array<uint8_t, 32> Digest;
    // The state words are written out high byte first, with shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            Digest[4 * i + k] = uint8_t(State[i] >> (24 - 8 * k));
    return Digest;
}

// Two lowercase digits per byte, high half first: 0xAF becomes "af".
std::string HexDigits(std::span<const uint8_t> Bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (uint8_t b : Bytes) {
        Text += Digits[b >> 4];
        Text += Digits[b & 15];
    }
    return Text;
}
