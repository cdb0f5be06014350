#include "app/FindMame.h"

#include "platform/Paths.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char PathSeparator = ';';
const char* const Names[] = {"mame.exe", "mame64.exe"};

std::string Environment(const wchar_t* Name) {
    wchar_t Value[32768];
    DWORD Length = GetEnvironmentVariableW(Name, Value, DWORD(std::size(Value)));
    if (Length == 0 || Length >= std::size(Value))
        return {};
    return Utf8FromPath(std::filesystem::path(std::wstring(Value, Length)));
}
#else
constexpr char PathSeparator = ':';
const char* const Names[] = {"mame", "mame64"};
#endif

bool Runnable(const std::filesystem::path& File) {
    std::error_code Error;
    if (!std::filesystem::is_regular_file(File, Error))
        return false;
#ifdef _WIN32
    return true;
#else
    return access(File.c_str(), X_OK) == 0;
#endif
}

} // namespace

std::vector<std::filesystem::path> UsualMamePlaces() {
#ifdef _WIN32
    std::vector<std::filesystem::path> Places = {"C:\\mame\\mame.exe"};
    auto Under = [&](const wchar_t* Variable, const char* Folder) {
        std::string Base = Environment(Variable);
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
    for (const char* Name : Names)
        for (size_t Start = 0; Start <= PathVariable.size();) {
            size_t End = PathVariable.find(PathSeparator, Start);
            if (End == std::string::npos)
                End = PathVariable.size();
            // An empty entry is no folder here: the current one is not searched.
            if (End > Start) {
                std::filesystem::path File =
                    PathFromUtf8(PathVariable.substr(Start, End - Start)) / Name;
                if (Runnable(File))
                    return File;
            }
            Start = End + 1;
        }
    for (const std::filesystem::path& File : Usual)
        if (Runnable(File))
            return File;
    return {};
}

std::filesystem::path FindMame() {
#ifdef _WIN32
    std::string PathVariable = Environment(L"PATH");
#else
    const char* Value = std::getenv("PATH");
    std::string PathVariable = Value ? Value : "";
#endif
    return FindMame(PathVariable, UsualMamePlaces());
}
