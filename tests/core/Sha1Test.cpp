/*
 * Hashes the bytes of known texts with Sha1Hex and compares the hex digits with published digests.
 */
#include "base/Sha1.h"

#include <gtest/gtest.h>

namespace {

std::string Sha1Of(const std::string& Text) {
    // The span takes data() and size(), so the string's terminating zero is not hashed.
    return Sha1Hex(std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

// The test vectors of FIPS 180, and message lengths around the block end.
TEST(Sha1, MatchesTheStandardsVectors) {
    EXPECT_EQ(Sha1Of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1Of("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmn"
                     "opqklmnopqrlmnopqrsmnopqrstnopqrstu"),
              "a49b2446a02c645bf419f995b67091253a04a259");
    // A million bytes fill exactly 15,625 blocks of 64, so the padding needs a block of its own.
    EXPECT_EQ(Sha1Of(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

} // namespace
