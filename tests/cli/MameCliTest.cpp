// romloom-cli with MAME: the driver in info, test --emulator mame, a failed
// emulator start, and the split-halves warning of make.
#include "app/Mame.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using TBytes = std::vector<uint8_t>;
using nlohmann::json;

class MameCli : public TCliTest {
protected:
    // MAME's rom folders go to a temporary folder of the test's own, here and
    // in romloom-cli.
    TScopedEnv Temp{"TMPDIR", (Dir / "tmp").string()};

    MameCli() {
        for (const char* Sub : {"xdg", "home", "out", "tmp", "bin"})
            std::filesystem::create_directories(Dir / Sub);
        for (uint32_t Machine : {0u, 1u, 8u})
            MakePassingFirmware(Machine).WriteTo(Dir / "fw");
    }

    // A stand-in named like MAME: it records its arguments and copies the rom
    // folder it was given (its third argument) before it ends with Code.
    std::filesystem::path FakeMame(const std::string& Name, int Code = 0) const {
        std::filesystem::path File = Dir / "bin" / Name;
        std::string Text = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
                           "[ -d \"$3\" ] && cp -R \"$3\" \"$0.seen\"\nexit " +
                           std::to_string(Code) + "\n";
        WriteBytes(File, TBytes(Text.begin(), Text.end()));
        std::filesystem::permissions(File, std::filesystem::perms::owner_all);
        return File;
    }

    // The arguments the stand-in was last started with, one per line.
    static std::vector<std::string> Arguments(const std::filesystem::path& Fake) {
        std::vector<std::string> Lines;
        std::string Text = ReadText(Fake.string() + ".args");
        for (size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos;
             Start = End + 1)
            Lines.push_back(Text.substr(Start, End - Start));
        return Lines;
    }

    TArgs Test(uint32_t Machine, const std::filesystem::path& Emulator,
               const std::vector<std::string>& Games) const {
        TArgs Args = {"test",       "--machine",           std::to_string(Machine),
                      "--firmware", (Dir / "fw").string(), "-o",
                      Out(),        "--emulator",          Emulator.string()};
        Args.insert(Args.end(), Games.begin(), Games.end());
        return Args;
    }

    TBytes Flat(uint32_t Machine, const std::vector<std::string>& Games) const {
        TRomloom Rom = MakeBuilder(Machine, Dir / "fw");
        for (size_t i = 0; i < Games.size(); ++i)
            Rom.AddGame(Games[i], MakeMenuName(Rom.Input(), BaseName(Games[i]), uint32_t(i + 1)));
        return Build(Rom);
    }
};

TEST_F(MameCli, InfoNamesTheDriverInTextAndJson) {
    TChildResult Bitt = Run({"info", "8"});
    ASSERT_EQ(Bitt.ExitCode, 0) << Bitt.Stderr;
    EXPECT_NE(Bitt.Stdout.find("MAME driver:       bittboy (ROM file "
                               "\"bittboy_flash_read_s29gl256n-tf-v2.bin\", 33,554,432 bytes; "
                               "driver status good)\n"),
              std::string::npos)
        << Bitt.Stdout;
    TChildResult White = Run({"info", "0"});
    EXPECT_NE(White.Stdout.find("MAME driver:       tup240 (ROM file \"mini_arcade240.bin\", "
                                "8,388,608 bytes; driver status preliminary)\n"
                                "  extra file \"internal.bin\", 4,096 bytes, required (yours to "
                                "provide)\n"),
              std::string::npos)
        << White.Stdout;
    EXPECT_NE(Run({"info", "12"})
                  .Stdout.find("  extra file \"mystery chip.bin\", 256 bytes, "
                               "optional\n"),
              std::string::npos);
    EXPECT_NE(Run({"info", "1"}).Stdout.find("MAME driver:       none\n"), std::string::npos);

    json Pocket = json::parse(Run({"info", "7", "--json"}).Stdout)["mame"];
    EXPECT_EQ(Pocket, json({{"driver", "fcpocket"},
                            {"rom_file", "s29gl01gp.bin"},
                            {"file_size", 134217728},
                            {"status", "good"},
                            {"extra_files", json::array()}}));
    json Ct885 = json::parse(Run({"info", "17", "--json"}).Stdout)["mame"];
    EXPECT_EQ(Ct885["extra_files"],
              json::parse(R"([{"name": "mystery chip.bin", "size": 256, "required": true}])"));
    EXPECT_TRUE(json::parse(Run({"info", "1", "--json"}).Stdout)["mame"].is_null());
    json All = json::parse(Run({"machines", "--json"}).Stdout);
    EXPECT_EQ(All[9]["mame"]["driver"], "bittboy");
}

