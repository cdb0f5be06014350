#include "core/Files.h"
#include "core/Error.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

std::vector<std::string> FolderNames(const std::filesystem::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

TBytes Pattern(size_t Size, uint8_t Seed) {
    TBytes Bytes(Size);
    for (size_t i = 0; i < Size; ++i)
        Bytes[i] = uint8_t(Seed + i * 13 + (i >> 12));
    return Bytes;
}

// Installs a write probe for one test and always removes it again.
class ScopedProbe {
public:
    explicit ScopedProbe(TWriteProbe Probe) { SetWriteProbe(Probe); }
    ~ScopedProbe() { SetWriteProbe(nullptr); }
};

TEST(Files, ReadWholeFileReturnsEveryByte) {
    TTempDir Dir;
    for (size_t Size : {size_t(0), size_t(1), size_t(65536), size_t(65537), size_t(300000)}) {
        TBytes Bytes = Pattern(Size, uint8_t(Size));
        WriteBytes(Dir / "f.bin", Bytes);
        EXPECT_EQ(ReadWholeFile(Dir / "f.bin"), Bytes) << Size;
    }
}

TEST(Files, ReadFailuresNameTheFile) {
    TTempDir Dir;
    auto Missing = Dir / "missing.bin";
    EXPECT_EQ(MessageOf([&] { ReadWholeFile(Missing); }),
              "Cannot open file \"" + Missing.string() + "\". No such file or directory");
    TBytes Buffer(10);
    WriteBytes(Dir / "short.bin", TBytes(5, 1));
    EXPECT_EQ(MessageOf([&] { ReadFileInto(Dir / "short.bin", Buffer.data(), 10); }),
              "Cannot open file \"" + (Dir / "short.bin").string() + "\". Input/output error");
}

TEST(Files, WriteFileAtomicCreatesAndReplaces) {
    TTempDir Dir;
    auto Target = Dir / "rom.bin";
    WriteFileAtomic(Target, Pattern(3 << 20, 1));
    EXPECT_EQ(ReadBytes(Target), Pattern(3 << 20, 1));
    WriteFileAtomic(Target, TBytes{1, 2, 3});
    EXPECT_EQ(ReadBytes(Target), (TBytes{1, 2, 3}));
    WriteFileAtomic(Target, {});
    EXPECT_TRUE(ReadBytes(Target).empty());
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
}

// A full disk at the start, in the middle or at the last chunk of the data
// leaves the old file byte for byte and no temporary file.
TEST(Files, FullDiskLeavesTheOldFileAndNoTemporary) {
    struct TCase {
        const char* Name;
        TWriteProbe Probe;
    };
    const TCase Cases[] = {
        {"AtOnce", [](size_t) { return false; }},
        {"AfterOneMiB", [](size_t Written) { return Written < (1u << 20); }},
        {"AtTheLastChunk", [](size_t Written) { return Written < (2u << 20); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        auto Target = Dir / "rom.bin";
        const TBytes Old = Pattern(100000, 7);
        WriteBytes(Target, Old);
        ScopedProbe Probe(Case.Probe);
        EXPECT_EQ(MessageOf([&] { WriteFileAtomic(Target, Pattern((2 << 20) + 5, 9)); }),
                  "Cannot create file \"" + Target.string() + "\". No space left on device");
        EXPECT_EQ(ReadBytes(Target), Old);
        EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
    }
}

TEST(Files, FullDiskWithoutAnOldFileLeavesNothing) {
    TTempDir Dir;
    ScopedProbe Probe([](size_t) { return false; });
    EXPECT_THROW(WriteFileAtomic(Dir / "new.bin", TBytes{1}), TRomloomError);
    EXPECT_TRUE(FolderNames(Dir.Path()).empty());
}

TEST(Files, TargetThatCannotBeCreatedFailsCleanly) {
    TTempDir Dir;
    auto InMissingFolder = Dir / "no" / "rom.bin";
    EXPECT_EQ(MessageOf([&] { WriteFileAtomic(InMissingFolder, TBytes{1}); }),
              "Cannot create file \"" + InMissingFolder.string() + "\". No such file or directory");
    // A folder in the target's place is not replaced by a file.
    std::filesystem::create_directory(Dir / "taken");
    std::filesystem::create_directory(Dir / "taken" / "inside");
    EXPECT_THROW(WriteFileAtomic(Dir / "taken", TBytes{1}), TRomloomError);
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "taken" / "inside"));
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"taken"});
}

} // namespace
