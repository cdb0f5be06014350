#pragma once

// Running other programs: one way to start them, wait for them and end them,
// and one search of PATH.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How a program ended, as far as a wait could tell.
struct TProcessEnd {
    enum class TKind {
        NotStarted, // Code: the errno of the failed start; Reason says it in words
        Exited,     // Code: its exit code
        Signalled,  // Code: the signal that ended it
        Running,    // still running when the wait's limit came
    };
    TKind Kind = TKind::NotStarted;
    int Code = 0;
    std::string Reason;      // why it could not be started
    long PeakMemoryKiB = -1; // its peak resident memory once ended (POSIX), -1 where unknown
};

// Where a program's standard output and error go: each into its file (made
// or emptied), both into one file when the two are the same, and where a
// name is empty, to ours.
struct TProcessOutput {
    std::filesystem::path Stdout, Stderr;
};

// One program started with an argument list, never through a shell. Its output
// goes straight to ours, or (OutputTo) its standard output and error both into
// that file, or as Output says. Whoever started it waits for it, ends it or
// lets it go: a process dropped still running is reaped when it ends, never
// left a zombie.
class TProcess {
public:
    TProcess(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
             const std::filesystem::path& OutputTo = {})
        : TProcess(Program, Arguments, TProcessOutput{OutputTo, OutputTo}) {}
    TProcess(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
             const TProcessOutput& Output);
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Waits for it to end, at most Limit when one is given.
    TProcessEnd Wait(std::optional<std::chrono::milliseconds> Limit = std::nullopt);
    // Ends it at once and waits for it.
    TProcessEnd End();

private:
    TProcessEnd FEnd;
#ifdef _WIN32
    void* FHandle = nullptr;
#else
    int FPid = -1;
#endif
};

// "exit code N", "signal N" or "could not be started: REASON".
std::string Describe(const TProcessEnd& End);

// The first of Names (on Windows each with ".exe" added when it has no
// ending) that is a file that may be run, in each folder of PathVariable in
// order (":"- or on Windows ";"-separated; an empty entry is no folder), then
// among Extra (full file paths). Empty when there is none.
std::filesystem::path FindProgram(const std::vector<std::string>& Names,
                                  const std::string& PathVariable,
                                  const std::vector<std::filesystem::path>& Extra = {});
// The same over this process's PATH.
std::filesystem::path FindProgram(const std::vector<std::string>& Names,
                                  const std::vector<std::filesystem::path>& Extra = {});
// This process's PATH, or "".
std::string PathVariable();
