#pragma once

// Runs a program the way a user would and collects what it printed.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TProcess;

struct TChildResult {
    int ExitCode = -1; // -1 when the program could not be started or did not exit normally
    std::string Stdout;
    std::string Stderr;
    long MaxRssKiB = -1; // the child's peak memory (POSIX), -1 where unknown
    std::string StartError; // why it could not be started, empty otherwise
};

// Starts Program with Arguments as an argument list (never through a shell),
// waits for it and returns its exit code and output. Scratch is a folder for
// the captured output. With StdoutTo (e.g. /dev/full) the child's stdout
// goes there instead and is not read back; StderrTo does the same for stderr.
TChildResult RunChild(const std::filesystem::path& Program,
                      const std::vector<std::string>& Arguments,
                      const std::filesystem::path& Scratch,
                      const std::filesystem::path& StdoutTo = {},
                      const std::filesystem::path& StderrTo = {});

// The same with romloom-cli.
TChildResult RunCli(const std::vector<std::string>& Arguments,
                    const std::filesystem::path& Scratch);

#ifndef _WIN32
#include <functional>

// Runs Body in a forked copy of this test program and waits for it. Returns
// "exit N" when it ended normally (Body returning is exit 0) or "killed by
// SIGNAME" when a signal ended it. Ready, when given, is called in this
// process once the child has called the TReady it is handed, with the
// child's process id, while the child waits for it to return.
using TReady = std::function<void()>;
std::string RunForked(const std::function<void(const TReady& Ready)>& Body,
                      const std::function<void(int ChildId)>& Ready = {});

// "SIGTERM" and so on.
std::string SignalName(int Signal);
#endif

// A program started without waiting: Wait collects what it printed and its
// exit code.
class TRunningChild {
public:
    TRunningChild(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
                  const std::filesystem::path& Scratch, const std::string& Tag);
    ~TRunningChild();
    TRunningChild(TRunningChild&&) noexcept;
    TChildResult Wait();

private:
    std::filesystem::path FOut, FErr;
    std::unique_ptr<TProcess> FProcess;
};
