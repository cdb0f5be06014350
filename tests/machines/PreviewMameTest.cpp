// The preview use case: the menu of every machine MAME runs, drawn by MAME
// headless from an image built of the samples, read back from the PPU's name
// tables (pinned to MAME 0.251's VT drivers); and what it says where it cannot.
#include "app/MenuPreview.h"
#include "app/Preview.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/OpenMenu.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"
#include "support/MenuScreen.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const std::filesystem::path Samples = std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples";

// The samples with CHR ROM, which every machine takes.
const char* const SampleNames[] = {"Pixel Garden", "Shuttle Dash", "Star Weaver"};

TBuildInput SampleInput(uint32_t Machine, size_t Copies = 1) {
    TBuildInput Input;
    Input.Machine = Machine;
    for (size_t Copy = 0; Copy < Copies; ++Copy)
        for (const char* Name : SampleNames) {
            TBuildGame Game;
            Game.FileName = (Samples / (std::string(Name) + ".nes")).string();
            Game.Name = Copies == 1 ? Name : Name + std::string(" ") + std::to_string(Copy + 1);
            Game.Chosen = Copies > 1;
            Input.Games.push_back(Game);
        }
    return Input;
}

// Where each open menu keeps its character map, as its source lays it out:
// image offset, entries from a character's upper tile to its lower one, and
// whether map entry T stands for tile 2T + 1.
struct TCharMap {
    uint32_t Machine;
    uint32_t Offset, Lower;
    bool Wide;
};
const TCharMap CharMaps[] = {
    {0, 0x6EDD3, 0x40, true},   {2, 0x7C001, 0x80, false},  {3, 0x720DC, 0x40, true},
    {4, 0x6E470, 0x40, true},   {5, 0x7C001, 0x80, false},  {6, 0x51600, 0x40, false},
    {7, 0x718EA, 0x40, true},   {8, 0x7ED2D, 0x40, false},  {9, 0x74400, 0x40, false},
    {10, 0x7C001, 0x80, false}, {11, 0x7C001, 0x80, false}, {12, 0x7C001, 0x80, false},
    {13, 0x7D800, 0x40, false}, {17, 0x7C001, 0x80, false},
};

TEST(Preview, SaysWhyItCannotDrawBeforeRunningAnything) {
    TPreviewInput Input;
    Input.Build = SampleInput(1);
    Input.Mame = "/usr/games/mame";
    EXPECT_FALSE(PreviewPossible(1));
    try {
        PreviewMenu(Input);
        ADD_FAILURE() << "machine 1 has no driver";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "MAME has no driver for Mini/Micro Arcade Machine (240-in-1) "
                                   "[black]: there is no picture of its menu");
    }
    Input.Build = SampleInput(8);
    Input.Mame.clear();
    try {
        PreviewMenu(Input);
        ADD_FAILURE() << "no MAME was given";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(),
                     "MAME is not installed: install MAME to see the machine's own menu");
    }
    // Ten lines to a page: three games are one page.
    TTempDir Dir;
    Input.Mame = Dir / "never-started";
    Input.Page = 2;
    try {
        PreviewMenu(Input);
        ADD_FAILURE() << "page 2 of 1";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "page 2 is past the list's last page, 1");
    }
}

TEST(Preview, NamesWhyMameDrewNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in is a shell script";
#else
    TTempDir Dir;
    std::filesystem::path Fake = Dir / "mame";
    std::string Script = "#!/bin/sh\necho 'something went wrong' >&2\nexit 3\n";
    WriteBytes(Fake, std::vector<uint8_t>(Script.begin(), Script.end()));
    std::filesystem::permissions(Fake, std::filesystem::perms::owner_all);
    TPreviewInput Input;
    Input.Build = SampleInput(8);
    Input.Mame = Fake;
    try {
        PreviewMenu(Input);
        ADD_FAILURE() << "the stand-in draws nothing";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(),
                     "MAME did not draw the menu (exit code 3: something went wrong)");
    }
#endif
}

#ifndef _WIN32
// The temporary folder goes when the program is ended while MAME runs.
TEST(Preview, LeavesNoFolderWhenInterrupted) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "tmp");
    std::filesystem::path Fake = Dir / "mame", Started = Dir / "started";
    std::string Script = "#!/bin/sh\n: > '" + Started.string() + "'\nsleep 5\n";
    WriteBytes(Fake, std::vector<uint8_t>(Script.begin(), Script.end()));
    std::filesystem::permissions(Fake, std::filesystem::perms::owner_all);
    pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        setenv("TMPDIR", (Dir / "tmp").c_str(), 1);
        TPreviewInput Input;
        Input.Build = SampleInput(8);
        Input.Mame = Fake;
        try {
            PreviewMenu(Input);
        } catch (...) {
        }
        _exit(0);
    }
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(Started) && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(Started));
    EXPECT_FALSE(std::filesystem::is_empty(Dir / "tmp"));
    kill(Child, SIGTERM);
    int Status = 0;
    waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGTERM);
    std::vector<std::string> Left;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Dir / "tmp"))
        Left.push_back(Entry.path().string());
    EXPECT_EQ(Left, std::vector<std::string>());
}
#endif

class PreviewMame : public testing::Test {
protected:
    void SetUp() override {
        if (TestMame().empty())
            GTEST_SKIP() << MameMissing();
    }
    TPreviewInput Input(TBuildInput Build) const {
        TPreviewInput Result;
        Result.Build = std::move(Build);
        Result.Mame = TestMame();
        return Result;
    }
};

