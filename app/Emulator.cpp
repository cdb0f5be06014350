/*
 * Launches a program and watches it for a short while, so that a failed start or an early bad
 * ending becomes an error instead of passing unnoticed.
 */
#include "app/Emulator.h"

#include "base/Error.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <cerrno>

namespace {

[[noreturn]] void FailStart(const std::string& Program, const std::string& Reason) {
    Fail("cannot start the emulator \"%s\". %s", Program.c_str(), Reason.c_str());
}

[[noreturn]] void FailExit(const std::string& Program, const char* How, unsigned Code) {
    Fail("the emulator \"%s\" %s %u right after it started", Program.c_str(), How, Code);
}

} // namespace

void StartEmulator(const std::string& Program, const std::vector<std::string>& Arguments,
                   std::chrono::milliseconds Watch) {
    std::filesystem::path File = PathFromUtf8(Program);
    // A bare name is looked up on PATH, as a shell would.
    if (File.filename() == File) {
        // The search reports a miss as an empty path with no reason of its own, so ENOENT supplies
        // the text.
        File = FindProgram({Program});
        if (File.empty())
            FailStart(Program, SystemReason(ENOENT));
    }
    TProcess Emulator(File, Arguments);
    TProcessEnd End = Emulator.Wait(Watch);
    if (End.Kind == TProcessEnd::TKind::NotStarted)
        FailStart(Program, End.Reason);
    // A clean exit inside the watch is no failure. Code 3, for example, is reported as "exited
    // with code 3 right after it started", while code 0 falls through.
    if (End.Kind == TProcessEnd::TKind::Exited && End.Code != 0)
        FailExit(Program, "exited with code", unsigned(End.Code));
    if (End.Kind == TProcessEnd::TKind::Signalled)
        FailExit(Program, "was ended by signal", unsigned(End.Code));
    // Still running, or ended well: it is left to itself.
}
