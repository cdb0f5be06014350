// romloom-cli preview: the menu written as a PNG, its options, and the one
// line it prints where there is no picture to be had.
#include "support/CliFixture.h"
#include "support/MameRun.h"

#include <gtest/gtest.h>

namespace {

class PreviewCli : public TCliTest {
protected:
    // The temporary folders of romloom-cli go to a folder of the test's own.
    TScopedEnv Temp{"TMPDIR", (Dir / "tmp").string()};
    PreviewCli() { std::filesystem::create_directories(Dir / "tmp"); }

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
    const TCase Cases[] = {
        {{"preview", "--machine", "1"},
         1,
         "MAME has no driver for Mini/Micro Arcade Machine (240-in-1) [black]: there is no "
         "picture of its menu\n"},
        {{"preview", "--machine", "8", "--scale", "5"},
         2,
         "romloom-cli: --scale: Value 5 not in range 1 to 4\n"},
        {{"preview", "--machine", "8", "--page", "0"},
         2,
         "romloom-cli: --page: Value 0 not in range 1 to 100000\n"},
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
    if (FindMame().empty())
        GTEST_SKIP() << MameMissing();
    std::string Mame = FindMame().string();
    TChildResult Result =
        RunIn(Dir / "out", {"preview", "--machine", "bittboy", "--scale", "2", "--mame", Mame,
                            Sample("Pixel Garden.nes"), Sample("Star Weaver.nes")});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Result.Stdout, "Wrote bittboy.png: the menu, page 1 of 1, 512 x 480 pixels\n");
    std::string Png = ReadText(Dir / "out" / "bittboy.png");
    ASSERT_GE(Png.size(), 24u);
    EXPECT_EQ(Png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // The header's width and height: 512 x 480.
    EXPECT_EQ(Png.substr(16, 8), std::string("\0\0\x02\0\0\0\x01\xE0", 8));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));

    TChildResult Past = RunIn(Dir / "out", {"preview", "--machine", "8", "--page", "2", "--mame",
                                            Mame, "-o", "two.png", Sample("Pixel Garden.nes")});
    EXPECT_EQ(Past.ExitCode, 1);
    EXPECT_EQ(Past.Stderr, "page 2 is past the list's last page, 1\n");
    EXPECT_FALSE(std::filesystem::exists(Dir / "out" / "two.png"));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));
}

} // namespace
