#include "cli/RunProgram.h"

#include "core/Paths.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "core/CommandLine.h"

#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

int RunProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments) {
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef _WIN32
    std::wstring CommandLine = WindowsCommandLine(Program, Arguments);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    if (!CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &Startup, &Process))
        return -1;
    WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD Code = 0;
    int ExitCode = GetExitCodeProcess(Process.hProcess, &Code) ? int(Code) : -1;
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
    return ExitCode;
#else
    std::vector<std::string> Strings = {Program.string()};
    Strings.insert(Strings.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (std::string& Text : Strings)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    pid_t Child = 0;
    if (posix_spawn(&Child, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0)
        return -1;
    int Status = 0;
    if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
#endif
}

std::filesystem::path FindProgram(const std::string& Name,
                                  const std::vector<std::filesystem::path>& Extra) {
#ifdef _WIN32
    const char Separator = ';';
    const std::string FileName = Name + ".exe";
#else
    const char Separator = ':';
    const std::string FileName = Name;
#endif
    std::vector<std::filesystem::path> Folders;
    if (const char* Path = std::getenv("PATH")) {
        std::string List = Path;
        for (size_t Start = 0;;) {
            size_t End = List.find(Separator, Start);
            std::string Folder = List.substr(Start, End - Start);
            if (!Folder.empty())
                Folders.push_back(PathFromUtf8(Folder));
            if (End == std::string::npos)
                break;
            Start = End + 1;
        }
    }
    Folders.insert(Folders.end(), Extra.begin(), Extra.end());
    for (const auto& Folder : Folders) {
        std::error_code Error;
        std::filesystem::path Candidate = Folder / FileName;
        if (std::filesystem::is_regular_file(Candidate, Error))
            return Candidate;
    }
    return {};
}
