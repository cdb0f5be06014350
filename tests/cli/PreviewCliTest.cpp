// romloom-cli preview: the menu written as a PNG, its options, and the one
// line it prints where there is no picture to be had.
#include "support/CliFixture.h"
#include "support/MameRun.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

namespace {

// Runs the preview command and checks the picture it writes, the line it prints and what it leaves
// in its temporary folder. The fixture points TMPDIR at a folder of the test's own while the
// members are set up and creates that folder in the constructor's body, before any child starts.
// After each command the folder must be empty again, on failure as on success. One test needs a
// real MAME and is skipped without it; another puts a script in its place that hands over a
// prepared file.
class PreviewCli : public TCliTest {
protected:
    // The temporary folders of romloom-cli go to a folder of the test's own.
    TScopedEnv Temp{"TMPDIR", (Dir / "tmp").string()};
    PreviewCli() { std::filesystem::create_directories(Dir / "tmp"); }

    // Takes the game from the source tree the tests were built from, so it must still be there
    // when they run.
    std::string Sample(const char* Name) const {
        return (std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples" / Name).string();
    }
};

TEST_F(PreviewCli, SaysInOneLineWhereThereIsNoPicture) {
    struct TCase {
        TArgs Args;
        int Code;
        const char* Stderr;
    };
    // Exit code 1 stands for a command that is valid but cannot be carried out, 2 for an option
    // out of range. The values 5 and 0 lie just outside their ranges.
    const TCase Cases[] = {
        {{"preview", "--machine", "1"},
         1,
         "MAME has no driver for Mini/Micro Arcade Machine (240-in-1) [black]: there is no "
         "picture of its menu\n"},
        {{"preview", "--machine", "8", "--scale", "5"},
         2,
         "romloom-cli: --scale: value 5 not in range 1 to 4\n"},
        {{"preview", "--machine", "8", "--page", "0"},
         2,
         "romloom-cli: --page: value 0 not in range 1 to 100000\n"},
    };
    for (const TCase& Case : Cases) {
        TChildResult Result = Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, Case.Code) << Case.Args[2];
        EXPECT_EQ(Result.Stderr, Case.Stderr);
        EXPECT_EQ(Result.Stdout, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));
}

TEST_F(PreviewCli, WritesThePictureNamedAfterTheMachineAndLeavesNothingBehind) {
    if (TestMame().empty())
        GTEST_SKIP() << MameMissing();
    std::string Mame = TestMame().string();
    // No -o is given, so the picture lands in the folder the command runs in and takes the
    // machine's name.
    TChildResult Result =
        RunIn(Dir / "out", {"preview", "--machine", "bittboy", "--scale", "2", "--mame", Mame,
                            Sample("Pixel Garden.nes"), Sample("Star Weaver.nes")});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    // At scale 2 the 256 x 240 screen becomes 512 x 480.
    EXPECT_EQ(Result.Stdout, "wrote bittboy.png: the menu, page 1 of 1, 512 x 480 pixels\n");
    std::string Png = ReadText(Dir / "out" / "bittboy.png");
    // A PNG starts with 8 signature bytes, then 4 of length and 4 of chunk type, so width and
    // height fill bytes 16 to 23. They are stored high byte first: 0x0200 is 512 and 0x01E0 is
    // 480. The expected text needs its length of 8, because it contains zero bytes.
    ASSERT_GE(Png.size(), 24u);
    EXPECT_EQ(Png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // The header's width and height: 512 x 480.
    EXPECT_EQ(Png.substr(16, 8), std::string("\0\0\x02\0\0\0\x01\xE0", 8));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));

    // Page 2 is within the option's range, and it is the length of the list that rules it out,
    // hence exit code 1 and not 2.
    TChildResult Past = RunIn(Dir / "out", {"preview", "--machine", "8", "--page", "2", "--mame",
                                            Mame, "-o", "two.png", Sample("Pixel Garden.nes")});
    EXPECT_EQ(Past.ExitCode, 1);
    EXPECT_EQ(Past.Stderr, "page 2 is past the list's last page, 1\n");
    EXPECT_FALSE(std::filesystem::exists(Dir / "out" / "two.png"));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));
}

#ifndef _WIN32
// A stand-in for MAME that saves Picture as the screen: the picture of an
// image on the machine's own firmware, which only a real machine's dump boots.
TEST_F(PreviewCli, OnImportedFirmwareSaysThePictureIsTheMachinesOwnMenu) {
    MakePassingFirmware(8).WriteTo(Dir / "fw");
    // The text is no PNG, so the command must pass the file on as it is, and the 256 x 240 in its
    // message cannot have been read from it.
    std::string Picture = "our own stand-in for a PNG";
    WriteBytes(Dir / "screen.png", std::vector<uint8_t>(Picture.begin(), Picture.end()));
    std::filesystem::path Fake = SnapshotMame(Dir, Dir / "screen.png");
    struct TCase {
        // Whether the firmware folder is passed. Without it the same machine shows the open menu,
        // and the extra sentence must be absent.
        bool Stock;
        const char* Said;
    };
    const TCase Cases[] = {
        {true, "The machine's own menu, from the firmware you imported, with your games in it\n"},
        {false, ""},
    };
    for (const TCase& Case : Cases) {
        TArgs Args = {"preview", "--machine",     "8",          "--mame", Fake.string(),
                      "-o",      Out("menu.png"), Game("a.nes")};
        if (Case.Stock)
            Args.insert(Args.end(), {"--firmware", (Dir / "fw").string()});
        TChildResult Result = Run(Args);
        ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
        EXPECT_EQ(Result.Stdout, "wrote " + Out("menu.png") +
                                     ": the menu, page 1 of 1, 256 x 240 pixels\n" + Case.Said);
        EXPECT_EQ(ReadText(Out("menu.png")), Picture);
        // Removed so that the next round cannot pass on this round's file.
        std::filesystem::remove(Out("menu.png"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));
}
#endif

} // namespace
