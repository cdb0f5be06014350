// Starting an emulator and noticing when it fails at once.
#include "app/Emulator.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef _WIN32
namespace {

using namespace std::chrono_literals;

// The script writes its file while the test runs on, so this waits up to 100 times 20 ms, about
// two seconds, for it to appear.
std::string ReadText(const std::filesystem::path& File) {
    for (int i = 0; i < 100 && !std::filesystem::exists(File); ++i)
        std::this_thread::sleep_for(20ms);
    std::vector<uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
}

// Covers both ways to fail: a program that cannot be started, with the system's reason, and one
// that starts but ends badly at once, with its exit code or signal.
TEST(Emulator, FailuresAtTheStartNameTheProgramAndTheReason) {
    TTempDir Dir;
    struct TCase {
        std::string Program;
        std::string Message;
    };
    const std::string Missing = (Dir / "no such emulator").string();
    const std::string NotRunnable = (Dir / "plain.txt").string();
    WriteBytes(NotRunnable, {'x'});
    const std::string ExitOne = Script(Dir, "exit1.sh", "exit 1").string();
    // "$$" is the shell's own process id, so the script ends itself by signal 9 instead of exiting
    // with a code.
    const std::string Killed = Script(Dir, "killed.sh", "kill -9 $$").string();
    for (const TCase& Case : {
             TCase{Missing,
                   "cannot start the emulator \"" + Missing + "\". No such file or directory"},
             TCase{NotRunnable,
                   "cannot start the emulator \"" + NotRunnable + "\". Permission denied"},
             TCase{ExitOne,
                   "the emulator \"" + ExitOne + "\" exited with code 1 right after it started"},
             TCase{Killed,
                   "the emulator \"" + Killed + "\" was ended by signal 9 right after it started"},
             TCase{"false", "the emulator \"false\" exited with code 1 right after it started"},
         })
        EXPECT_EQ(MessageOf([&] { StartEmulator(Case.Program, {"game.nes"}); }), Case.Message);
}

// A program that exits with 0 at once and one still running when the watch ends both count as
// started.
TEST(Emulator, ARunningOrCleanlyEndedProgramIsASuccess) {
    TTempDir Dir;
    EXPECT_EQ(MessageOf([] { StartEmulator("true", {}); }), "(no error)");
    // The arguments arrive as a list, unchanged by any shell.
    std::filesystem::path Runner = Script(
        Dir, "runner.sh", "exec >/dev/null 2>&1; printf '%s\\n' \"$@\" > \"$0.args\"; sleep 30");
    // A shell would split, unquote, execute or cut off these; the file must show them as they are,
    // one per line.
    const std::vector<std::string> Arguments = {"a b", "\"q\"", "$(touch pwned)", "; exit 3"};
    auto Start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf([&] { StartEmulator(Runner.string(), Arguments); }), "(no error)");
    auto Took = std::chrono::steady_clock::now() - Start;
    // The script sleeps for 30 seconds, so these bounds show that the call watched for about a
    // second and then returned without waiting for the end.
    EXPECT_GE(Took, 900ms);
    EXPECT_LT(Took, 10s); // well before the program ends
    EXPECT_EQ(ReadText(Runner.string() + ".args"), "a b\n\"q\"\n$(touch pwned)\n; exit 3\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The same script exits with 3 after 0.4 seconds: a watch of 100 ms is over by then and sees no
// failure, while one of 10 seconds catches it.
TEST(Emulator, OnlyAnExitWithinTheWatchCounts) {
    TTempDir Dir;
    std::filesystem::path Late = Script(Dir, "late.sh", "sleep 0.4; exit 3");
    EXPECT_EQ(MessageOf([&] { StartEmulator(Late.string(), {}, 100ms); }), "(no error)");
    EXPECT_EQ(MessageOf([&] { StartEmulator(Late.string(), {}, 10s); }),
              "the emulator \"" + Late.string() + "\" exited with code 3 right after it started");
}

} // namespace
#endif
