// romloom-cli: builds multicart images from the command line.
#include "cli/CommandLine.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32
// Windows hands the arguments over as UTF-16 (linked with -municode); they go
// on as UTF-8 like everywhere else, and the console shows UTF-8 output.
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> Arguments;
    for (int i = 0; i < argc; ++i) {
        int Length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string Text(Length > 0 ? Length - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, Text.data(), Length, nullptr, nullptr);
        Arguments.push_back(Text);
    }
    std::vector<char*> Pointers;
    for (std::string& Argument : Arguments)
        Pointers.push_back(Argument.data());
    Pointers.push_back(nullptr);
    return RunCommandLine(argc, Pointers.data());
}
#else
int main(int argc, char** argv) {
    return RunCommandLine(argc, argv);
}
#endif
