/*
 * Looks for a MAME executable by handing FindProgram the names to try, a search path and a list of
 * fixed places. The overload without arguments fills in this process's own PATH and
 * UsualMamePlaces(), whose contents depend on the platform.
 */
#include "app/FindMame.h"

#include "platform/Paths.h"
#include "platform/Process.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
std::string Environment(const wchar_t* Name) {
    wchar_t Value[32768];
    DWORD Length = GetEnvironmentVariableW(Name, Value, DWORD(std::size(Value)));
    // Zero means unset or empty, and a length that doesn't fit means Value wasn't filled; both
    // become an empty string.
    if (Length == 0 || Length >= std::size(Value))
        return {};
    return Utf8FromPath(std::filesystem::path(std::wstring(Value, Length)));
}
#endif

} // namespace

std::vector<std::filesystem::path> UsualMamePlaces() {
#ifdef _WIN32
    std::vector<std::filesystem::path> Places = {"C:\\mame\\mame.exe"};
    auto Under = [&](const wchar_t* Variable, const char* Folder) {
        std::string Base = Environment(Variable);
        // An empty base would leave a relative path such as "MAME/mame.exe", looked up in the
        // current folder.
        if (!Base.empty())
            Places.push_back(PathFromUtf8(Base) / Folder / "mame.exe");
    };
    Under(L"ProgramFiles", "MAME");
    Under(L"ProgramFiles(x86)", "MAME");
    Under(L"LOCALAPPDATA", "Programs\\MAME");
    Under(L"USERPROFILE", "mame");
    return Places;
#else
    return {"/usr/games/mame", "/usr/local/games/mame"};
#endif
}

std::filesystem::path FindMame(const std::string& PathVariable,
                               const std::vector<std::filesystem::path>& Usual) {
    return FindProgram({"mame", "mame64"}, PathVariable, Usual);
}

std::filesystem::path FindMame() {
    return FindMame(PathVariable(), UsualMamePlaces());
}
