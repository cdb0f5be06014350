/*
 * Runs programs for tests and gathers their exit code, output and peak memory into one struct. A
 * child writes to files rather than pipes, so it cannot stall on a full pipe, and the files are
 * read once its end has been seen. RunChild does this in one call, while TRunningChild splits the
 * start from the wait. RunForked instead forks the test process and uses two pipes to hold the
 * child at a chosen point.
 */
#include "support/ChildProcess.h"

#include "platform/Process.h"
#include "support/Fixtures.h"

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Starts Program with its output going to Out and Err. Wine's CreateProcessW
// fails now and then on a busy machine, so there a failed start is tried
// again a few times.
std::unique_ptr<TProcess> Start(const std::filesystem::path& Program,
                                const std::vector<std::string>& Arguments,
                                const std::filesystem::path& Out,
                                const std::filesystem::path& Err) {
    auto Process = std::make_unique<TProcess>(Program, Arguments, TProcessOutput{Out, Err});
#ifdef _WIN32
    // Wait(0) only asks for the state, and any answer but NotStarted ends the loop. The pauses are
    // 250, 500 and 750 ms, so at most four starts are made; if the last fails too, Finish passes
    // its reason on.
    for (int Attempt = 1; Attempt < 4 && Process->Wait(std::chrono::milliseconds(0)).Kind ==
                                             TProcessEnd::TKind::NotStarted;
         ++Attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250 * Attempt));
        Process = std::make_unique<TProcess>(Program, Arguments, TProcessOutput{Out, Err});
    }
#endif
    return Process;
}

// Waits for Process: its exit code (-1 when it did not exit by itself), its
// peak memory, and why it could not be started.
TChildResult Finish(TProcess& Process) {
    TProcessEnd End = Process.Wait();
    TChildResult Result;
    Result.ExitCode = End.Kind == TProcessEnd::TKind::Exited ? End.Code : -1;
    Result.MaxRssKiB = End.PeakMemoryKiB;
    if (End.Kind == TProcessEnd::TKind::NotStarted)
        Result.StartError = End.Reason;
    return Result;
}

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
    TChildResult Result = Finish(*Start(Program, Arguments, Out, Err));
    std::error_code Ignored;
    // Only the default file is read back: a device such as /dev/full would never reach its end.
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

// FOut and FErr are declared before FProcess, so both are set when Start reads them. Tag keeps
// children that share one Scratch apart: "a" gives child-a-stdout.txt.
TRunningChild::TRunningChild(const std::filesystem::path& Program,
                             const std::vector<std::string>& Arguments,
                             const std::filesystem::path& Scratch, const std::string& Tag)
    : FOut(Scratch / ("child-" + Tag + "-stdout.txt")),
      FErr(Scratch / ("child-" + Tag + "-stderr.txt")),
      FProcess(Start(Program, Arguments, FOut, FErr)) {}

// Defaulted here, where TProcess is a complete type, as unique_ptr needs that to delete it.
TRunningChild::~TRunningChild() = default;
TRunningChild::TRunningChild(TRunningChild&&) noexcept = default;

// Call this once: it removes the files it reads.
TChildResult TRunningChild::Wait() {
    TChildResult Result = Finish(*FProcess);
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
    // fork copies the stdio buffers, so pending text could otherwise be printed by both processes.
    std::fflush(nullptr);
    pid_t Child = ::fork();
    if (Child == 0) {
        ::close(ReadyPipe[0]);
        ::close(GoPipe[1]);
        // One byte tells the parent that the child is ready, then the read blocks until the parent
        // answers or its end of the pipe closes.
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
            // An exception must not unwind into the child's copy of the test runner; it shows as
            // "exit 3".
            Code = 3;
        }
        ::_exit(Code);
    }
    ::close(ReadyPipe[1]);
    ::close(GoPipe[0]);
    if (Child > 0) {
        char Byte;
        ssize_t Got;
        // Gives 1 once Body has called its TReady, or 0 if the child ends without doing so, and
        // Ready is then skipped. The 0 depends on the parent having closed its own write end
        // above.
        while ((Got = ::read(ReadyPipe[0], &Byte, 1)) < 0 && errno == EINTR) {
        }
        if (Got == 1 && Ready)
            Ready(int(Child));
        // The child may be gone: a write to its pipe must not end this process.
        struct sigaction Ignore {
        }, Previous{};
        Ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &Ignore, &Previous);
        // A failed write is fine here, as waitpid tells how the child ended.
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
