#include "support/ChildProcess.h"

#include "platform/Paths.h"
#include "support/Fixtures.h"

#ifdef _WIN32
#include "platform/CommandLine.h"

#include <windows.h>
#else
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32

HANDLE InheritableFile(const std::filesystem::path& File) {
    SECURITY_ATTRIBUTES Security{sizeof Security, nullptr, TRUE};
    return CreateFileW(File.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Security, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts Program with its output going to Out and Err; the process handle, or
// nullptr with the reason in StartError. Wine's CreateProcessW fails now and
// then on a busy machine, so a failed start is tried again a few times.
HANDLE Start(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
             const std::filesystem::path& Out, const std::filesystem::path& Err,
             std::string* StartError = nullptr) {
    std::wstring CommandLine = WindowsCommandLine(Program, Arguments);
    DWORD Error = 0;
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        if (Attempt > 0)
            Sleep(250 * Attempt);
        HANDLE OutFile = InheritableFile(Out);
        HANDLE ErrFile = InheritableFile(Err);
        STARTUPINFOW Startup{};
        Startup.cb = sizeof Startup;
        Startup.dwFlags = STARTF_USESTDHANDLES;
        Startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        Startup.hStdOutput = OutFile;
        Startup.hStdError = ErrFile;
        PROCESS_INFORMATION Process{};
        bool Started = OutFile != INVALID_HANDLE_VALUE && ErrFile != INVALID_HANDLE_VALUE &&
                       CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &Startup, &Process);
        Error = Started ? 0 : GetLastError();
        CloseHandle(OutFile);
        CloseHandle(ErrFile);
        if (Started) {
            CloseHandle(Process.hThread);
            return Process.hProcess;
        }
    }
    if (StartError)
        *StartError = "Windows error " + std::to_string(Error);
    return nullptr;
}

int Finish(HANDLE Process) {
    if (!Process)
        return -1;
    int ExitCode = -1;
    WaitForSingleObject(Process, INFINITE);
    DWORD Code = 0;
    if (GetExitCodeProcess(Process, &Code))
        ExitCode = int(Code);
    CloseHandle(Process);
    return ExitCode;
}

int Spawn(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
          const std::filesystem::path& Out, const std::filesystem::path& Err,
          std::string* StartError) {
    return Finish(Start(Program, Arguments, Out, Err, StartError));
}
#else
pid_t Start(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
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
    return Started == 0 ? Child : -1;
}

int Finish(pid_t Child, long* MaxRssKiB = nullptr) {
    int Status = 0;
    struct rusage Usage {};
    if (Child < 0 || wait4(Child, &Status, 0, &Usage) != Child)
        return -1;
    if (MaxRssKiB)
        *MaxRssKiB = Usage.ru_maxrss;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

int Spawn(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
          const std::filesystem::path& Out, const std::filesystem::path& Err,
          long* MaxRssKiB = nullptr) {
    return Finish(Start(Program, Arguments, Out, Err), MaxRssKiB);
}
#endif

std::string ReadText(const std::filesystem::path& File) {
    std::vector<uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
}

} // namespace

TChildResult RunChild(const std::filesystem::path& Program,
                      const std::vector<std::string>& Arguments,
                      const std::filesystem::path& Scratch, const std::filesystem::path& StdoutTo,
                      const std::filesystem::path& StderrTo) {
    std::filesystem::path Out = StdoutTo.empty() ? Scratch / "child-stdout.txt" : StdoutTo;
    std::filesystem::path Err = StderrTo.empty() ? Scratch / "child-stderr.txt" : StderrTo;
    TChildResult Result;
#ifdef _WIN32
    Result.ExitCode = Spawn(Program, Arguments, Out, Err, &Result.StartError);
#else
    Result.ExitCode = Spawn(Program, Arguments, Out, Err, &Result.MaxRssKiB);
#endif
    std::error_code Ignored;
    if (StdoutTo.empty()) {
        Result.Stdout = ReadText(Out);
        std::filesystem::remove(Out, Ignored);
    }
    if (StderrTo.empty()) {
        Result.Stderr = ReadText(Err);
        std::filesystem::remove(Err, Ignored);
    }
    return Result;
}

TChildResult RunCli(const std::vector<std::string>& Arguments,
                    const std::filesystem::path& Scratch) {
    return RunChild(ROMLOOM_CLI_PATH, Arguments, Scratch);
}

TRunningChild::TRunningChild(const std::filesystem::path& Program,
                             const std::vector<std::string>& Arguments,
                             const std::filesystem::path& Scratch, const std::string& Tag)
    : FOut(Scratch / ("child-" + Tag + "-stdout.txt")),
      FErr(Scratch / ("child-" + Tag + "-stderr.txt")) {
#ifdef _WIN32
    FProcess = Start(Program, Arguments, FOut, FErr);
#else
    FId = Start(Program, Arguments, FOut, FErr);
#endif
}

TChildResult TRunningChild::Wait() {
    TChildResult Result;
#ifdef _WIN32
    Result.ExitCode = Finish(static_cast<HANDLE>(FProcess));
    FProcess = nullptr;
#else
    Result.ExitCode = Finish(FId);
    FId = -1;
#endif
    Result.Stdout = ReadText(FOut);
    Result.Stderr = ReadText(FErr);
    std::error_code Ignored;
    std::filesystem::remove(FOut, Ignored);
    std::filesystem::remove(FErr, Ignored);
    return Result;
}

#ifndef _WIN32
std::string SignalName(int Signal) {
    switch (Signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGKILL:
        return "SIGKILL";
    default:
        return "signal " + std::to_string(Signal);
    }
}

std::string RunForked(const std::function<void(const TReady& Ready)>& Body,
                      const std::function<void(int ChildId)>& Ready) {
    int ReadyPipe[2], GoPipe[2];
    if (::pipe(ReadyPipe) != 0 || ::pipe(GoPipe) != 0)
        return "pipe failed";
    std::fflush(nullptr);
    pid_t Child = ::fork();
    if (Child == 0) {
        ::close(ReadyPipe[0]);
        ::close(GoPipe[1]);
        TReady SayReady = [&] {
            char Byte = 'r';
            if (::write(ReadyPipe[1], &Byte, 1) == 1)
                while (::read(GoPipe[0], &Byte, 1) < 0 && errno == EINTR) {
                }
        };
        int Code = 0;
        try {
            Body(SayReady);
        } catch (...) {
            Code = 3;
        }
        ::_exit(Code);
    }
    ::close(ReadyPipe[1]);
    ::close(GoPipe[0]);
    if (Child > 0) {
        char Byte;
        ssize_t Got;
        while ((Got = ::read(ReadyPipe[0], &Byte, 1)) < 0 && errno == EINTR) {
        }
        if (Got == 1 && Ready)
            Ready(int(Child));
        // The child may be gone: a write to its pipe must not end this process.
        struct sigaction Ignore {
        }, Previous{};
        Ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &Ignore, &Previous);
        if (Got == 1 && ::write(GoPipe[1], &Byte, 1) < 0) {
        }
        ::sigaction(SIGPIPE, &Previous, nullptr);
    }
    ::close(ReadyPipe[0]);
    ::close(GoPipe[1]);
    int Status = 0;
    if (Child < 0 || ::waitpid(Child, &Status, 0) != Child)
        return "fork failed";
    if (WIFSIGNALED(Status))
        return "killed by " + SignalName(WTERMSIG(Status));
    return "exit " + std::to_string(WEXITSTATUS(Status));
}
#endif
