/*
 * Finds programs and runs them, waiting for each to end. RunProgram has a Windows and a POSIX
 * branch that keep one contract: both outputs go to one file when asked, and -1 stands for a
 * failed start. FindProgram only looks for a file and returns its path, which a caller can pass on
 * to RunProgram.
 */
#include "cli/RunProgram.h"

#include "platform/Paths.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "platform/CommandLine.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

int RunProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
               const std::filesystem::path& OutputTo) {
    // Flushed before the start so that text still in our buffers comes out ahead of the program's
    // own output.
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef _WIN32
    std::wstring CommandLine = WindowsCommandLine(Program, Arguments);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    HANDLE Output = INVALID_HANDLE_VALUE;
    if (!OutputTo.empty()) {
        // TRUE makes the file handle inheritable; without it the child could not write to it.
        SECURITY_ATTRIBUTES Security{sizeof Security, nullptr, TRUE};
        Output = CreateFileW(OutputTo.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Security,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Output == INVALID_HANDLE_VALUE)
            return -1;
        Startup.dwFlags = STARTF_USESTDHANDLES;
        // STARTF_USESTDHANDLES replaces all three handles, so standard input must be filled in
        // with ours as well.
        Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        Startup.hStdOutput = Output;
        Startup.hStdError = Output;
    }
    PROCESS_INFORMATION Process{};
    bool Started =
        CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr,
                       Output != INVALID_HANDLE_VALUE, 0, nullptr, nullptr, &Startup, &Process);
    // The child has its own inherited copy, so ours is closed whether or not the start succeeded.
    if (Output != INVALID_HANDLE_VALUE)
        CloseHandle(Output);
    if (!Started)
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
    // These pointers lead into Strings, which must stay alive and unchanged until the spawn.
    std::vector<char*> Argv;
    for (std::string& Text : Strings)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    if (!OutputTo.empty()) {
        posix_spawn_file_actions_addopen(&Actions, 1, OutputTo.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Actions run in the order added: the file is opened as 1 and then copied to 2, so both
        // streams share one file position and do not overwrite each other.
        posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    }
    pid_t Child = 0;
    int Started = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Started != 0)
        return -1;
    int Status = 0;
    // A program ended by a signal has no exit code, so it gives -1.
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
            // "/a::/b" on POSIX gives "/a", an empty entry that is skipped, and "/b". For the last
            // entry End is npos, and substr cuts the huge length at the end of the text.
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
        // The error_code overload keeps a folder that cannot be read from throwing; the search
        // moves on to the next.
        if (std::filesystem::is_regular_file(Candidate, Error))
            return Candidate;
    }
    return {};
}
