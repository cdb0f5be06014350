/*
 * Prints failures and warnings on stderr and keeps what they share between calls. The JSON flag
 * must be set before a failure is reported for stdout to carry it too. Extra refusals and delayed
 * warnings gather in two lists, which ReportFailure and PrintWarnings print and then empty.
 */
#include "cli/Output.h"
#include "cli/Console.h"
#include "cli/Streams.h"

#include "base/Error.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace {
bool Json = false;
std::vector<std::string> Warnings;
std::vector<std::string> Refused;
} // namespace

void SetJsonOutput(bool Value) {
    Json = Value;
}

bool JsonOutput() {
    return Json;
}

// "make --json" gives true, "make -- --json" false, because the scan stops at the first "--".
bool JsonRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--json") == 0)
            return true;
    }
    return false;
}

void ReportFailure(const std::string& Prefix, const std::string& Line) {
    if (Json) {
        // Messages hold file names as given, which need not be valid UTF-8.
        nlohmann::json Error = {{"error", Line}};
        // Indent -1 keeps the object on one line; without the replace handler, dump would throw on
        // invalid UTF-8 and the failure would go unreported.
        WriteText(stdout,
                  Error.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        std::fflush(stdout);
    }
    // errno is handed on at once, before another call can change it.
    if (PrintErr("%s%s\n", Prefix.c_str(), PrintableText(Line).c_str()) < 0)
        NoteStderrFailed(errno);
    for (const std::string& Other : Refused)
        PrintErr("%s\n", PrintableText(Other).c_str());
    Refused.clear();
}

void AlsoRefused(const std::string& Line) {
    Refused.push_back(Line);
}

void WarnLater(const std::string& Text) {
    Warnings.push_back(Text);
}

void DiscardWarnings() {
    Warnings.clear();
}

void PrintWarning(const std::string& Text) {
    if (PrintErr("romloom-cli: warning: %s\n", PrintableText(Text).c_str()) < 0)
        NoteStderrFailed(errno);
}

void PrintWarnings() {
    for (const std::string& Text : Warnings)
        PrintWarning(Text);
    Warnings.clear();
}

std::string JsonText(const nlohmann::json& Value) {
    return Value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}
