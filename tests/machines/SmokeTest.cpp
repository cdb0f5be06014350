/*
 * Builds a machine 0 image from synthetic firmware and one game, then checks its size and the word
 * at 0x681C7.
 */
#include "support/Fixtures.h"

#include <gtest/gtest.h>

TEST(MiniArcadeSmoke, BuildsAnEightMegabyteImage) {
    TTempDir Dir;
    TSyntheticFirmware Firmware(0);
    Firmware.WriteTo(Dir.Path());
    TRomloom Rom = MakeBuilder(0, Dir.Path());
    Rom.AddGame(WriteNesFile(Dir.Path(), "a.nes", {}), "A");
    auto Image = Build(Rom);
    EXPECT_EQ(Image.size(), 0x800000u);
    EXPECT_EQ(WordAt(Image, 0x681C7), 1);
}
