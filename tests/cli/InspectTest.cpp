// inspect and extract, run as a user runs them: every machine's image read
// back against make's own report, and rebuilt from what extract wrote.
#include "app/GameList.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "support/CliFixture.h"
#include "support/RoundTrip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Drives make, inspect and extract through the command line and holds their output against each
// other, down to the bytes of rebuilt images. Make always reads firmware from the folder fw, so
// each test fills that folder before its first build. Images then pass from make to inspect and
// extract, and the games.txt that extract writes goes back into make. One suite does this for
// every catalog machine and another for two of them, while the remaining tests pin exact text for
// chosen machines.
class InspectCli : public TCliTest {
protected:
    // make for Machine with its round-trip games and Options, plus Extra.
    TChildResult Make(uint32_t Machine, const TMenuOptions& Options, const TArgs& Extra) const {
        // The firmware path is fixed, so fw must be filled before the call. The menu options come
        // before Extra, which carries the output path and the games.
        TArgs Args = {"make", "--machine", std::to_string(Machine), "--firmware", Path("fw")};
        for (const std::string& Option : OptionArguments(Options))
            Args.push_back(Option);
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        return Run(Args);
    }
};

class InspectEveryMachine : public InspectCli, public testing::WithParamInterface<uint32_t> {};

// The fields both reports have, game by game, and the image's size.
void ExpectSameReport(const json& Made, const json& Read) {
    // Both reports must hold every key named here: operator[] on a const json does not add a
    // missing key, it requires the key to exist.
    for (const char* Key : {"machine", "rom_size", "header"})
        EXPECT_EQ(Made[Key], Read[Key]) << Key;
    // Keeps the loops below from indexing past the end of a shorter list. A failed ASSERT leaves
    // only this function, and the calling test goes on.
    ASSERT_EQ(Made["games"].size(), Read["games"].size());
    for (size_t i = 0; i < Made["games"].size(); ++i)
        for (const char* Key : {"index", "number", "name", "prg_size", "chr_size", "prg_addr",
                                "chr_addr", "mirroring", "visible"})
            EXPECT_EQ(Made["games"][i][Key], Read["games"][i][Key]) << "game " << i << ", " << Key;
    // The mapper only where the record settles it; then it is the game's.
    for (size_t i = 0; i < Made["games"].size(); ++i)
        if (!Read["games"][i]["mapper"].is_null()) {
            // A null mapper means that the image alone cannot tell. On machine 0 the mode
            // NROM/MMC3 gives null, while MMC1 gives 1 and is compared.
            EXPECT_EQ(Made["games"][i]["mapper"], Read["games"][i]["mapper"]) << "game " << i;
        }
}

