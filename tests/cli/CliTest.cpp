// Runs romloom-cli as a subprocess, with its own XDG_DATA_HOME and HOME so
// that the user's firmware is never used.
#include "base/Checksums.h"
#include "base/Error.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

using TBytes = std::vector<uint8_t>;
using nlohmann::json;

// directory_iterator gives entries in no fixed order, so the names are sorted before a test
// compares them with a literal list. Subfolders are listed like files, and a folder that does not
// exist makes the iterator throw.
std::vector<std::string> FolderNames(const std::filesystem::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

class Cli : public TCliTest {
protected:
    // Both machines share one folder without clashing, because chunk file names start with the
    // machine's prefix: M01_ for number 0 and M02_ for number 1. A test that needs another
    // machine's firmware has to write it itself.
    Cli() {
        for (uint32_t Machine : {0u, 1u})
            MakePassingFirmware(Machine).WriteTo(Dir / "fw");
    }

    // Games here lie in Dir itself.
    std::string Game(const std::string& Name, const TNesSpec& Spec = {}) const {
        return WriteNesFile(Dir.Path(), Name, Spec).string();
    }

    // What the builder makes in-process for the same machine, games and fitting.
    TBytes Expected(uint32_t Machine, const TArgs& Games, bool Header, double* SpaceUsed = nullptr,
                    int32_t ListW = -1) const {
        // This is the reference the subprocess output is compared with, so it must follow the same
        // steps as the command. ListW is set before the loop because MakeMenuName reads
        // Rom.Input() to fit a name; set later, it would leave the names fitted for the wrong
        // width. The default of -1 keeps the machine's own width.
        TRomloom Rom = MakeBuilder(Machine, Dir / "fw");
        Rom.Input().Options.ListW = ListW;
        // Names are fitted for a number that starts at 1, hence i + 1. With i alone the tenth game
        // would be fitted as 9, with one digit, and its name would come out one character too
        // long.
        for (size_t i = 0; i < Games.size(); ++i)
            Rom.AddGame(Games[i], MakeMenuName(Rom.Input(), BaseName(Games[i]), uint32_t(i + 1)));
        TBytes Image = Build(Rom, Header);
        if (SpaceUsed)
            *SpaceUsed = Rom.RomSpaceUsed();
        return Image;
    }
};

TEST_F(Cli, MachinesListsTheCatalogInListOrder) {
    TChildResult Plain = Run({"machines"});
    EXPECT_EQ(Plain.ExitCode, 0);
    // One header line and fifteen machines give sixteen line feeds, which agrees with the fifteen
    // JSON entries below. The next check finds the end of the first line, searches on from there
    // for the end of the second, and compares both lines with their line feeds.
    EXPECT_EQ(std::count(Plain.Stdout.begin(), Plain.Stdout.end(), '\n'), 16);
    // A header names the columns; the rows follow under it.
    EXPECT_EQ(Plain.Stdout.substr(0, Plain.Stdout.find('\n', Plain.Stdout.find('\n') + 1) + 1),
              "No  Prefix  Machine                                           Max games\n"
              " 0  M01     Mini/Micro Arcade Machine (240-in-1) [white]            240\n");
    for (const TMachineInfo& Machine : Machines())
        EXPECT_NE(Plain.Stdout.find(Machine.DisplayName), std::string::npos) << Machine.DisplayName;

    TChildResult Json = Run({"machines", "--json"});
    ASSERT_EQ(Json.ExitCode, 0);
    json List = json::parse(Json.Stdout);
    // The size is asserted, not just expected, because the loop uses the same index for the JSON
    // list and for Machines(). The loop thereby also pins the order of the entries.
    ASSERT_EQ(List.size(), 15u);
    for (size_t i = 0; i < List.size(); ++i) {
        EXPECT_EQ(List[i]["number"], Machines()[i].Number);
        EXPECT_EQ(List[i]["name"], Machines()[i].DisplayName);
        EXPECT_EQ(List[i]["max_games"], Machines()[i].MaxGames);
    }
    // This 13 is a position in the list. Positions and machine numbers are different things:
    // number 17 exists although the list has only fifteen entries.
    EXPECT_EQ(List[13]["max_games"], 227);
}

TEST_F(Cli, MachineByNumberPrefixOrNamePart) {
    // Each row is an argument and the machine number it must pick. The prefix is one above the
    // number, so M09 means 8 and M18 means 17. Letter case is ignored, and part of a display name
    // is enough when it fits one machine. Plain digits are a number: "0" picks machine 0 although
    // that digit also occurs in several names.
    struct TCase {
        const char* Argument;
        uint32_t Number;
    };
    for (const TCase& Case : {TCase{"8", 8}, TCase{"M09", 8}, TCase{"m09", 8}, TCase{"bittboy", 8},
                              TCase{"BITTBOY (300", 8}, TCase{"17", 17}, TCase{"M18", 17},
                              TCase{"white", 0}, TCase{"0", 0}, TCase{"hkb", 13}}) {
        TChildResult Info = Run({"info", Case.Argument, "--json"});
        ASSERT_EQ(Info.ExitCode, 0) << Case.Argument << ": " << Info.Stderr;
        EXPECT_EQ(json::parse(Info.Stdout)["number"], Case.Number) << Case.Argument;
    }
    // The text form must show the real limit beside the name. The name says 268-in-1, yet the
    // machine takes 227 games, so the two figures cannot stand in for each other.
    TChildResult Text = Run({"info", "hkb"});
    EXPECT_EQ(Text.ExitCode, 0);
    EXPECT_NE(Text.Stdout.find("HKB-502 (268-in-1)"), std::string::npos);
    EXPECT_NE(Text.Stdout.find("227"), std::string::npos);
}

TEST_F(Cli, UnknownOrAmbiguousMachinesAreUsageErrors) {
    // Message is the whole of stderr, line feed included. Args needs at least two entries, because
    // a mismatch of the exit code prints Args[1].
    struct TCase {
        TArgs Args;
        const char* Message;
    };
    // The two large numbers are 2^32 and 2^32 + 1. Cut to 32 bits they would become 0 and 1, both
    // real machines, so a lost high part would quietly pick a machine instead of failing here.
    const TCase Cases[] = {
        {{"info", "mini"},
         "romloom-cli: machine \"mini\" is ambiguous: Mini/Micro Arcade Machine (240-in-1) "
         "[white], "
         "Mini/Micro Arcade Machine (240-in-1) [black], RED5 Retro Mini Arcade (240-in-1)\n"},
        {{"info", "nosuch"},
         "romloom-cli: unknown machine \"nosuch\" (see 'romloom-cli machines')\n"},
        // A near miss of a word that picks one machine is suggested.
        {{"info", "bitboy"},
         "romloom-cli: unknown machine \"bitboy\" (see 'romloom-cli machines'); did you mean "
         "bittboy?\n"},
        {{"info", "LEXIBOK"},
         "romloom-cli: unknown machine \"LEXIBOK\" (see 'romloom-cli machines'); did you mean "
         "lexibook?\n"},
        {{"info", "14"}, "romloom-cli: unknown machine number 14 (see 'romloom-cli machines')\n"},
        // A number only ever names a machine number, never a part of a name
        // ("-1" is in every "-in-1"), and no number wraps around 32 bits.
        {{"info", "-1"}, "romloom-cli: unknown machine number -1 (see 'romloom-cli machines')\n"},
        {{"info", "600"}, "romloom-cli: unknown machine number 600 (see 'romloom-cli machines')\n"},
        {{"info", "4294967296"},
         "romloom-cli: unknown machine number 4294967296 (see 'romloom-cli machines')\n"},
        {{"info", "4294967297"},
         "romloom-cli: unknown machine number 4294967297 (see 'romloom-cli machines')\n"},
        {{"make", "--machine", "-3", "-o", "x"},
         "romloom-cli: unknown machine number -3 (see 'romloom-cli machines')\n"},
        {{"make", "--machine", "M15", "-o", "x"},
         "romloom-cli: unknown machine \"M15\" (see 'romloom-cli machines')\n"},
        {{"firmware", "import", "--machine", "arcade", "dump"},
         "romloom-cli: machine \"arcade\" is ambiguous: Mini/Micro Arcade Machine (240-in-1) "
         "[white], Mini/Micro Arcade Machine (240-in-1) [black], My Arcade Retro Machine "
         "(200-in-1) [v1], My Arcade Retro Machine (200-in-1) [v2], My Arcade Gamer V Portable "
         "Handheld (220-in-1), Lexibook Cyber Arcade (200-in-1), RED5 Retro Mini Arcade "
         "(240-in-1)\n"},
    };
    // Exit code 2 is for a command line that cannot be understood; a run that starts and then
    // fails gives 1. These runs pass no --json, so nothing may appear on stdout.
    for (const TCase& Case : Cases) {
        TChildResult Result = Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Args[1];
        EXPECT_EQ(Result.Stderr, Case.Message);
        EXPECT_TRUE(Result.Stdout.empty());
    }
}

TEST_F(Cli, BadOptionsAreUsageErrorsAndWriteNothing) {
    const std::string G = Game("g.nes");
    // The list values sit just outside the accepted range where that matters: 256 is one above
    // 255, and -2 is one below -1, which means the machine's own value. The other rows leave out a
    // needed value, machine, command or dump, use an option the command lacks, or give a switch a
    // value. Even --json=false is refused.
    const TArgs Cases[] = {
        {"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(), "--bogus"},
        {"make", "--machine", "0", "-o", Out(), "--list-x"},
        {"make", "--machine", "0", "-o", Out(), "--list-x", "256"},
        {"make", "--machine", "0", "-o", Out(), "--list-y", "-2"},
        {"make", "--machine", "0", "-o", Out(), "--list-w", "abc"},
        {"make", "--machine", "0", "-o", Out(), "--list-h", "1000"},
        {"make", "-o", Out(), G},
        {"test", "--machine", "0", "-o", Out(), "--header"},
        {"frobnicate"},
        {},
        {"firmware"},
        {"firmware", "import", "--machine", "0"},
        {"make", "--machine", "0", "-o", Out(), "--json=x", G},
        {"make", "--machine", "0", "-o", Out(), "--json=false", G},
        {"make", "--machine", "0", "-o", Out(), "--no-music=yes", G},
        {"machines", "--json=1"},
    };
    for (const TArgs& Args : Cases) {
        TChildResult Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 2) << testing::PrintToString(Args) << Result.Stderr;
        // One line, like every other failure.
        EXPECT_EQ(Result.Stderr.rfind("romloom-cli: ", 0), 0u) << Result.Stderr;
        // One line feed in all, and that one at the very end, together mean a single complete
        // line.
        EXPECT_EQ(std::count(Result.Stderr.begin(), Result.Stderr.end(), '\n'), 1) << Result.Stderr;
        EXPECT_EQ(Result.Stderr.back(), '\n');
    }
    // The output folder must be completely empty, which rules out a leftover temporary file as
    // well as an image.
    EXPECT_TRUE(FolderNames(Dir / "out").empty());
    // A mistyped option is answered with the nearest one the command knows.
    const std::pair<TArgs, std::string> Hints[] = {
        {{"make", "--machine", "0", "-o", Out(), "--titel", "X", G},
         "romloom-cli: the following argument was not expected: --titel (did you mean --title?)\n"},
        {{"test", "--machine", "0", "-o", Out(), "--emulatr=x", G},
         "romloom-cli: the following argument was not expected: --emulatr=x (did you mean "
         "--emulator?)\n"},
        {{"make", "--machine", "0", "-o", Out(), "--bogus", G},
         "romloom-cli: the following argument was not expected: --bogus\n"},
    };
    // The hint compares option names without their value: --emulatr=x is quoted whole, but the
    // suggestion is plain --emulator. --bogus resembles no known option, so its message ends
    // without a suggestion.
    for (const auto& [Args, Said] : Hints)
        EXPECT_EQ(Run(Args).Stderr, Said);
    // A switch given a value says so by name; after "--" it is a game's name.
    EXPECT_EQ(Run({"machines", "--json=x"}).Stderr,
              "romloom-cli: --json takes no value (given as --json=x)\n");
    // Here --json=x is taken as a game, so check runs and shows it in its listing on stdout. The
    // exit code is therefore 1, for a run that failed, and not 2, for a bad command line.
    TChildResult AfterDashes = Run({"check", "--machine", "0", "--", "--json=x"});
    EXPECT_EQ(AfterDashes.ExitCode, 1) << AfterDashes.Stderr;
    EXPECT_NE(AfterDashes.Stdout.find("--json=x"), std::string::npos) << AfterDashes.Stdout;
}

TEST_F(Cli, MakeWritesTheImageWithoutHeaderAndPrintsTheSpaceUsed) {
    // The square brackets in the first name are there to cause the warning checked below. The
    // second game differs in size and content, so the two cannot be swapped without changing the
    // image.
    const TArgs Games = {Game("Tank Hunt (E) [b1].nes"),
                         Game("b.nes", {.PrgSize = 0x20000, .Seed = 5})};
    TArgs Args = {"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out()};
    // The games go at the end in the same order that Expected receives them. The order matters, as
    // it decides their numbers and thereby the fitting of their names.
    Args.insert(Args.end(), Games.begin(), Games.end());
    TChildResult Result = Run(Args);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    double SpaceUsed = 0;
    // This call also fills SpaceUsed, so it has to come before the check of stdout. The percentage
    // and the CRC32 are thus worked out from the reference build and not written down here.
    // 8,388,608 bytes is 0x800000, the image without its header.
    TBytes Image = Expected(0, Games, false, &SpaceUsed);
    EXPECT_TRUE(ReadBytes(Out()) == Image);
    EXPECT_EQ(Result.Stdout,
              Format("ROM Space Used: %.2f%%\nwrote %s: 8,388,608 bytes, CRC32 %08X\n", SpaceUsed,
                     Out().c_str(), Crc32(Image)));
    // The name taken from the file name keeps its fitting, and says what it lost.
    EXPECT_EQ(Result.Stderr, "romloom-cli: warning: " + Games[0] +
                                 ": menu name leaves out \"[\" and \"]\": the machine cannot show "
                                 "them\n");

    // The second run writes to the same path, so it must replace the first image. The folder check
    // afterwards shows that nothing else was left beside it.
    Args.push_back("--header");
    ASSERT_EQ(Run(Args).ExitCode, 0);
    EXPECT_TRUE(ReadBytes(Out()) == Expected(0, Games, true));
    EXPECT_EQ(FolderNames(Dir / "out"), std::vector<std::string>{"rom.bin"});
}

TEST_F(Cli, MachineOptionTakesEveryForm) {
    const TArgs Games = {Game("g.nes")};
    const TBytes Black = Expected(1, Games, false);
    // All three forms name machine 1 and must give the same bytes. Each round overwrites the image
    // of the round before, so the comparison has to stay inside the loop.
    for (const char* Machine : {"1", "M02", "black"}) {
        TChildResult Result = Run({"make", "--machine", Machine, "--firmware",
                                   (Dir / "fw").string(), "-o", Out(), Games[0]});
        ASSERT_EQ(Result.ExitCode, 0) << Machine << ": " << Result.Stderr;
        EXPECT_TRUE(ReadBytes(Out()) == Black) << Machine;
    }
}

// Each --firmware takes one folder; the first folder holding a chunk wins and
// the games after the option stay games.
TEST_F(Cli, RepeatedFirmwareFoldersAreSearchedInOrder) {
    // The folder searched first gets a marked byte at 0x60000, the start of chunk M01_00060000,
    // and loses its other chunk. A right build therefore takes one chunk from each folder.
    TSyntheticFirmware Other = MakePassingFirmware(0);
    Other.Set(0x60000, {0x5A});
    Other.WriteTo(Dir / "other");
    std::filesystem::remove(Dir / "other" / "M01_007FA000.bin");
    const std::string G = Game("g.nes");
    TChildResult Result = Run({"make", "--machine", "0", "-o", Out(), "--json", "--firmware",
                               (Dir / "other").string(), "--firmware", (Dir / "fw").string(), G});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    // If one --firmware took every argument after it, the game would be swallowed as a folder and
    // this list would be empty.
    EXPECT_EQ(json::parse(Result.Stdout)["games"].size(), 1u);
    TBytes Image = ReadBytes(Out());
    TBytes Reference = Expected(0, {G}, false);
    EXPECT_EQ(Image[0x60000], 0x5A);
    // The marker has just shown that the first folder won. With that one byte put back, the rest
    // must equal the reference, including chunk M01_007FA000, which can only have come from the
    // second folder.
    Image[0x60000] = Reference[0x60000];
    EXPECT_TRUE(Image == Reference);
}

TEST_F(Cli, ListOptionsOfMinusOneKeepTheMachinesValues) {
    const std::string G = Game("g.nes");
    // Passing -1 for all four list options must give the same bytes as leaving them out, since
    // Expected sets none of them.
    ASSERT_EQ(Run({"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(),
                   "--list-x", "-1", "--list-y", "-1", "--list-w", "-1", "--list-h", "-1", G})
                  .ExitCode,
              0);
    EXPECT_TRUE(ReadBytes(Out()) == Expected(0, {G}, false));
    ASSERT_EQ(
        Run({"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(), "--list-x",
             "255", "--no-music", "--no-background", "--no-numbers", "--no-title", G})
            .ExitCode,
        0);
    // No header was asked for, so these offsets into the file are addresses in the flash. 255 is
    // the largest value --list-x takes and must arrive as it is. --no-title has no effect on
    // machine 0, so it is accepted and the build still succeeds.
    TBytes Image = ReadBytes(Out());
    EXPECT_EQ(Image[0x681CD], 255);
    EXPECT_EQ(Image[0x7F0EC], 0xEA);
    EXPECT_EQ(Image[0x7E47F], 0xEA);
    EXPECT_EQ(Image[0x6E106], 0xFF);
}

TEST_F(Cli, JsonReportHasExactlyTheContractsFields) {
    // The two games differ in each property the report gives: Alpha has 32 KiB of PRG, 8 KiB of
    // CHR, mapper 0 and vertical mirroring, while beta has 128 KiB of PRG, no CHR, mapper 4 and
    // horizontal mirroring. A mixed-up field would show.
    const std::string A =
        Game("Alpha Game.nes", {.PrgSize = 0x8000, .ChrSize = 0x2000, .Vertical = true});
    const std::string B = Game(
        "beta!.nes", {.PrgSize = 0x20000, .ChrSize = 0, .Mapper = 4, .Vertical = false, .Seed = 2});
    TChildResult Result = Run({"make", "--machine", "M01", "--firmware", (Dir / "fw").string(),
                               "-o", Out(), "--json", "--header", A, B});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    json Report = json::parse(Result.Stdout);
    // Comparing the whole set of keys catches an extra field as well as a missing one, so adding a
    // field to the report means changing this test too.
    std::set<std::string> Keys;
    for (const auto& [Key, Value] : Report.items())
        Keys.insert(Key);
    EXPECT_EQ(Keys, (std::set<std::string>{"machine", "rom_size", "header", "rom_space_used",
                                           "games", "windows", "crc32", "sha256"}));
    EXPECT_EQ(Report["machine"], 0);
    EXPECT_EQ(Report["rom_size"], 0x800000);
    EXPECT_EQ(Report["header"], true);
    double SpaceUsed = 0;
    // The image is thrown away here; the call is made for the space it reports. The header flag
    // matches the command above.
    Expected(0, {A, B}, true, &SpaceUsed);
    EXPECT_DOUBLE_EQ(Report["rom_space_used"].get<double>(), SpaceUsed);

    ASSERT_EQ(Report["games"].size(), 2u);
    const std::set<std::string> GameKeys = {"index",    "number",    "file",     "name",
                                            "prg_size", "chr_size",  "prg_addr", "chr_addr",
                                            "mapper",   "mirroring", "visible"};
    for (const json& Entry : Report["games"]) {
        std::set<std::string> Found;
        for (const auto& [Key, Value] : Entry.items())
            Found.insert(Key);
        EXPECT_EQ(Found, GameKeys);
    }
    const json& First = Report["games"][0];
    EXPECT_EQ(First["index"], 0);
    // The reported number starts at 0, unlike the number used for fitting names, which is 1 for
    // the first game.
    EXPECT_EQ(First["number"], 0);
    EXPECT_EQ(First["file"], A);
    EXPECT_EQ(First["name"], "ALPHA GAME");
    EXPECT_EQ(First["prg_size"], 0x8000);
    EXPECT_EQ(First["chr_size"], 0x2000);
    // The addresses show that the larger game is placed first, whatever the order in the list.
    // Beta's 0x20000 bytes take 0 to 0x1FFFF, so Alpha's PRG starts at 0x20000, and its CHR
    // follows after 0x8000 bytes at 0x28000.
    EXPECT_EQ(First["prg_addr"], 0x20000);
    EXPECT_EQ(First["chr_addr"], 0x28000);
    EXPECT_EQ(First["mapper"], 0);
    EXPECT_EQ(First["mirroring"], "V");
    EXPECT_EQ(First["visible"], true);
    const json& Second = Report["games"][1];
    EXPECT_EQ(Second["index"], 1);
    EXPECT_EQ(Second["name"], "BETA!");
    EXPECT_EQ(Second["prg_addr"], 0);
    // A game without CHR reports address 0 for it. That 0 says nothing about a place in the flash,
    // so a reader of the report has to look at chr_size first.
    EXPECT_EQ(Second["chr_addr"], 0);
    EXPECT_EQ(Second["mapper"], 4);
    EXPECT_EQ(Second["mirroring"], "H");
    // The iNES header is 16 bytes long and comes on top of the flash size; rom_size above leaves
    // it out.
    EXPECT_EQ(ReadBytes(Out()).size(), 16u + 0x800000);
}

TEST_F(Cli, GameListComesBeforePositionalGamesAndNamesFollowPositions) {
    const std::string Listed = Game("Listed Game With A Long Title.nes");
    const std::string Positional = Game("Positional.nes", {.Seed = 7});
    // The list starts with a UTF-8 byte order mark and ends its line with CR LF, as some Windows
    // editors write it. Neither may become part of the path, or the file would not be found.
    std::string ListText = "\xef\xbb\xbf" + Listed + "\r\n";
    WriteBytes(Dir / "list.txt", TBytes(ListText.begin(), ListText.end()));
    TChildResult Result =
        Run({"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(), "--json",
             "--list-w", "12", "--game-list", (Dir / "list.txt").string(), Positional});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    json Games = json::parse(Result.Stdout)["games"];
    ASSERT_EQ(Games.size(), 2u);
    EXPECT_EQ(Games[0]["file"], Listed);
    EXPECT_EQ(Games[0]["name"], "LISTED GAM"); // 12 - 1 - 1
    EXPECT_EQ(Games[1]["file"], Positional);
    // POSITIONAL has exactly the ten characters that a width of 12 leaves, so it passes uncut,
    // while the listed title loses its end.
    EXPECT_EQ(Games[1]["name"], "POSITIONAL");
    // The reference gets the same width of 12 and the listed game first, so the bytes prove the
    // order as well as the report does.
    EXPECT_TRUE(ReadBytes(Out()) == Expected(0, {Listed, Positional}, false, nullptr, 12));
}

// A failing build exits 1 with the builder's message as one stderr line and
// leaves the existing output file byte for byte.
TEST_F(Cli, FailingMakeLeavesTheOutputAndPrintsOneLine) {
    const std::string Good = Game("good.nes");
    const std::string Mapper7 = Game("m7.nes", {.Mapper = 7});
    // Forty bytes are more than an iNES header needs, so this file is refused for what it holds
    // and not for being short.
    WriteBytes(Dir / "text.nes", TBytes(40, 'x'));
    std::string BlankEnd = Good + "\r\n\r\n";
    WriteBytes(Dir / "blank.txt", TBytes(BlankEnd.begin(), BlankEnd.end()));
    std::filesystem::create_directories(Dir / "shortfw");
    // 0x1FFFF is 131,071, one byte less than the 131,072 the chunk must have. The smallest
    // possible shortfall has to be noticed.
    WriteBytes(Dir / "shortfw" / "M01_00060000.bin", TBytes(0x1FFFF, 1));
    const std::string Fw = (Dir / "fw").string();
    const std::string Missing = (Dir / "missing.nes").string();

    struct TCase {
        TArgs Args; // after "make -o OUT"
        std::string Message;
    };
    // Machine 1 has no open menu to stand in for its firmware.
    const TCase Cases[] = {
        {{"--machine", "1", Good},
         "firmware chunk M02_00060000 not found: import the firmware of Mini/Micro Arcade Machine "
         "(240-in-1) [black] from a dump of its flash (romloom-cli firmware import --machine 1 "
         "DUMP)"},
        {{"--machine", "0", "--firmware", (Dir / "shortfw").string(), Good},
         "firmware chunk M01_00060000 (" + (Dir / "shortfw" / "M01_00060000.bin").string() +
             ") is 131,071 bytes long, expected 131,072 bytes"},
        // A failure that concerns one game names its file as given.
        {{"--machine", "0", "--firmware", Fw, Good, (Dir / "text.nes").string()},
         (Dir / "text.nes").string() + ": nes header missing: not an iNES file"},
        {{"--machine", "0", "--firmware", Fw, Missing},
         Missing + ": cannot open file \"" + Missing + "\". No such file or directory"},
        {{"--machine", "0", "--firmware", Fw, Good, Mapper7}, Mapper7 + ": mapper 7 not supported"},
        // The list file itself cannot be read: its reason alone.
        {{"--machine", "0", "--firmware", Fw, "--game-list", Missing},
         "cannot open file \"" + Missing + "\". No such file or directory"},
        // A list line whose game cannot be added names the list and the line.
        {{"--machine", "0", "--firmware", Fw, "--game-list", (Dir / "bad.txt").string()},
         (Dir / "bad.txt").string() + ":3: cannot open file \"" + Missing +
             "\". No such file or directory"},
    };
    std::string BadList = "; my games\r\n" + Good + "\r\n" + Missing + "\r\n";
    WriteBytes(Dir / "bad.txt", TBytes(BadList.begin(), BadList.end()));
    const TBytes Old = {'o', 'l', 'd'};
    for (const TCase& Case : Cases) {
        // The old content is written anew for each case, so a case that damages the file cannot
        // hide behind the one before or spoil the next.
        WriteBytes(Out(), Old);
        TArgs Args = {"make", "-o", Out()};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        TChildResult Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Message;
        // The whole of stderr is compared. These messages carry no "romloom-cli: " in front,
        // unlike usage errors and warnings.
        EXPECT_EQ(Result.Stderr, Case.Message + "\n");
        EXPECT_TRUE(Result.Stdout.empty());
        EXPECT_EQ(ReadBytes(Out()), Old);
        EXPECT_EQ(FolderNames(Dir / "out"), std::vector<std::string>{"rom.bin"});
    }
    // Blank lines are skipped now: a list ending in one builds.
    EXPECT_EQ(Run({"make", "--machine", "0", "-o", Out(), "--firmware", Fw, "--game-list",
                   (Dir / "blank.txt").string()})
                  .ExitCode,
              0);
}

// --firmware names the folders to build from: a chunk missing there fails,
// naming the folders, and the open menu stands in only without it.
TEST_F(Cli, NamedFirmwareFolderIsUsedOrRefused) {
    const std::string G = Game("g.nes");
    // The folder exists but holds no chunk. That differs from naming no folder at all, which is
    // what the second run below does.
    std::filesystem::create_directories(Dir / "empty");
#ifdef _WIN32
    const std::filesystem::path UserFirmware = Dir / "appdata" / "Romloom" / "firmware";
#else
    const std::filesystem::path UserFirmware = Dir / "xdg" / "romloom" / "firmware";
#endif
    // The message lists the user's own firmware folder after the named one, so --firmware adds
    // folders to search in front of it and does not replace it. The fixture writes firmware for
    // machines 0 and 1 only, so machine 2 finds nothing in either place.
    TChildResult Named =
        Run({"make", "--machine", "2", "--firmware", (Dir / "empty").string(), "-o", Out(), G});
    EXPECT_EQ(Named.ExitCode, 1);
    EXPECT_EQ(Named.Stderr,
              "firmware chunk M03_00060000 not found in \"" + (Dir / "empty").string() +
                  "\" or \"" + UserFirmware.string() +
                  "\": import the firmware of My Arcade Retro Machine (200-in-1) [v1] from a dump "
                  "of its flash (romloom-cli firmware import --machine 2 DUMP)\n");
    EXPECT_TRUE(FolderNames(Dir / "out").empty());
    // Without --firmware the same machine builds with the open menu. Stderr is not empty although
    // the run succeeds, as it must say that the image does not carry the machine's own menu.
    TChildResult Unnamed = Run({"make", "--machine", "2", "-o", Out(), G});
    EXPECT_EQ(Unnamed.ExitCode, 0) << Unnamed.Stderr;
    EXPECT_NE(Unnamed.Stderr.find("carries Romloom's own open menu"), std::string::npos)
        << Unnamed.Stderr;
}

TEST_F(Cli, TooManyGamesFail) {
    TArgs Args = {"make", "--machine", "1", "--firmware", (Dir / "fw").string(), "-o", Out()};
    // Small games make the count run out before the space does: 240 times 16 KiB is 3,840 KiB,
    // less than half of the 8,192 KiB flash.
    const std::string G = Game("g.nes", {.PrgSize = 0x4000, .ChrSize = 0});
    Args.insert(Args.end(), 241, G);
    TChildResult Result = Run(Args);
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr, G + ": maximum game count reached\n");
    EXPECT_FALSE(std::filesystem::exists(Out()));
    // The games are the last arguments, so dropping one leaves exactly 240. The same file given
    // many times counts each time and is not refused as a duplicate.
    Args.pop_back();
    EXPECT_EQ(Run(Args).ExitCode, 0) << "240 games fit";
}

TEST_F(Cli, OutputThatCannotBeWrittenFails) {
    // The folder is not created on purpose: the program must report it and not make it. No game is
    // given either, but a failing run prints its failure alone, without the warning about that.
    const std::string Target = (Dir / "nowhere" / "rom.bin").string();
    TChildResult Result =
        Run({"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Target});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr, "cannot create file \"" + Target + "\". No such file or directory\n");
}

// The emulator stand-in writes its argument count and arguments to a file.
std::filesystem::path WriteEmulator(const std::filesystem::path& Folder) {
    // The script writes to a .tmp file and then renames it. A reader that waits for the .args file
    // to appear therefore finds it complete and cannot read half of it. The first line is the
    // number of arguments, followed by one argument on each line.
    auto Script = Folder / "emulator.sh";
    const std::string Text =
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n";
    WriteBytes(Script, TBytes(Text.begin(), Text.end()));
    // A freshly written file is normally not executable, and without this right the program could
    // not start the script.
    std::filesystem::permissions(Script, std::filesystem::perms::owner_all);
    return Script;
}

// The emulator may still be at work when the command has already returned, so the file is polled
// for. The wait is at most 200 times 50 ms, about ten seconds; after that an empty text makes the
// caller's comparison fail instead of hanging.
std::string WaitForText(const std::filesystem::path& File) {
    for (int i = 0; i < 200 && !std::filesystem::exists(File); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(File) ? ReadText(File) : "";
}

TEST_F(Cli, TestWritesOnlyOutNesAndStartsTheEmulatorOnIt) {
#ifdef _WIN32
    GTEST_SKIP() << "the emulator stand-in is a shell script";
#endif
    const std::string G = Game("g.nes");
    // The space in the name is the point: if the path were split on its way to the emulator, the
    // script would count 2 arguments and not 1.
    const std::string Output = Out("my rom.bin");
    auto Emulator = WriteEmulator(Dir.Path());
    TChildResult Result = Run({"test", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o",
                               Output, "--emulator", Emulator.string(), G});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    // The ending .nes is added to the full name and does not replace .bin. No plain image is
    // written beside it, as that is the work of make.
    EXPECT_EQ(FolderNames(Dir / "out"), std::vector<std::string>{"my rom.bin.nes"});
    EXPECT_TRUE(ReadBytes(Output + ".nes") == Expected(0, {G}, true));
    EXPECT_EQ(WaitForText(Emulator.string() + ".args"), "1\n" + Output + ".nes\n");
}

TEST_F(Cli, TestWithoutAnEmulatorSaysNoneWasStartedAndWhereTheImageIs) {
    const std::string G = Game("g.nes");
    TChildResult Result =
        Run({"test", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(), G});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Result.Stderr, "");
    // The text before "Test image:" is cut off, so this check covers the closing lines alone. If
    // the phrase is missing, find returns npos and substr throws, which also fails the test.
    const std::string Said = Result.Stdout.substr(Result.Stdout.find("Test image:"));
    EXPECT_EQ(Said, "Test image: " + Out() +
                        ".nes\nno emulator was started (give one with "
                        "--emulator PROGRAM); the test image is " +
                        Out() + ".nes\n");
    EXPECT_TRUE(ReadBytes(Out() + ".nes") == Expected(0, {G}, true));
}

// Only the test image of machines 12 and 17 gets STA $2001 over seven places;
// the made image never does.
TEST_F(Cli, TestImageOfMachines12And17IsPatched) {
    struct TCase {
        const char* Machine;
        uint32_t LastPlace;
    };
    for (const TCase& Case : {TCase{"12", 0x7F04D}, TCase{"17", 0x7F527}}) {
        SCOPED_TRACE(Case.Machine);
        // The folder already holds machines 0 and 1; this adds the files of the machine under
        // test. Its number is read from the same text that goes to the command line, so the two
        // cannot drift apart.
        TSyntheticFirmware(uint32_t(std::stoul(Case.Machine))).WriteTo(Dir / "fw");
        const TArgs Machine = {"--machine", Case.Machine, "--firmware", (Dir / "fw").string()};
        // make gets --header because the test image always carries one here. With both files laid
        // out alike, they can be compared byte for byte once the patches are applied.
        TArgs Make = {"make", "--header", "-o", Out("made.bin")}, Test = {"test", "-o", Out()};
        Make.insert(Make.end(), Machine.begin(), Machine.end());
        Test.insert(Test.end(), Machine.begin(), Machine.end());
        ASSERT_EQ(Run(Make).ExitCode, 0);
        ASSERT_EQ(Run(Test).ExitCode, 0);
        TBytes Expected = ReadBytes(Out("made.bin"));
        ASSERT_EQ(Expected.size(), 16u + 0x800000);
        // The places are addresses in the flash, so 16 is added for the header: place 0x7DAD7 is
        // byte 0x7DAE7 of the file. Six places are common to both machines and the seventh
        // differs.
        for (uint32_t Place :
             {0x7DAD7u, 0x7DB5Au, 0x7DBBDu, 0x7E782u, 0x7EDF9u, 0x7EF19u, Case.LastPlace}) {
            // This guards the comparison below. If make had already written the instruction,
            // patching the copy would change nothing and the test would no longer tell the two
            // images apart.
            EXPECT_FALSE(Expected[16 + Place] == 0x8D && Expected[17 + Place] == 0x01)
                << "make leaves place 0x" << std::hex << Place << " alone";
            // 8D is the 6502's STA with an absolute address, and the address follows low byte
            // first, so $2001 is stored as 01 20.
            Expected[16 + Place] = 0x8D;
            Expected[17 + Place] = 0x01;
            Expected[18 + Place] = 0x20;
        }
        EXPECT_TRUE(ReadBytes(Out() + ".nes") == Expected);
    }
}

// A built-in program is listed without a file.
TEST_F(Cli, JsonListsBuiltInProgramsWithoutFile) {
    TSyntheticFirmware(12).WriteTo(Dir / "fw");
    const std::string G = Game("g.nes");
    TChildResult Result = Run(
        {"make", "--machine", "12", "--firmware", (Dir / "fw").string(), "-o", Out(), "--json", G});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    json Games = json::parse(Result.Stdout)["games"];
    // One game was given but two are reported: the built-in program follows the user's game at
    // index 1 and is marked as not visible. Code that counts the games in the report has to allow
    // for such entries.
    ASSERT_EQ(Games.size(), 2u);
    EXPECT_EQ(Games[0]["file"], G);
    EXPECT_TRUE(Games[0]["visible"]);
    EXPECT_FALSE(Games[1].contains("file"));
    EXPECT_FALSE(Games[1]["visible"]);
    EXPECT_EQ(Games[1]["index"], 1);
}

TEST_F(Cli, FailingTestLeavesTheTestFileAndStartsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the emulator stand-in is a shell script";
#endif
    const std::string Output = Out();
    auto Emulator = WriteEmulator(Dir.Path());
    WriteBytes(Output + ".nes", {'o', 'l', 'd'});
    TChildResult Result =
        Run({"test", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Output,
             "--emulator", Emulator.string(), Game("m7.nes", {.Mapper = 7})});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr, (Dir / "m7.nes").string() + ": mapper 7 not supported\n");
    EXPECT_EQ(ReadBytes(Output + ".nes"), (TBytes{'o', 'l', 'd'}));
    // That something does not happen cannot be waited for, so a wrongly started emulator is given
    // 300 ms to leave its file before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(Emulator.string() + ".args"));
    EXPECT_EQ(FolderNames(Dir / "out"), std::vector<std::string>{"rom.bin.nes"});
}

TEST_F(Cli, FirmwareImportAndStatus) {
    // Import checks the dump: machine 0's firmware here is built to pass.
    TSyntheticFirmware Passing = MakePassingFirmware(0);
    Passing.WriteTo(Dir / "fw");
    WriteBytes(Dir / "dump.bin", WholeFlash(0, Passing));

    TChildResult Into = Run({"firmware", "import", "--machine", "white",
                             (Dir / "dump.bin").string(), "--into", (Dir / "imported").string()});
    ASSERT_EQ(Into.ExitCode, 0) << Into.Stderr;
    // The dump was assembled from the same firmware as the files in fw, so cutting the chunks out
    // again must give back identical bytes.
    EXPECT_EQ(ReadBytes(Dir / "imported" / "M01_00060000.bin"),
              ReadBytes(Dir / "fw" / "M01_00060000.bin"));
    EXPECT_EQ(ReadBytes(Dir / "imported" / "M01_007FA000.bin"),
              ReadBytes(Dir / "fw" / "M01_007FA000.bin"));

    // Without --into the chunks go to the user's folder, where make finds them.
    ASSERT_EQ(Run({"firmware", "import", "--machine", "0", (Dir / "dump.bin").string()}).ExitCode,
              0);
#ifdef _WIN32
    auto UserFolder = Dir / "appdata" / "Romloom" / "firmware";
#else
    auto UserFolder = Dir / "xdg" / "romloom" / "firmware";
#endif
    // Import writes a manifest beside the two chunks. The full listing is compared, so a leftover
    // temporary file would fail here.
    EXPECT_EQ(FolderNames(UserFolder),
              (std::vector<std::string>{"M01.manifest", "M01_00060000.bin", "M01_007FA000.bin"}));
    // No --firmware is given, so this build depends on the import just above having filled the
    // user's folder. Moving it earlier would change which firmware it finds.
    TChildResult Make = Run({"make", "--machine", "0", "-o", Out()});
    ASSERT_EQ(Make.ExitCode, 0) << Make.Stderr;
    EXPECT_TRUE(ReadBytes(Out()) == Expected(0, {}, false));

    // Status reports and does not judge: it exits with 0 although machine 1 has no firmware here.
    TChildResult Status = Run({"firmware", "status", "--firmware", (Dir / "imported").string()});
    ASSERT_EQ(Status.ExitCode, 0);
    EXPECT_NE(Status.Stdout.find(" 0 M01 Mini/Micro Arcade Machine (240-in-1) [white]: ready\n"),
              std::string::npos);
    EXPECT_NE(Status.Stdout.find("    M01_00060000  " +
                                 (Dir / "imported" / "M01_00060000.bin").string() + "\n"),
              std::string::npos);
    EXPECT_NE(Status.Stdout.find(
                  " 1 M02 Mini/Micro Arcade Machine (240-in-1) [black]: firmware missing\n"),
              std::string::npos);
    EXPECT_NE(Status.Stdout.find("    M02_00060000  missing\n"), std::string::npos);

    WriteBytes(Dir / "short.bin", TBytes(1000, 0));
    TChildResult Wrong = Run({"firmware", "import", "--machine", "1", (Dir / "short.bin").string(),
                              "--into", (Dir / "wrong").string()});
    EXPECT_EQ(Wrong.ExitCode, 1);
    EXPECT_EQ(Wrong.Stderr,
              "the dump \"" + (Dir / "short.bin").string() +
                  "\" is 1,000 bytes long, but the flash of Mini/Micro Arcade Machine "
                  "(240-in-1) [black] holds 8,388,608 bytes\n");
    // The length is checked before anything is written, so a refused dump does not even leave an
    // empty target folder.
    EXPECT_FALSE(std::filesystem::exists(Dir / "wrong"));
}

// --- Version, JSON on every reporting command, warnings ---

TEST_F(Cli, VersionIsTheProgramsVersion) {
    TChildResult Result = Run({"--version"});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Stdout, "romloom-cli 1.8.1\n");
    EXPECT_EQ(Result.Stderr, "");
}

