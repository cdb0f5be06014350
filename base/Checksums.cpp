// Small checksum routines of our own: the core depends on the standard
// library only, so it borrows neither zlib (which only the window's Qt brings)
// nor a crypto library for two well-known digests (SHA-256 is in Sha256.h).
#include "base/Checksums.h"

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> Table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        Table[n] = c;
    }
    return Table;
}
constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

} // namespace

uint32_t Crc32(std::span<const uint8_t> Data, uint32_t Crc) {
    uint32_t c = ~Crc;
    for (uint8_t b : Data)
        c = CrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::string HexDigits(std::span<const uint8_t> Bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (uint8_t b : Bytes) {
        Text += Digits[b >> 4];
        Text += Digits[b & 15];
    }
    return Text;
}
