/*
 * Starts a child program, waits for it or kills it, and looks programs up in a list of folders.
 * The constructor records a failed start in FEnd instead of throwing, and sets its kind to Running
 * only once the child exists. Wait, End and the POSIX destructor test that kind first, so a child
 * already reaped is not waited for or signalled again through a process id that may since belong
 * to another program. End kills and then relies on Wait to collect the result.
 */
#include "platform/Process.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "platform/CommandLine.h"

#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The system allocates Text, hence LocalFree. When it knows no message, Text stays null and the
// code itself is given, as in "error 5". Trailing line ends and full stops go, so that the reason
// fits inside a longer message.
std::string WindowsReason(DWORD Code) {
    wchar_t* Text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::wstring Wide = Text ? Text : L"error " + std::to_wstring(Code);
    LocalFree(Text);
    while (!Wide.empty() && (Wide.back() == L'\n' || Wide.back() == L'\r' || Wide.back() == L'.'))
        Wide.pop_back();
    return Utf8FromPath(fs::path(Wide));
}
#else
// Code holds a signal number or an exit status depending on the kind, so read the kind first.
TProcessEnd EndOf(int Status) {
    if (WIFSIGNALED(Status))
        return {TProcessEnd::TKind::Signalled, WTERMSIG(Status), ""};
    return {TProcessEnd::TKind::Exited, WIFEXITED(Status) ? WEXITSTATUS(Status) : 0, ""};
}
#endif

// Folders can pass the X_OK test too, so the regular file test comes first; its error_code form
// turns a missing or unreadable path into false instead of an exception.
bool Runnable(const fs::path& File) {
    std::error_code Error;
    if (!fs::is_regular_file(File, Error))
        return false;
#ifdef _WIN32
    return true;
#else
    return ::access(File.c_str(), X_OK) == 0;
#endif
}

} // namespace

TProcess::TProcess(const fs::path& Program, const std::vector<std::string>& Arguments,
                   const TProcessOutput& Output) {
    // What we printed comes before what the program prints.
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef _WIN32
    std::wstring CommandLine = WindowsCommandLine(Program, Arguments);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    std::vector<HANDLE> Opened;
    // The TRUE in Security makes the handle inheritable, without which the child could not use it.
    // Our own standard handles are returned but kept out of Opened, as closing those would cut off
    // this process's output.
    auto Redirect = [&](const fs::path& File, DWORD Standard) {
        if (File.empty())
            return GetStdHandle(Standard);
        SECURITY_ATTRIBUTES Security{sizeof Security, nullptr, TRUE};
        HANDLE Handle = CreateFileW(File.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Security,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Handle != INVALID_HANDLE_VALUE)
            Opened.push_back(Handle);
        else
            FEnd.Reason = WindowsReason(GetLastError());
        return Handle;
    };
    bool Redirected = !Output.Stdout.empty() || !Output.Stderr.empty();
    if (Redirected) {
        HANDLE Out = Redirect(Output.Stdout, STD_OUTPUT_HANDLE);
        // One file for both streams shares one handle: a second open for writing would be refused,
        // since the first shares reading only.
        HANDLE Err = Out == INVALID_HANDLE_VALUE || Output.Stderr == Output.Stdout
                         ? Out
                         : Redirect(Output.Stderr, STD_ERROR_HANDLE);
        if (Err == INVALID_HANDLE_VALUE) {
            for (HANDLE Handle : Opened)
                CloseHandle(Handle);
            return;
        }
        // This flag makes all three handles count, so input has to be passed on even though it is
        // never redirected.
        Startup.dwFlags = STARTF_USESTDHANDLES;
        Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        Startup.hStdOutput = Out;
        Startup.hStdError = Err;
    }
    PROCESS_INFORMATION Process{};
    bool Started = CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, Redirected,
                                  0, nullptr, nullptr, &Startup, &Process);
    // Read before the handles are closed, because CloseHandle may replace the last error.
    DWORD Error = GetLastError();
    for (HANDLE Handle : Opened)
        CloseHandle(Handle);
    if (!Started) {
        FEnd.Code = int(Error);
        FEnd.Reason = WindowsReason(Error);
        return;
    }
    CloseHandle(Process.hThread);
    FHandle = Process.hProcess;
    FEnd.Kind = TProcessEnd::TKind::Running;
#else
    std::vector<std::string> Strings = {Program.string()};
    Strings.insert(Strings.end(), Arguments.begin(), Arguments.end());
    // Argv points into the strings, so Strings must be complete before this loop and stay
    // unchanged until the spawn.
    std::vector<char*> Argv;
    for (std::string& Text : Strings)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    constexpr int Flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (!Output.Stdout.empty())
        posix_spawn_file_actions_addopen(&Actions, 1, Output.Stdout.c_str(), Flags, 0600);
    // Actions run in the child in the order added, so descriptor 1 is already the file when it is
    // duplicated. Sharing one file offset keeps the two streams from overwriting each other, as
    // two separate opens would.
    if (!Output.Stderr.empty() && Output.Stderr == Output.Stdout)
        posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    else if (!Output.Stderr.empty())
        posix_spawn_file_actions_addopen(&Actions, 2, Output.Stderr.c_str(), Flags, 0600);
    pid_t Child = 0;
    // The error comes back as the result, not in errno. PATH is not searched: a bare name means a
    // file in the current folder, which is why FindProgram returns paths.
    int Error = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0) {
        FEnd.Code = Error;
        FEnd.Reason = SystemReason(Error);
        return;
    }
    FPid = Child;
    FEnd.Kind = TProcessEnd::TKind::Running;
