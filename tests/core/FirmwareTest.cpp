#include "core/Firmware.h"
#include "core/Error.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

// A dump of a machine's whole flash: SyntheticByte of every offset.
TBytes Dump(uint32_t Size) {
    // An import refuses a dump that is not exactly as long as the machine's flash, so callers pass
    // RomSize, or 0x800000 for machines 0 and 1.
    TBytes Bytes(Size);
    for (uint32_t i = 0; i < Size; ++i)
        Bytes[i] = SyntheticByte(i);
    return Bytes;
}

// The parameterized test is registered under the prefix Machines/, so the plain tests below can
// use the same suite name.
class FirmwareImport : public testing::TestWithParam<uint32_t> {};

// Every chunk of the machine is cut from its offset, and the builder then
// finds exactly the bytes the synthetic firmware would hold.
TEST_P(FirmwareImport, CutsEveryChunkOutOfTheDump) {
    const TMachineInfo& Machine = *FindMachine(GetParam());
    TTempDir Dir;
    WriteBytes(Dir / "flash.bin", Dump(Machine.RomSize));
    // Neither "new" nor "new/firmware" exists yet: the import has to create both levels.
    auto Written =
        ImportFirmware(Machine.Number, Dir / "flash.bin", Dir / "new" / "firmware").Written;
    // Stops here on a mismatch, because the loop pairs Written with Machine.Firmware by index. The
    // paths must therefore come in catalog order.
    ASSERT_EQ(Written.size(), Machine.Firmware.size());
    TSyntheticFirmware Expected(Machine.Number);
    for (size_t i = 0; i < Written.size(); ++i) {
        const TChunkSpec& Chunk = Machine.Firmware[i];
        EXPECT_EQ(Written[i], Dir / "new" / "firmware" / (std::string(Chunk.Name) + ".bin"));
        EXPECT_EQ(ReadBytes(Written[i]), Expected.Chunks().at(Chunk.Name)) << Chunk.Name;
    }
    // Reads the folder again as a build would, through a chunk store, rather than trusting the
    // returned paths.
    for (const TChunkStatus& Status :
         FirmwareStatus(Machine.Number, TChunkStore({Dir / "new" / "firmware"})))
        EXPECT_TRUE(Status.Usable()) << Status.Name;
}

INSTANTIATE_TEST_SUITE_P(Machines, FirmwareImport, testing::Values(0u, 3u, 13u),
                         [](const auto& Info) { return ChunkPrefix(Info.param); });

TEST(FirmwareImport, WrongDumpSizeIsRefusedWithBothSizes) {
    TTempDir Dir;
    auto Folder = Dir / "firmware";
    // 0x800000 is the 8388608 of the message. The sizes are one byte short, one byte long, half a
    // flash, and empty.
    for (uint32_t Size : {0x800000u - 1, 0x800001u, 0x400000u, 0u}) {
        WriteBytes(Dir / "flash.bin", TBytes(Size, 0x33));
        EXPECT_EQ(MessageOf([&] { ImportFirmware(0, Dir / "flash.bin", Folder); }),
                  "the dump \"" + (Dir / "flash.bin").string() + "\" is " + std::to_string(Size) +
                      " bytes long, but the flash of Mini/Micro Arcade Machine (240-in-1) "
                      "[white] holds 8388608 bytes");
        EXPECT_FALSE(std::filesystem::exists(Folder)) << "nothing written";
    }
}

TEST(FirmwareImport, ReplacesOldChunksAndRefusesBadArguments) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "firmware");
    // An earlier chunk of the wrong length and without a manifest. It is unusable, but the import
    // must still keep it.
    WriteBytes(Dir / "firmware" / "M02_00060000.bin", TBytes(5, 0));
    WriteBytes(Dir / "flash.bin", Dump(0x800000));
    TFirmwareImport Import = ImportFirmware(1, Dir / "flash.bin", Dir / "firmware");
    EXPECT_EQ(ReadBytes(Dir / "firmware" / "M02_00060000.bin"),
              TSyntheticFirmware(1).Chunks().at("M02_00060000"));
    // The two chunks, their manifest and the folder keeping the earlier chunk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "firmware"), {}), 4);
    // The five old bytes are found in the backup folder under their old name.
    EXPECT_EQ(ReadBytes(Import.Backup / "M02_00060000.bin"), TBytes(5, 0));

    EXPECT_EQ(MessageOf([&] { ImportFirmware(14, Dir / "flash.bin", Dir / "x"); }),
              "machine 14 is not one of the supported machines");
    EXPECT_EQ(MessageOf([&] { ImportFirmware(0, Dir / "none.bin", Dir / "x"); }),
              "Cannot open file \"" + (Dir / "none.bin").string() +
                  "\". No such file or directory");
    // A regular file where a folder is needed makes "file/sub" impossible to create.
    WriteBytes(Dir / "file", {1});
    // Only the start of the message is compared, since the reason after it comes from the
    // operating system. rfind with position 0 matches at the very start or not at all.
    EXPECT_EQ(MessageOf([&] {
                  ImportFirmware(0, Dir / "flash.bin", Dir / "file" / "sub");
              }).rfind("Cannot create folder \"" + (Dir / "file" / "sub").string() + "\". ", 0),
              0u);
}

TEST(FirmwareStatus, TellsWhichChunksArePresentAndWhereFrom) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "a");
    std::filesystem::create_directories(Dir / "b");
    WriteBytes(Dir / "b" / "M03_00060000.bin", TBytes(0x20000, 1));
    WriteBytes(Dir / "a" / "M03_TEST", TBytes(100, 1));
    auto Status = FirmwareStatus(2, TChunkStore({Dir / "a", Dir / "b"}));
    ASSERT_EQ(Status.size(), 2u);
    EXPECT_EQ(Status[0].Name, "M03_00060000");
    EXPECT_EQ(Status[0].Expected, 0x20000u);
    EXPECT_TRUE(Status[0].Present);
    EXPECT_EQ(Status[0].Origin, (Dir / "b" / "M03_00060000.bin").string());
    EXPECT_TRUE(Status[0].Usable());
    EXPECT_EQ(Status[1].Name, "M03_TEST");
    EXPECT_EQ(Status[1].Expected, 40960u);
    EXPECT_EQ(Status[1].Size, 100u);
    EXPECT_FALSE(Status[1].Usable()) << "wrong length";

    auto Missing = FirmwareStatus(0, TChunkStore({Dir / "a"}));
    ASSERT_EQ(Missing.size(), 2u);
    EXPECT_FALSE(Missing[0].Present);
    EXPECT_FALSE(Missing[1].Usable());
    EXPECT_EQ(MessageOf([&] { FirmwareStatus(15, TChunkStore()); }),
              "machine 15 is not one of the supported machines");
}

} // namespace
