#include "support/MameRun.h"

#include "app/Mame.h"
#include "support/Fixtures.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#ifndef _WIN32
namespace {

[[maybe_unused]] std::string ReadText(const std::filesystem::path& File) {
    std::error_code Error;
    if (!std::filesystem::exists(File, Error))
        return {};
    std::vector<uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
}

} // namespace
#endif

std::filesystem::path FindMame() {
#ifdef _WIN32
    return {};
#else
    if (SanitizedBuild())
        return {};
    std::error_code Error;
    if (const char* Chosen = std::getenv("ROMLOOM_MAME"); Chosen && *Chosen)
        return std::filesystem::exists(Chosen, Error) ? std::filesystem::path(Chosen)
                                                      : std::filesystem::path();
    if (std::filesystem::exists("/usr/games/mame", Error))
        return "/usr/games/mame";
    if (const char* Path = std::getenv("PATH")) {
        std::string List = Path;
        for (size_t Start = 0; Start <= List.size();) {
            size_t End = List.find(':', Start);
            if (End == std::string::npos)
                End = List.size();
            std::filesystem::path Candidate =
                std::filesystem::path(List.substr(Start, End - Start)) / "mame";
            if (End > Start && std::filesystem::is_regular_file(Candidate, Error))
                return Candidate;
            Start = End + 1;
        }
    }
    return {};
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
    std::filesystem::path Mame = FindMame();
    if (Mame.empty()) {
        Result.Stderr = MameMissing();
        return Result;
    }
    for (const char* Sub : {"cfg", "nvram", "snap"})
        std::filesystem::create_directories(Options.Work / Sub);
    std::filesystem::path Out = Options.Work / "mame-stdout.txt";
    std::filesystem::path Err = Options.Work / "mame-stderr.txt";

    std::vector<std::string> Strings = {Mame.string()};
    for (std::string& Argument : ArgumentsOf(Options))
        Strings.push_back(std::move(Argument));
    std::vector<char*> Argv;
    for (std::string& Text : Strings)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child = 0;
    int Started = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Started != 0) {
        Result.Stderr = "MAME could not be started";
        return Result;
    }
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Options.KillAfter);
    int Status = 0;
    while (waitpid(Child, &Status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= Deadline) {
            kill(Child, SIGKILL);
            waitpid(Child, &Status, 0);
            Result.Killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!Result.Killed && WIFEXITED(Status))
        Result.ExitCode = WEXITSTATUS(Status);
    Result.Stdout = ReadText(Out);
    Result.Stderr = ReadText(Err);
#endif
    return Result;
}