#ifndef _WIN32
// The rom folder of a Test stays while its MAME runs, whoever cleans up
// meanwhile: MAME holds the folder's lock, which it got from romloom-cli; once
// MAME has ended, the next clean-up removes the folder.
TEST_F(MameCli, RomFolderStaysWhileItsMameRuns) {
    std::filesystem::path Mame = Dir / "bin" / "mame";
    std::string Script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
                         "while [ ! -e \"$0.stop\" ]; do sleep 0.05; done\n: > \"$0.done\"\n";
    WriteBytes(Mame, TBytes(Script.begin(), Script.end()));
    std::filesystem::permissions(Mame, std::filesystem::perms::owner_all);
    std::string Game = WriteNesFile(Dir.Path(), "hero.nes", {}).string();
    TChildResult Result = Run(Test(0, Mame, {Game}));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    std::filesystem::path Folder = Arguments(Mame).at(2);
    ASSERT_TRUE(std::filesystem::is_directory(Folder));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // romloom-cli has ended; its MAME still runs.
    std::filesystem::path Other = CreateMameRomFolder(std::chrono::minutes(0));
    EXPECT_TRUE(std::filesystem::exists(Folder / "tup240" / "mini_arcade240.bin"));
    WriteBytes(Mame.string() + ".stop", {});
    for (int Wait = 0; Wait < 200 && !std::filesystem::exists(Mame.string() + ".done"); ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CreateMameRomFolder(std::chrono::minutes(0));
    EXPECT_FALSE(std::filesystem::exists(Folder));
    EXPECT_TRUE(std::filesystem::exists(Other)) << "this program's own folder is still in use";
}

TEST_F(MameCli, TestWithMameRunsTheDriverOnTheFlatImage) {
    std::filesystem::path Mame = FakeMame("Mame64");
    std::string Game = WriteNesFile(Dir.Path(), "hero.nes", {}).string();
    TChildResult Result = Run(Test(0, Mame, {Game}));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    std::vector<std::string> Args = Arguments(Mame);
    ASSERT_EQ(Args.size(), 5u);
    EXPECT_EQ(Args[0], "tup240");
    EXPECT_EQ(Args[1], "-rompath");
    std::filesystem::path Folder = Args[2];
    EXPECT_EQ(Args[3], "-window");
    EXPECT_EQ(Args[4], "-skip_gameinfo");
    EXPECT_EQ(Folder.parent_path(), Dir / "tmp");
    EXPECT_EQ(Result.Stdout.substr(Result.Stdout.find("MAME driver:")),
              "MAME driver: tup240\nROM folder: " + Folder.string() + "\n");
    std::filesystem::path Own = Dir / "xdg" / "romloom" / "firmware" / "tup240" / "internal.bin";
    EXPECT_EQ(
        Result.Stderr,
        "romloom-cli: warning: MAME's driver tup240 needs \"internal.bin\" (4,096 bytes) from "
        "your own machine; a zero-filled stand-in was written in its place (put your copy at " +
            Own.string() + " to use it)\n");
    // What MAME found when it started: the flat image and the stand-in.
    std::filesystem::path Seen = Mame.string() + ".seen";
    EXPECT_TRUE(ReadBytes(Seen / "tup240" / "mini_arcade240.bin") == Flat(0, {Game}));
    EXPECT_EQ(ReadBytes(Seen / "tup240" / "internal.bin"), TBytes(4096, 0));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "out")); // no test file

    // A copy of the user's own file goes in instead, without a warning.
    std::filesystem::create_directories(Own.parent_path());
    WriteBytes(Own, TBytes(4096, 0x42));
    std::filesystem::remove_all(Seen);
    TArgs Json = Test(0, Mame, {Game});
    Json.push_back("--json");
    Result = Run(Json);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Stderr, "");
    EXPECT_EQ(ReadBytes(Seen / "tup240" / "internal.bin"), TBytes(4096, 0x42));
    json Report = json::parse(Result.Stdout);
    EXPECT_EQ(Report["mame_driver"], "tup240");
    EXPECT_EQ(Report["header"], false);
    EXPECT_EQ(Report["rom_size"], 0x800000);
    EXPECT_EQ(Arguments(Mame)[2], Report["rom_folder"]);
    EXPECT_NE(Report["rom_folder"], Folder.string()); // a fresh folder for each start
    EXPECT_FALSE(Report.contains("test_file"));
}

#ifndef _WIN32
// "mame" alone is found on PATH (or where MAME installs itself), and no -o is needed.
TEST_F(MameCli, BareMameIsFoundAndNeedsNoOutput) {
    std::filesystem::path Mame = FakeMame("mame");
    const char* Old = std::getenv("PATH");
    std::string Before = Old ? Old : "";
    SetEnv("PATH", (Dir / "bin").string() + ":" + Before);
    TChildResult Result =
        Run({"test", "--machine", "0", "--firmware", (Dir / "fw").string(), "--emulator", "mame",
             WriteNesFile(Dir.Path(), "hero.nes", {}).string()});
    SetEnv("PATH", Before);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    ASSERT_EQ(Arguments(Mame).size(), 5u);
    EXPECT_EQ(Arguments(Mame)[0], "tup240");
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "out"));
}
#endif

