#include "cli/Streams.h"

#include "core/Paths.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {
std::string Written;
} // namespace

void NoteWritten(const std::string& What) {
    Written = What;
}

int FinishOutput(int ExitCode) {
    errno = 0;
    std::cout.flush();
    bool Failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (Failed) {
        int Error = errno ? errno : EIO;
        std::fprintf(stderr, "romloom-cli: cannot write to standard output: %s%s\n",
                     SystemReason(Error).c_str(), Written.empty() ? "" : ("; " + Written).c_str());
        ExitCode = ExitCode == 0 ? 1 : ExitCode;
    }
    if (std::fflush(stderr) != 0 || std::ferror(stderr))
        ExitCode = ExitCode == 0 ? 1 : ExitCode;
    return ExitCode;
}