// out/rom.bin is the reference for all that follows. again.bin is built from the extracted list
// with the options repeated on the command line, rebuilt.bin from the moved list with none, and
// both must equal the reference byte for byte.
TEST_P(InspectEveryMachine, MakeInspectExtractMakeAgain) {
    uint32_t Machine = GetParam();
    if (TooLargeUnderSanitizers(Machine))
        GTEST_SKIP() << "images above 8 MiB run in the debug build's tests";
    WriteRoundTripFirmware(Machine, Dir / "fw");
    TArgs Games = WriteRoundTripGames(Machine, Dir / "games");
    TMenuOptions Options = SupportedOptions(Machine);

    TArgs MakeArgs = {"-o", Path("out/rom.bin"), "--json"};
    MakeArgs.insert(MakeArgs.end(), Games.begin(), Games.end());
    TChildResult Made = Make(Machine, Options, MakeArgs);
    ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;

    TChildResult Read =
        Run({"inspect", "--machine", std::to_string(Machine), Path("out/rom.bin"), "--json"});
    ASSERT_EQ(Read.ExitCode, 0) << Read.Stderr;
    json Report = json::parse(Read.Stdout);
    ExpectSameReport(json::parse(Made.Stdout), Report);
    // The comparison above would pass if both reports dropped the same game, so the count is also
    // checked against the list the games were written from.
    EXPECT_EQ(Report["game_count"], RoundTripGames(Machine).size());
    uint32_t Flags = FindMachine(Machine)->SupportFlags;
    // The key is there exactly when the machine supports the option. A machine without it must
    // leave the key out rather than report false.
    EXPECT_EQ(Report["options"].contains("no_music"), (Flags & SupportNoMusic) != 0);
    if (Flags & SupportListX) {
        EXPECT_EQ(Report["options"]["list_x"], Options.ListX);
    }

    TChildResult Extracted = Run({"extract", "--machine", std::to_string(Machine),
                                  Path("out/rom.bin"), "-o", Path("out/games")});
    ASSERT_EQ(Extracted.ExitCode, 0) << Extracted.Stderr;
    TChildResult Again =
        Make(Machine, Options,
             {"-o", Path("out/again.bin"), "--game-list", Path("out/games/games.txt")});
    ASSERT_EQ(Again.ExitCode, 0) << Again.Stderr;
    // Comparing inside EXPECT_TRUE keeps a failure to this one message, without printing bytes of
    // two whole images.
    EXPECT_TRUE(ReadBytes(Dir / "out/again.bin") == ReadBytes(Dir / "out/rom.bin"))
        << "the image made from the extracted games differs";

    // The list carries the menu options and names its games beside itself:
    // moved elsewhere, it rebuilds the image with no option given.
    std::filesystem::rename(Dir / "out/games", Dir / "moved");
    TChildResult Rebuilt =
        Run({"make", "--machine", std::to_string(Machine), "--firmware", Path("fw"), "--game-list",
             Path("moved/games.txt"), "-o", Path("out/rebuilt.bin")});
    ASSERT_EQ(Rebuilt.ExitCode, 0) << Rebuilt.Stderr;
    EXPECT_TRUE(ReadBytes(Dir / "out/rebuilt.bin") == ReadBytes(Dir / "out/rom.bin"))
        << "the image rebuilt from the list alone differs";
    std::vector<std::string> Lines = ReadGameList(Dir / "moved/games.txt");
    ASSERT_FALSE(Lines.empty());
    // A machine with no support flags has no options to carry, so its list starts straight with a
    // game.
    EXPECT_EQ(Lines[0].starts_with(OptionsLinePrefix), Flags != 0) << Lines[0];

    // As test writes it: header in front and, on two machines, the test patch.
    TArgs TestArgs = {"test", "--machine",  std::to_string(Machine), "--firmware", Path("fw"),
                      "-o",   Path("out/t")};
    TestArgs.insert(TestArgs.end(), Games.begin(), Games.end());
    ASSERT_EQ(Run(TestArgs).ExitCode, 0);
    // The test command was given out/t and the image is read from out/t.nes, so the command adds
    // the ending itself.
    TChildResult Tested =
        Run({"inspect", "--machine", std::to_string(Machine), Path("out/t.nes"), "--json"});
    ASSERT_EQ(Tested.ExitCode, 0) << Tested.Stderr;
    json TestReport = json::parse(Tested.Stdout);
    EXPECT_EQ(TestReport["header"], true);
    // Only the number of games is compared for this image, not its bytes, as the header and the
    // patch set it apart from rom.bin.
    EXPECT_EQ(TestReport["games"].size(), Report["games"].size());
}

