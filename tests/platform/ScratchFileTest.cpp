#include "platform/ScratchFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;

void SetAge(const fs::path& File, minutes Age) {
    fs::last_write_time(File, fs::file_time_type::clock::now() - Age);
}

// A sweep removes only what a killed run of ours left: a scratch name of our
// own form, older than ten minutes. Names that only look like one stay.
TEST(ScratchFiles, TheSweepRemovesOnlyStaleFilesOfOurOwnNames) {
    struct TRow {
        const char* Name;
        int Age; // minutes
        bool Removed;
    };
    const TRow Rows[] = {
        {".romloom-read-0123abcd.bin", 60, true},
        {".romloom-backup-deadbeef.bin", 11, true},
        {".romloom-image-89abcdef.bin", 1, false},   // a run may still be filling it
        {".romloom-read-0123abcdx.bin", 60, false},  // nine characters after the word
        {".romloom-read-0123abcz.bin", 60, false},   // not hexadecimal
        {".romloom-Read-4567abcd.bin", 60, false},   // the word is lower-case letters
        {".romloom--0123abcd.bin", 60, false},       // no word
        {".romloom-read-0123abcd.tmp", 60, false},
        {"romloom-read-0123abcd.bin", 60, false},
    };
    TTempDir Dir;
    for (const TRow& Row : Rows) {
        WriteBytes(Dir / Row.Name, {1, 2, 3});
        SetAge(Dir / Row.Name, minutes(Row.Age));
    }
    SweepScratchFiles(Dir.Path());
    for (const TRow& Row : Rows)
        EXPECT_EQ(!fs::exists(Dir / Row.Name), Row.Removed) << Row.Name;
}

// A new file never replaces one that exists.
TEST(ScratchFiles, ANewFileLeavesAFileOfItsNameAlone) {
    TTempDir Dir;
    WriteBytes(Dir / "kept.bin", {1, 2, 3});
    EXPECT_EQ(WriteNewFile(Dir / "kept.bin", std::vector<uint8_t>{9, 9}), EEXIST);
    EXPECT_EQ(ReadBytes(Dir / "kept.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

#ifndef _WIN32
// Past a file-size limit both writers say why (EFBIG); the new file goes again.
TEST(ScratchFiles, AWriteCutShortSaysWhy) {
    TTempDir Dir;
    std::vector<uint8_t> Bytes(8192, 0x42);
    struct sigaction Ignore {}, Old {};
    Ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &Ignore, &Old);
    rlimit Limit{}, Before{};
    getrlimit(RLIMIT_FSIZE, &Before);
    Limit = Before;
    Limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &Limit);
    int Filled = 0, Written = 0;
    {
        TScratchFile Scratch(Dir.Path(), "image");
        Filled = Scratch.Fill(Bytes);
        Written = WriteNewFile(Dir / "new.bin", Bytes);
    }
    setrlimit(RLIMIT_FSIZE, &Before);
    sigaction(SIGXFSZ, &Old, nullptr);
    EXPECT_EQ(Filled, EFBIG);
    EXPECT_EQ(Written, EFBIG);
    EXPECT_FALSE(fs::exists(Dir / "new.bin"));
}

// A scratch file a running program holds stays, however old it looks, and
// goes when the program drops it.
TEST(ScratchFiles, AHeldScratchFileOutlivesTheSweepAndGoesWhenDropped) {
    TTempDir Dir;
    fs::path File;
    {
        TScratchFile Held(Dir.Path(), "read");
        File = Held.Path();
        ASSERT_EQ(Held.Fill(std::vector<uint8_t>{1, 2, 3}), 0);
        SetAge(File, minutes(60));
        SweepScratchFiles(Dir.Path());
        EXPECT_TRUE(fs::exists(File));
    }
    EXPECT_FALSE(fs::exists(File));
}
#endif

} // namespace