TEST_F(Cli, UnderJsonAFailureAlsoPrintsTheErrorObject) {
    const std::string Bad = Game("m7.nes", {.Mapper = 7});
    WriteBytes(Dir / "short.bin", TBytes(1000, 0));
    const std::string Fw = (Dir / "fw").string();
    // Prefix is kept apart from Message because it appears on stderr alone. The JSON object holds
    // the bare message, for usage errors as well as for failed runs.
    struct TCase {
        TArgs Args;
        int Exit;
        std::string Prefix, Message;
    };
    const TCase Cases[] = {
        {{"make", "--machine", "0", "--firmware", Fw, "-o", Out(), "--json", Bad},
         1,
         "",
         Bad + ": mapper 7 not supported"},
        {{"test", "--machine", "0", "--firmware", Fw, "-o", Out(), "--json", Bad},
         1,
         "",
         Bad + ": mapper 7 not supported"},
        {{"firmware", "import", "--json", "--machine", "0", (Dir / "short.bin").string(), "--into",
          (Dir / "into").string()},
         1,
         "",
         "the dump \"" + (Dir / "short.bin").string() +
             "\" is 1,000 bytes long, but the flash of Mini/Micro Arcade Machine (240-in-1) "
             "[white] holds 8,388,608 bytes"},
        {{"info", "-1", "--json"},
         2,
         "romloom-cli: ",
         "unknown machine number -1 (see 'romloom-cli machines')"},
        {{"make", "--json", "--machine", "0", "-o", Out(), "--list-x", "256"},
         2,
         "romloom-cli: ",
         "--list-x: value 256 not in range -1 to 255"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::PrintToString(Case.Args));
        TChildResult Result = Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, Case.Exit);
        EXPECT_EQ(Result.Stderr, Case.Prefix + Case.Message + "\n");
        // Validity is asserted first, since parse would throw on bad text. The next check compares
        // the whole object, so a second field beside "error" would fail too. One case has --json
        // before the faulty option and another after the faulty argument; both must be honoured.
        ASSERT_TRUE(json::accept(Result.Stdout)) << Result.Stdout;
        EXPECT_EQ(json::parse(Result.Stdout), (json{{"error", Case.Message}}));
    }
    // Without --json stdout stays empty.
    EXPECT_EQ(Run({"info", "-1"}).Stdout, "");
    EXPECT_TRUE(FolderNames(Dir / "out").empty());
}

