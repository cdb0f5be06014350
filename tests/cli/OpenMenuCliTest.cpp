// What the command line says when a BittBoy build uses our own open menu.
#include "base/Error.h"
#include "machines/OpenMenu.h"
#include "machines/Catalog.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks what romloom-cli says and writes when a machine has no imported firmware and its image
// carries the built-in open menu instead. Tests of machines 8 and 3 compare exact messages, titles
// and name widths; a second, parameterized fixture repeats the common promises for each machine
// that has such a menu. A test usually builds an image with make and hands that same file to
// inspect, verify, import or extract, so the later commands judge what the first one wrote. Runs
// with generated firmware in a folder serve as the counterpart, where the stock menu is used.
class OpenMenuCli : public TCliTest {};

// The whole text that make and test print to standard error for machine 8. The tests compare
// standard error with it exactly, so a repeated notice or any further line fails them.
const char* Notice =
    "romloom-cli: warning: no firmware of BittBoy (300-in-1) was found, so the image carries "
    "Romloom's own open menu; importing the machine's firmware brings its stock menu back "
    "(romloom-cli firmware import --machine 8 DUMP)\n";

TEST_F(OpenMenuCli, MakeAndTestSayOnceThatTheOpenMenuIsUsed) {
    std::string Game = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    // No --firmware is given, which is what brings in the open menu. The machine goes by its name
    // here and by its number below, and both must give the same notice.
    TChildResult Make =
        Run({"make", "--machine", "bittboy", "-o", (Dir / "rom.bin").string(), Game});
    EXPECT_EQ(Make.ExitCode, 0) << Make.Stderr;
    EXPECT_EQ(Make.Stderr, Notice);
    // 0x2000000 bytes are 32 MiB, the size of this machine's whole chip.
    EXPECT_EQ(ReadBytes(Dir / "rom.bin").size(), 0x2000000u);

    TChildResult Test = Run({"test", "--machine", "8", "-o", (Dir / "rom.bin").string(), Game});
    EXPECT_EQ(Test.ExitCode, 0) << Test.Stderr;
    EXPECT_EQ(Test.Stderr, Notice);

    // Imported firmware: the stock menu, and nothing said.
    MakePassingFirmware(8).WriteTo(Dir / "fw");
    // With a complete set in the folder the command must stay silent, which shows that the notice
    // depends on the firmware and not on the machine.
    TChildResult Stock = Run({"make", "--machine", "8", "--firmware", (Dir / "fw").string(), "-o",
                              (Dir / "stock.bin").string(), Game});
    EXPECT_EQ(Stock.ExitCode, 0) << Stock.Stderr;
    EXPECT_EQ(Stock.Stderr, "");
}

// A title is fitted to the menu's characters and cut to what the menu shows;
// make says what it left out and how much shows, and inspect reads back what
// the menu draws.
TEST_F(OpenMenuCli, TitleIsFittedCutWarnedOfAndReadBackAsShown) {
    std::string Game = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    std::string Image = (Dir / "rom.bin").string();
    struct TCase {
        const char* Title;
        std::string Warnings; // after the open menu's notice
        const char* Shown;
    };
    // The first title has its accent folded and its letters made capitals, without a warning. The
    // second has exactly 28 characters, the most the menu shows, so nothing is cut. The third
    // loses the colon and the emoji, with the blank before it, which leaves 33 characters; the
    // first 28 end in the blank after OF, and that blank is kept.
    const TCase Cases[] = {
        {"Zo\xC3\xAB's Picks", "", "ZOE'S PICKS"},
        {"Twenty-eight characters ok!!", "", "TWENTY-EIGHT CHARACTERS OK!!"},
        {"Zo\xC3\xAB's picks: a long night of games \xF0\x9F\x8E\xAE",
         "romloom-cli: warning: title leaves out \":\" and \"\xF0\x9F\x8E\xAE\": the machine "
         "cannot show them\n"
         "romloom-cli: warning: the menu shows 28 of the title's 33 characters: \"ZOE'S PICKS A "
         "LONG NIGHT OF \"\n",
         "ZOE'S PICKS A LONG NIGHT OF "},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Title);
        TChildResult Make = Run({"make", "--machine", "8", "--title", Case.Title, "-o", Image, Game});
        ASSERT_EQ(Make.ExitCode, 0) << Make.Stderr;
        // The notice comes first and the warnings about the title follow it, first what was left
        // out and then what was cut.
        EXPECT_EQ(Make.Stderr, Notice + Case.Warnings);
        // Inspect is given just the image, so the title it prints must come from the bytes that
        // make stored there.
        TChildResult Inspect = Run({"inspect", "--machine", "8", Image});
        EXPECT_NE(Inspect.Stdout.find("Menu:         Romloom's open menu, title \"" +
                                      std::string(Case.Shown) + "\"\n"),
                  std::string::npos)
            << Inspect.Stdout;
    }
}

