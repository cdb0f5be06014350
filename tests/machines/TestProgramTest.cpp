// Our own test program: its committed binary, its place among the built-in
// chunks and the firmware folder that may override it.
#include "firmware/ChunkStore.h"
#include "machines/Catalog.h"
#include "machines/OpenMenu.h"
#include "platform/Process.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

const std::filesystem::path Source = ROMLOOM_SOURCE_DIR;
const std::filesystem::path Binary = Source / "data/testprog/testprog.bin";
// The machines that carry the test program; the tests below take it as the full list.
const uint32_t LaunchMachines[] = {2, 5, 10, 11, 12, 17};

// Rebuilding the program runs its POSIX shell script, which Windows cannot.
#ifndef _WIN32
TEST(TestProgram, CommittedBinaryIsTheAssembledSource) {
    // Without the assembler and linker the test is skipped, not failed, so the suite runs on
    // machines that lack cc65.
    if (FindProgram({"ca65"}).empty() || FindProgram({"ld65"}).empty())
        GTEST_SKIP() << "ca65/ld65 (cc65) not on PATH";
    TTempDir Dir;
    auto Output = Dir / "testprog.bin";
    // An assertion, because reading the output makes no sense when the script has failed.
    ASSERT_EQ(Describe(TProcess(Source / "scripts/build-testprog", {Output.string()}).Wait()),
              "exit code 0");
    auto Rebuilt = ReadBytes(Output);
    auto Committed = ReadBytes(Binary);
    // 40960 bytes are 32 KiB of PRG followed by 8 KiB of CHR, the split that the later tests use.
    ASSERT_EQ(Committed.size(), 40960u);
    EXPECT_TRUE(Rebuilt == Committed) << "data/testprog/testprog.bin differs from its source";
}
#endif

TEST(TestProgram, IsBuiltInUnderTheSixNamesOnly) {
    auto Committed = ReadBytes(Binary);
    for (const TMachineInfo& Machine : Machines()) {
        std::optional<TChunkLocation> BuiltIn = BuiltInChunks().Locate(TestChunkName(Machine.Number));
        bool Launch = std::find(std::begin(LaunchMachines), std::end(LaunchMachines),
                                Machine.Number) != std::end(LaunchMachines);
        // Checks both directions: the listed machines must have the chunk and the others must not.
        // It has to be an assertion, since the next step reads through the optional.
        ASSERT_EQ(BuiltIn.has_value(), Launch) << TestChunkName(Machine.Number);
        if (Launch) {
            EXPECT_TRUE(std::vector<uint8_t>(BuiltIn->BuiltIn.begin(), BuiltIn->BuiltIn.end()) ==
                        Committed)
                << TestChunkName(Machine.Number);
        }
    }
}

TEST(TestProgram, BuiltInProgramIsUsedWithoutATestFileInTheFolders) {
    auto Committed = ReadBytes(Binary);
    // The 6502 reads its reset vector at $FFFC. In a 32 KiB PRG mapped at $8000 that is offset
    // 0x7FFC.
    uint16_t Reset = WordAt(Committed, 0x7FFC);
    for (uint32_t Machine : LaunchMachines) {
        TTempDir Dir;
        TSyntheticFirmware(Machine).WriteTo(Dir.Path());
        TRomloom Rom = MakeBuilder(Machine, Dir.Path());
        auto Image = Build(Rom);
        // No game was added, so entry 0 is the test program that the builder put in the list
        // itself.
        const TGameInfo& Test = Rom.Input().Games[0];
        EXPECT_EQ(Slice(Image, Test.PrgAddr, 0x8000), Slice(Committed, 0, 0x8000)) << Machine;
        EXPECT_EQ(Slice(Image, Test.ChrAddr, 0x2000), Slice(Committed, 0x8000, 0x2000)) << Machine;
        EXPECT_EQ(Test.ResetAddr, Reset);
        // The menu must hold the program's reset address too: the word is at 0x7CE63, or at
        // 0x7CE67 on machine 5.
        EXPECT_EQ(WordAt(Image, 0x7CE62 + (Machine == 5 ? 4 : 0) + 1), Reset) << Machine;
    }
}

TEST(TestProgram, TestFileInAFirmwareFolderOverridesTheBuiltInOne) {
    std::vector<uint8_t> Own(40960);
    for (uint32_t i = 0; i < Own.size(); ++i)
        Own[i] = uint8_t(i * 13 + 7);
    // Gives the program a reset vector of its own, low byte first: 21 A3 reads as 0xA321. Finding
    // that value later proves that the folder file was used.
    Own[0x7FFC] = 0x21;
    Own[0x7FFD] = 0xA3;
    for (uint32_t Machine : LaunchMachines) {
        TTempDir Dir;
        // The firmware and the test file both go into the folder before the builder is made from
        // it.
        TSyntheticFirmware(Machine).WriteTo(Dir.Path());
        // The folder file may be named NAME or NAME.bin; the bare name is used here.
        WriteBytes(Dir / TestChunkName(Machine), Own);
        TRomloom Rom = MakeBuilder(Machine, Dir.Path());
        auto Image = Build(Rom);
        const TGameInfo& Test = Rom.Input().Games[0];
        EXPECT_EQ(Slice(Image, Test.PrgAddr, 0x8000), Slice(Own, 0, 0x8000)) << Machine;
        EXPECT_EQ(Slice(Image, Test.ChrAddr, 0x2000), Slice(Own, 0x8000, 0x2000)) << Machine;
        EXPECT_EQ(Test.ResetAddr, 0xA321);
    }
}

} // namespace
