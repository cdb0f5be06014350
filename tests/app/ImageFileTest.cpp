/*
 * Checks the default image name given for a machine number, and the one-line report made from a
 * written image's path, size and CRC.
 */
#include "app/ImageFile.h"
#include "base/Error.h"
#include "machines/Catalog.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ImageFile, EveryMachineHasItsOwnDefaultName) {
    EXPECT_EQ(DefaultImageName(8), "bittboy.bin");
    EXPECT_EQ(DefaultImageName(7), "fc-pocket.bin");
    EXPECT_EQ(DefaultImageName(0), "mini-micro-arcade-machine-white.bin");
    // Inserting a name already present gives false, so two machines sharing a name fail here.
    std::set<std::string> Names;
    for (const TMachineInfo& Machine : Machines())
        EXPECT_TRUE(Names.insert(DefaultImageName(Machine.Number)).second)
            << DefaultImageName(Machine.Number);
}

TEST(ImageFile, WrittenTextGivesPathSizeAndCrc) {
    std::vector<uint8_t> Image(20000, 0xFF);
    TWrittenImage Written = DescribeWritten("out/bittboy.bin", Image);
    EXPECT_EQ(Written.Size, 20000u);
    EXPECT_EQ(WrittenText(Written),
              Format("wrote out/bittboy.bin: 20,000 bytes, CRC32 %08X", Written.Crc32));
    // The CRC's leading zero must survive, giving eight digits.
    EXPECT_EQ(WrittenText({"a.bin", 1234567, 0x0A1B2C3D}),
              "wrote a.bin: 1,234,567 bytes, CRC32 0A1B2C3D");
}

} // namespace