// The SY-888B's open menu starts its lines at column 4 and ends them before
// column 30: names are fitted to the 26 cells it shows, while its stock menu
// keeps its width of 30.
TEST_F(OpenMenuCli, NamesFitTheColumnsTheOpenMenuShows) {
    // The name has 30 characters, more than any of the widths below holds, so it is cut in every
    // case.
    std::string Game = WriteNesFile(Dir.Path(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.nes", {}).string();
    MakePassingFirmware(3).WriteTo(Dir / "fw");
    std::string Image = (Dir / "rom.bin").string();
    struct TCase {
        std::vector<std::string> Options;
        const char* Name;
    };
    // Each expected name is two characters shorter than the list's width. The open menu has 26
    // cells, so 24 characters; starting at column 8 leaves 30 - 8 = 22, so 20; a width of 12 gives
    // 10. The stock menu's width of 30 gives 28, and moving its start to column 8 does not change
    // that.
    const TCase Cases[] = {
        {{}, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {{"--list-x", "8"}, "ABCDEFGHIJKLMNOPQRST"},
        {{"--list-w", "12"}, "ABCDEFGHIJ"},
        {{"--firmware", (Dir / "fw").string()}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
        {{"--firmware", (Dir / "fw").string(), "--list-x", "8"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<std::string> Make = {"make", "--machine", "3", "-o", Image, Game};
        std::vector<std::string> Check = {"check", "--machine", "3", Game};
        // Make and check get the same options, so the name that check announces can be compared
        // with the one that ends up in the image.
        Make.insert(Make.end(), Case.Options.begin(), Case.Options.end());
        Check.insert(Check.end(), Case.Options.begin(), Case.Options.end());
        TChildResult Made = Run(Make);
        ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
        TChildResult Inspect = Run({"inspect", "--machine", "3", Image});
        // The blank after the name matters: without it a name that was cut too late would match as
        // well, since it starts with the same characters.
        EXPECT_NE(Inspect.Stdout.find(std::string("   1  ") + Case.Name + " "), std::string::npos)
            << Inspect.Stdout;
        TChildResult Checked = Run(Check);
        EXPECT_NE(Checked.Stdout.find(Format("warning: menu name cut to %zu characters: \"%s\"\n",
                                             strlen(Case.Name), Case.Name)),
                  std::string::npos)
            << Checked.Stdout;
    }
}

TEST_F(OpenMenuCli, FirmwareStatusNamesTheOpenMenu) {
    TChildResult Status = Run({"firmware", "status"});
    ASSERT_EQ(Status.ExitCode, 0) << Status.Stderr;
    // Each of the machine's two firmware pieces has a line of its own under the machine's line,
    // and both name the open menu.
    EXPECT_NE(Status.Stdout.find(" 8 M09 BittBoy (300-in-1): built-in open menu\n"
                                 "    M09_00000000  built-in open menu\n"
                                 "    M09_01FD8000  built-in open menu\n"),
              std::string::npos)
        << Status.Stdout;

    MakePassingFirmware(8).WriteTo(Dir / "fw");
    TChildResult Imported = Run({"firmware", "status", "--firmware", (Dir / "fw").string()});
    EXPECT_NE(Imported.Stdout.find(" 8 M09 BittBoy (300-in-1): ready\n"), std::string::npos)
        << Imported.Stdout;
}

// The machines are looked up in the catalog, so one that gains an open menu is covered by the
// parameterized tests without a change here.
std::vector<uint32_t> MenuMachines() {
    std::vector<uint32_t> Result;
    for (const TMachineInfo& Machine : Machines())
        if (HasOpenMenu(Machine.Number))
            Result.push_back(Machine.Number);
    return Result;
}

// OpenMenuCli brings the temporary folder and the Run helper, WithParamInterface brings GetParam.
// TestWithParam could not be used as a second base, because it would bring in testing::Test a
// second time.
class OpenMenuCliMachine : public OpenMenuCli, public testing::WithParamInterface<uint32_t> {};

// GoogleTest needs names that are distinct and made of letters, digits and underscores; the
// machine number after a fixed word gives that.
INSTANTIATE_TEST_SUITE_P(Each, OpenMenuCliMachine, testing::ValuesIn(MenuMachines()),
                         [](const testing::TestParamInfo<uint32_t>& Info) {
                             return "Machine" + std::to_string(Info.param);
                         });

// Status names the menu; a dump of a chip that holds it is called what it
// is, by verify and import alike, instead of a list of failed checks.
TEST_P(OpenMenuCliMachine, StatusVerifyAndImportNameTheOpenMenu) {
    const TMachineInfo& Machine = *FindMachine(GetParam());
    std::string Number = std::to_string(Machine.Number);
    TChildResult Status = Run({"firmware", "status"});
    char Line[200];
    // The number is padded to two places, so machine 8 is looked for with a blank in front, as the
    // status listing prints it.
    std::snprintf(Line, sizeof Line, "%2u %s %s: built-in open menu\n", Machine.Number,
                  Machine.Prefix, Machine.DisplayName);
    EXPECT_NE(Status.Stdout.find(Line), std::string::npos) << Status.Stdout;

    std::string Game = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    std::string Image = (Dir / "rom.bin").string();
    // The image that make writes is as large as the chip, so it can be passed to verify and import
    // below as if it were a dump read from a machine.
    TChildResult Make = Run({"make", "--machine", Number, "-o", Image, Game});
    ASSERT_EQ(Make.ExitCode, 0) << Make.Stderr;
    EXPECT_EQ(Make.Stderr, "romloom-cli: warning: " + OpenMenuNotice(Machine.Number) +
                               " (romloom-cli firmware import --machine " + Number + " DUMP)\n");

    // Verify gives its finding on standard output while import puts its refusal on standard error;
    // both end with exit code 1.
    TChildResult Verify = Run({"firmware", "verify", "--machine", Number, Image});
    EXPECT_EQ(Verify.ExitCode, 1);
    EXPECT_EQ(Verify.Stdout, "Firmware of " + std::string(Machine.DisplayName) + " in \"" + Image +
                                 "\":\nthis chip holds Romloom's open menu, not the "
                                 "machine's firmware\n");

    TChildResult Import = Run({"firmware", "import", "--machine", Number, Image});
    EXPECT_EQ(Import.ExitCode, 1);
    EXPECT_EQ(Import.Stderr, "the dump \"" + Image + "\" is not firmware of " +
                                 Machine.DisplayName +
                                 ": this chip holds Romloom's open menu, not the machine's "
                                 "firmware; --force imports it anyway\n");
}

// --title lands in the open menu and inspect reads it back; stock firmware
// ignores it, says so, and its image stays byte for byte what it was.
TEST_P(OpenMenuCliMachine, TitleIsShownByTheOpenMenuAndReadBack) {
    if (TooLargeUnderSanitizers(GetParam()))
        GTEST_SKIP() << "images above 8 MiB run in the debug build's tests";
    const TMachineInfo& Machine = *FindMachine(GetParam());
    // A machine may have an open menu without a place for a title. There is nothing to read back
    // then, so the test is skipped.
    if (!OpenMenuTitleBlock(Machine.Number))
        GTEST_SKIP() << "this machine's open menu has no title block";
    std::string Number = std::to_string(Machine.Number);
    std::string Game = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    std::string Image = (Dir / "rom.bin").string();
    TChildResult Make =
        Run({"make", "--machine", Number, "--title", "Quilt Night", "-o", Image, Game});
    ASSERT_EQ(Make.ExitCode, 0) << Make.Stderr;
    TChildResult Inspect = Run({"inspect", "--machine", Number, Image});
    EXPECT_NE(Inspect.Stdout.find("Menu:         Romloom's open menu, title \"QUILT NIGHT\"\n"),
              std::string::npos)
        << Inspect.Stdout;
    // The search text includes the blank after the colon, so it depends on how the JSON is laid
    // out and not just on its values.
    TChildResult Json = Run({"inspect", "--json", "--machine", Number, Image});
    EXPECT_NE(Json.Stdout.find("\"title\": \"QUILT NIGHT\""), std::string::npos) << Json.Stdout;
    // Extracted, its list carries the title and rebuilds the image byte for
    // byte, also a title with quotes, a backslash, ";" and blanks at its ends.
    for (const char* Title : {"Quilt Night", R"( Say "Hi"; a\b\ )"}) {
        SCOPED_TRACE(Title);
        std::string Titled = (Dir / "titled.bin").string(), Folder = (Dir / "x").string();
        // Clears the folder of the round before, so that the list read below comes from this
        // round's extract.
        std::filesystem::remove_all(Folder);
        ASSERT_EQ(Run({"make", "--machine", Number, "--title", Title, "-o", Titled, Game}).ExitCode,
                  0);
        TChildResult Extract = Run({"extract", "--machine", Number, Titled, "-o", Folder});
        ASSERT_EQ(Extract.ExitCode, 0) << Extract.Stderr;
        std::string Again = (Dir / "again.bin").string();
        // Neither --title nor a game is given: both must come from games.txt, which is what makes
        // the comparison of the two images meaningful.
        TChildResult Rebuild = Run({"make", "--machine", Number, "--game-list",
                                    (Dir / "x" / "games.txt").string(), "-o", Again});
        ASSERT_EQ(Rebuild.ExitCode, 0) << Rebuild.Stderr;
        EXPECT_TRUE(ReadBytes(Again) == ReadBytes(Titled));
    }
    // Built without --title, the menu shows its own title, which the list
    // does not carry as a choice of the user's.
    std::string Plain = (Dir / "plain.bin").string();
    ASSERT_EQ(Run({"make", "--machine", Number, "-o", Plain, Game}).ExitCode, 0);
    TChildResult Extract = Run({"extract", "--machine", Number, Plain, "-o", (Dir / "p").string()});
    ASSERT_EQ(Extract.ExitCode, 0) << Extract.Stderr;
    std::string Listed = ReadText(Dir / "p" / "games.txt");
    // Shows that the list was written and names a game; otherwise the missing --title below would
    // prove nothing.
    EXPECT_NE(Listed.find(".nes"), std::string::npos) << Listed;
    EXPECT_EQ(Listed.find("--title"), std::string::npos) << Listed;
}

TEST_P(OpenMenuCliMachine, TitleIsIgnoredByStockFirmware) {
    if (TooLargeUnderSanitizers(GetParam()))
        GTEST_SKIP() << "images above 8 MiB run in the debug build's tests";
    const TMachineInfo& Machine = *FindMachine(GetParam());
    std::string Number = std::to_string(Machine.Number);
    std::string Game = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    MakePassingFirmware(Machine.Number).WriteTo(Dir / "fw");
    std::string Plain = (Dir / "plain.bin").string(), Titled = (Dir / "titled.bin").string();
    TChildResult Stock = Run({"make", "--machine", Number, "--firmware", (Dir / "fw").string(),
                              "-o", Plain, Game});
    ASSERT_EQ(Stock.ExitCode, 0) << Stock.Stderr;
    // The two commands differ in --title and the output path alone, so any difference between the
    // images would come from the title.
    TChildResult Ignored = Run({"make", "--machine", Number, "--firmware", (Dir / "fw").string(),
                                "--title", "Quilt Night", "-o", Titled, Game});
    EXPECT_EQ(Ignored.Stderr, "romloom-cli: warning: --title is ignored: the image carries the "
                              "firmware of " +
                                  std::string(Machine.DisplayName) +
                                  ", whose menu shows its own title\n");
    EXPECT_TRUE(ReadBytes(Plain) == ReadBytes(Titled));
    TChildResult StockInspect = Run({"inspect", "--json", "--machine", Number, Titled});
    // The title is null and not an empty text: for stock firmware inspect reports none.
    EXPECT_NE(StockInspect.Stdout.find("\"title\": null"), std::string::npos);
}

} // namespace
