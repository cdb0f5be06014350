/*
 * Remembers the first failure of each output stream and turns it into the exit code. The flush
 * functions may be called midway, as a check before files are put in place; FinishOutput makes the
 * last check and adds the NoteWritten text to its message.
 */
#include "cli/Streams.h"
#include "cli/Console.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {
std::string Written;
int StdoutError = 0;
int StderrError = 0;
} // namespace

void NoteWritten(const std::string& What) {
    Written = What;
}

bool FlushStdout() {
    // Cleared so that an old errno is not taken for the reason; if the failure left none, EIO is
    // recorded.
    errno = 0;
    std::cout.flush();
    bool Failed =
        !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) || ConsoleFailed(stdout);
    if (Failed && StdoutError == 0)
        StdoutError = errno ? errno : EIO;
    return !Failed;
}

void NoteStderrFailed(int Errno) {
    // The first reason stays, as later failures often only follow from it.
    if (StderrError == 0)
        StderrError = Errno ? Errno : EIO;
}

bool FlushStderr() {
    errno = 0;
    bool Failed = std::fflush(stderr) != 0 || std::ferror(stderr) || ConsoleFailed(stderr) ||
                  StderrError != 0;
    if (Failed)
        NoteStderrFailed(errno);
    return !Failed;
}

std::string StderrReason() {
    return SystemReason(StderrError ? StderrError : EIO);
}

int FinishOutput(int ExitCode) {
    if (!FlushStdout()) {
        std::string Note = Written.empty() ? "" : "; " + PrintableText(Written);
        PrintErr("romloom-cli: cannot write to standard output: %s%s\n",
                 SystemReason(StdoutError).c_str(), Note.c_str());
        // Only success is turned into 1; a command that already failed with 2 still returns 2.
        ExitCode = ExitCode == 0 ? 1 : ExitCode;
    }
    if (!FlushStderr()) {
        // What stays done is said where it can still be read.
        if (!Written.empty() && StdoutError == 0) {
            // Used only while stdout has not failed, and then flushed here because the check of
            // stdout is already past.
            PrintOut("romloom-cli: cannot write to standard error: %s; %s\n",
                     StderrReason().c_str(), PrintableText(Written).c_str());
            std::fflush(stdout);
        }
        ExitCode = ExitCode == 0 ? 1 : ExitCode;
    }
    return ExitCode;
}
