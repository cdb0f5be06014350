// Recognising MAME, its rom folder and its argument list.
#include "app/Mame.h"
#include "base/Error.h"
#include "machines/MameDrivers.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

using TBytes = std::vector<uint8_t>;

// Lists one level only, by bare name, dot files included. Directory iteration has no defined
// order, so the sort is what lets callers compare against a fixed list.
std::vector<std::string> Names(const std::filesystem::path& Folder) {
    std::vector<std::string> List;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        List.push_back(Entry.path().filename().string());
    std::sort(List.begin(), List.end());
    return List;
}

TEST(Mame, RecognisedByTheProgramsFileNameInAnyCase) {
    struct TCase {
        const char* Program;
        bool Mame;
    };
    // Only the last path component counts, so a folder called mame does not make fceux match. Of
    // the suffixes tried, 64 and .exe pass while 32 and .sh do not.
    for (const TCase& Case : {
             TCase{"mame", true},
             TCase{"MAME", true},
             TCase{"/usr/games/mame", true},
             TCase{"/opt/emu/Mame64", true},
             TCase{"mame.exe", true},
             TCase{"emu/MAME.EXE", true},
             TCase{"mame64.exe", true},
             TCase{"", false},
             TCase{"fceux", false},
             TCase{"/usr/games/mame/fceux", false},
             TCase{"mamex", false},
             TCase{"mame.sh", false},
             TCase{"my mame", false},
             TCase{"mame32", false},
         })
        EXPECT_EQ(IsMame(Case.Program), Case.Mame) << Case.Program;
}

// A small driver of our own keeps the files tiny.
constexpr TMameExtraFile TinyExtras[] = {{"internal.bin", 16, true},
                                         {"optional chip.bin", 8, false}};
constexpr TMameDriver Tiny = {"tiny", "flash rom.bin", 64, TinyExtras, "good"};

// Reads a slice so that a large file need not be loaded whole. The result shrinks to the bytes
// really read; otherwise a read past the end would leave zeros that look like padding.
TBytes ReadAt(const std::filesystem::path& File, uint64_t Offset, size_t Count) {
    std::ifstream In(File, std::ios::binary);
    In.seekg(std::streamoff(Offset));
    TBytes Bytes(Count);
    In.read(reinterpret_cast<char*>(Bytes.data()), std::streamsize(Count));
    Bytes.resize(size_t(In.gcount()));
    return Bytes;
}

// Yields 1, 2, 3 and so on. Starting at 1 keeps zero out of the first 255 bytes, so image data
// cannot be mistaken for zero padding at the sizes used here.
TBytes Counting(size_t Size) {
    TBytes Bytes(Size);
    for (size_t i = 0; i < Size; ++i)
        Bytes[i] = uint8_t(i + 1);
    return Bytes;
}

TEST(Mame, RomFolderHoldsThePaddedImageAndStandInsForRequiredFiles) {
    TTempDir Dir;
    TBytes Image = Counting(40);
    // The folder "nothing" is never created, so the store has no user copy of either extra file to
    // offer.
    std::vector<std::string> Warnings =
        WriteMameRomFolder(Dir.Path(), Tiny, Image, TChunkStore({Dir / "nothing"}));
    EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"tiny"});
    EXPECT_EQ(Names(Dir / "tiny"), (std::vector<std::string>{"flash rom.bin", "internal.bin"}));
    // The 40 image bytes must be followed by 24 zeros to fill the 64-byte file.
    TBytes Expected = Image;
    Expected.resize(64, 0x00);
    EXPECT_EQ(ReadBytes(Dir / "tiny" / "flash rom.bin"), Expected);
    EXPECT_EQ(ReadBytes(Dir / "tiny" / "internal.bin"), TBytes(16, 0x00));
    // Not const, because make_preferred changes the path in place to the platform's separators,
    // which the warning uses too.
    std::filesystem::path Own = TChunkStore::UserFirmwareFolder() / "tiny" / "internal.bin";
    // Must stop the test on failure, since the next check indexes the first element.
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_EQ(Warnings[0], "MAME's driver tiny needs \"internal.bin\" (16 bytes) from your own "
                           "machine; a zero-filled stand-in was written in its place (put your "
                           "copy at " +
                               Own.make_preferred().string() + " to use it)");
}

