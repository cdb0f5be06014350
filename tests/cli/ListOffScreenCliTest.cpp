// List values that put the game list past the screen's edge are warned of.
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

namespace {

// Runs make once for each set of list options and compares the whole of stderr, so a missing,
// extra or reworded warning fails the test. Exit code 0 is expected each time: a list off the
// screen is warned of, yet the image is still made.
class ListOffScreenCli : public TCliTest {};

TEST_F(ListOffScreenCli, MakeWarnsOfAListPastTheScreensEdge) {
    MakePassingFirmware(0).WriteTo(Dir / "fw");
    const std::string Game = TCliTest::Game("game.nes");
    const std::string Lead = "romloom-cli: warning: the game list lands off the screen: ";
    // X 31 is still a column, but 31 + 32 = 63 passes 32; rows count double, so 20 + 2 * 6 = 32
    // passes 30. The last case ends exactly on both edges (4 + 28 = 32, 2 + 2 * 14 = 30) and must
    // stay silent.
    const std::pair<TArgs, std::string> Cases[] = {
        {{"--list-x", "40"}, "X 40 lies past the screen's 32 columns (0 to 31)"},
        {{"--list-x", "31", "--list-w", "32"}, "X 31 and W 32 run past the screen's 32 columns"},
        {{"--list-y", "30"}, "Y 30 lies past the screen's 30 rows (0 to 29)"},
        {{"--list-y", "20", "--list-h", "6"},
         "Y 20 and H 6 (two rows each) run past the screen's 30 rows"},
        {{"--list-x", "32", "--list-y", "29", "--list-h", "1"},
         "X 32 lies past the screen's 32 columns (0 to 31); Y 29 and H 1 (two rows each) run "
         "past the screen's 30 rows"},
        {{"--list-x", "4", "--list-w", "28", "--list-y", "2", "--list-h", "14"}, ""},
    };
    for (const auto& [Options, Warning] : Cases) {
        TArgs Args = {"make", "--machine", "0", "--firmware", Path("fw"), "-o", Out()};
        Args.insert(Args.end(), Options.begin(), Options.end());
        Args.push_back(Game);
        TChildResult Made = Run(Args);
        EXPECT_EQ(Made.ExitCode, 0) << Made.Stderr;
        EXPECT_EQ(Made.Stderr, Warning.empty() ? "" : Lead + Warning + "\n") << Options[1];
    }
}

} // namespace
