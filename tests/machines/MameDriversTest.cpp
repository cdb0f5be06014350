// The MAME driver table, and every driver started in the real MAME on an image
// Romloom built from placeholder firmware.
#include "machines/MameDrivers.h"
#include "app/Mame.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct TExtraRow {
    const char* Name;
    uint32_t Size;
    bool Required;
};

struct TDriverRow {
    uint32_t Machine;
    const char* Driver; // nullptr: none
    const char* RomFile;
    uint32_t FileSize;
    std::vector<TExtraRow> Extras;
};

constexpr uint32_t MiB = 0x100000;

// As measured with MAME 0.251 ("mame -listroms DRIVER").
const std::vector<TDriverRow> Rows = {
    {0, "tup240", "mini_arcade240.bin", 8 * MiB, {{"internal.bin", 4096, true}}},
    {1, nullptr, nullptr, 0, {}},
    {2, "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8 * MiB, {}},
    {11, "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8 * MiB, {}},
    {3, "sy888b", "sy888b_f25q32.bin", 4 * MiB, {}},
    {4, "sy889", "sy889_w25q64.bin", 8 * MiB, {}},
    {5, "mc_tv200", "s29gl064n90.bin", 8 * MiB, {}},
    {6, "mc_cb280", "w25q32.u5", 4 * MiB, {}},
    {7, "fcpocket", "s29gl01gp.bin", 128 * MiB, {}},
    {8, "bittboy", "bittboy_flash_read_s29gl256n-tf-v2.bin", 32 * MiB, {}},
    {9, "dgun2573", "myarcadegamerportable_s29gl256p10tfi01_0001227e.bin", 32 * MiB, {}},
    {10, "lxcyber", "lexibook_dump_correct.bin", 8 * MiB, {}},
    {12, "rd5_240", "red5.bin", 8 * MiB, {{"mystery chip.bin", 256, false}}},
    {13, "hkb502", "red console.bin", 4 * MiB, {{"internal.bin", 4096, true}}},
    {17, "gtct885", "ct-885 g25q64c.bin", 8 * MiB, {{"mystery chip.bin", 256, true}}},
};

TEST(MameDrivers, EveryDescriptorHoldsItsMeasuredDriver) {
    auto List = Machines();
    ASSERT_EQ(List.size(), Rows.size());
    for (size_t i = 0; i < List.size(); ++i) {
        const TMameDriver& Got = List[i].Mame;
        const TDriverRow& Want = Rows[i];
        SCOPED_TRACE(Want.Machine);
        EXPECT_EQ(List[i].Number, Want.Machine);
        EXPECT_EQ(FindMameDriver(Want.Machine), &Got);
        if (!Want.Driver) {
            EXPECT_EQ(Got.Driver, nullptr);
            EXPECT_EQ(Got.RomFile, nullptr);
            continue;
        }
        ASSERT_NE(Got.Driver, nullptr);
        EXPECT_STREQ(Got.Driver, Want.Driver);
        EXPECT_STREQ(Got.RomFile, Want.RomFile);
        EXPECT_EQ(Got.FileSize, Want.FileSize);
        // The image fits the file: equal, or zero-padded up to it.
        EXPECT_GE(Got.FileSize, List[i].RomSize);
        ASSERT_EQ(Got.Extras.size(), Want.Extras.size());
        for (size_t k = 0; k < Want.Extras.size(); ++k) {
            EXPECT_STREQ(Got.Extras[k].Name, Want.Extras[k].Name);
            EXPECT_EQ(Got.Extras[k].Size, Want.Extras[k].Size);
            EXPECT_EQ(Got.Extras[k].Required, Want.Extras[k].Required);
        }
    }
    EXPECT_EQ(FindMameDriver(14), nullptr);
    EXPECT_EQ(FindMameDriver(NoMachine), nullptr);
    // Only the FC Pocket's image is smaller than the driver's file.
    EXPECT_EQ(FindMachine(7)->RomSize * 2, FindMameDriver(7)->FileSize);
}

std::vector<uint32_t> MachinesWithDriver() {
    std::vector<uint32_t> Numbers;
    for (const TMachine& Machine : Machines())
        if (Machine.Mame.Driver)
            Numbers.push_back(Machine.Number);
    return Numbers;
}

// Each driver starts on the image Romloom writes for it and runs to the end
// of its time: exit 0 (a missing or wrongly named file is exit 2).
class MameDriverRun : public testing::TestWithParam<uint32_t> {};

TEST_P(MameDriverRun, StartsOnTheBuiltImageWithNoMissingFile) {
    std::filesystem::path Mame = TestMame();
    if (Mame.empty())
        GTEST_SKIP() << MameMissing();
    uint32_t Machine = GetParam();
    const TMameDriver& Driver = *FindMameDriver(Machine);
    TTempDir Dir;
#ifndef _WIN32
    // A private chunk lookup: no firmware of the user's leaks in.
    setenv("XDG_DATA_HOME", (Dir / "xdg").c_str(), 1);
#endif
    TSyntheticFirmware(Machine).WriteTo(Dir / "fw");
    TRomloom Rom = MakeBuilder(Machine, Dir / "fw");
    Rom.AddGame(WriteNesFile(Dir.Path(), "one.nes", {}), "ONE");
    std::vector<uint8_t> Image = Build(Rom);

    std::filesystem::create_directories(Dir / "roms");
    std::vector<std::string> Warnings =
        WriteMameRomFolder(Dir / "roms", Driver, Image, Rom.ChunkSource());
    std::vector<std::string> Arguments = MameArguments(Driver, Dir / "roms");
    ASSERT_EQ(Arguments.size(), 5u);

    TMameRunOptions Options;
    Options.Driver = Arguments[0];
    Options.RomFolder = Arguments[2];
    Options.Work = Dir / "work";
    Options.Seconds = 1;
    TMameRunResult Run = RunMameHeadless(Options);
    EXPECT_FALSE(Run.Killed);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Stdout << Run.Stderr;
    // MAME read our file under the name it wants: its bytes are not the dump it knows.
    std::string Said = Run.Stdout + Run.Stderr;
    EXPECT_NE(Said.find(std::string(Driver.RomFile) + " WRONG CHECKSUMS"), std::string::npos)
        << Said;
    size_t Required = 0;
    for (const TMameExtraFile& Extra : Driver.Extras) {
        if (!Extra.Required)
            continue;
        ++Required;
        EXPECT_EQ(Said.find(std::string(Extra.Name) + " NOT FOUND"), std::string::npos) << Said;
    }
    // One stand-in warning per required extra file.
    EXPECT_EQ(Warnings.size(), Required);
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, MameDriverRun, testing::ValuesIn(MachinesWithDriver()),
                         [](const testing::TestParamInfo<uint32_t>& Info) {
                             return "Machine" + std::to_string(Info.param) + "_" +
                                    FindMameDriver(Info.param)->Driver;
                         });

} // namespace
