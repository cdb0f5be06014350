#include "app/Emulator.h"

#include "base/Error.h"
#include "platform/Paths.h"

#ifdef _WIN32
#include "platform/CommandLine.h"

#include <windows.h>
#else
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
extern char** environ;
#endif

namespace {

[[noreturn]] void FailStart(const std::string& Program, const std::string& Reason) {
    Fail("Cannot start the emulator \"%s\". %s", Program.c_str(), Reason.c_str());
}

[[noreturn]] void FailExit(const std::string& Program, const char* How, unsigned Code) {
    Fail("The emulator \"%s\" %s %u right after it started", Program.c_str(), How, Code);
}

#ifdef _WIN32
std::string WindowsReason(DWORD Code) {
    wchar_t* Text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::wstring Wide = Text ? Text : L"error " + std::to_wstring(Code);
    LocalFree(Text);
    while (!Wide.empty() && (Wide.back() == L'\n' || Wide.back() == L'\r' || Wide.back() == L'.'))
        Wide.pop_back();
    return Utf8FromPath(std::filesystem::path(Wide));
}
#endif

} // namespace

void StartEmulator(const std::string& Program, const std::vector<std::string>& Arguments,
                   std::chrono::milliseconds Watch) {
#ifdef _WIN32
    std::wstring CommandLine = WindowsCommandLine(PathFromUtf8(Program), Arguments);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    // No application name: CreateProcess then finds a bare name on PATH as well.
    if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &Startup, &Process))
        FailStart(Program, WindowsReason(GetLastError()));
    CloseHandle(Process.hThread);
    DWORD Code = 0;
    bool Ended = WaitForSingleObject(Process.hProcess, DWORD(Watch.count())) == WAIT_OBJECT_0;
    bool Known = Ended && GetExitCodeProcess(Process.hProcess, &Code);
    CloseHandle(Process.hProcess);
    if (Known && Code != 0)
        FailExit(Program, "exited with code", unsigned(Code));
#else
    std::vector<std::string> Strings = {Program};
    Strings.insert(Strings.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (std::string& Text : Strings)
        Argv.push_back(Text.data());
    Argv.push_back(nullptr);
    pid_t Child = 0;
    if (int Error = posix_spawnp(&Child, Program.c_str(), nullptr, nullptr, Argv.data(), environ))
        FailStart(Program, SystemReason(Error));
    auto Deadline = std::chrono::steady_clock::now() + Watch;
    for (;;) {
        int Status = 0;
        pid_t Done = waitpid(Child, &Status, WNOHANG);
        if (Done == Child) {
            if (WIFEXITED(Status) && WEXITSTATUS(Status) != 0)
                FailExit(Program, "exited with code", unsigned(WEXITSTATUS(Status)));
            if (WIFSIGNALED(Status))
                FailExit(Program, "was ended by signal", unsigned(WTERMSIG(Status)));
            return;
        }
        if (Done < 0 && errno != EINTR)
            return; // someone else reaped it: nothing more to learn
        if (std::chrono::steady_clock::now() >= Deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still running: it is reaped whenever it ends, so no zombie is left behind.
    std::thread([Child] {
        int Status = 0;
        while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
#endif
}