TEST(Mame, UsersOwnExtraFilesOfTheRightSizeAreCopied) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "first" / "tiny");
    std::filesystem::create_directories(Dir / "second" / "tiny");
    // The first folder's internal.bin has the wrong size, so the second one's is used.
    WriteBytes(Dir / "first" / "tiny" / "internal.bin", Counting(15));
    WriteBytes(Dir / "second" / "tiny" / "internal.bin", Counting(16));
    WriteBytes(Dir / "second" / "tiny" / "optional chip.bin", Counting(8));
    std::filesystem::create_directories(Dir / "roms");
    // The store's folders are searched in the order given. The 64-byte image fills the flash file
    // exactly, so nothing is padded.
    std::vector<std::string> Warnings = WriteMameRomFolder(
        Dir / "roms", Tiny, Counting(64), TChunkStore({Dir / "first", Dir / "second"}));
    EXPECT_TRUE(Warnings.empty());
    EXPECT_EQ(ReadBytes(Dir / "roms" / "tiny" / "internal.bin"), Counting(16));
    EXPECT_EQ(ReadBytes(Dir / "roms" / "tiny" / "optional chip.bin"), Counting(8));
    EXPECT_EQ(ReadBytes(Dir / "roms" / "tiny" / "flash rom.bin"), Counting(64));
}

TEST(Mame, FcPocketImageIsZeroPaddedToTheDriversFlashSize) {
    TTempDir Dir;
    // The image is half the size of the driver's file. Its last byte differs from the rest, so a
    // shift by even one byte shows up at the boundary.
    TBytes Image(0x4000000, 0xA5);
    Image.back() = 0x5A;
    const TMameDriver& Driver = *FindMameDriver(7);
    EXPECT_TRUE(WriteMameRomFolder(Dir.Path(), Driver, Image, TChunkStore()).empty());
    std::filesystem::path File = Dir / "fcpocket" / "s29gl01gp.bin";
    ASSERT_EQ(std::filesystem::file_size(File), 0x8000000u);
    // Spot checks: the image's start and end, then zeros on to the file's end.
    EXPECT_EQ(ReadAt(File, 0, 4), TBytes(4, 0xA5));
    // Starts two bytes before the image's end at 0x4000000: the last two image bytes, then the
    // first two of padding.
    EXPECT_EQ(ReadAt(File, 0x3FFFFFE, 4), (TBytes{0xA5, 0x5A, 0x00, 0x00}));
    EXPECT_EQ(ReadAt(File, 0x7FFF000, 0x1000), TBytes(0x1000, 0x00));
}

TEST(Mame, ImageLargerThanTheDriversFileOrAFolderThatCannotBeWrittenFails) {
    TTempDir Dir;
    // One byte over the limit; the test above shows that exactly 64 bytes are accepted.
    EXPECT_EQ(MessageOf([&] { WriteMameRomFolder(Dir.Path(), Tiny, Counting(65), TChunkStore()); }),
              "the image of 65 bytes is larger than MAME's ROM file of 64 bytes");
    // A regular file stands where the rom folder should be, so nothing can be created beneath it.
    WriteBytes(Dir / "file", {1});
    std::filesystem::path Inside = Dir / "file" / "tiny";
    // Finding the text at position 0 means the message starts with it. What follows is left
    // unchecked.
    EXPECT_EQ(MessageOf([&] {
                  WriteMameRomFolder(Dir / "file", Tiny, Counting(8), TChunkStore());
              }).rfind("cannot create file \"" + Inside.string() + "\". ", 0),
              0u);
}

TEST(Mame, ArgumentsNameTheDriverAndTheRomFolderAsTheyAre) {
    // Spaces, quotes and shell characters must arrive as one unchanged list element, with no
    // quoting added.
    std::filesystem::path Folder = "/tmp/a folder \"quoted\" $(rm -rf x); y";
    EXPECT_EQ(MameArguments(*FindMameDriver(8), Folder),
              (std::vector<std::string>{"bittboy", "-rompath", Folder.string(), "-window",
                                        "-skip_gameinfo"}));
    EXPECT_EQ(MameArguments(*FindMameDriver(11), "r"),
              (std::vector<std::string>{"dgun2577", "-rompath", "r", "-window", "-skip_gameinfo"}));
    EXPECT_EQ(NoMameDriverText(1), "MAME has no driver for Mini/Micro Arcade Machine (240-in-1) "
                                   "[black]; Test starts it on the headered test file");
}

