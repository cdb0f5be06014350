// On Windows a console shows what romloom-cli prints whatever its code page:
// the text goes to it as UTF-16, while a pipe or a file gets UTF-8 bytes.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Paths.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// UTF-8 as UTF-16, for the Windows calls below.
std::wstring Wide(const std::string& Text) {
    int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), int(Text.size()), nullptr, 0);
    std::wstring Result(size_t(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), int(Text.size()), Result.data(), Length);
    return Result;
}

// Everything on the console's screen buffer up to the cursor's line.
std::wstring ScreenText(HANDLE Console) {
    CONSOLE_SCREEN_BUFFER_INFO Info{};
    if (!GetConsoleScreenBufferInfo(Console, &Info))
        return {};
    std::wstring Screen(size_t(Info.dwSize.X) * size_t(Info.dwCursorPosition.Y + 1), L' ');
    DWORD Read = 0;
    ReadConsoleOutputCharacterW(Console, Screen.data(), DWORD(Screen.size()), {0, 0}, &Read);
    Screen.resize(Read);
    return Screen;
}

TEST(ConsoleCli, AConsoleShowsTheNamesAsTheyAreOnCodePage437) {
    TTempDir Dir;
    const std::string Folder = Utf8FromPath(Dir.Path() / PathFromUtf8("Spiele f\xC3\xBCr Oma"));
    // This test gets a console of its own, on the code page of a German
    // console window, and romloom-cli writes to it.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    SetConsoleOutputCP(437);
    SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE Console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherited, OPEN_EXISTING, 0,
                                 nullptr);
    ASSERT_NE(Console, INVALID_HANDLE_VALUE);

    STARTUPINFOW Start{};
    Start.cb = sizeof(Start);
    Start.dwFlags = STARTF_USESTDHANDLES;
    Start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    Start.hStdOutput = Console;
    Start.hStdError = Console;
    std::wstring Command =
        L"\"" + Wide(ROMLOOM_CLI_PATH) + L"\" check --machine 8 \"" + Wide(Folder) + L"\"";
    PROCESS_INFORMATION Process{};
    ASSERT_TRUE(CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &Start, &Process));
    WaitForSingleObject(Process.hProcess, 60000);
    DWORD Exit = 0;
    GetExitCodeProcess(Process.hProcess, &Exit);
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);

    std::wstring Screen = ScreenText(Console);
    CloseHandle(Console);
    FreeConsole();
    EXPECT_EQ(Exit, 1u);
    EXPECT_NE(Screen.find(Wide("cannot open file \"" + Folder + "\"")), std::wstring::npos)
        << "the screen shows " << Screen.size() << " characters without it";
    EXPECT_EQ(Screen.find(Wide("f\xC3\x83\xC2\xBC")), std::wstring::npos) << "mojibake";
}

} // namespace
#endif