TEST_F(Cli, TestPrintsJsonWithTheTestFile) {
    const std::string G = Game("g.nes");
    TChildResult Result = Run(
        {"test", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(), "--json", G});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    json Report = json::parse(Result.Stdout);
    EXPECT_EQ(Report["test_file"], Out() + ".nes");
    // The header is reported as true although --header was not given, because test always writes
    // one; make takes it as an option.
    EXPECT_EQ(Report["header"], true);
    EXPECT_EQ(Report["rom_size"], 0x800000);
    ASSERT_EQ(Report["games"].size(), 1u);
    EXPECT_EQ(Report["games"][0]["file"], G);
    double SpaceUsed = 0;
    // Expected also fills SpaceUsed here, so this line has to stay before the comparison of
    // rom_space_used.
    EXPECT_TRUE(ReadBytes(Out() + ".nes") == Expected(0, {G}, true, &SpaceUsed));
    EXPECT_DOUBLE_EQ(Report["rom_space_used"].get<double>(), SpaceUsed);
    EXPECT_EQ(FolderNames(Dir / "out"), std::vector<std::string>{"rom.bin.nes"});
}

TEST_F(Cli, FirmwareImportAndStatusPrintJson) {
    WriteBytes(Dir / "dump.bin", WholeFlash(0, MakePassingFirmware(0)));
    const auto Into = Dir / "imported";
    TChildResult Import = Run({"firmware", "import", "--machine", "0", (Dir / "dump.bin").string(),
                               "--into", Into.string(), "--json"});
    ASSERT_EQ(Import.ExitCode, 0) << Import.Stderr;
    // The whole object is compared. The list under "written" holds the chunks alone, in address
    // order, and the manifest has a field of its own.
    EXPECT_EQ(
        json::parse(Import.Stdout),
        (json{{"machine", 0},
              {"folder", Into.string()},
              {"manifest", (Into / "M01.manifest").string()},
              {"written",
               {(Into / "M01_00060000.bin").string(), (Into / "M01_007FA000.bin").string()}}}));

    // One chunk of machine 1 of the wrong length.
    WriteBytes(Into / "M02_00060000.bin", TBytes(10, 0));
    // The folder now holds good firmware for machine 0 and one bad chunk for machine 1, so a
    // single report covers a chunk that is found, one of the wrong length and one that is missing.
    TChildResult Status = Run({"firmware", "status", "--firmware", Into.string(), "--json"});
    ASSERT_EQ(Status.ExitCode, 0) << Status.Stderr;
    json Report = json::parse(Status.Stdout);
    EXPECT_EQ(Report["folders"][0], Into.string());
    ASSERT_EQ(Report["machines"].size(), Machines().size());
    const json& White = Report["machines"][0];
    EXPECT_EQ(White["prefix"], "M01");
    EXPECT_EQ(White["ready"], true);
    EXPECT_EQ(White["chunks"][0], (json{{"name", "M01_00060000"},
                                        {"length", FindMachine(0)->Firmware[0].Length},
                                        {"state", "found"},
                                        {"size", FindMachine(0)->Firmware[0].Length},
                                        {"origin", (Into / "M01_00060000.bin").string()}}));
    const json& Black = Report["machines"][1];
    EXPECT_EQ(Black["ready"], false);
    EXPECT_EQ(Black["chunks"][0]["state"], "wrong_length");
    EXPECT_EQ(Black["chunks"][0]["size"], 10);
    // A missing chunk has neither size nor origin, as there is no file to describe. A reader has
    // to look at the state before asking for those fields.
    EXPECT_EQ(Black["chunks"][1], (json{{"name", "M02_007FA000"},
                                        {"length", FindMachine(1)->Firmware[1].Length},
                                        {"state", "missing"}}));
}

