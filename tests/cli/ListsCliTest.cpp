// What make and check do with chosen names, folders given as games, a list
// file's options line and no -o.
#include "app/GameList.h"
#include "platform/Paths.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Fixture for runs whose output is compared in full. Its constructor writes the firmware, so tests
// only create games and lists, build their arguments with Make and start them with Run.
class ListsCli : public TCliTest {
protected:
    ListsCli() {
        // The firmware has to pass the machine's checks: otherwise make adds a warning to stderr
        // and the exact comparisons below fail. Machine 0 serves most tests, machine 8 the bittboy
        // one.
        for (uint32_t Machine : {0u, 8u})
            MakePassingFirmware(Machine).WriteTo(Dir / "fw");
    }

    // Returns the arguments without running them, so a test can pass them to Run itself. Output is
    // a file name that Out turns into a path; runs to be compared need different ones.
    TArgs Make(const TArgs& Extra, const std::string& Output = "rom.bin") const {
        TArgs Args = {"make", "--machine", "0", "--firmware", Path("fw"), "-o", Out(Output)};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        return Args;
    }

    // The menu names check gives the games, in order.
    std::vector<std::string> CheckedNames(const TArgs& Extra) const {
        TArgs Args = {"check", "--machine", "0", "--json"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        TChildResult Result = Run(Args);
        // ASSERT works only in functions that return void, so a failed run is recorded here and
        // the function carries on to parse whatever stdout holds.
        EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
        std::vector<std::string> Names;
        // The report needs a variable of its own: the loop below refers into it, and a temporary
        // could be gone before the first game is read.
        json Report = json::parse(Result.Stdout);
        for (const json& Game : Report["games"])
            Names.push_back(Game["name"]);
        return Names;
    }
};

TEST_F(ListsCli, ChosenNamesKeepTheirLettersAndEveryLeftOutCharacterIsNamed) {
    const std::string Zelda = Game("z.nes", {.Seed = 1}), Garden = Game("g.nes", {.Seed = 2});
    const std::string Tags = Game("Tom & Jerry (U).nes", {.Seed = 3});
    // Each list line is a path, a bar and the chosen name. The names are spelled in UTF-8 bytes; a
    // hex escape runs on while hex digits follow, so the next letter may not be one of a to f.
    const std::string ListFile = List(Zelda + "|Z\xC3\xA9lda Quest \xF0\x9F\x8E\xAE Deluxe\n" +
                                      Garden + "|Jard\xC3\xADn \xC3\x89l\xC3\xA9gant\n");
    TChildResult Made = Run(Make({"--game-list", ListFile, Tags, "--json"}));
    ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
    json Games = json::parse(Made.Stdout)["games"];
    // The accented letter falls back to E. The game pad symbol is dropped, and the blanks on both
    // sides of it shrink to one.
    EXPECT_EQ(Games[0]["name"], "ZELDA QUEST DELUXE");
    EXPECT_EQ(Games[1]["name"], "JARDIN ELEGANT");
    // A name from the file name keeps its fitting, two blanks and all.
    EXPECT_EQ(Games[2]["name"], "TOM  JERRY (U)");
    // The whole of stderr is compared, so Garden must cause no warning: an accent turned into its
    // plain letter does not count as left out.
    EXPECT_EQ(Made.Stderr,
              "romloom-cli: warning: " + Zelda +
                  ": menu name leaves out \"\xF0\x9F\x8E\xAE\": the machine cannot show it\n"
                  "romloom-cli: warning: " +
                  Tags + ": menu name leaves out \"&\": the machine cannot show it\n");

    // check reports the same loss on stdout, as an indented line with its game, and still ends
    // with code 0.
    TChildResult Checked = Run({"check", "--machine", "0", "--game-list", ListFile, Tags});
    EXPECT_EQ(Checked.ExitCode, 0);
    EXPECT_NE(Checked.Stdout.find("ZELDA QUEST DELUXE"), std::string::npos) << Checked.Stdout;
    EXPECT_NE(Checked.Stdout.find("       warning: menu name leaves out \"&\": the machine "
                                  "cannot show it\n"),
              std::string::npos)
        << Checked.Stdout;
    // Tidied names are fitted as chosen ones.
    EXPECT_EQ(CheckedNames({"--tidy-names", Tags}), std::vector<std::string>{"TOM JERRY"});
}

// A list row that cannot be taken is named by its list line, by check as by
// make; a game given on the command line by its file, in both.
TEST_F(ListsCli, CheckNamesTheListLineOfARefusedRowAsMakeDoes) {
    const std::string Good = Game("good.nes"), Text = Path("games/text.nes");
    WriteBytes(Text, std::vector<uint8_t>(40, 'x'));
    const std::string ListFile = List("; games\n" + Good + "\n" + Text + "\n");
    const std::string Refused = "nes header missing: not an iNES file";
    TChildResult Made = Run(Make({"--game-list", ListFile}));
    EXPECT_EQ(Made.Stderr, ListFile + ":3: " + Refused + "\n");
    TChildResult Checked = Run({"check", "--machine", "0", "--game-list", ListFile});
    EXPECT_EQ(Checked.ExitCode, 1);
    EXPECT_NE(Checked.Stdout.find("\n       error: " + ListFile + ":3: " + Refused + "\n"),
              std::string::npos)
        << Checked.Stdout;
    Checked = Run({"check", "--machine", "0", Good, Text});
    EXPECT_NE(Checked.Stdout.find("\n       error: " + Refused + "\n"), std::string::npos)
        << Checked.Stdout;
}

TEST_F(ListsCli, AFolderStandsForItsGamesSortedByName) {
    for (const char* Name : {"set/b.nes", "set/A.nes", "set/C.nes", "set/sub/d.nes", "set/notes.txt"})
        Game(Name);
    const std::string Set = Path("games/set");
    // By name whatever the letters' case: A, b, C (not A, C, b).
    EXPECT_EQ(CheckedNames({Set}), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(CheckedNames({"--recursive", Set}), (std::vector<std::string>{"A", "B", "C", "D"}));
    // In a list, beside the list file.
    EXPECT_EQ(CheckedNames({"--game-list", List("games/set/sub\n" + Set + "\n")}),
              (std::vector<std::string>{"D", "A", "B", "C"}));
    // Games found in a folder are tidied as games named one by one.
    Game("tidy/Legend of Zelda, The (U) [!].nes");
    EXPECT_EQ(CheckedNames({"--tidy-names", Path("games/tidy")}),
              (std::vector<std::string>{"THE LEGEND OF ZELDA"}));

    std::filesystem::create_directories(Dir / "games/none/sub");
    TChildResult Empty = Run(Make({Path("games/none")}));
    EXPECT_EQ(Empty.ExitCode, 1);
    EXPECT_EQ(Empty.Stderr, Path("games/none") +
                                ": the folder holds no .nes file (--recursive looks into its "
                                "subfolders)\n");
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(ListsCli, TheListsOptionsLineAppliesAndTheCommandLineWins) {
    const std::string A = Game("a.nes");
    TChildResult Plain = Run(Make({"--list-x", "4", "--no-music", A}, "plain.bin"));
    ASSERT_EQ(Plain.ExitCode, 0) << Plain.Stderr;
    const std::string ListFile = List("; romloom-options: --list-x 4 --no-music\n" + A + "\n");
    TChildResult Listed = Run(Make({"--game-list", ListFile}, "listed.bin"));
    ASSERT_EQ(Listed.ExitCode, 0) << Listed.Stderr;
    EXPECT_TRUE(ReadBytes(Out("listed.bin")) == ReadBytes(Out("plain.bin")));

    ASSERT_EQ(Run(Make({"--list-x", "6", "--no-music", A}, "six.bin")).ExitCode, 0);
    ASSERT_EQ(Run(Make({"--list-x", "6", "--game-list", ListFile}, "won.bin")).ExitCode, 0);
    EXPECT_TRUE(ReadBytes(Out("won.bin")) == ReadBytes(Out("six.bin")));
    EXPECT_FALSE(ReadBytes(Out("won.bin")) == ReadBytes(Out("plain.bin")));

    // The options line takes the whole range, as the command line does.
    TChildResult Given = Run(Make({"--list-x", "255", A}, "x255.bin"));
    ASSERT_EQ(Given.ExitCode, 0) << Given.Stderr;
    TChildResult Top =
        Run(Make({"--game-list", List("; romloom-options: --list-x 255\n" + A + "\n")}, "top.bin"));
    ASSERT_EQ(Top.ExitCode, 0) << Top.Stderr;
    EXPECT_EQ(Top.Stderr, Given.Stderr);
    EXPECT_TRUE(ReadBytes(Out("top.bin")) == ReadBytes(Out("x255.bin")));

    // A --title on the command line wins over the list's (on the open menu:
    // no --firmware here).
    auto Title = [&](const TArgs& Extra) {
        TArgs Args = {"make", "--machine", "0", "-o", Out("title.bin")};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        EXPECT_EQ(Run(Args).ExitCode, 0);
        TChildResult Shown = Run({"inspect", "--machine", "0", Out("title.bin"), "--json"});
        return json::parse(Shown.Stdout)["title"];
    };
    const std::string Titled = List("; romloom-options: --title \"B\"\n" + A + "\n", "titled.txt");
    EXPECT_EQ(Title({"--game-list", Titled}), "B");
    EXPECT_EQ(Title({"--title", "A", "--game-list", Titled}), "A");

    TChildResult Odd = Run(Make(
        {"--game-list", List("; romloom-options: --list-x 4 --shiny\n" + A + "\n")}, "odd.bin"));
    EXPECT_EQ(Odd.ExitCode, 0);
    EXPECT_EQ(Odd.Stderr, "romloom-cli: warning: " + Path("list.txt") +
                              ":1: \"--shiny\" is not a menu option; it is ignored\n");
    // The warning names the options line by its number in the list.
    TChildResult Third = Run(Make(
        {"--game-list", List("; my games\n\n; romloom-options: --shiny\n" + A + "\n")}, "odd.bin"));
    EXPECT_EQ(Third.ExitCode, 0);
    EXPECT_EQ(Third.Stderr, "romloom-cli: warning: " + Path("list.txt") +
                                ":3: \"--shiny\" is not a menu option; it is ignored\n");
}

TEST_F(ListsCli, WithoutOutputTheImageIsNamedAfterTheMachine) {
    std::filesystem::create_directories(Dir / "work");
    TChildResult Made = RunIn(
        Dir / "work", {"make", "--machine", "bittboy", "--firmware", Path("fw"), Game("a.nes")});
    ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir / "work" / "bittboy.bin"));
    EXPECT_NE(Made.Stdout.find("\nwrote bittboy.bin: 33,554,432 bytes, CRC32 "), std::string::npos)
        << Made.Stdout;
}

// Firmware that fails the machine's checks still builds, with one warning
// that says why flash will refuse the image and where to look.
TEST_F(ListsCli, FirmwareThatFailsItsChecksIsWarnedOfOnce) {
    TSyntheticFirmware(0).WriteTo(Dir / "failing");
    const std::string A = Game("a.nes");
    // Compared with the whole of stderr, so a second copy of the warning would fail the test as
    // well.
    const std::string Warning =
        "romloom-cli: warning: the firmware of Mini/Micro Arcade Machine (240-in-1) [white] in "
        "use fails 9 of its 12 checks, so flash will refuse this image (romloom-cli firmware "
        "verify --machine 0 --firmware \"" +
        Path("failing") + "\" shows them)\n";
    for (const char* Command : {"make", "test"}) {
        TChildResult Result =
            Run({Command, "--machine", "0", "--firmware", Path("failing"), "-o", Out(), A});
        EXPECT_EQ(Result.ExitCode, 0) << Command;
        EXPECT_EQ(Result.Stderr, Warning) << Command;
    }
    // The counterpart: the same game with firmware that passes gives no warning.
    TChildResult Passing = Run(Make({A}));
    EXPECT_EQ(Passing.Stderr, "");
    // This is the command the warning recommends, and it has to come to the same 9 of 12.
    TChildResult Verify =
        Run({"firmware", "verify", "--machine", "0", "--firmware", Path("failing")});
    EXPECT_EQ(Verify.ExitCode, 1);
    EXPECT_NE(Verify.Stdout.find("9 of 12 checks failed"), std::string::npos) << Verify.Stdout;
}

} // namespace
