/*
 * Checks ApplyTestPatch, which edits a finished image in place, against a copy patched by hand.
 * Machines 12 and 17 get the same three bytes at seven places each, other machines get nothing,
 * and an image too short for a place must raise an error and stay unchanged. Places are ROM
 * offsets, so the tests add the 16 header bytes.
 */
#include "machines/TestPatch.h"
#include "base/Error.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

// A header plus an 8 MiB image of distinct bytes.
TBytes TestImage() {
    TBytes Image(16 + 0x800000);
    // The product repeats every 256 bytes; the shifted term changes it every 2 KiB, so a misplaced
    // write is likely to show.
    for (size_t i = 0; i < Image.size(); ++i)
        Image[i] = uint8_t(i * 7 + (i >> 11));
    return Image;
}

struct TPatchCase {
    uint32_t Machine;
    std::vector<uint32_t> Places; // ROM offsets, header not counted
};

TEST(TestPatch, WritesStaOverTheSevenPlacesOfMachines12And17) {
    const TPatchCase Cases[] = {
        {12, {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F04D}},
        {17, {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F527}},
    };
    for (const TPatchCase& Case : Cases) {
        TBytes Image = TestImage();
        TBytes Expected = Image;
        for (uint32_t Place : Case.Places) {
            // STA absolute with the address low byte first, so 8D 01 20 stores to $2001.
            Expected[16 + Place] = 0x8D;
            Expected[16 + Place + 1] = 0x01;
            Expected[16 + Place + 2] = 0x20;
        }
        ApplyTestPatch(Case.Machine, Image);
        EXPECT_TRUE(Image == Expected) << "machine " << Case.Machine;
    }
}

TEST(TestPatch, OtherMachinesKeepTheImage) {
    for (uint32_t Machine : {0u, 1u, 2u, 5u, 10u, 11u, 13u, 14u, 0xFFFFFFFFu}) {
        TBytes Image = TestImage();
        ApplyTestPatch(Machine, Image);
        EXPECT_TRUE(Image == TestImage()) << "machine " << Machine;
    }
}

TEST(TestPatch, ShortImageFailsWithoutWriting) {
    // The last valid ROM offset is 0x7DAD8, but the first place needs 0x7DAD7 to 0x7DAD9. One byte
    // is missing, so checking only the start of the place would not be enough.
    TBytes Image(16 + 0x7DAD9, 0x00);
    try {
        ApplyTestPatch(17, Image);
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "test patch at offset 0x7DAD7 lies outside the image");
    }
    EXPECT_TRUE(Image == TBytes(16 + 0x7DAD9, 0x00));
}

} // namespace
