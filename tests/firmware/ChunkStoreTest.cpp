/*
 * Follows a chunk from its name to the bytes in an image. TChunkStore looks through its folders in
 * the order given and falls back on the built-in chunks; Locate tells where a chunk is, how long
 * it is and what is wrong with it, and Read fetches its bytes. On top of that a builder's
 * LoadChunk copies a firmware chunk into the image, which CreateImage must have made before, and
 * ReadChunk returns a data chunk. Failures are compared by their exact text, so a reworded message
 * has to be changed here too.
 */
#include "firmware/ChunkStore.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using TBytes = std::vector<uint8_t>;

// Sets (Value) or removes (nullptr) an environment variable.
void SetEnv(const char* Name, const char* Value) {
#ifdef _WIN32
    // On Windows an empty value removes the variable, so null and "" have the same effect here.
    _putenv_s(Name, Value ? Value : "");
#else
    // On other systems an empty value stays set and differs from a removed variable; the 1 lets
    // setenv replace an old value.
    if (Value)
        setenv(Name, Value, 1);
    else
        unsetenv(Name);
#endif
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char* Name, const char* Value) : FName(Name) {
        if (const char* Old = std::getenv(Name))
            FOld = Old;
        // The old value is copied before this call, because changing the environment can
        // invalidate the pointer getenv returned.
        SetEnv(Name, Value);
    }
    ~ScopedEnv() { SetEnv(FName, FOld ? FOld->c_str() : nullptr); }

private:
    const char* FName;
    // Empty when the variable was not set, so that the destructor removes it instead of leaving it
    // set to nothing.
    std::optional<std::string> FOld;
};

TEST(ChunkStore, FirstFolderWinsInEveryFileForm) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "one");
    std::filesystem::create_directories(Dir / "two");
    WriteBytes(Dir / "two" / "M01_00060000.bin", TBytes{2});
    WriteBytes(Dir / "one" / "M01_007FA000", TBytes{1, 1});
    WriteBytes(Dir / "two" / "M01_007FA000.bin", TBytes{2, 2});
    WriteBytes(Dir / "two" / "M05_IMAGE.jpg", TBytes{5, 5, 5});
    // The third folder is never created: a folder that does not exist is passed over without an
    // error.
    TChunkStore Store({Dir / "one", Dir / "two", Dir / "absent"});

    struct TCase {
        const char* Name;
        std::filesystem::path File;
        uint64_t Size;
    };
    // The sizes tell the copies apart: M01_00060000 exists only in the second folder, while
    // M01_007FA000 is in both and must come from the first, though it has no extension there.
    for (const TCase& Case : {TCase{"M01_00060000", Dir / "two" / "M01_00060000.bin", 1},
                              TCase{"M01_007FA000", Dir / "one" / "M01_007FA000", 2},
                              TCase{"M05_IMAGE", Dir / "two" / "M05_IMAGE.jpg", 3}}) {
        auto Location = Store.Locate(Case.Name);
        ASSERT_TRUE(Location) << Case.Name;
        EXPECT_EQ(Location->File, Case.File);
        EXPECT_EQ(Location->Size, Case.Size);
        EXPECT_EQ(Location->Origin(), Case.File.string());
        EXPECT_EQ(TChunkStore::Read(*Location), ReadBytes(Case.File));
    }
    // A chunk found nowhere gives an empty result, not an exception; LoadChunk is what turns it
    // into an error.
    EXPECT_FALSE(Store.Locate("M02_00060000"));
    EXPECT_FALSE(TChunkStore().Locate("M02_00060000")); // machine 1 has no open menu
}

TEST(ChunkStore, BuiltInPicturesComeLastAndFoldersOverrideThem) {
    std::span<const uint8_t> Picture = BuiltInChunk("M01_IMAGE");
    ASSERT_FALSE(Picture.empty()) << "our machine pictures are compiled in";
    EXPECT_EQ(Picture[0], 0xFF) << "a JPEG";
    EXPECT_EQ(Picture[1], 0xD8);
    auto BuiltIn = TChunkStore().Locate("M01_IMAGE");
    ASSERT_TRUE(BuiltIn);
    EXPECT_TRUE(BuiltIn->IsBuiltIn());
    EXPECT_EQ(BuiltIn->Origin(), "built-in");
    EXPECT_EQ(TChunkStore::Read(*BuiltIn), TBytes(Picture.begin(), Picture.end()));

    TTempDir Dir;
    WriteBytes(Dir / "M01_IMAGE.jpg", TBytes{1, 2, 3});
    // The file has three bytes, so this size proves that the folder's picture was taken and not
    // the built-in one.
    EXPECT_EQ(TChunkStore({Dir.Path()}).Locate("M01_IMAGE")->Size, 3u);
    EXPECT_TRUE(BuiltInChunk("M02_00060000").empty())
        << "a machine's own firmware is never built in";
}