TEST_F(InspectCli, PrintsTheMenuAsATable) {
    WriteRoundTripFirmware(0, Dir / "fw");
    TArgs Args = {"-o", Path("rom.bin"), "--no-music"};
    for (const std::string& Game : WriteRoundTripGames(0, Dir / "games"))
        Args.push_back(Game);
    // List X 3 and --no-music show up in the options line of the table below; the other values
    // there are what make uses when none is given.
    ASSERT_EQ(Make(0, {.ListX = 3}, Args).ExitCode, 0);
    TChildResult Text = Run({"inspect", "--machine", "white", Path("rom.bin")});
    EXPECT_EQ(Text.ExitCode, 0);
    // Slots keep the order of the command line, but addresses do not: slot 2, the largest, lies at
    // 0, and its CHR follows at 0x20000, which is 131,072. Slot 1's PRG ends at 0x50000 + 0x8000 =
    // 0x58000, where slot 5's begins. A game without CHR shows 0 as its CHR address, which is no
    // place in the image.
    EXPECT_EQ(
        Text.Stdout,
        "Machine:      0 Mini/Micro Arcade Machine (240-in-1) [white]\n"
        "Image:        8,388,608 bytes of ROM, no header\n"
        "Games:        5\n"
        "Menu options: list X 3, list Y 32, list W 136, list H 69, music: off, background: on, "
        "game numbers: on\n"
        "Slot  Name                                 PRG       CHR  PRG at    CHR at    Mode      "
        "Mapper  Mirroring\n"
        "   1  ALPHA                             32,768     8,192  0x0050000 0x008C000 NROM/MMC3   "
        "   "
        "-  V\n"
        "   2  BETA 2                           131,072   131,072  0x0000000 0x0020000 NROM/MMC3   "
        "   "
        "-  H\n"
        "   3  ALPHA                             16,384         0  0x0088000 0x0000000 MMC1        "
        "   "
        "1  V\n"
        "   4  DELTA                             65,536         0  0x0040000 0x0000000 UxROM       "
        "   "
        "2  H\n"
        "   5  E                                 32,768    32,768  0x0058000 0x0080000 CNROM       "
        "   "
        "3  H\n");

    // The record's mode by name; the mapper only where the mode settles it.
    TChildResult Json = Run({"inspect", "--machine", "0", Path("rom.bin"), "--json"});
    json Games = json::parse(Json.Stdout)["games"];
    // Mode and mapper expected for each slot, in menu order; nullptr compares as JSON null.
    const std::pair<json, json> Modes[] = {
        {"NROM/MMC3", nullptr}, {"NROM/MMC3", nullptr}, {"MMC1", 1}, {"UxROM", 2}, {"CNROM", 3}};
    // Modes is indexed by the same counter below, so the sizes must agree first.
    ASSERT_EQ(Games.size(), std::size(Modes));
    for (size_t i = 0; i < Games.size(); ++i) {
        EXPECT_EQ(Games[i]["mode"], Modes[i].first) << i;
        EXPECT_EQ(Games[i]["mapper"], Modes[i].second) << i;
    }

    TChildResult Extracted =
        Run({"extract", "--machine", "0", Path("rom.bin"), "--output", Path("out/x")});
    EXPECT_EQ(Extracted.ExitCode, 0);
    std::string Folder = Utf8FromPath(std::filesystem::absolute(Dir / "out/x"));
    // Extract prints absolute paths, so the expected lines are built the same way from the
    // relative folder it was given.
    auto In = [&](const std::string& Name) {
        return Utf8FromPath(std::filesystem::absolute(Dir / "out/x") / Name);
    };
    // Two games are called ALPHA. The second gets an underscore so that it does not overwrite the
    // first, and games.txt is written after all the games.
    EXPECT_EQ(Extracted.Stdout, "wrote " + In("ALPHA.nes") + "\nwrote " + In("BETA 2.nes") +
                                    "\nwrote " + In("ALPHA_.nes") + "\nwrote " + In("DELTA.nes") +
                                    "\nwrote " + In("E.nes") + "\nwrote " + In("games.txt") +
                                    "\ngames.txt rebuilds this image byte for byte\n");
}

// The launch machines' built-in program is listed, marked, and left out of
// what extract writes.
TEST_F(InspectCli, ShowsTheBuiltInProgramButDoesNotExtractIt) {
    WriteRoundTripFirmware(2, Dir / "fw");
    ASSERT_EQ(
        Make(2, {}, {"-o", Path("rom.bin"), WriteNesFile(Dir.Path(), "Solo.nes", {}).string()})
            .ExitCode,
        0);
    TChildResult Text = Run({"inspect", "--machine", "2", Path("rom.bin")});
    EXPECT_EQ(Text.ExitCode, 0);
    // The program stands at 201 although only one game was added, just past the 200 games this
    // menu lists at most. The leading line break ties the match to the start of a row.
    EXPECT_NE(
        Text.Stdout.find("\n 201  TEST (built in)                   32,768     8,192  0x0008000 "
                         "0x0012000 -              -  V\n"),
        std::string::npos)
        << Text.Stdout;
    // Launch records hold neither a mode nor a mapper.
    json Launched =
        json::parse(Run({"inspect", "--machine", "2", Path("rom.bin"), "--json"}).Stdout);
    EXPECT_TRUE(Launched["games"][0]["mode"].is_null());
    EXPECT_TRUE(Launched["games"][0]["mapper"].is_null());
    TChildResult Extracted = Run({"extract", "--machine", "2", Path("rom.bin"), "-o", Path("x")});
    EXPECT_EQ(Extracted.ExitCode, 0);
    EXPECT_NE(Extracted.Stdout.find("left out TEST, the machine's built-in program\n"),
              std::string::npos);
    std::vector<std::string> Lines = ReadGameList(Dir / "x/games.txt");
    // One options line and one game: the built-in program must not appear, or a rebuild would add
    // it as a game.
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_TRUE(Lines[0].starts_with(OptionsLinePrefix)) << Lines[0];
    // Extract has only the image to go by, so the file takes the upper-case menu name and not the
    // name Solo.nes that went in.
    EXPECT_EQ(Lines[1], "SOLO.nes");
}