#endif
}

// Dropping a running child does not end it; call End for that. The thread copies the process id
// because it outlives this object.
TProcess::~TProcess() {
#ifdef _WIN32
    if (FHandle)
        CloseHandle(FHandle);
#else
    if (FEnd.Kind != TProcessEnd::TKind::Running)
        return;
    // Reaped whenever it ends, so no zombie is left behind.
    std::thread([Pid = FPid] {
        int Status = 0;
        while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
#endif
}

TProcessEnd TProcess::Wait(std::optional<std::chrono::milliseconds> Limit) {
    if (FEnd.Kind != TProcessEnd::TKind::Running)
        return FEnd;
#ifdef _WIN32
    // On a timeout FEnd stays Running, so the caller may wait again or call End.
    DWORD Waited = WaitForSingleObject(FHandle, Limit ? DWORD(Limit->count()) : INFINITE);
    if (Waited != WAIT_OBJECT_0)
        return FEnd;
    DWORD Code = 0;
    GetExitCodeProcess(FHandle, &Code);
    FEnd = {TProcessEnd::TKind::Exited, int(Code), ""};
#else
    // The deadline matters only with a limit, as wait4 otherwise blocks and does not return 0. A
    // limit of 25 ms polls at about 0, 10, 20 and 30 ms, then gives up with FEnd still Running; a
    // limit of 0 polls once.
    auto Deadline = std::chrono::steady_clock::now() + Limit.value_or(std::chrono::milliseconds(0));
    for (;;) {
        int Status = 0;
        struct rusage Usage {};
        pid_t Done = ::wait4(FPid, &Status, Limit ? WNOHANG : 0, &Usage);
        if (Done == FPid) {
            FEnd = EndOf(Status);
            FEnd.PeakMemoryKiB = Usage.ru_maxrss;
            break;
        }
        if (Done < 0 && errno != EINTR) {
            // Someone else reaped it: nothing more to learn.
            FEnd = {TProcessEnd::TKind::Exited, 0, ""};
            break;
        }
        if (Done == 0 && std::chrono::steady_clock::now() >= Deadline)
            break;
        if (Done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#endif
    return FEnd;
}

TProcessEnd TProcess::End() {
    if (FEnd.Kind != TProcessEnd::TKind::Running)
        return FEnd;
#ifdef _WIN32
    TerminateProcess(FHandle, 1);
#else
    ::kill(FPid, SIGKILL);
#endif
    // No limit is needed, since SIGKILL cannot be caught or ignored. A child that finished just
    // before the kill still reports its own exit code.
    return Wait();
}

std::string Describe(const TProcessEnd& End) {
    switch (End.Kind) {
    case TProcessEnd::TKind::NotStarted:
        return "could not be started: " + End.Reason;
    case TProcessEnd::TKind::Exited:
        return Format("exit code %d", End.Code);
    case TProcessEnd::TKind::Signalled:
        return Format("ended by signal %d", End.Code);
    case TProcessEnd::TKind::Running:
        break;
    }
    return "still running";
}

std::string PathVariable() {
#ifdef _WIN32
    wchar_t Value[32768];
    DWORD Length = GetEnvironmentVariableW(L"PATH", Value, DWORD(std::size(Value)));
    // Length is 0 when the variable is unset or empty, and the size needed when it does not fit;
    // both give an empty string.
    if (Length == 0 || Length >= std::size(Value))
        return {};
    return Utf8FromPath(fs::path(std::wstring(Value, Length)));
#else
    const char* Value = std::getenv("PATH");
    return Value ? Value : "";
#endif
}

fs::path FindProgram(const std::vector<std::string>& Names, const std::string& PathVariable,
                     const std::vector<fs::path>& Extra) {
#ifdef _WIN32
    constexpr char Separator = ';';
#else
    constexpr char Separator = ':';
#endif
    // Names go before folders: the first name found in the last folder wins over the second name
    // in the first one. Extra is tried only after every name has failed.
    for (std::string Name : Names) {
#ifdef _WIN32
        if (PathFromUtf8(Name).extension().empty())
            Name += ".exe";
#endif
        // With ':' as separator, "/a::/b" gives /a from 0 to 2, skips the empty entry at 3, gives
        // /b from 4 to 6, and stops at Start 7.
        for (size_t Start = 0; Start <= PathVariable.size();) {
            size_t End = PathVariable.find(Separator, Start);
            if (End == std::string::npos)
                End = PathVariable.size();
            // An empty entry is no folder here: the current one is not searched.
            if (End > Start) {
                fs::path File = PathFromUtf8(PathVariable.substr(Start, End - Start)) / PathFromUtf8(Name);
                if (Runnable(File))
                    return File;
            }
            Start = End + 1;
        }
    }
    for (const fs::path& File : Extra)
        if (Runnable(File))
            return File;
    return {};
}

fs::path FindProgram(const std::vector<std::string>& Names, const std::vector<fs::path>& Extra) {
    return FindProgram(Names, PathVariable(), Extra);
}
