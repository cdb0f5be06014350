/*
 * Builds one Windows command line from a program and its arguments, quoting those that need it.
 */
#include "platform/CommandLine.h"

#ifdef _WIN32
#include "platform/Paths.h"

namespace {

std::wstring QuoteArgument(const std::wstring& Argument) {
    // An empty argument is quoted too, or it would vanish.
    if (!Argument.empty() && Argument.find_first_of(L" \t\"") == std::wstring::npos)
        return Argument;
    std::wstring Quoted = L"\"";
    size_t Backslashes = 0;
    for (wchar_t c : Argument) {
        if (c == L'\\') {
            ++Backslashes;
            continue;
        }
        // Backslashes escape only before a quote: two and a quote become five and a quote.
        Quoted.append(c == L'"' ? 2 * Backslashes + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Quoted += c;
    }
    // Doubled, or they would escape the closing quote.
    Quoted.append(2 * Backslashes, L'\\');
    return Quoted + L"\"";
}

} // namespace

std::wstring WindowsCommandLine(const std::filesystem::path& Program,
                                const std::vector<std::string>& Arguments) {
    std::wstring CommandLine = QuoteArgument(Program.wstring());
    for (const std::string& Argument : Arguments)
        CommandLine += L" " + QuoteArgument(PathFromUtf8(Argument).wstring());
    return CommandLine;
}
#endif
