#include "cli/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool Failed[2] = {}; // stdout's console, stderr's console

std::string Formatted(const char* Format, va_list Args) {
    va_list Measure;
    va_copy(Measure, Args);
    int Length = std::vsnprintf(nullptr, 0, Format, Measure);
    va_end(Measure);
    if (Length <= 0)
        return {};
    std::string Text(size_t(Length), '\0');
    std::vsnprintf(Text.data(), Text.size() + 1, Format, Args);
    return Text;
}

#ifdef _WIN32
// UTF-8 as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring WideText(const std::string& Text) {
    std::wstring Wide;
    if (Text.empty())
        return Wide;
    int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), int(Text.size()), nullptr, 0);
    Wide.resize(size_t(Length));
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), int(Text.size()), Wide.data(), Length);
    return Wide;
}

// The console Stream writes to, or null for a pipe, a file or nothing.
HANDLE ConsoleOf(std::FILE* Stream) {
    HANDLE Handle = GetStdHandle(Stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD Mode = 0;
    if (Handle == INVALID_HANDLE_VALUE || !Handle || !GetConsoleMode(Handle, &Mode))
        return nullptr;
    return Handle;
}

int WriteToConsole(HANDLE Console, std::FILE* Stream, const std::string& Text) {
    // What went through the C or C++ stream before comes first.
    if (Stream == stdout)
        std::cout.flush();
    std::fflush(Stream);
    std::wstring Wide = WideText(Text);
    for (size_t Done = 0; Done < Wide.size();) {
        // Older consoles refuse very long writes: pieces of at most 8 Ki characters.
        DWORD Piece = DWORD(std::min<size_t>(Wide.size() - Done, 8192)), Written = 0;
        if (!WriteConsoleW(Console, Wide.data() + Done, Piece, &Written, nullptr) || Written == 0) {
            errno = EIO;
            Failed[Stream == stderr ? 1 : 0] = true;
            return -1;
        }
        Done += Written;
    }
    return int(Text.size());
}
#endif

} // namespace

bool ConsoleFailed(std::FILE* Stream) {
    return Failed[Stream == stderr ? 1 : 0];
}

int WriteText(std::FILE* Stream, const std::string& Text) {
#ifdef _WIN32
    static HANDLE const Consoles[2] = {ConsoleOf(stdout), ConsoleOf(stderr)};
    if (HANDLE Console = Consoles[Stream == stderr ? 1 : 0])
        return WriteToConsole(Console, Stream, Text);
#endif
    if (std::fwrite(Text.data(), 1, Text.size(), Stream) != Text.size())
        return -1;
    return int(Text.size());
}

int PrintOut(const char* Format, ...) {
    va_list Args;
    va_start(Args, Format);
    std::string Text = Formatted(Format, Args);
    va_end(Args);
    return WriteText(stdout, Text);
}

int PrintErr(const char* Format, ...) {
    va_list Args;
    va_start(Args, Format);
    std::string Text = Formatted(Format, Args);
    va_end(Args);
    return WriteText(stderr, Text);
}