// Windows takes %APPDATA% instead (tests/cli/WindowsPathsTest.cpp).
#ifndef _WIN32
TEST(ChunkStore, UserFolderFollowsXdgDataHome) {
    {
        // The inner block ends this setting before the fallback to HOME is tested below.
        ScopedEnv Data("XDG_DATA_HOME", "/tmp/xdg-here");
        EXPECT_EQ(TChunkStore::UserFirmwareFolder(), "/tmp/xdg-here/romloom/firmware");
        // The folder beside the program counts only when it is there, and is a folder.
        TTempDir Program;
        EXPECT_EQ(TChunkStore::DefaultFolders(Program.Path()),
                  (std::vector<std::filesystem::path>{"/tmp/xdg-here/romloom/firmware"}));
        // A plain file with the folder's name must not count, so the list still holds the user
        // folder alone.
        WriteBytes(Program / "firmware", TBytes{1});
        EXPECT_EQ(TChunkStore::DefaultFolders(Program.Path()).size(), 1u);
        // The file has to go first, since a folder of the same name cannot be created beside it.
        std::filesystem::remove(Program / "firmware");
        std::filesystem::create_directory(Program / "firmware");
        EXPECT_EQ(TChunkStore::DefaultFolders(Program.Path()),
                  (std::vector<std::filesystem::path>{"/tmp/xdg-here/romloom/firmware",
                                                      Program / "firmware"}));
    }
    ScopedEnv Home("HOME", "/home/someone");
    // Unset and empty must both lead to the folder under HOME. The cast gives both list entries
    // one type, without which the loop would not compile.
    for (const char* Empty : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv Data("XDG_DATA_HOME", Empty);
        EXPECT_EQ(TChunkStore::UserFirmwareFolder(), "/home/someone/.local/share/romloom/firmware");
    }
}
#endif

// A builder with an image for machine 0 and chunks from Folder.
TRomloom ChunkBuilder(const std::filesystem::path& Folder, uint32_t ImageSize = 0x800000) {
    // Loads no chunk yet, so the image is 0xFF throughout and a test can see exactly which bytes a
    // load changed.
    TRomloom Rom = MakeBuilder(0, Folder);
    Rom.CreateImage(ImageSize);
    return Rom;
}

TEST(LoadChunk, CopiesTheWholeChunkToItsOffset) {
    TTempDir Dir;
    TSyntheticFirmware Firmware(0);
    Firmware.WriteTo(Dir.Path());
    TRomloom Rom = ChunkBuilder(Dir.Path());
    Rom.LoadChunk("M01_007FA000", 0x7FA000);
    const TBytes& Chunk = Firmware.Chunks().at("M01_007FA000");
    // The chunk is 0x6000 bytes long and 0x7FA000 + 0x6000 = 0x800000, so it must reach exactly to
    // the end of the image.
    EXPECT_EQ(TBytes(Rom.Stream().begin() + 0x7FA000, Rom.Stream().end()), Chunk);
    // The byte just before the chunk keeps its blank value.
    EXPECT_EQ(Rom.GetByte(0x7F9FFF), 0xFF);
}

TEST(LoadChunk, MissingChunkNamesItAndSaysHowToImport) {
    TTempDir Dir;
    TRomloom Rom = MakeBuilder(1, Dir.Path()); // machine 1 has no open menu
    Rom.CreateImage(0x800000);
    // The error is caught by hand because its machine number and remedy are checked besides its
    // text.
    try {
        Rom.LoadChunk("M02_00060000", 0x60000);
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "firmware chunk M02_00060000 not found");
        // Machines count from 0 but chunk prefixes from 1, so M02 belongs to machine 1.
        EXPECT_EQ(Error.MissingFirmwareOf(), 1u);
        EXPECT_EQ(Error.Remedy(), TRemedy::ImportFirmware);
    }
    EXPECT_EQ(Rom.Stream(), TBytes(0x800000, 0xFF));
}

TEST(LoadChunk, MakeReportsWhichMachinesFirmwareIsMissing) {
    TTempDir Dir;
    TSyntheticFirmware Firmware(1);
    Firmware.WriteTo(Dir.Path());
    // Leaves the other chunks in place, which makes the message name the folder; with an empty
    // folder it does not.
    std::filesystem::remove(Dir / "M02_007FA000.bin");
    TRomloom Rom = MakeBuilder(1, Dir.Path());
    std::vector<uint8_t> Image;
    try {
        Rom.Make(Image, false);
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        // Part of the set is there: the message names the folder it is missing from.
        EXPECT_EQ(Error.what(), "firmware chunk M02_007FA000 not found in \"" + Dir.Path().string() + "\"");
        EXPECT_EQ(Error.MissingFirmwareOf(), 1u);
        EXPECT_EQ(Error.Remedy(), TRemedy::ImportFirmware);
    }
    // The caller's vector stays empty when the build fails, with no partly filled image in it.
    EXPECT_TRUE(Image.empty());
}

