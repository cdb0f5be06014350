/*
 * Holds the SHA-256, SHA-1 and CRC-32 functions to fixed, known results, then checks how a buffer
 * is cut into pieces for work on several threads. Each digest is taken over whole buffers, and
 * SHA-256 and CRC-32 also over a buffer handed in as two parts, which must give the same value.
 * For a block large enough to be split, zlib's own serial result is the reference. The last test
 * looks at the cutting itself: the number of pieces, that they join without gap or overlap, and
 * that results come back in the order of the pieces.
 */
#include "base/Checksums.h"
#include "base/Pieces.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& Text) {
    return std::vector<uint8_t>(Text.begin(), Text.end());
}

// One row of the known-digest table. Sha256 is in lower-case hex, because the comparison with the
// computed digits is by exact text.
struct TDigestCase {
    std::vector<uint8_t> Data;
    const char* Sha256;
    uint32_t Crc32;
};

// The cast keeps the low eight bits, so the values run 0 to 255 and start again: Counting(1280)
// holds that run five times.
std::vector<uint8_t> Counting(size_t Length) {
    std::vector<uint8_t> Data(Length);
    for (size_t i = 0; i < Length; ++i)
        Data[i] = uint8_t(i);
    return Data;
}

} // namespace

// Known digests; the lengths 55, 56, 64 and 119 sit on the padding's block edges.
TEST(Checksums, MatchKnownDigests) {
    // SHA-256 pads with one marker byte and an eight-byte length. So 55 + 9 = 64 bytes just fill
    // one block, 56 spill into a second, 64 leave the padding a block of its own, and 119 + 9 =
    // 128 fill two.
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
        EXPECT_EQ(HexDigits(Sha256(Case.Data)), Case.Sha256) << Case.Data.size() << " bytes";
        EXPECT_EQ(Crc32(Case.Data), Case.Crc32) << Case.Data.size() << " bytes";
        // The same digest piece by piece, cut anywhere (an empty piece too).
        for (size_t Cut : {size_t(0), Case.Data.size() / 2, Case.Data.size()}) {
            // Add accumulates, so each cut needs a hasher of its own. With 119 bytes the middle
            // cut is at 59, which leaves a block partly filled between the two calls.
            TSha256 Pieces;
            std::span<const uint8_t> All(Case.Data);
            Pieces.Add(All.first(Cut));
            Pieces.Add(All.subspan(Cut));
            EXPECT_EQ(Pieces.Hex(), Case.Sha256) << Case.Data.size() << " bytes cut at " << Cut;
        }
    }
    // A million bytes are exactly 15625 blocks of 64, so the padding stands alone in a last block.
    EXPECT_EQ(Sha256Hex(std::vector<uint8_t>(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(
        Sha256Hex(Bytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklm"
                        "nopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu")),
        "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
}

// The test vectors of FIPS 180, as MAME's dump lists are matched against them.
TEST(Checksums, Sha1MatchesTheStandardsVectors) {
    EXPECT_EQ(Sha1Hex(Bytes("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Hex(Bytes("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Hex(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1Hex(Bytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklm"
                            "nopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu")),
              "a49b2446a02c645bf419f995b67091253a04a259");
    EXPECT_EQ(Sha1Hex(std::vector<uint8_t>(1000000, 'a')),
              "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Checksums, Crc32ContinuesOverPieces) {
    std::vector<uint8_t> Data = Counting(1280);
    uint32_t Whole = Crc32(Data);
    EXPECT_EQ(Whole, 0x1E7A6D24u);
    std::span<const uint8_t> All(Data);
    // The inner call's result is the outer call's start value; the order matters, as the first 700
    // bytes must be worked in before the other 580.
    EXPECT_EQ(Crc32(All.subspan(700), Crc32(All.first(700))), Whole);
    // A large block, worked out in pieces on several threads, gives zlib's
    // one value, and so does continuing from an earlier one.
    std::vector<uint8_t> Large(size_t{40} << 20);
    // i * 31 alone would repeat every 256 bytes; i >> 13 shifts the pattern by one every 8 KiB, so
    // it repeats only after 2 MiB.
    for (size_t i = 0; i < Large.size(); ++i)
        Large[i] = uint8_t(i * 31 + (i >> 13));
    // zlib starts from 0 and returns an unsigned long, which may be 64 bits wide; the cast brings
    // it to the type Crc32 gives.
    uint32_t Serial = uint32_t(crc32_z(0, Large.data(), Large.size()));
    EXPECT_EQ(Crc32(Large), Serial);
    EXPECT_EQ(Crc32(Large, Whole), uint32_t(crc32_z(Whole, Large.data(), Large.size())));
    // An empty piece, as a game without CHR gives, leaves the value as it was.
    EXPECT_EQ(Crc32(std::span<const uint8_t>(), Whole), Whole);
    EXPECT_EQ(HexDigits(Sha256(Data)),
              "d414b085826eb06778483ba35564dc849e643359f69ed9747878ba6e54985bed");
}

namespace {

// Pieces cut a buffer into consecutive spans that together are the whole:
// one below 16 MiB, at most four, none under 8 MiB; InPieces gives each
// piece's result in order.
TEST(Pieces, CoverTheDataInOrderAndInPiecesGivesEachResult) {
    std::vector<uint8_t> Data(size_t{40} << 20);
    // hardware_concurrency may return 0 when the count is unknown; at least one core is assumed
    // then.
    const size_t Cores = std::max(1u, std::thread::hardware_concurrency());
    struct TCase {
        size_t Size, MostPieces;
    };
    // The sizes sit on the limits: one byte under 16 MiB stays whole, and 16 MiB makes two pieces
    // of the 8 MiB minimum. 40 MiB - 3 has room for four and does not divide evenly by four, so
    // the pieces cannot all be equal.
    for (TCase Case : {TCase{0, 1}, TCase{1, 1}, TCase{(size_t{16} << 20) - 1, 1},
                       TCase{size_t{16} << 20, 2}, TCase{(size_t{40} << 20) - 3, 4}}) {
        SCOPED_TRACE(Case.Size);
        std::span<const uint8_t> Whole = std::span<const uint8_t>(Data).first(Case.Size);
        std::vector<std::span<const uint8_t>> Parts = Pieces(Whole);
        // Fewer cores lower the count: with two cores the largest case gives 2 pieces, not 4.
        EXPECT_EQ(Parts.size(), std::min(Case.MostPieces, Cores));
        // Next is where the coming piece must begin. Each piece moves it on by its size, so a gap
        // or overlap shows at once, and after the last one it must stand at the end of the data.
        const uint8_t* Next = Whole.data();
        for (std::span<const uint8_t> Part : Parts) {
            EXPECT_EQ(Part.data(), Next);
            // A single piece is exempt from the minimum, as the sizes 0 and 1 need.
            EXPECT_TRUE(Parts.size() == 1 || Part.size() >= PieceMin);
            Next += Part.size();
        }
        EXPECT_EQ(Next, Whole.data() + Whole.size());
        std::vector<size_t> Sizes =
            InPieces(Whole, [](std::span<const uint8_t> Part) { return Part.size(); });
        // An assertion that stops the test, because the loop below indexes Sizes by the count of
        // Parts.
        ASSERT_EQ(Sizes.size(), Parts.size());
        for (size_t i = 0; i < Parts.size(); ++i)
            EXPECT_EQ(Sizes[i], Parts[i].size());
    }
}

} // namespace
