/*
 * Finds a MAME to test with and runs it to its end or to a time limit. RunMameHeadless asks
 * TestMame for the program, makes the work folders, starts it with its output going to files, and
 * turns the way it ended into a TMameRunResult. A run that cannot happen is reported through
 * Stderr with ExitCode left at -1, not by an exception of its own.
 */
#include "support/MameRun.h"

#include "app/Mame.h"
#include "support/Fixtures.h"

#include "platform/Process.h"

#include <chrono>
#include <cstdlib>

#ifndef _WIN32
namespace {

[[maybe_unused]] std::string ReadText(const std::filesystem::path& File) {
    std::error_code Error;
    // Output that was never created reads as empty text.
    if (!std::filesystem::exists(File, Error))
        return {};
    std::vector<uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
}

} // namespace
#endif

std::filesystem::path TestMame() {
#ifdef _WIN32
    return {};
#else
    if (SanitizedBuild())
        return {};
    std::error_code Error;
    // A chosen path that does not exist gives an empty result and no fallback, so a mistyped
    // setting cannot quietly test another MAME. An empty value counts as unset.
    if (const char* Chosen = std::getenv("ROMLOOM_MAME"); Chosen && *Chosen)
        return std::filesystem::exists(Chosen, Error) ? std::filesystem::path(Chosen)
                                                      : std::filesystem::path();
    if (std::filesystem::exists("/usr/games/mame", Error))
        return "/usr/games/mame";
    return FindProgram({"mame"});
#endif
}

std::string MameMissing() {
    if (SanitizedBuild())
        return "MAME runs in the debug build's tests only: it is not instrumented, and what "
               "prepares its runs is tested here without it";
    return "MAME is not installed (/usr/games/mame); install the mame package to run this test";
}

#ifndef _WIN32
namespace {
std::vector<std::string> ArgumentsOf(const TMameRunOptions& Options) {
    std::vector<std::string> Arguments = HeadlessMameArguments(
        {Options.Driver, Options.RomFolder, Options.Work, Options.Seconds, Options.Script});
    Arguments.insert(Arguments.end(), Options.Extra.begin(), Options.Extra.end());
    return Arguments;
}
} // namespace
#endif

TMameRunResult RunMameHeadless([[maybe_unused]] const TMameRunOptions& Options) {
    TMameRunResult Result;
#ifdef _WIN32
    (void)Options;
    Result.Stderr = "MAME runs are not supported on Windows";
#else
    std::filesystem::path Program = TestMame();
    if (Program.empty()) {
        Result.Stderr = MameMissing();
        return Result;
    }
    // This also makes Work itself, which must exist before the output files below can be opened in
    // it.
    for (const char* Sub : {"cfg", "nvram", "snap"})
        std::filesystem::create_directories(Options.Work / Sub);
    std::filesystem::path Out = Options.Work / "mame-stdout.txt";
    std::filesystem::path Err = Options.Work / "mame-stderr.txt";
    TProcess Mame(Program, ArgumentsOf(Options), TProcessOutput{Out, Err});
    TProcessEnd End = Mame.Wait(std::chrono::seconds(Options.KillAfter));
    if (End.Kind == TProcessEnd::TKind::NotStarted) {
        Result.Stderr = "MAME could not be started";
        return Result;
    }
    // Still running after KillAfter seconds: the process is ended before its files are read, and
    // ExitCode stays -1. An end by a signal matches neither branch, so it leaves -1 with Killed
    // false.
    if (End.Kind == TProcessEnd::TKind::Running) {
        Mame.End();
        Result.Killed = true;
    } else if (End.Kind == TProcessEnd::TKind::Exited) {
        Result.ExitCode = End.Code;
    }
    Result.Stdout = ReadText(Out);
    Result.Stderr = ReadText(Err);
#endif
    return Result;
}