TEST(LoadChunk, WrongLengthGivesBothLengthsAndSpillsNothing) {
    TTempDir Dir;
    // The right length is 0x6000 = 24,576 bytes. One less and one more test the limit, and 1 tests
    // the singular "byte".
    const std::pair<size_t, const char*> Sizes[] = {
        {0x6000 - 1, "24,575 bytes"}, {0x6001, "24,577 bytes"}, {0, "0 bytes"}, {1, "1 byte"}};
    for (const auto& [Size, Said] : Sizes) {
        WriteBytes(Dir / "M01_007FA000.bin", TBytes(Size, 0x11));
        TRomloom Rom = ChunkBuilder(Dir.Path());
        EXPECT_EQ(MessageOf([&] { Rom.LoadChunk("M01_007FA000", 0x7FA000); }),
                  "firmware chunk M01_007FA000 (" + (Dir / "M01_007FA000.bin").string() + ") is " +
                      Said + " long, expected 24,576 bytes");
        // The length must be checked before anything is copied: a chunk that is too long or too
        // short leaves the whole image blank.
        EXPECT_EQ(Rom.Stream(), TBytes(0x800000, 0xFF));
    }
}

TEST(LoadChunk, ChunkBeyondTheImageFails) {
    TTempDir Dir;
    TSyntheticFirmware(0).WriteTo(Dir.Path());
    // The chunk starts inside this image but would end at 0x800000, which is 0x4000 bytes past its
    // end.
    TRomloom Rom = ChunkBuilder(Dir.Path(), 0x7FC000);
    EXPECT_EQ(MessageOf([&] { Rom.LoadChunk("M01_007FA000", 0x7FA000); }),
              "chunk at offset 0x7FA000 (24,576 bytes) lies outside the 0x7FC000-byte image");
}

TEST(ReadChunk, ReadsATestProgramWholeOrSaysWhatIsWrong) {
    TTempDir Dir;
    TRomloom Rom = MakeBuilder(2, Dir.Path());
    WriteBytes(Dir / "M03_TEST.bin", TBytes(40960, 0x42));
    EXPECT_EQ(Rom.ReadChunk("M03_TEST"), TBytes(40960, 0x42));
    // Replaces the file under the same builder, so the second ReadChunk must look at the file
    // again and not return the bytes it read before.
    WriteBytes(Dir / "M03_TEST.bin", TBytes(100, 0x42));
    EXPECT_EQ(MessageOf([&] { Rom.ReadChunk("M03_TEST"); }),
              "data chunk M03_TEST (" + (Dir / "M03_TEST.bin").string() +
                  ") is 100 bytes long, expected 40,960 bytes");
    EXPECT_EQ(MessageOf([&] { Rom.ReadChunk("M99_TEST"); }), "data chunk M99_TEST not found");
}

// Every file form in one folder is tried before the next folder: a bare NAME
// in a later folder loses to NAME.bin in an earlier one.
TEST(ChunkStore, EachFolderIsSearchedInEveryFormBeforeTheNext) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "first");
    std::filesystem::create_directories(Dir / "second");
    WriteBytes(Dir / "first" / "M01_00060000.bin", TBytes(4, 1));
    WriteBytes(Dir / "second" / "M01_00060000", TBytes(4, 2));
    auto Location = TChunkStore({Dir / "first", Dir / "second"}).Locate("M01_00060000");
    ASSERT_TRUE(Location);
    EXPECT_EQ(Location->File, Dir / "first" / "M01_00060000.bin");
}

// A chunk that is there but cannot be used says what it is, in every form.
TEST(ChunkStore, ChunksThatAreNoReadableFileSayWhatTheyAre) {
    TTempDir Dir;
    // Makes a folder that bears the name of a chunk file.
    std::filesystem::create_directories(Dir / "fw" / "M01_00060000.bin");
    auto Location = TChunkStore({Dir / "fw"}).Locate("M01_00060000");
    // Locate still finds it and puts the reason in Problem, so a caller can report it without
    // reading; Read then throws the same text.
    ASSERT_TRUE(Location);
    EXPECT_EQ(Location->Problem, "firmware chunk M01_00060000 (" +
                                     (Dir / "fw" / "M01_00060000.bin").string() +
                                     ") is a folder, not a file");
    EXPECT_EQ(MessageOf([&] { TChunkStore::Read(*Location); }), Location->Problem);
    std::filesystem::create_directories(Dir / "fw" / "M03_TEST");
    EXPECT_EQ(TChunkStore({Dir / "fw"}).Locate("M03_TEST")->Problem,
              "data chunk M03_TEST (" + (Dir / "fw" / "M03_TEST").string() +
                  ") is a folder, not a file");
}

} // namespace
