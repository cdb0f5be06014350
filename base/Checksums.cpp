// CRC-32 from zlib, the SHA digests from libgcrypt.
#include "base/Checksums.h"

#include "base/Pieces.h"

#include <new>
#include <utility>

#include <gcrypt.h>
#include <zlib.h>

namespace {

// libgcrypt wants its version check before first use; without it, it warns on
// stderr. Secure memory is for keys, and digests of public data need none.
void InitGcrypt() {
    static const bool Ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)Ready;
}

template <size_t Size>
std::array<uint8_t, Size> Digest(int Algorithm, std::span<const uint8_t> Data) {
    InitGcrypt();
    std::array<uint8_t, Size> Result{};
    gcry_md_hash_buffer(Algorithm, Result.data(), Data.data(), Data.size());
    return Result;
}

} // namespace

uint32_t Crc32(std::span<const uint8_t> Data, uint32_t Crc) {
    // zlib takes a null buffer as a request for the initial value.
    if (Data.empty())
        return Crc;
    // A whole image or dump is shared out to a few threads, whose pieces
    // zlib then combines into the one value.
    auto Parts = InPieces(Data, [](std::span<const uint8_t> Piece) {
        return std::pair{crc32_z(0, Piece.data(), Piece.size()), Piece.size()};
    });
    uLong Value = Crc;
    for (auto [Part, Length] : Parts)
        Value = crc32_combine(Value, Part, z_off_t(Length));
    return uint32_t(Value);
}

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> Data) {
    return Digest<32>(GCRY_MD_SHA256, Data);
}

std::string Sha256Hex(std::span<const uint8_t> Data) {
    return HexDigits(Sha256(Data));
}

TSha256::TSha256() {
    InitGcrypt();
    gcry_md_hd_t Handle = nullptr;
    if (gcry_md_open(&Handle, GCRY_MD_SHA256, 0) != 0)
        throw std::bad_alloc();
    FHandle = Handle;
}

TSha256::~TSha256() {
    gcry_md_close(static_cast<gcry_md_hd_t>(FHandle));
}

void TSha256::Add(std::span<const uint8_t> Data) {
    gcry_md_write(static_cast<gcry_md_hd_t>(FHandle), Data.data(), Data.size());
}

std::string TSha256::Hex() {
    const unsigned char* Digest = gcry_md_read(static_cast<gcry_md_hd_t>(FHandle), GCRY_MD_SHA256);
    return HexDigits(std::span<const uint8_t>(Digest, 32));
}

std::string Sha1Hex(std::span<const uint8_t> Data) {
    return HexDigits(Digest<20>(GCRY_MD_SHA1, Data));
}

std::string HexDigits(std::span<const uint8_t> Bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    Text.reserve(Bytes.size() * 2);
    for (uint8_t b : Bytes) {
        Text += Digits[b >> 4];
        Text += Digits[b & 15];
    }
    return Text;
}
