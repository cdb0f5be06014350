#include "support/ChildProcess.h"

#include "core/Paths.h"
#include "support/Fixtures.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32
// Quotes one argument so that the C runtime's parser gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& Argument) {
    if (!Argument.empty() && Argument.find_first_of(L" \t\"") == std::wstring::npos)
        return Argument;
    std::wstring Quoted = L"\"";
    size_t Backslashes = 0;
    for (wchar_t c : Argument) {
        if (c == L'\\') {
            ++Backslashes;
            continue;
        }
        Quoted.append(c == L'"' ? 2 * Backslashes + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Quoted += c;
    }
    Quoted.append(2 * Backslashes, L'\\');
    return Quoted + L"\"";
}

HANDLE InheritableFile(const std::filesystem::path& File) {
    SECURITY_ATTRIBUTES Security{sizeof Security, nullptr, TRUE};
    return CreateFileW(File.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Security, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Spawn(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
          const std::filesystem::path& Out, const std::filesystem::path& Err) {
    std::wstring CommandLine = QuoteArgument(Program.wstring());
    for (const std::string& Argument : Arguments)
        CommandLine += L" " + QuoteArgument(PathFromUtf8(Argument).wstring());
    HANDLE OutFile = InheritableFile(Out);
    HANDLE ErrFile = InheritableFile(Err);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    Startup.hStdOutput = OutFile;
    Startup.hStdError = ErrFile;
    PROCESS_INFORMATION Process{};
    int ExitCode = -1;
    if (CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &Startup, &Process)) {
        WaitForSingleObject(Process.hProcess, INFINITE);
        DWORD Code = 0;
        if (GetExitCodeProcess(Process.hProcess, &Code))
            ExitCode = int(Code);
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
    }
    CloseHandle(OutFile);
    CloseHandle(ErrFile);
    return ExitCode;
}
#else
int Spawn(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
          const std::filesystem::path& Out, const std::filesystem::path& Err) {
    std::vector<std::string> Strings = {Program.string()};
    Strings.insert(Strings.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (std::string& Text : Strings)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child = 0;
    int Started = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    int Status = 0;
    if (Started != 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
}
#endif

std::string ReadText(const std::filesystem::path& File) {
    std::vector<uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
}

} // namespace

TChildResult RunChild(const std::filesystem::path& Program,
                      const std::vector<std::string>& Arguments,
                      const std::filesystem::path& Scratch) {
    std::filesystem::path Out = Scratch / "child-stdout.txt";
    std::filesystem::path Err = Scratch / "child-stderr.txt";
    TChildResult Result;
    Result.ExitCode = Spawn(Program, Arguments, Out, Err);
    Result.Stdout = ReadText(Out);
    Result.Stderr = ReadText(Err);
    std::error_code Ignored;
    std::filesystem::remove(Out, Ignored);
    std::filesystem::remove(Err, Ignored);
    return Result;
}

TChildResult RunCli(const std::vector<std::string>& Arguments,
                    const std::filesystem::path& Scratch) {
    return RunChild(ROMLOOM_CLI_PATH, Arguments, Scratch);
}
