// extract checks its own work: games.txt, built again on the image's own
// firmware, gives the image back, or extract says where it does not.
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

namespace {

class ExtractCheckCli : public TCliTest {
protected:
    // make on Firmware with Options, then extract of the image into x/.
    TChildResult MakeAndExtract(uint32_t Machine, const TSyntheticFirmware& Firmware,
                                TArgs Options, bool Spoil = false) {
        Firmware.WriteTo(Dir / "fw");
        TArgs Make = {"make", "--machine", std::to_string(Machine), "--firmware", Path("fw"),
                      "-o", Out()};
        Make.insert(Make.end(), Options.begin(), Options.end());
        Make.push_back(Game("Alpha.nes", {.Seed = 1}));
        Make.push_back(Game("Beta.nes", {.Seed = 2}));
        TChildResult Made = Run(Make);
        EXPECT_EQ(Made.ExitCode, 0) << Made.Stderr;
        if (Spoil) {
            std::vector<uint8_t> Image = ReadBytes(Out());
            Image[SpoiltAt] ^= 0xFF;
            WriteBytes(Out(), Image);
        }
        return Run({"extract", "--machine", std::to_string(Machine), Out(), "-o", Path("x")});
    }
    // The image made again from the list extract wrote.
    std::vector<uint8_t> MadeAgain(uint32_t Machine) {
        TChildResult Made = Run({"make", "--machine", std::to_string(Machine), "--firmware",
                                 Path("fw"), "--game-list", Path("x/games.txt"), "-o",
                                 Path("again.bin")});
        EXPECT_EQ(Made.ExitCode, 0) << Made.Stderr;
        return ReadBytes(Dir / "again.bin");
    }
    static constexpr uint32_t SpoiltAt = 0x400000;
};

// Synthetic chunks hold list bytes no build of ours wrote: on the BittBoy the
// cursor follows list X, so a list naming the X the image shows would move it.
TEST_F(ExtractCheckCli, ListValuesTheImageDoesNotShowSetAreLeftOut) {
    TChildResult Extracted = MakeAndExtract(8, TSyntheticFirmware(8), {});
    ASSERT_EQ(Extracted.ExitCode, 0) << Extracted.Stderr;
    EXPECT_TRUE(Extracted.Stdout.ends_with("games.txt rebuilds this image byte for byte\n"))
        << Extracted.Stdout;
    EXPECT_EQ(Extracted.Stderr, "romloom-cli: warning: games.txt leaves out --list-x, --list-w: the image "
                                "does not hold what a build writes for the values it shows\n");
    EXPECT_TRUE(MadeAgain(8) == ReadBytes(Out()));
}

TEST_F(ExtractCheckCli, OptionsTheImageShowsAreKeptAndRebuildIt) {
    TChildResult Extracted =
        MakeAndExtract(0, MakePassingFirmware(0), {"--list-x", "5", "--list-h", "7", "--no-music"});
    ASSERT_EQ(Extracted.ExitCode, 0) << Extracted.Stderr;
    EXPECT_TRUE(Extracted.Stdout.ends_with("games.txt rebuilds this image byte for byte\n"))
        << Extracted.Stdout;
    EXPECT_EQ(Extracted.Stderr, "");
    std::string List = ReadText(Dir / "x" / "games.txt");
#ifdef _WIN32
    const std::string Start = "\xEF\xBB\xBF; romloom-options: --list-x 5"; // as Notepad writes
#else
    const std::string Start = "; romloom-options: --list-x 5";
#endif
    EXPECT_EQ(List.rfind(Start, 0), 0u) << List;
    EXPECT_NE(List.find("--list-h 7"), std::string::npos) << List;
    EXPECT_NE(List.find("--no-music"), std::string::npos) << List;
    EXPECT_TRUE(MadeAgain(0) == ReadBytes(Out()));
}

// A byte no build writes there: extract says where the rebuild differs.
TEST_F(ExtractCheckCli, ARebuildThatDiffersIsWarnedWithItsFirstOffset) {
    TChildResult Extracted = MakeAndExtract(0, MakePassingFirmware(0), {}, true);
    ASSERT_EQ(Extracted.ExitCode, 0) << Extracted.Stderr;
    EXPECT_EQ(Extracted.Stdout.find("rebuilds this image"), std::string::npos) << Extracted.Stdout;
    EXPECT_EQ(Extracted.Stderr,
              "romloom-cli: warning: games.txt does not rebuild this image byte for byte: they "
              "first differ at 0x400000, in space no game uses\n");
}

} // namespace