// The PNG's width and height from its header.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& Png) {
    if (Png.size() < 24 || Png[1] != 'P' || Png[2] != 'N' || Png[3] != 'G')
        return {0, 0};
    auto Word = [&](size_t At) {
        return uint32_t(Png[At]) << 24 | uint32_t(Png[At + 1]) << 16 | uint32_t(Png[At + 2]) << 8 |
               Png[At + 3];
    };
    return {Word(16), Word(20)};
}

// Every machine with a driver at once, one MAME run each, and three more
// runs beside them: a second page, a title of our own, a larger picture.
TEST_F(PreviewMame, EveryMachineShowsTheGamesInOrderWhereTheListLies) {
    std::vector<std::future<TPreviewResult>> Runs;
    for (const TCharMap& Map : CharMaps)
        Runs.push_back(std::async(std::launch::async, [&, Machine = Map.Machine] {
            return PreviewMenu(Input(SampleInput(Machine)));
        }));
    TPreviewInput Paged = Input(SampleInput(8, 7)); // 21 games: three pages
    Paged.Page = 2;
    TPreviewInput Titled = Input(SampleInput(8));
    Titled.Build.Options.Title = "Quilt Night";
    TPreviewInput Large = Input(SampleInput(8));
    Large.Scale = 3;
    auto PagedRun = std::async(std::launch::async, [&] { return PreviewMenu(Paged); });
    auto TitledRun = std::async(std::launch::async, [&] { return PreviewMenu(Titled); });
    auto LargeRun = std::async(std::launch::async, [&] { return PreviewMenu(Large); });

    std::vector<TPreviewResult> Results;
    for (auto& Run : Runs)
        Results.push_back(Run.get());
    for (size_t i = 0; i < Results.size(); ++i) {
        const TCharMap& Map = CharMaps[i];
        const TPreviewResult& Result = Results[i];
        SCOPED_TRACE("machine " + std::to_string(Map.Machine));
        EXPECT_FALSE(Result.StockMenu);
        EXPECT_EQ(Result.Pages, 1u);
        EXPECT_EQ(PngSize(Result.Png), std::make_pair(PreviewWidth, PreviewHeight));
        ASSERT_EQ(Result.NameTables.size(), 0x1000u);
        TScreen Screen{Result.NameTables, {}, {}};
        TMenuText Read(Result.Build.Image, Map.Offset, Map.Lower, Map.Wide);
        const TRomloom& Rom = *Result.Build.Builder;
        TListPlace Own = OwnListPlace(Map.Machine, Rom.ChunkSource());
        for (size_t k = 0; k < std::size(SampleNames); ++k) {
            int Row = Own.Y + 2 * int(k);
            std::string Line = Read.Line(Screen, Row, 0, ScreenColumns);
            std::string Name = Result.Build.Rows[k].MenuName;
            size_t At = Line.find(Name);
            EXPECT_NE(At, std::string::npos) << "row " << Row << ": " << Line;
            EXPECT_GE(At, size_t(Own.X)) << Line;
        }
        // The drawing beside the list options shows the title and the counter MAME shows.
        std::vector<TPreviewGame> Games;
        for (const TBuildGame& Game : SampleInput(Map.Machine).Games)
            Games.push_back({Game.Name, Game.Chosen});
        TMenuFrame Frame = MenuPreview(Rom, Own, Games).Frame;
        ASSERT_TRUE(Frame.Shown);
        EXPECT_EQ(Read.Line(Screen, Frame.TitleRow, Frame.TitleColumn, int(Frame.Title.size())),
                  "ROMLOOM");
        EXPECT_EQ(Frame.Counter, "GAME 1/3");
        // The counter stands where the drawing puts it.
        std::string CounterRow = Read.Text(Screen, Frame.CounterRow, 0, ScreenColumns);
        EXPECT_EQ(CounterRow.find(Frame.Counter),
                  size_t(Frame.CounterEnd + 1) - Frame.Counter.size())
            << CounterRow;
        // Nothing more is listed after the last game.
        std::string After = Read.Line(Screen, Own.Y + 2 * int(std::size(SampleNames)), 0, 32);
        EXPECT_EQ(After.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << After;
    }

    // Page 2 of 21 games begins with the eleventh.
    TPreviewResult PageTwo = PagedRun.get();
    EXPECT_EQ(PageTwo.Pages, 3u);
    TMenuText Read(PageTwo.Build.Image, 0x7ED2D, 0x40);
    TScreen Screen{PageTwo.NameTables, {}, {}};
    TListPlace Own = OwnListPlace(8, PageTwo.Build.Builder->ChunkSource());
    for (int k = 0; k < Own.H; ++k) {
        std::string Line = Read.Line(Screen, Own.Y + 2 * k, 0, ScreenColumns);
        EXPECT_NE(Line.find(PageTwo.Build.Rows[size_t(10 + k)].MenuName), std::string::npos)
            << Line;
    }
    // A title of our own gives another picture; a larger one shows the same screen.
    const TPreviewResult& Plain =
        Results[size_t(std::find_if(std::begin(CharMaps), std::end(CharMaps),
                                    [](const TCharMap& Map) { return Map.Machine == 8; }) -
                       std::begin(CharMaps))];
    EXPECT_NE(TitledRun.get().Png, Plain.Png);
    TPreviewResult Scaled = LargeRun.get();
    EXPECT_EQ(PngSize(Scaled.Png), std::make_pair(3 * PreviewWidth, 3 * PreviewHeight));
    EXPECT_EQ(Scaled.NameTables, Plain.NameTables);
}

} // namespace