#ifndef _WIN32
// TMPDIR points the system's temporary folder at a test folder for a while.
class ScopedTmpDir {
public:
    // Copies the old value into a string before setenv, which may invalidate the pointer getenv
    // returned.
    explicit ScopedTmpDir(const std::filesystem::path& Folder) {
        if (const char* Old = std::getenv("TMPDIR"))
            FOld = Old, FHad = true;
        setenv("TMPDIR", Folder.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none.
    ~ScopedTmpDir() { FHad ? (void)setenv("TMPDIR", FOld.c_str(), 1) : (void)unsetenv("TMPDIR"); }

private:
    std::string FOld;
    // Tells an unset TMPDIR from one set to an empty string, which FOld alone could not.
    bool FHad = false;
};

TEST(Mame, EachStartGetsAFreshPrivateFolderAndOldOnesAreRemoved) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "temp");
    auto Old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // The folder's time is set last, because creating entries inside it would make it recent
    // again. The nested rom.bin means that removing such a folder has to be recursive.
    auto MakeFolder = [&](const std::string& Name, bool Stale, bool Marked = true) {
        std::filesystem::create_directories(Dir / "temp" / Name / "bittboy");
        WriteBytes(Dir / "temp" / Name / "bittboy" / "rom.bin", {1, 2});
        if (Marked)
            WriteBytes(Dir / "temp" / Name / ".romloom-mame", {});
        if (Stale)
            std::filesystem::last_write_time(Dir / "temp" / Name, Old);
    };
    // The one folder that must go: it has the right prefix and a marker, is an hour old and is not
    // locked. Each folder made below misses at least one of these conditions or belongs to another
    // user.
    MakeFolder("romloom-mame-stale1", true);
    MakeFolder("romloom-mame-recent", false);
    MakeFolder("other-stale", true);
    // Not ours: no marker of ours in it.
    MakeFolder("romloom-mame-unmarked", true, false);
    // A running session holds its marker locked.
    MakeFolder("romloom-mame-in-use", true);
    // A flock lock belongs to this open descriptor, so it conflicts with an exclusive lock sought
    // through another descriptor even in the same process. Held must stay open until the folder
    // list has been taken.
    int Held = ::open((Dir / "temp" / "romloom-mame-in-use" / ".romloom-mame").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(Held, LOCK_SH), 0);
    std::filesystem::last_write_time(Dir / "temp" / "romloom-mame-in-use", Old);
    // Another user's folder, where the test may make one (as root).
    bool Root = ::geteuid() == 0;
    // Giving a folder to another user needs root, so other runs skip this case and its expected
    // entry.
    if (Root) {
        MakeFolder("romloom-mame-of-nobody", true);
        ASSERT_EQ(::chown((Dir / "temp" / "romloom-mame-of-nobody").c_str(), 65534, 65534), 0);
    }
    // A link of that name is never followed, however old.
    std::filesystem::create_directories(Dir / "keep");
    // Lies behind the link, so its survival, checked at the end, shows that cleaning did not reach
    // through to the target.
    WriteBytes(Dir / "keep" / "mine.txt", {7});
    std::filesystem::create_directory_symlink(Dir / "keep", Dir / "temp" / "romloom-mame-link");

    // Set only once the folders are in place. Being declared after Dir, it is destroyed first, so
    // TMPDIR is restored before the test folder goes.
    ScopedTmpDir Temp(Dir / "temp");
    std::filesystem::path First = CreateMameRomFolder();
    // The second start also cleans up, and must leave the first one's folder alone.
    std::filesystem::path Second = CreateMameRomFolder();
    EXPECT_NE(First, Second);
    for (const auto& Folder : {First, Second}) {
        EXPECT_EQ(Folder.parent_path(), Dir / "temp");
        EXPECT_EQ(Folder.filename().string().rfind("romloom-mame-", 0), 0u);
        // Only our marker, held locked by this program.
        EXPECT_EQ(Names(Folder), std::vector<std::string>{".romloom-mame"});
        // Exactly owner read, write and search (0700), with nothing for group or others.
        EXPECT_EQ(std::filesystem::status(Folder).permissions(), std::filesystem::perms::owner_all);
    }
    std::vector<std::string> Left = Names(Dir / "temp");
    ::close(Held);
    // romloom-mame-stale1 is absent because it must have been removed.
    std::vector<std::string> Expected = {
        First.filename().string(), Second.filename().string(), "other-stale",
        "romloom-mame-in-use",     "romloom-mame-link",        "romloom-mame-recent",
        "romloom-mame-unmarked"};
    if (Root)
        Expected.push_back("romloom-mame-of-nobody");
    // The new folders' names are not known beforehand, so the list is sorted to match the order
    // Names gives.
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Left, Expected);
    EXPECT_EQ(ReadBytes(Dir / "keep" / "mine.txt"), TBytes{7});
}

TEST(Mame, TemporaryFolderThatCannotBeMadeFails) {
    TTempDir Dir;
    WriteBytes(Dir / "file", {1});
    {
        // TMPDIR names a regular file here, and the message gives no path, unlike the /proc case
        // below. The block ends this override before the next one begins.
        ScopedTmpDir Temp(Dir / "file");
        EXPECT_EQ(
            MessageOf([] { CreateMameRomFolder(); }).rfind("cannot create a temporary folder. ", 0),
            0u);
    }
#ifdef __linux__
    // No folder can be made in /proc, not even by root.
    ScopedTmpDir Temp("/proc");
    EXPECT_EQ(MessageOf([] { CreateMameRomFolder(); }),
              "cannot create a temporary folder in \"/proc\". No such file or directory");
#endif
}
#endif

} // namespace