TEST_F(InspectCli, FailuresSayWhatTheImageHolds) {
    WriteRoundTripFirmware(0, Dir / "fw");
    ASSERT_EQ(Make(0, {}, {"-o", Path("rom.bin"), WriteNesFile(Dir.Path(), "a.nes", {}).string()})
                  .ExitCode,
              0);
    WriteBytes(Dir / "short.bin", {1, 2, 3});
    // Message is the whole of stderr with its line break. Json marks the cases that must also
    // report the error on stdout.
    struct TCase {
        TArgs Args;
        std::string Message;
        bool Json = false;
    };
    // The first case reads machine 0's image as machine 2, whose count field then yields 47644,
    // far above 200. The larger size in the length messages is the ROM plus a 16-byte header:
    // 8,388,608 + 16 = 8,388,624. The last case names an existing file as the output folder.
    const TCase Cases[] = {
        {{"inspect", "--machine", "2", Path("rom.bin")},
         "game count 47644 (at 0x7C12A) is out of range: this menu lists at most 200 games; it "
         "reads as an image of Mini/Micro Arcade Machine (240-in-1) [white] (machine 0)\n"},
        {{"inspect", "--machine", "0", Path("short.bin"), "--json"},
         "the image is 3 bytes long; images of Mini/Micro Arcade Machine (240-in-1) [white] are "
         "8,388,608 bytes (8,388,624 with header)\n",
         true},
        {{"extract", "--machine", "0", Path("short.bin"), "-o", Path("out/x")},
         "the image is 3 bytes long; images of Mini/Micro Arcade Machine (240-in-1) [white] are "
         "8,388,608 bytes (8,388,624 with header)\n"},
        {{"extract", "--machine", "0", Path("rom.bin"), "-o", Path("short.bin")},
         "cannot create folder \"" + Path("short.bin") + "\". It is a file\n"},
    };
    for (const TCase& Case : Cases) {
        TChildResult Result = Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Args[0];
        EXPECT_EQ(Result.Stderr, Case.Message);
        // With --json, stdout holds one object whose error text is the stderr message less its
        // final line break. Without it, stdout stays empty, so a script never takes an error for
        // output.
        if (Case.Json)
            EXPECT_EQ(json::parse(Result.Stdout),
                      json({{"error", Case.Message.substr(0, Case.Message.size() - 1)}}));
        else
            EXPECT_EQ(Result.Stdout, "");
    }
    // An image that is refused must not leave an output folder behind.
    EXPECT_FALSE(std::filesystem::exists(Dir / "out/x"));
    // Incomplete command lines exit with 2, unlike the failures above, which exit with 1. These
    // lack the machine, the image and the output folder in turn.
    for (const TArgs& Args : {TArgs{"inspect", Path("rom.bin")}, TArgs{"inspect", "--machine", "0"},
                              TArgs{"extract", "--machine", "0", Path("rom.bin")}})
        EXPECT_EQ(Run(Args).ExitCode, 2) << testing::PrintToString(Args);
}

// Names a crafted image holds reach the terminal without control characters
// and the JSON as valid text.
TEST_F(InspectCli, CraftedNamesAreShownSafely) {
    WriteRoundTripFirmware(0, Dir / "fw");
    ASSERT_EQ(
        Make(0, {}, {"-o", Path("rom.bin"), WriteNesFile(Dir.Path(), "abcd.nes", {}).string()})
            .ExitCode,
        0);
    std::vector<uint8_t> Image = ReadBytes(Dir / "rom.bin");
    // An escape sequence that clears a terminal, followed by 0xC3, which opens a two-byte UTF-8
    // character that is never completed.
    const uint8_t Name[] = {'A', 0x1B, '[', '2', 'J', 0xC3};
    // The offset is where the first game's name lies in this image, as the checks below show. It
    // has to follow any change to the layout of machine 0's test image.
    std::copy(std::begin(Name), std::end(Name), Image.begin() + 0x6867E);
    WriteBytes(Dir / "rom.bin", Image);

    TChildResult Text = Run({"inspect", "--machine", "0", Path("rom.bin")});
    EXPECT_EQ(Text.ExitCode, 0);
    // The escape byte and the broken UTF-8 byte each become one question mark, so the columns
    // after the name stay aligned.
    EXPECT_NE(Text.Stdout.find("\n   1  A?[2J?      "), std::string::npos) << Text.Stdout;
    TChildResult Json = Run({"inspect", "--machine", "0", Path("rom.bin"), "--json"});
    EXPECT_EQ(Json.ExitCode, 0);
    // JSON can escape a control character, so the escape byte survives parsing. The lone 0xC3
    // cannot be valid text and comes back as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(json::parse(Json.Stdout)["games"][0]["name"], "A\x1B[2J\xEF\xBF\xBD");
}