TEST_F(MameCli, MachineWithoutDriverSaysSoAndStartsMameOnTheTestFile) {
    std::filesystem::path Mame = FakeMame("mame");
    TChildResult Result = Run(Test(1, Mame, {WriteNesFile(Dir.Path(), "a.nes", {}).string()}));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Result.Stderr, "romloom-cli: warning: MAME has no driver for Mini/Micro Arcade "
                             "Machine (240-in-1) [black]; Test starts it on the headered test "
                             "file\n");
    EXPECT_EQ(ReadText(Mame.string() + ".args"), Out() + ".nes\n");
    EXPECT_EQ(ReadBytes(Out() + ".nes").size(), 16u + 0x800000);
}

// Any emulator: one that cannot start or ends at once with an error is exit 1
// with one stderr line; the build itself is done by then.
TEST_F(MameCli, FailedEmulatorStartIsExitOne) {
    std::string Game = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    std::filesystem::path Missing = Dir / "bin" / "no emulator";
    std::filesystem::path Failing = FakeMame("emulator", 1);
    std::filesystem::path FailingMame = FakeMame("mame", 2);
    std::filesystem::path MissingMame = Dir / "gone" / "mame";
    struct TCase {
        std::filesystem::path Program;
        uint32_t Machine;
        std::string Error;
    };
    for (const TCase& Case : {
             TCase{Missing, 0,
                   "cannot start the emulator \"" + Missing.string() +
                       "\". No such file or directory\n"},
             TCase{Failing, 0,
                   "the emulator \"" + Failing.string() +
                       "\" exited with code 1 right after it started\n"},
             TCase{FailingMame, 8,
                   "the emulator \"" + FailingMame.string() +
                       "\" exited with code 2 right after it started\n"},
             TCase{MissingMame, 8,
                   "cannot start the emulator \"" + MissingMame.string() +
                       "\". No such file or directory\n"},
         }) {
        SCOPED_TRACE(Case.Program.string());
        TChildResult Result = Run(Test(Case.Machine, Case.Program, {Game}));
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(Result.Stderr, Case.Error);
        // A MAME that did not start has no use for its rom folder: it is gone at once.
        EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));
        // Under --json stdout holds the error object alone, no report before it.
        TArgs Json = Test(Case.Machine, Case.Program, {Game});
        Json.push_back("--json");
        Result = Run(Json);
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(json::parse(Result.Stdout),
                  json({{"error", Case.Error.substr(0, Case.Error.size() - 1)}}));
    }
}
#endif

// Thirty 512 KiB PRG games fill the BittBoy's image up to 16 MiB, so the next
// game's PRG ends there and its CHR starts above.
// One warning line names the split games; the report lists each; with
// --same-half there is none to name. The filler draws into CHR RAM, which
// the BittBoy lacks: one line says so, though it is given thirty times.
TEST_F(MameCli, MakeWarnsOnceAboutGamesSplitAcrossTheSharedLine) {
    std::string Filler =
        WriteNesFile(Dir.Path(), "filler.nes", {.PrgSize = 0x80000, .ChrSize = 0}).string();
    std::string Split =
        WriteNesFile(Dir.Path(), "split.nes", {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4})
            .string();
    TArgs Args = {"make", "--machine", "8", "--firmware", (Dir / "fw").string(), "-o", Out()};
    for (int i = 0; i < 30; ++i)
        Args.push_back(Filler);
    Args.push_back(Split);
    Args.push_back("--report");
    Args.push_back((Dir / "report.txt").string());
    TChildResult Result = Run(Args);
    EXPECT_EQ(Result.ExitCode, 0);
    const std::string ChrRam = "romloom-cli: warning: " + Filler +
                               ": the game draws its tiles into CHR RAM, which this machine's "
                               "chip does not provide: it may show no graphics\n";
    EXPECT_EQ(Result.Stderr, ChrRam +
                                 "romloom-cli: warning: 1 game has its PRG and CHR data in "
                                 "different 16 MiB halves of the image, so the machine may show "
                                 "it without graphics (" +
                                 Split + "); --same-half keeps each game in one half\n");
    EXPECT_EQ(ReadBytes(Out()).size(), 0x2000000u);
    auto Report = ReadBytes(Dir / "report.txt");
    EXPECT_NE(std::string(Report.begin(), Report.end())
                  .find("  31  " + Split + ": its PRG and CHR data lie in different 16 MiB halves"),
              std::string::npos);

    Args.push_back("--same-half");
    TChildResult Same = Run(Args);
    EXPECT_EQ(Same.ExitCode, 0);
    EXPECT_EQ(Same.Stderr, ChrRam);
}

} // namespace