// Placeholders made from "info --json" must leave the built-in programs out.
TEST_F(Cli, InfoJsonMarksEachChunkAsFirmwareOrBuiltIn) {
    struct TCase {
        const char* Machine;
        std::vector<std::string> BuiltIn;
    };
    for (const TCase& Case :
         {TCase{"0", {}}, TCase{"12", {"M13_TEST"}}, TCase{"17", {"M18_TEST"}}}) {
        TChildResult Info = Run({"info", Case.Machine, "--json"});
        ASSERT_EQ(Info.ExitCode, 0) << Info.Stderr;
        const TMachineInfo& Machine = *FindMachine(uint32_t(std::stoul(Case.Machine)));
        std::vector<std::string> Firmware, BuiltIn;
        const json Report = json::parse(Info.Stdout);
        for (const json& Chunk : Report["chunks"]) {
            // The kind is checked before the choice below, which would otherwise file any unknown
            // kind under the built-in programs without a word.
            ASSERT_TRUE(Chunk["kind"] == "firmware" || Chunk["kind"] == "built_in") << Chunk;
            (Chunk["kind"] == "firmware" ? Firmware : BuiltIn).push_back(Chunk["name"]);
        }
        EXPECT_EQ(BuiltIn, Case.BuiltIn) << Case.Machine;
        // The equal count must hold before the loop, which uses one index for both lists. The
        // names are compared in order, so the report has to follow the catalog.
        ASSERT_EQ(Firmware.size(), Machine.Firmware.size());
        for (size_t i = 0; i < Firmware.size(); ++i)
            EXPECT_EQ(Firmware[i], Machine.Firmware[i].Name);
    }
}