// A type of its own, so that its tests can run for two machines while InspectEveryMachine runs for
// the whole catalog.
class InspectSharedLine : public InspectCli, public testing::WithParamInterface<uint32_t> {};

// Where PRG and CHR share one address line, a --same-half build of games that
// the default placement splits lies where only --same-half places them: its
// list carries the option and rebuilds it byte for byte; the default build's
// list does not carry it and rebuilds the default image.
TEST_P(InspectSharedLine, ASameHalfImageRebuildsFromItsList) {
    uint32_t Machine = GetParam();
    // Under the sanitizers the BittBoy's 32 MiB stand for both.
    if (SanitizedBuild() && Machine == 7)
        GTEST_SKIP() << "the FC Pocket's 64 MiB images run in the debug build's tests";
    WriteRoundTripFirmware(Machine, Dir / "fw");
    // 512 KiB PRG games with CHR RAM that fill the room up to the line.
    uint32_t Fillers = Machine == 8 ? 30 : 61;
    // The same path is repeated, so one file on disk serves as every filler.
    TArgs Games(
        Fillers,
        WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0}).string());
    Games.push_back(WriteNesFile(Dir.Path(), "split.nes",
                                 {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4, .Seed = 7})
                        .string());
    Games.push_back(WriteNesFile(Dir.Path(), "small.nes", {.Seed = 3}).string());
    // Indexed by SameHalf: 0 holds the default build and 1 the --same-half build.
    std::vector<uint8_t> Images[2];
    for (bool SameHalf : {false, true}) {
        SCOPED_TRACE(SameHalf);
        // Both rounds use the same paths, so the first round's image and list must be gone before
        // the second starts.
        std::filesystem::remove_all(Dir / "out");
        std::filesystem::create_directory(Dir / "out");
        TArgs Args = {"-o", Path("out/rom.bin")};
        if (SameHalf)
            Args.push_back("--same-half");
        Args.insert(Args.end(), Games.begin(), Games.end());
        TChildResult Made = Make(Machine, {}, Args);
        ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
        TChildResult Extracted = Run({"extract", "--machine", std::to_string(Machine),
                                      Path("out/rom.bin"), "-o", Path("out/games")});
        ASSERT_EQ(Extracted.ExitCode, 0) << Extracted.Stderr;
        std::vector<std::string> Lines = ReadGameList(Dir / "out/games/games.txt");
        ASSERT_FALSE(Lines.empty());
        EXPECT_EQ(Lines[0].find("--same-half") != std::string::npos, SameHalf) << Lines[0];
        // No --same-half is passed here even in the second round, so the option can reach this
        // build only through the list.
        TChildResult Again = Make(
            Machine, {}, {"-o", Path("out/again.bin"), "--game-list", Path("out/games/games.txt")});
        ASSERT_EQ(Again.ExitCode, 0) << Again.Stderr;
        Images[SameHalf] = ReadBytes(Dir / "out/rom.bin");
        EXPECT_TRUE(ReadBytes(Dir / "out/again.bin") == Images[SameHalf])
            << "the image made from the extracted games differs";
    }
    // Were the two images equal, the rebuilds above would succeed even if the list's option had no
    // effect.
    EXPECT_FALSE(Images[0] == Images[1]) << "the two placements should differ";
}

// Names each test instance after its machine. The number must be in the catalog, as the result of
// FindMachine is used without a check, and prefixes must be unique because gtest rejects duplicate
// names.
std::string MachineName(const testing::TestParamInfo<uint32_t>& Info) {
    return FindMachine(Info.param)->Prefix;
}

std::vector<uint32_t> AllMachines() {
    std::vector<uint32_t> Numbers;
    for (const TMachineInfo& Machine : Machines())
        Numbers.push_back(Machine.Number);
    return Numbers;
}

// The numbers come from the catalog, so a machine added there gets the whole round trip without a
// change here.
INSTANTIATE_TEST_SUITE_P(All, InspectEveryMachine, testing::ValuesIn(AllMachines()), MachineName);
// The filler counts in the test are worked out for these two machines only; another one would need
// its own.
INSTANTIATE_TEST_SUITE_P(SharedLine, InspectSharedLine, testing::Values(7u, 8u), MachineName);

} // namespace
