#include "base/Checksums.h"
#include "base/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& Text) {
    return std::vector<uint8_t>(Text.begin(), Text.end());
}

struct TDigestCase {
    std::vector<uint8_t> Data;
    const char* Sha256;
    uint32_t Crc32;
};

// The values wrap after 255, so 1280 bytes are the run 0 to 255 five times over.
std::vector<uint8_t> Counting(size_t Length) {
    std::vector<uint8_t> Data(Length);
    for (size_t i = 0; i < Length; ++i)
        Data[i] = uint8_t(i);
    return Data;
}

} // namespace

// Known digests; the lengths 55, 56, 64 and 119 sit on the padding's block edges.
TEST(Checksums, MatchKnownDigests) {
    // SHA-256 adds one marker byte and an eight-byte length. 55 + 9 = 64 just fills one block, 56
    // spills into a second, 64 leaves a block of padding alone, and 119 + 9 = 128 fills two.
    const TDigestCase Cases[] = {
        {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", 0x00000000},
        {Bytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         0x352441C2},
        {Bytes("123456789"), "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225",
         0xCBF43926},
        {Bytes(std::string(55, 'a')),
         "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318", 0xAADFE34E},
        {Bytes(std::string(56, 'a')),
         "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a", 0x79790D37},
        {Bytes(std::string(64, 'a')),
         "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb", 0x89B46555},
        {Bytes(std::string(119, 'a')),
         "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb", 0x4144EBAE},
        {Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", 0x171A3F5F},
    };
    for (const TDigestCase& Case : Cases) {
        // The length in the message tells the cases apart, except that two inputs have 56 bytes.
        EXPECT_EQ(HexDigits(Sha256(Case.Data)), Case.Sha256) << Case.Data.size() << " bytes";
        EXPECT_EQ(Crc32(Case.Data), Case.Crc32) << Case.Data.size() << " bytes";
    }
    // A million bytes are exactly 15625 blocks of 64, which tests the state carried from block to
    // block.
    EXPECT_EQ(HexDigits(Sha256(std::vector<uint8_t>(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Checksums, Crc32ContinuesOverPieces) {
    std::vector<uint8_t> Data = Counting(1280);
    uint32_t Whole = Crc32(Data);
    EXPECT_EQ(Whole, 0x1E7A6D24u);
    std::span<const uint8_t> All(Data);
    // The inner call covers bytes 0 to 699, and its result is the starting value for the remaining
    // 580.
    EXPECT_EQ(Crc32(All.subspan(700), Crc32(All.first(700))), Whole);
    EXPECT_EQ(HexDigits(Sha256(Data)),
              "d414b085826eb06778483ba35564dc849e643359f69ed9747878ba6e54985bed");
}