// A build that is likely not what was meant warns in one line and still makes
// exactly the image it made before.
TEST_F(Cli, WarningsNameTheMachineAndOptionAndTheBuildGoesOn) {
    // The fixture covers machines 0 and 1 only, and one case builds for machine 4, which does not
    // support --list-x or --no-music.
    MakePassingFirmware(4).WriteTo(Dir / "fw");
    const std::string G = Game("Some Game.nes");
    const std::string White = "Mini/Micro Arcade Machine (240-in-1) [white]";
    struct TCase {
        std::string Command, Machine;
        TArgs Options, Games;
        int32_t ListW; // for the expected image; -2: the options change it, not compared
        std::string Err;
    };
    // The two narrow widths stand on either side of the limit. For a game number with one digit, a
    // width of 2 leaves 2 - 1 - 1 = 0 characters, so the names are empty and a warning follows; a
    // width of 3 leaves one character and stays silent. Two unsupported options give two lines, in
    // the order they were given.
    const TCase Cases[] = {
        {"make",
         "0",
         {"--no-title"},
         {G},
         -1,
         "romloom-cli: warning: " + White + " does not support --no-title; it has no effect\n"},
        {"make",
         "4",
         {"--list-x", "3", "--no-music"},
         {G},
         -1,
         "romloom-cli: warning: SY-889 (300-in-1) does not support --list-x; it has no effect\n"
         "romloom-cli: warning: SY-889 (300-in-1) does not support --no-music; it has no effect\n"},
        {"make",
         "0",
         {},
         {},
         -1,
         "romloom-cli: warning: no game given; the image for " + White +
             " is built without games\n"},
        {"test",
         "0",
         {},
         {},
         -1,
         "romloom-cli: warning: no game given; the image for " + White +
             " is built without games\n"},
        {"make",
         "0",
         {"--list-w", "2"},
         {G, G},
         2,
         "romloom-cli: warning: --list-w 2 leaves no room for a name on " + White +
             "; every game name is empty\n"},
        // Room for one character, and options the machine has: no warning.
        {"make", "0", {"--list-w", "3", "--list-x", "4", "--no-music"}, {G}, -2, ""},
        {"make", "0", {"--list-x", "-1"}, {G}, -1, ""},
    };
    for (const TCase& Case : Cases) {
        TArgs Args = {Case.Command,          "--machine", Case.Machine, "--firmware",
                      (Dir / "fw").string(), "-o",        Out()};
        Args.insert(Args.end(), Case.Options.begin(), Case.Options.end());
        Args.insert(Args.end(), Case.Games.begin(), Case.Games.end());
        SCOPED_TRACE(testing::PrintToString(Args));
        TChildResult Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 0);
        EXPECT_EQ(Result.Stderr, Case.Err);
        // The command decides two things: test adds .nes to the file name and always writes a
        // header. The same flag is therefore passed to Expected as its header argument.
        bool Test = Case.Command == "test";
        TBytes Image = ReadBytes(Test ? Out() + ".nes" : Out());
        if (Case.ListW != -2) {
            EXPECT_TRUE(Image == Expected(uint32_t(std::stoul(Case.Machine)), Case.Games, Test,
                                          nullptr, Case.ListW));
        }
    }
    // A build that fails prints its one failure line and no warning.
    TChildResult Failing = Run({"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o",
                                Out("failed.bin"), "--no-title", Game("m7.nes", {.Mapper = 7})});
    EXPECT_EQ(Failing.ExitCode, 1);
    // On machine 0 --no-title alone would cause a warning, as the first case shows. Its absence
    // here proves that warnings are held back until the build has succeeded.
    EXPECT_EQ(Failing.Stderr, (Dir / "m7.nes").string() + ": mapper 7 not supported\n");
}

