// Where the program lives and how it starts the emulator.
#include "cli/Commands.h"

#include "core/Paths.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
extern char** environ;
#endif

std::filesystem::path ProgramFolder() {
#ifdef _WIN32
    wchar_t Buffer[32768];
    DWORD Length = GetModuleFileNameW(nullptr, Buffer, 32768);
    return std::filesystem::path(std::wstring(Buffer, Length)).parent_path();
#else
    std::error_code Error;
    auto Self = std::filesystem::read_symlink("/proc/self/exe", Error);
    return Error ? std::filesystem::current_path() : Self.parent_path();
#endif
}

// The file goes over as one argument of an argument list, never through a
// shell, so no path can change what is run.
void StartProgram(const std::string& Program, const std::string& File) {
#ifdef _WIN32
    std::wstring WideProgram = PathFromUtf8(Program).wstring();
    std::wstring QuotedFile = L"\"" + PathFromUtf8(File).wstring() + L"\"";
    const wchar_t* Arguments[] = {WideProgram.c_str(), QuotedFile.c_str(), nullptr};
    _wspawnv(_P_NOWAIT, WideProgram.c_str(), Arguments);
#else
    signal(SIGCHLD, SIG_IGN);
    std::string Argument0 = Program;
    std::string Argument1 = File;
    char* Arguments[] = {Argument0.data(), Argument1.data(), nullptr};
    pid_t Child;
    posix_spawnp(&Child, Program.c_str(), nullptr, nullptr, Arguments, environ);
#endif
}
