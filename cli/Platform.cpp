// Where the program lives.
#include "cli/Commands.h"

#include "platform/Paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

// Resolves the running executable itself, not argv[0] or the working folder. Outside Windows, the
// current folder stands in when the /proc link cannot be read.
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