// Names are fitted for the game's number, not its 0-based position: on
// machine 0 the tenth game, the first with two digits, gets one character less.
TEST_F(Cli, LongNamesAreFittedForTheGameNumber) {
    TArgs Args = {"make", "--machine", "0",     "--firmware", (Dir / "fw").string(),
                  "-o",   Out(),       "--json"};
    // The names differ only at their end, which the fitting cuts away, so several games end up
    // with the same menu name and that is no error. Each gets its own seed, which keeps their
    // contents different.
    for (int i = 1; i <= 10; ++i)
        Args.push_back(Game("A VERY LONG GAME NAME NUMBER " + std::to_string(i) + ".nes",
                            {.Seed = uint8_t(i)}));
    TChildResult Make = Run(Args);
    ASSERT_EQ(Make.ExitCode, 0) << Make.Stderr;
    const json Games = json::parse(Make.Stdout)["games"];
    ASSERT_EQ(Games.size(), 10u);
    EXPECT_EQ(Games[8]["name"], "A VERY LONG GAME NAM"); // game 9: 22 - 1 - 1 characters
    EXPECT_EQ(Games[9]["name"], "A VERY LONG GAME NA");  // game 10: 22 - 2 - 1
}

// The menu options are named in the order of their flag bits: machine 13 has
// list H but not list W.
TEST_F(Cli, InfoNamesTheMenuOptionsItSupports) {
    TChildResult Info = Run({"info", "13"});
    ASSERT_EQ(Info.ExitCode, 0) << Info.Stderr;
    EXPECT_NE(
        Info.Stdout.find("Menu options:      list X, list Y, list H, no music, no background, "
                         "no game numbers, no title\n"),
        std::string::npos)
        << Info.Stdout;
    // 0x7F has its low seven bits set, and seven options are named here; the eighth, no title, is
    // left out. Machine 13 above shows the other case, a gap in the middle of the list.
    TChildResult Other = Run({"info", "3"}); // 0x7F: no title text only
    EXPECT_NE(Other.Stdout.find("Menu options:      list X, list Y, list W, list H, no music, no "
                                "background, no game numbers\n"),
              std::string::npos)
        << Other.Stdout;
}

} // namespace

