// make, test and check say the same about the same games: the warnings of
// what the machine may not show, the games split across the halves, the ROM
// space with --same-half, and every game a failing build refuses.
#include "support/CliFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Result.push_back(Line);
    return Result;
}

bool HasLine(const std::string& Text, const std::string& Line) {
    std::vector<std::string> All = Lines(Text);
    return std::find(All.begin(), All.end(), Line) != All.end();
}

class FindingsCli : public TCliTest {};

} // namespace

// The BittBoy's chip has no CHR RAM, and mapper 1 is not among its mappers:
// make and test warn with check's words, naming the file.
TEST_F(FindingsCli, MakeAndTestWarnOfWhatTheMachineMayNotShowAsCheckDoes) {
    const std::string Ram = Game("ram.nes", {.PrgSize = 0x4000, .ChrSize = 0});
    const std::string Mmc1 = Game("mmc1.nes", {.Mapper = 1, .Seed = 2});
    const std::string Good = Game("good.nes", {.Seed = 3});
    const std::string RamText = "the game draws its tiles into CHR RAM, which this machine's chip "
                                "does not provide: it may show no graphics";
    const std::string MapperText =
        "mapper 1 is not among the machine's supported mappers (0 and 4); it may not run";

    TChildResult Check = Run({"check", "--machine", "8", Ram, Mmc1, Good});
    EXPECT_EQ(Check.ExitCode, 0) << Check.Stderr;
    EXPECT_TRUE(HasLine(Check.Stdout, "       warning: " + RamText)) << Check.Stdout;
    EXPECT_TRUE(HasLine(Check.Stdout, "       warning: " + MapperText)) << Check.Stdout;

    for (const char* Command : {"make", "test"}) {
        TChildResult Result = Run({Command, "--machine", "8", "-o", Out(), Ram, Mmc1, Good});
        EXPECT_EQ(Result.ExitCode, 0) << Command << ": " << Result.Stderr;
        EXPECT_TRUE(HasLine(Result.Stderr, "romloom-cli: warning: " + Ram + ": " + RamText))
            << Command << ": " << Result.Stderr;
        EXPECT_TRUE(HasLine(Result.Stderr, "romloom-cli: warning: " + Mmc1 + ": " + MapperText))
            << Command << ": " << Result.Stderr;
        EXPECT_EQ(Result.Stderr.find(Good + ":"), std::string::npos) << Result.Stderr;
    }
}

// Thirty games of 512 KiB PRG and 128 KiB CHR on the BittBoy: the first 16
// MiB half fills with PRG blocks before any CHR block is placed.
TEST_F(FindingsCli, CheckFindsTheSplitGamesAndTheRomSpaceOfMake) {
    std::vector<std::string> Games;
    for (int i = 0; i < 30; ++i)
        Games.push_back(
            Game("big" + std::to_string(i + 10) + ".nes",
                 {.PrgSize = 0x80000, .ChrSize = 0x20000, .Mapper = 4, .Seed = uint8_t(i)}));
    const std::string Summary =
        "26 games have their PRG and CHR data in different 16 MiB halves of the image, so the "
        "machine may show them without graphics (" +
        Games[4] + ", " + Games[5] + ", " + Games[6] +
        " and 23 more); --same-half keeps each game in one half";
    const std::string Split = "       warning: its PRG and CHR data lie in different 16 MiB "
                              "halves of the image; the machine may show it without graphics";
    auto With = [&](TArgs Args) {
        Args.insert(Args.end(), Games.begin(), Games.end());
        return Run(Args);
    };

    TChildResult Make = With({"make", "--machine", "8", "-o", Out()});
    EXPECT_TRUE(HasLine(Make.Stderr, "romloom-cli: warning: " + Summary)) << Make.Stderr;
    EXPECT_TRUE(HasLine(Make.Stdout, "ROM Space Used: 60.25%")) << Make.Stdout;
    TChildResult Check = With({"check", "--machine", "8"});
    EXPECT_TRUE(HasLine(Check.Stdout, "warning: " + Summary)) << Check.Stdout;
    std::vector<std::string> All = Lines(Check.Stdout);
    EXPECT_EQ(std::count(All.begin(), All.end(), Split), 26);
    EXPECT_TRUE(HasLine(Check.Stdout, "ROM space:  60.25% used")) << Check.Stdout;
    EXPECT_TRUE(HasLine(Check.Stdout, "the build would succeed")) << Check.Stdout;

    TChildResult SameMake = With({"make", "--machine", "8", "--same-half", "-o", Out()});
    EXPECT_TRUE(HasLine(SameMake.Stdout, "ROM Space Used: 61.82%")) << SameMake.Stdout;
    EXPECT_EQ(SameMake.Stderr.find("halves"), std::string::npos) << SameMake.Stderr;
    TChildResult SameCheck = With({"check", "--machine", "8", "--same-half"});
    EXPECT_TRUE(HasLine(SameCheck.Stdout, "ROM space:  61.82% used")) << SameCheck.Stdout;
    EXPECT_EQ(SameCheck.Stdout.find("halves"), std::string::npos) << SameCheck.Stdout;
}

// make stops at the first game it cannot take and names every other refused
// game after it, in list order, each as make would name it.
TEST_F(FindingsCli, FailingMakeNamesEveryRefusedGame) {
    const std::string Good = Game("good.nes");
    const std::string Axrom = Game("axrom.nes", {.Mapper = 7, .Seed = 2});
    const std::string Fine = Game("fine.nes", {.Seed = 3});
    const std::string Mmc2 = Game("mmc2.nes", {.Mapper = 9, .Seed = 4});
    const std::string Mmc5 = Game("mmc5.nes", {.Mapper = 5, .Seed = 5});
    const std::string Missing = Path("games/missing.nes");
    const std::string ListFile = List(Axrom + "\n" + Good + "\n" + Missing + "\n");

    struct TCase {
        TArgs Games;
        std::string Stderr;
    };
    const TCase Cases[] = {
        {{Good, Axrom, Fine, Mmc2, Mmc5},
         Axrom + ": mapper 7 not supported\n" + Mmc2 + ": mapper 9 not supported\n" + Mmc5 +
             ": mapper 5 not supported\n"},
        // Adding the list's third game fails first; the first is refused later.
        {{"--game-list", ListFile},
         ListFile + ":3: cannot open file \"" + Missing + "\". No such file or directory\n" +
             Axrom + ": mapper 7 not supported\n"},
        {{Good, Axrom}, Axrom + ": mapper 7 not supported\n"},
    };
    for (const TCase& Case : Cases)
        for (const char* Command : {"make", "test"}) {
            TArgs Args = {Command, "--machine", "8", "-o", Out()};
            Args.insert(Args.end(), Case.Games.begin(), Case.Games.end());
            TChildResult Result = Run(Args);
            EXPECT_EQ(Result.ExitCode, 1) << Command;
            EXPECT_EQ(Result.Stderr, Case.Stderr) << Command;
            EXPECT_TRUE(Result.Stdout.empty()) << Command;
        }
}
