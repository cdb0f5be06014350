/*
 * Checks SHA-256 in two ways: whole messages against published digests, then the same data fed
 * piece by piece. The second test takes Sha256Hex as its reference, so it relies on the first one
 * holding.
 */
#include "base/Sha256.h"
#include "base/Checksums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& Text) {
    return {Text.begin(), Text.end()};
}

// The published test vectors, including lengths around the padding limits.
TEST(Sha256, MatchesKnownDigests) {
    struct TCase {
        std::string Input;
        const char* Digest;
    };
    const TCase Cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "m"
         "nopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Sha256Hex(Bytes(Case.Input)), Case.Digest) << Case.Input.size() << " bytes";
}

// Fed in uneven pieces, the digest is that of the whole.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::vector<uint8_t> Data(1000);
    // The factor 7 is odd, so the values repeat only after 256 bytes and neighbours differ.
    for (size_t i = 0; i < Data.size(); ++i)
        Data[i] = uint8_t(i * 7 + 3);
    // Sizes just under, at and just over the 64-byte block; 999 leaves a last piece of one byte.
    for (size_t Piece : {1u, 3u, 63u, 64u, 65u, 999u}) {
        TSha256 Hash;
        // The last piece is cut to what is left: pieces of 63 end with one of 55 bytes.
        for (size_t At = 0; At < Data.size(); At += Piece)
            Hash.Update(std::span(Data).subspan(At, std::min(Piece, Data.size() - At)));
        EXPECT_EQ(HexDigits(Hash.Finish()), Sha256Hex(Data)) << Piece;
    }
}

} // namespace