#ifndef _WIN32
namespace {

// What a terminal would take as a control sequence: any C0 control but the
// line feed, DEL, or a C1 control.
bool HoldsControls(const std::string& Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, count
        // as less than 0x20, and every accented letter would look like a control.
        auto b = static_cast<unsigned char>(Text[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7F ||
            (b == 0xC2 && i + 1 < Text.size() && static_cast<unsigned char>(Text[i + 1]) < 0xA0))
            return true;
    }
    return false;
}

// A name that clears the screen and sets the window title when printed raw.
const std::string Hostile = "x\x1B]0;owned\x07\x1B[2J";
// Each control byte becomes one question mark: the two escapes and the bell give three, and all
// other characters stay, so the path can still be recognised.
const std::string Shown = "x?]0;owned??[2J";

} // namespace

// Every path the program shows a person reaches the terminal printable: in
// errors, list-line messages, check listings, extract's lines, firmware
// status, the emulator message and usage errors.
TEST_F(Cli, PathsAreShownPrintable) {
    // The folder really carries this name on disk. POSIX systems allow control bytes in file names
    // and Windows does not, which is why this part is left out there.
    std::filesystem::create_directories(Dir / Hostile);
    std::string Folder = (Dir / Hostile).string();
    TBytes Trainer = MakeNesFile({});
    // In the iNES format this bit of byte 6 announces a trainer before the PRG data. It gives the
    // make and check cases a file they have something to say about, and with it a path to print.
    Trainer[6] |= 0x04;
    WriteBytes(Dir / Hostile / "t.nes", Trainer);
    std::string Good = Game("good.nes");
    WriteBytes(Dir / Hostile / "list.txt", {'t', '.', 'n', 'e', 's', '\r', '\n'});
    // The extract case needs a finished image. It is built in-process, so it does not depend on an
    // earlier run of make.
    TRomloom Rom = MakeBuilder(0, Dir / "fw");
    Rom.AddGame(Good, "GOOD");
    WriteBytes(Dir / "image.bin", Build(Rom));
    TSyntheticFirmware(0).WriteTo(Dir / Hostile / "fw");
    const std::string Fw = (Dir / "fw").string();
    struct TCase {
        const char* Name;
        TArgs Args;
    };
    const TCase Cases[] = {
        {"error", {"make", "--machine", "0", "--firmware", Fw, "-o", Out(), Folder + "/t.nes"}},
        {"list line",
         {"make", "--machine", "0", "--firmware", Fw, "-o", Out(), "--game-list",
          Folder + "/list.txt"}},
        {"check listing", {"check", "--machine", "0", "--firmware", Fw, Folder + "/t.nes", Good}},
        {"extract",
         {"extract", "--machine", "0", (Dir / "image.bin").string(), "-o", Folder + "/games"}},
        {"firmware status", {"firmware", "status", "--firmware", Folder + "/fw"}},
        {"emulator",
         {"test", "--machine", "0", "--firmware", Fw, "-o", Out(), "--emulator", Folder + "/emu",
          Good}},
        {"usage error", {"make", "--machine", "0", "-o", Out(), "--firmware", Folder + "/none"}},
        {"usage error of a machine", {"info", Hostile}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TChildResult Result = Run(Case.Args);
        // Some cases print the path on stdout and others on stderr. Joining both lets one pair of
        // checks serve all of them.
        std::string Both = Result.Stdout + Result.Stderr;
        EXPECT_FALSE(HoldsControls(Both)) << Both;
        // The first check alone would also pass for a run that prints nothing. This one makes sure
        // that the path was shown, in its replaced form.
        EXPECT_NE(Both.find(Shown), std::string::npos) << Both;
    }
}

// Under --json every command gives a file name that is not UTF-8 with the
// replacement character, as inspect does, and stays exact otherwise.
TEST_F(Cli, JsonOfEveryCommandTakesNamesThatAreNotUtf8) {
    const std::string Latin1 = "caf\xE9";
    // The byte E9 is an accented e in Latin-1, but in UTF-8 it opens a longer sequence that does
    // not follow here. EF BF BD is U+FFFD, the replacement character.
    const std::string Replaced = "caf\xEF\xBF\xBD";
    std::string Good = Game(Latin1 + ".nes");
    WriteBytes(Dir / "dump.bin", WholeFlash(0, MakePassingFirmware(0)));
    const std::string Fw = (Dir / "fw").string();
    struct TCase {
        const char* Name;
        TArgs Args;
    };
    // The order matters: the import case creates the folder that the status case after it names.
    const TCase Cases[] = {
        {"make", {"make", "--machine", "0", "--firmware", Fw, "-o", Out(Latin1), "--json", Good}},
        {"test", {"test", "--machine", "0", "--firmware", Fw, "-o", Out(Latin1), "--json", Good}},
        {"check", {"check", "--machine", "0", "--firmware", Fw, "--json", Good}},
        {"firmware import",
         {"firmware", "import", "--machine", "0", (Dir / "dump.bin").string(), "--into",
          (Dir / Latin1).string(), "--json"}},
        {"firmware status",
         {"firmware", "status", "--firmware", (Dir / Latin1).string(), "--json"}},
        {"failure",
         {"make", "--machine", "0", "--firmware", Fw, "-o", Out(), "--json",
          (Dir / (Latin1 + "-gone.nes")).string()}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TChildResult Result = Run(Case.Args);
        // The cases end with different exit codes, as the last one is meant to fail, so just -1 is
        // ruled out here.
        EXPECT_NE(Result.ExitCode, -1);
        // The last argument turns exceptions off: bad text gives a discarded value, which the next
        // line reports together with the output. The parser also refuses strings that are not
        // valid UTF-8, so a raw E9 byte would be caught here.
        json Report = json::parse(Result.Stdout, nullptr, false);
        ASSERT_FALSE(Report.is_discarded()) << Result.Stdout << Result.Stderr;
        EXPECT_NE(Report.dump().find(Replaced), std::string::npos) << Report.dump();
    }
}
#endif

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// Under a memory limit a file too large to read gives one line naming it, not
// the library's "std::bad_alloc"; make reads of a game only what its header
// announces, so a game file with 200 MiB behind its data still builds.
TEST_F(Cli, RunningOutOfMemoryNamesTheFileBeingRead) {
    if (!std::filesystem::exists("/usr/bin/prlimit"))
        GTEST_SKIP() << "prlimit is missing";
    // 200 MiB, sparse: a header, then nothing written.
    std::filesystem::path Big = Dir / "big.nes";
    // Just the 16 header bytes are kept, and they still announce a normal game. After the file is
    // extended, the data the header speaks of reads as zeros, which is enough for make to build
    // from.
    TBytes Header = MakeNesFile({});
    Header.resize(16);
    WriteBytes(Big, Header);
    std::filesystem::resize_file(Big, 200u << 20);
    // The child gets 160 MiB of address space, so a file of 200 MiB cannot be held in memory
    // whole. AddressSanitizer reserves far more than that for itself, which is why this test is
    // not built with it. The "--" ends prlimit's own options, so those that follow reach
    // romloom-cli.
    auto Limited = [&](std::vector<std::string> Args) {
        Args.insert(Args.begin(), {"--as=" + std::to_string(160u << 20), "--", ROMLOOM_CLI_PATH});
        return RunChild("/usr/bin/prlimit", Args, Dir.Path());
    };
    // The same file and the same limit serve both runs. verify needs the whole dump and must fail
    // with the file's name, while make below succeeds, so the limit itself is not what stops the
    // program.
    TChildResult Verify = Limited({"firmware", "verify", "--machine", "0", Big.string()});
    EXPECT_EQ(Verify.ExitCode, 1);
    EXPECT_EQ(Verify.Stderr, "cannot open file \"" + Big.string() + "\". Cannot allocate memory\n");

    TChildResult Make = Limited(
        {"make", "--machine", "0", "--firmware", (Dir / "fw").string(), "-o", Out(), Big.string()});
    EXPECT_EQ(Make.ExitCode, 0) << Make.Stderr;
    EXPECT_TRUE(std::filesystem::exists(Out()));
}
#endif
